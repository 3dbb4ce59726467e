#pragma once

#include <string>

#include "Platform/Storage/FileResult.h"

// Whole-file access. Nothing here throws: every failure comes back with a message naming the
// file and the system's reason.
class Files {
public:
    // True for an existing regular file (a directory of that name is not a file).
    static bool Exists(const std::string& path);
    static bool DirectoryExists(const std::string& path);

    static ReadResult ReadText(const std::string& path);

    // Replaces the file as a whole: the text goes to a temporary file beside it, which is flushed
    // to disk and then renamed over the old one. A crash or a failed write leaves the old file as
    // it was and removes the temporary.
    static FileResult WriteText(const std::string& path, const std::string& text);

    // Deleting a file that is not there succeeds.
    static FileResult Delete(const std::string& path);

    // Creates the directory and any missing parents; an existing directory is fine.
    static FileResult CreateDirectory(const std::string& path);

    // Moves a file or directory to a new name, replacing a file of that name.
    static FileResult Move(const std::string& from, const std::string& to);

    // Disks rarely fail on demand, so tests make the next WriteText fail at a chosen step with
    // the given errno. The fault is used once.
    enum class WriteStep { None, Open, Write, Sync, Rename };
    static void FailNextWrite(WriteStep step, int error);
};
