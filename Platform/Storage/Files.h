#pragma once

#include <string>

// Outcome of a file operation: ok, or a message naming the file and the reason.
struct FileResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
    static FileResult Ok() { return {}; }
    static FileResult Fail(std::string message) { return {false, std::move(message)}; }
};

// Whole-file access. Writes go to a temporary file beside the target, are flushed to disk and
// renamed over it, so a failed or interrupted write leaves the old file as it was.
namespace Files {
bool Exists(const std::string& path);
FileResult ReadText(const std::string& path, std::string& out);
FileResult WriteTextAtomic(const std::string& path, const std::string& text);
// Deleting a file that is not there is not an error.
FileResult Delete(const std::string& path);
FileResult CreateDirectories(const std::string& path);
// Moves a file to a new name that no file has yet: base + suffix, then base + suffix + "-2" ...
FileResult MoveAside(const std::string& path, const std::string& suffix, std::string& movedTo);

// Tests only: the next atomic writes fail after this many bytes (-1: never), as a full disk would.
void FailWritesAfterBytesForTesting(long bytes);
}  // namespace Files
