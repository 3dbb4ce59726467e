#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "Platform/Core/Log.h"

// Warnings and errors on stderr (information lines too when verbose). Colour tags become
// terminal colours on a terminal and are stripped otherwise.
class ConsoleSink final : public LogSink {
public:
    explicit ConsoleSink(bool verbose, std::FILE* out = stderr);
    ConsoleSink(bool verbose, std::FILE* out, bool colour);
    void Write(LogType type, std::string_view message) override;

private:
    bool _verbose;
    std::FILE* _out;
    bool _colour;
};

// Every line, with time and level, in a file of the data directory. Each run starts a fresh
// file (the previous run's is kept as <file>.1); past maxBytes the file is rotated the same way.
class FileSink final : public LogSink {
public:
    static constexpr long DEFAULT_MAX_BYTES = 5L * 1024 * 1024;
    // Null, with a message on stderr, when the file cannot be opened.
    static std::shared_ptr<FileSink> Open(const std::string& path,
                                          long maxBytes = DEFAULT_MAX_BYTES);
    ~FileSink() override;
    void Write(LogType type, std::string_view message) override;

private:
    FileSink(std::string path, long maxBytes, std::FILE* file);
    void Rotate();
    std::string _path;
    long _maxBytes;
    std::FILE* _file;
    long _written = 0;
};
