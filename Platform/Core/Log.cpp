/*
 * Passes each log message to the sinks held as a service of the running engine, or to stderr when
 * no engine runs. Info, Warning and Error all go through Write, which looks the sinks up afresh on
 * each call.
 */
#include "Platform/Core/Log.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
// The sinks of the running engine; they go with it.
struct LogSinks {
    std::vector<std::shared_ptr<LogSink>> sinks;
};

// Has no fallback for a missing engine, unlike the other functions here, so AddSink must be called
// while one runs.
std::vector<std::shared_ptr<LogSink>>& Sinks() {
    return Engine::Current().Service<LogSinks>().sinks;
}
}  // namespace

namespace Log {
void Write(LogType type, std::string_view message) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        // Before the engine starts or after it ended there is nowhere else to say it.
        std::fprintf(stderr, "%s: %.*s\n", TypeName(type), static_cast<int>(message.size()),
                     message.data());
        return;
    }
    LogSinks* own = engine->FindService<LogSinks>();
    // With an engine but no sinks the message is dropped; stderr is not used.
    if (!own || own->sinks.empty()) return;
    // Copy: a sink may add or remove sinks while writing.
    auto sinks = own->sinks;
    // The copied pointers also keep a sink alive if it removes itself here; one added meanwhile
    // gets only later messages.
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
    Engine* engine = Engine::TryCurrent();
    LogSinks* own = engine ? engine->FindService<LogSinks>() : nullptr;
    if (!own) return;
    auto& sinks = own->sinks;
    // Drops every entry for this sink, even if it was added twice.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void ClearSinks() {
    Engine* engine = Engine::TryCurrent();
    if (LogSinks* own = engine ? engine->FindService<LogSinks>() : nullptr) own->sinks.clear();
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

// Counts lines, not occurrences: "an" in "banana" counts once. An empty fragment matches every
// line.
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

}  // namespace zarvel
