#pragma once

#include <string>
#include <string_view>

#include "Platform/Core/Result.h"

namespace zarvel {

// A file the player names for the game to write (a summary, a frame dump, a recording, a
// screenshot). What already stands at the path is respected, not replaced:
// - "-" is standard output;
// - a device or a FIFO is written in place; it is opened without blocking, so a FIFO that
//   nobody reads is an error naming the path rather than a hang;
// - a symbolic link is followed, and the file it leads to is replaced in its own directory;
// - a regular file, or nothing, is replaced as a whole (Files::WriteText): a failed write
//   leaves the old file as it was.
class OutputFile {
public:
    static constexpr std::string_view STANDARD_OUTPUT = "-";

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Finds what the path stands for; a stream (standard output, a device, a FIFO) is opened
    // now and stays open until this object goes.
    Result<void> Open(const std::string& path);
    // A stream takes each write as it comes; a file is replaced as a whole by each write.
    bool IsStream() const { return _fd >= 0; }
    Result<void> Write(std::string_view bytes);
    // How messages name the output: the path, or "standard output".
    std::string Name() const;

    // Open and one Write.
    static Result<void> WriteWhole(const std::string& path, std::string_view bytes);

private:
    std::string _path;    // as given
    std::string _target;  // the file replaced: the path, or where its links lead
    int _fd = -1;         // the stream, when it is one
    bool _ownsFd = false;
    bool _opened = false;
};

}  // namespace zarvel
