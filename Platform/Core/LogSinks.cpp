#include "Platform/Core/LogSinks.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>

#include "Platform/Text/RichText.h"

ConsoleSink::ConsoleSink(bool verbose, std::FILE* out)
    : ConsoleSink(verbose, out, ::isatty(::fileno(out)) != 0) {}

ConsoleSink::ConsoleSink(bool verbose, std::FILE* out, bool colour)
    : _verbose(verbose), _out(out), _colour(colour) {}

void ConsoleSink::Write(LogType type, std::string_view message) {
    if (type == LogType::Info && !_verbose) return;
    std::string text = _colour ? RichText::ToAnsi(message) : RichText::Strip(message);
    const char* prefix = type == LogType::Error     ? "error: "
                         : type == LogType::Warning ? "warning: "
                                                    : "";
    if (_colour && type != LogType::Info)
        std::fprintf(_out, "%s%s\x1b[0m%s\n", type == LogType::Error ? "\x1b[1;31m" : "\x1b[1;33m",
                     prefix, text.c_str());
    else
        std::fprintf(_out, "%s%s\n", prefix, text.c_str());
    std::fflush(_out);
}

std::shared_ptr<FileSink> FileSink::Open(const std::string& path, long maxBytes) {
    // The previous run's log is kept once.
    std::rename(path.c_str(), (path + ".1").c_str());
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "zarvel: cannot open the log file '%s': %s\n", path.c_str(),
                     std::strerror(errno));
        return nullptr;
    }
    return std::shared_ptr<FileSink>(new FileSink(path, maxBytes, f));
}

FileSink::FileSink(std::string path, long maxBytes, std::FILE* file)
    : _path(std::move(path)), _maxBytes(maxBytes), _file(file) {}

FileSink::~FileSink() {
    if (_file) std::fclose(_file);
}

void FileSink::Rotate() {
    std::fclose(_file);
    std::rename(_path.c_str(), (_path + ".1").c_str());
    _file = std::fopen(_path.c_str(), "w");
    _written = 0;
}

void FileSink::Write(LogType type, std::string_view message) {
    if (!_file) return;
    if (_written >= _maxBytes) Rotate();
    if (!_file) return;
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::string text = RichText::Strip(message);
    int n = std::fprintf(_file, "%s.%03d [%s] %s\n", stamp, ms, Log::TypeName(type), text.c_str());
    if (n > 0) _written += n;
    std::fflush(_file);  // a crash keeps every line written so far
}
