#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zarvel {

// One problem of an operation: the file as messages name it ("Factions/Player.json"; empty when
// the message names the file itself), the place in it as a JSON path
// ("objects[2].components[0].fields.startTroops"; empty for the file as a whole) and what is
// wrong.
struct DataProblem {
    std::string file;
    std::string path;
    std::string message;
    // The operation failed because nothing is at the path (a file read), not because what is
    // there is wrong: readers for which a missing file is normal test this.
    bool missing = false;

    // "file: path: message", leaving out the parts that are empty.
    std::string Text() const;
    bool operator==(const DataProblem&) const = default;
};

// What every result holds besides its value: the errors and the warnings found. Errors mean
// the operation failed and made nothing; warnings (a value clamped to its bounds) leave it
// standing.
class Problems {
public:
    std::vector<DataProblem> errors;
    std::vector<DataProblem> warnings;

    bool Succeeded() const { return errors.empty(); }
    bool Failed() const { return !errors.empty(); }
    explicit operator bool() const { return Succeeded(); }
    // True when the failure is only that nothing is at the path.
    bool Missing() const { return errors.size() == 1 && errors.front().missing; }

    void AddError(std::string file, std::string path, std::string message);
    void AddError(std::string message) { AddError({}, {}, std::move(message)); }
    void AddError(DataProblem problem) { errors.push_back(std::move(problem)); }
    void AddWarning(std::string file, std::string path, std::string message);
    // The other result's problems after this one's.
    void Append(const Problems& other);

    // Every error, one a line (no final line feed); empty when there is none.
    std::string ErrorText() const;
    // Warnings to the log as warnings, errors as errors.
    void Report() const;
};

// The ways a result of kind R fails, shared by every Result.
template <typename R>
class FailureMakers : public Problems {
public:
    static R Failure(std::string message) {
        return Failure(DataProblem{{}, {}, std::move(message)});
    }
    static R Failure(std::string file, std::string path, std::string message) {
        return Failure(DataProblem{std::move(file), std::move(path), std::move(message)});
    }
    static R Failure(DataProblem problem) {
        R r;
        r.AddError(std::move(problem));
        return r;
    }
    // Another operation's failure, passed on with its warnings.
    static R Failure(const Problems& failed) {
        R r;
        r.Append(failed);
        return r;
    }
};

// The outcome of a fallible operation: a value, or the problems that kept it from being made
// (and warnings beside either). A result is made with Success or Failure and tested with
// Succeeded, Failed or as a bool; the value is there only when it succeeded.
template <typename T>
class [[nodiscard]] Result : public FailureMakers<Result<T>> {
public:
    static Result Success(T value) {
        Result r;
        r._value.emplace(std::move(value));
        return r;
    }
    // A value with the warnings found on the way (the other problems' errors are not taken).
    static Result Success(T value, const Problems& found) {
        Result r = Success(std::move(value));
        r.warnings = found.warnings;
        return r;
    }
    using FailureMakers<Result<T>>::Failure;

    // The value; only for a result that succeeded.
    T& Value() & { return *_value; }
    const T& Value() const& { return *_value; }
    T&& Value() && { return std::move(*_value); }
    // The value, or fallback when it failed.
    T ValueOr(T fallback) const& {
        return _value && this->Succeeded() ? *_value : std::move(fallback);
    }

private:
    std::optional<T> _value;
};

// An operation with no value: it succeeded or it has problems.
template <>
class Result<void> : public FailureMakers<Result<void>> {
public:
    static Result Success() { return {}; }
    static Result Success(const Problems& found) {
        Result r;
        r.warnings = found.warnings;
        return r;
    }
    using FailureMakers<Result<void>>::Failure;
    // Any result as one without its value: its problems alone.
    template <typename T>
    static Result Of(const Result<T>& other) {
        Result r;
        r.Append(other);
        return r;
    }
};

}  // namespace zarvel
