/*
 * Gathers errors and warnings in two separate lists, in the order they are added, and turns them
 * into text. ErrorText and Report both format a problem through DataProblem::Text, so the joined
 * string and the log read alike.
 */
#include "Platform/Core/Result.h"

#include "Platform/Core/Log.h"

namespace zarvel {

std::string DataProblem::Text() const {
    std::string text;
    // With file "a.json", an empty path and message "bad", the result is "a.json: bad".
    for (const std::string* part : {&file, &path}) {
        if (part->empty()) continue;
        text += *part;
        text += ": ";
    }
    return text + message;
}

void Problems::AddError(std::string file, std::string path, std::string message) {
    errors.push_back({std::move(file), std::move(path), std::move(message)});
}

void Problems::AddWarning(std::string file, std::string path, std::string message) {
    warnings.push_back({std::move(file), std::move(path), std::move(message)});
}

void Problems::Append(const Problems& other) {
    // other must not be this object: a vector cannot insert a range of its own elements.
    errors.insert(errors.end(), other.errors.begin(), other.errors.end());
    warnings.insert(warnings.end(), other.warnings.begin(), other.warnings.end());
}

std::string Problems::ErrorText() const {
    std::string text;
    for (const auto& e : errors) {
        if (!text.empty()) text += '\n';
        text += e.Text();
    }
    return text;
}

void Problems::Report() const {
    for (const auto& w : warnings)
        Log::Warning(w.Text());
    for (const auto& e : errors)
        Log::Error(e.Text());
}

}  // namespace zarvel
