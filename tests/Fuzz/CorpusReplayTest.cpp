#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Storage/Files.h"
#include "fuzz/FuzzReaders.h"

namespace zarvel {

namespace fs = std::filesystem;

// Every input of the checked-in fuzz corpus (the bad inputs the readers must answer, and good
// files to start from) goes through its reader once per test run, under the sanitizers of the
// debug build. The readers may log errors; they must not crash, leak or hang.
TEST(FuzzCorpus, EveryReaderTakesEveryCheckedInInput) {
    for (const std::string& reader : FuzzReaders::Names()) {
        const fs::path dir = fs::path(ZARVEL_FUZZ_CORPUS_DIR) / reader;
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        EXPECT_GE(inputs.size(), 3u) << dir;
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.string());
            auto read = Files::ReadText(input.string());
            ASSERT_TRUE(read) << read.ErrorText();
            EXPECT_TRUE(FuzzReaders::Run(reader, read.Value()));
        }
    }
    EXPECT_FALSE(FuzzReaders::Run("no such reader", "{}"));
}

}  // namespace zarvel
