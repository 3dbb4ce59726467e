#include "Platform/Core/Log.h"

#include <algorithm>

namespace {
std::vector<std::shared_ptr<LogSink>>& Sinks() {
    static std::vector<std::shared_ptr<LogSink>> sinks;
    return sinks;
}
}  // namespace

namespace Log {
void Write(LogType type, std::string_view message) {
    // Copy: a sink may add or remove sinks while writing.
    auto sinks = Sinks();
    for (auto& sink : sinks)
        sink->Write(type, message);
}
void Info(std::string_view message) {
    Write(LogType::Info, message);
}
void Warning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Error(std::string_view message) {
    Write(LogType::Error, message);
}

void AddSink(std::shared_ptr<LogSink> sink) {
    Sinks().push_back(std::move(sink));
}
void RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void ClearSinks() {
    Sinks().clear();
}
const char* TypeName(LogType type) {
    switch (type) {
        case LogType::Info:
            return "Info";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
    }
    return "Info";
}
}  // namespace Log

bool CaptureSink::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

size_t CaptureSink::Count(std::string_view fragment) const {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

std::vector<std::string> CaptureSink::Texts() const {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines)
        out.push_back(l.text);
    return out;
}
