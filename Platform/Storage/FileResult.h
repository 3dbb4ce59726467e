#pragma once

#include <string>
#include <utility>

// The outcome of a file operation: ok, or a message that names the file and the reason.
struct FileResult {
    bool ok = true;
    std::string error;

    static FileResult Ok() { return {}; }
    static FileResult Fail(std::string message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

// A whole file's text, or why it could not be read.
struct ReadResult {
    bool ok = true;
    std::string text;
    std::string error;
    bool missing = false;  // failed because nothing is at the path

    static ReadResult Fail(std::string message) { return {false, {}, std::move(message)}; }
    explicit operator bool() const { return ok; }
};
