#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Core/Log.h"

namespace zarvel {

// The terminal: warnings and errors, information lines too when verbose. Rich-text tags turn
// into terminal colours when the output is a terminal and are stripped otherwise.
class ConsoleSink final : public LogSink {
public:
    using Writer = std::function<void(std::string_view)>;

    // Writes to stderr, in colour when stderr is a terminal.
    explicit ConsoleSink(bool verbose = false);
    ConsoleSink(Writer writer, bool colors, bool verbose);

    void SetVerbose(bool verbose) { _verbose = verbose; }
    bool Verbose() const { return _verbose; }

    void Write(LogType type, std::string_view message) override;

    // One line as the console shows it, with its line feed.
    static std::string Format(LogType type, std::string_view message, bool colors);

private:
    Writer _writer;
    bool _colors;
    bool _verbose;
};

// The log file of the run: every line with a timestamp and its level, tags stripped. The file
// starts empty each run (the previous run's is kept as "<name>.1"); when the next line would take
// it past the size limit it is renamed to "<name>.0" (replacing this run's earlier part) and a
// fresh file is begun, so the previous run's log survives however long this run goes on.
class FileSink final : public LogSink {
public:
    // The file's name in the data directory, where the app keeps it.
    static constexpr const char* FILE_NAME = "zarvel.log";
    static constexpr std::uintmax_t DEFAULT_MAX_BYTES = 4u * 1024u * 1024u;

    explicit FileSink(std::string path, std::uintmax_t maxBytes = DEFAULT_MAX_BYTES);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool IsOpen() const { return _file != nullptr; }
    const std::string& Path() const { return _path; }
    std::string PreviousPath() const { return _path + ".1"; }
    // The earlier lines of this run, once the file has reached its size limit.
    std::string EarlierPath() const { return _path + ".0"; }
    // Why the file could not be opened or written, or empty.
    const std::string& Error() const { return _error; }

    void Write(LogType type, std::string_view message) override;

    // Local time, "YYYY-MM-DD HH:MM:SS.mmm".
    static std::string Timestamp();

private:
    bool OpenFresh();
    void Rotate();
    // The log cannot log its own failures; they go to stderr, once.
    void Fail(std::string message);

    std::string _path;
    std::uintmax_t _maxBytes;
    std::FILE* _file = nullptr;
    std::uintmax_t _size = 0;
    std::string _error;
};

}  // namespace zarvel
