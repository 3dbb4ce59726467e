#pragma once

#include <string>
#include <vector>

#include "Platform/Storage/Result.h"

class Object;

// The outcome of loading a data file (an asset, a scene, a prefab): every error and warning
// found, and what was made. Errors mean nothing was made; warnings (a value clamped to its
// bounds) leave the load standing.
struct LoadResult {
    std::vector<DataProblem> errors;
    std::vector<DataProblem> warnings;
    Object* object = nullptr;  // the asset or the prefab's root; null for scenes and failures

    bool Ok() const { return errors.empty(); }
    explicit operator bool() const { return Ok(); }

    void Error(std::string file, std::string path, std::string message);
    void Warning(std::string file, std::string path, std::string message);
    // The other result's problems after this one's.
    void Append(const LoadResult& other);

    // Every error, one a line (no final line feed); empty when there is none.
    std::string ErrorText() const;
    // Warnings to the log as warnings, errors as errors.
    void Report() const;
};
