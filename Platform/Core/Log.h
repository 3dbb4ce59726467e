#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

enum class LogType { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogType type, std::string_view message) = 0;
};

// The platform log: every line goes to every sink of the running engine, in the order the
// sinks were added. The sinks belong to the engine and go with it; with no engine running, lines
// go to stderr.
namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogType type, std::string_view message);

void AddSink(std::shared_ptr<LogSink> sink);
void RemoveSink(const std::shared_ptr<LogSink>& sink);
void ClearSinks();
const char* TypeName(LogType type);
}  // namespace Log

// Keeps every line in memory (tests, the in-game console).
class CaptureSink final : public LogSink {
public:
    struct Line {
        LogType type;
        std::string text;
    };
    void Write(LogType type, std::string_view message) override {
        lines.push_back({type, std::string(message)});
    }
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    std::vector<std::string> Texts() const;
    void Clear() { lines.clear(); }
    std::vector<Line> lines;
};

}  // namespace zarvel
