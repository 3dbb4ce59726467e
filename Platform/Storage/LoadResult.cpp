/*
 * Gathers problems into two lists in the order they are reported, then turns each into text
 * through its Text(), joined in one string or sent to the log.
 */
#include "Platform/Storage/LoadResult.h"

#include "Platform/Core/Log.h"

void LoadResult::Error(std::string file, std::string path, std::string message) {
    errors.push_back({std::move(file), std::move(path), std::move(message)});
}

void LoadResult::Warning(std::string file, std::string path, std::string message) {
    warnings.push_back({std::move(file), std::move(path), std::move(message)});
}

// Only the two lists are joined: this result keeps its own object, and an error taken over makes
// Ok() false here too.
void LoadResult::Append(const LoadResult& other) {
    errors.insert(errors.end(), other.errors.begin(), other.errors.end());
    warnings.insert(warnings.end(), other.warnings.begin(), other.warnings.end());
}

std::string LoadResult::ErrorText() const {
    std::string text;
    for (const auto& e : errors) {
        if (!text.empty()) text += '\n';
        text += e.Text();
    }
    return text;
}

void LoadResult::Report() const {
    for (const auto& w : warnings)
        Log::Warning(w.Text());
    for (const auto& e : errors)
        Log::Error(e.Text());
}
