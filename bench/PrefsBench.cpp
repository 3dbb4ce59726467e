// Cost of the preferences store with many keys: opening (read and parse) a file of N keys, and
// saving it after one change. Both should grow linearly with N.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Storage/PrefsStore.h"

namespace zarvel {

namespace {
// Owns a directory under the system's temporary path with one prefs.json in it, written on
// construction and removed with the directory on destruction. The process id in the name keeps
// runs side by side apart, but two instances in one process share the path, so only one may be
// alive at a time.
struct StoreFile {
    std::string dir;
    std::string path;
    explicit StoreFile(int64_t keys) {
        dir = (std::filesystem::temp_directory_path() /
               ("zarvel-prefs-bench-" + std::to_string(::getpid())))
                  .string();
        std::filesystem::create_directories(dir);
        path = dir + "/prefs.json";
        PrefsStore store(path);
        for (int64_t i = 0; i < keys; ++i) {
            const std::string key = "item" + std::to_string(i);
            // The remainder picks the value type: item0_Purchases is the int 0, item1_Progress the
            // float 0.25, item2_ResetTime a string. PrefsLoad reads item0_Purchases, which exists
            // for any count above zero.
            if (i % 3 == 0)
                store.SetInt(key + "_Purchases", static_cast<int>(i));
            else if (i % 3 == 1)
                store.SetFloat(key + "_Progress", static_cast<float>(i) * 0.25f);
            else
                store.SetString(key + "_ResetTime", "2026-03-14 08:00:00");
        }
        store.Save();
    }
    ~StoreFile() {
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void PrefsLoad(benchmark::State& state) {
    Engine engine;
    StoreFile file(state.range(0));
    for (auto _ : state) {
        // Built anew in each iteration, so that opening the file falls inside the measured time.
        PrefsStore store(file.path);
        benchmark::DoNotOptimize(store.GetInt("item0_Purchases"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PrefsLoad)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void PrefsSave(benchmark::State& state) {
    Engine engine;
    StoreFile file(state.range(0));
    PrefsStore store(file.path);
    int n = 0;
    for (auto _ : state) {
        // The increment comes first, so the values run 1, 2, 3 and no save follows an unchanged
        // store.
        store.SetInt("RecoveryTick", ++n);  // one change, as the countdown makes
        benchmark::DoNotOptimize(store.Save());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PrefsSave)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
}  // namespace

}  // namespace zarvel

BENCHMARK_MAIN();
