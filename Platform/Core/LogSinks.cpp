#include "Platform/Core/LogSinks.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "Platform/Text/RichText.h"

namespace zarvel {

namespace {
constexpr const char* RESET = "\x1b[0m";

int Channel(float v) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

// Bytes that would drive the terminal (escape sequences from a file's text, say) are shown,
// not obeyed.
void AppendVisible(std::string& out, std::string_view text) {
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        } else {
            out += c;
        }
    }
}

void AppendColored(std::string& out, std::string_view message) {
    for (const auto& span : RichText::Parse(message)) {
        std::string codes;
        auto add = [&codes](const std::string& code) {
            if (!codes.empty()) codes += ';';
            codes += code;
        };
        if (span.bold) add("1");
        if (span.italic) add("3");
        if (span.colored) {
            add("38;2;" + std::to_string(Channel(span.color.r)) + ";" +
                std::to_string(Channel(span.color.g)) + ";" +
                std::to_string(Channel(span.color.b)));
        }
        if (codes.empty()) {
            AppendVisible(out, span.text);
        } else {
            out += "\x1b[" + codes + "m";
            AppendVisible(out, span.text);
            out += RESET;
        }
    }
}
}  // namespace

ConsoleSink::ConsoleSink(bool verbose)
    : ConsoleSink([](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); },
                  ::isatty(STDERR_FILENO) == 1, verbose) {}

ConsoleSink::ConsoleSink(Writer writer, bool colors, bool verbose)
    : _writer(std::move(writer)), _colors(colors), _verbose(verbose) {}

void ConsoleSink::Write(LogType type, std::string_view message) {
    if (type == LogType::Info && !_verbose) return;
    _writer(Format(type, message, _colors));
}

std::string ConsoleSink::Format(LogType type, std::string_view message, bool colors) {
    std::string line;
    if (colors) {
        if (type == LogType::Warning) line = "\x1b[1;33mwarning:\x1b[0m ";
        if (type == LogType::Error) line = "\x1b[1;31merror:\x1b[0m ";
        AppendColored(line, message);
    } else {
        if (type == LogType::Warning) line = "warning: ";
        if (type == LogType::Error) line = "error: ";
        line += RichText::Strip(message);
    }
    line += '\n';
    return line;
}

FileSink::FileSink(std::string path, std::uintmax_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {
    // The previous run's log is kept once, for a player reporting what went wrong last time;
    // the earlier part it may have rotated out belongs to a run two back and goes.
    std::rename(_path.c_str(), PreviousPath().c_str());
    std::remove(EarlierPath().c_str());
    OpenFresh();
}

FileSink::~FileSink() {
    if (_file) std::fclose(_file);
}

bool FileSink::OpenFresh() {
    _file = std::fopen(_path.c_str(), "w");
    _size = 0;
    if (!_file) {
        Fail("could not open log file \"" + _path + "\": " + std::strerror(errno));
        return false;
    }
    return true;
}

void FileSink::Rotate() {
    std::fclose(_file);
    _file = nullptr;
    // The earlier lines of this run go beside the file, never over the previous run's log. A
    // failed rename still starts a fresh file: the size limit matters more than old lines.
    if (std::rename(_path.c_str(), EarlierPath().c_str()) != 0) {
        Fail("could not rotate log file \"" + _path + "\": " + std::strerror(errno));
    }
    OpenFresh();
}

void FileSink::Write(LogType type, std::string_view message) {
    if (!_file) return;
    std::string prefix = Timestamp() + " [" + Log::TypeName(type) + "] ";
    std::string text = RichText::Strip(message);
    std::string lines;
    // Every line of a multi-line message carries the stamp, so the file greps cleanly.
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        lines += prefix;
        lines.append(text, start, end == std::string::npos ? std::string::npos : end - start);
        lines += '\n';
        if (end == std::string::npos) break;
        start = end + 1;
    }

    if (_size > 0 && _size + lines.size() > _maxBytes) {
        Rotate();
        if (!_file) return;
    }
    if (std::fwrite(lines.data(), 1, lines.size(), _file) != lines.size() ||
        std::fflush(_file) != 0) {
        Fail("could not write log file \"" + _path + "\": " + std::strerror(errno));
        return;
    }
    _size += lines.size();
}

void FileSink::Fail(std::string message) {
    if (_error.empty()) std::fprintf(stderr, "error: %s\n", message.c_str());
    _error = std::move(message);
}

std::string FileSink::Timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[40];
    size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03d", static_cast<int>(ms.count()));
    return buffer;
}

}  // namespace zarvel
