#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Core/Result.h"

namespace zarvel {

// Whole-file access. Nothing here throws: every failure comes back with a message naming the
// file and the system's reason.
class Files {
public:
    // True for an existing regular file (a directory of that name is not a file).
    static bool Exists(const std::string& path);
    static bool DirectoryExists(const std::string& path);

    // Data files are small; a file past this is a mistake (or a device) and is not read.
    static constexpr std::uintmax_t MAX_READ_BYTES = 64u * 1024u * 1024u;

    // The whole text of a regular file. A directory, FIFO or device in its place, or a file
    // larger than maxBytes, is an error that says so; nothing blocks or grows without bound.
    // Nothing at the path is an error marked missing (Result::Missing).
    static Result<std::string> ReadText(const std::string& path,
                                        std::uintmax_t maxBytes = MAX_READ_BYTES);

    // Replaces the file as a whole: the text goes to a temporary file beside it, which is flushed
    // to disk and then renamed over the old one. A crash or a failed write leaves the old file as
    // it was and removes the temporary.
    static Result<void> WriteText(const std::string& path, const std::string& text);

    // Ok when the path is a regular file this process can open for reading, else why not.
    static Result<void> CheckReadable(const std::string& path);

    // Removes from dir the temporary files WriteText leaves when the game is killed mid-write,
    // those whose writing process is gone (a game still running keeps its own). Returns the
    // paths removed.
    static std::vector<std::string> RemoveStaleTemporaries(const std::string& dir);

    // Deleting a file that is not there succeeds.
    static Result<void> Delete(const std::string& path);

    // Creates the directory and any missing parents; an existing directory is fine.
    static Result<void> CreateDirectory(const std::string& path);

    // Moves a file or directory to a new name, replacing a file of that name.
    static Result<void> Move(const std::string& from, const std::string& to);

    // Disks rarely fail on demand, so tests make the next WriteText fail at a chosen step with
    // the given errno (Read: the next ReadText). The fault is used once.
    enum class WriteStep { None, Open, Write, Sync, Rename, Read };
    static void FailNextWrite(WriteStep step, int error);
    // The next ReadText fails with the given errno, as an unreadable file would (tests run as
    // root, where file modes do not stop a read).
    static void FailNextRead(int error);
};

}  // namespace zarvel
