/*
 * Reads, replaces, moves and deletes files through POSIX calls, and turns a failure into a Result
 * whose message names the path and the reason. New text goes to a temporary beside the target, is
 * flushed and then renamed over it, so the target holds either its old content or all of the new.
 * Reads check the kind of file by path before the open and again on the descriptor after it.
 * Injected faults share one slot in the running engine, which the first matching step empties.
 * Clearing stale temporaries relies on the name format the writer builds.
 */
#include "Platform/Storage/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
// A test's injected write fault, held by the running engine.
struct WriteFault {
    // None means no fault is armed.
    Files::WriteStep step = Files::WriteStep::None;
    int error = 0;
};

std::string Quote(const std::string& path) {
    return "\"" + path + "\"";
}

std::string Reason(int error) {
    return std::strerror(error);
}

// Why something that exists at the path is not a regular file, or empty. Asked before opening:
// opening a device can have effects of its own.
std::string NotARegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return Quote(path) + " is a directory, not a file";
    return Quote(path) + " is not a regular file";
}

// True when the injected fault hits this step; errno is set as the system would.
bool Fault(Files::WriteStep step) {
    Engine* engine = Engine::TryCurrent();
    WriteFault* fault = engine ? engine->FindService<WriteFault>() : nullptr;
    if (!fault || fault->step != step) return false;
    // Disarmed before it is reported, so one arming fails one step and a retry reaches the real
    // call.
    fault->step = Files::WriteStep::None;
    errno = fault->error;
    return true;
}

// Written by TempPathFor and parsed by TempWriter; the two must agree on the format.
constexpr std::string_view TEMP_MARK = ".tmp-";

std::string TempPathFor(const std::string& path) {
    // Unique within the process and across processes: pid plus a counter. The counter is not
    // per-run state: two engines in turn must not reuse a name either.
    static std::atomic<unsigned> counter{0};
    // The first write of "save.dat" in process 4242 gives "save.dat.tmp-4242-1". Keeping the
    // target's directory keeps both names on one file system, which rename needs.
    return path + std::string(TEMP_MARK) + std::to_string(::getpid()) + "-" +
           std::to_string(++counter);
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's pid when the name is one of our temporaries ("<file>.tmp-<pid>-<n>"), else 0.
pid_t TempWriter(std::string_view name) {
    // The last mark counts, so a file whose own name contains the mark still parses:
    // "a.tmp-b.tmp-12-3" gives 12.
    auto mark = name.rfind(TEMP_MARK);
    if (mark == std::string_view::npos || mark == 0) return 0;
    std::string_view rest = name.substr(mark + TEMP_MARK.size());
    auto dash = rest.find('-');
    if (dash == std::string_view::npos) return 0;
    std::string_view pid = rest.substr(0, dash);
    // Nine digits at most keep the number within a 32-bit pid_t, so stol cannot throw and the cast
    // loses nothing.
    if (!AllDigits(pid) || !AllDigits(rest.substr(dash + 1)) || pid.size() > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Signal 0 delivers nothing and only checks that the process can be signalled. A pid that another
// process has since taken counts as alive.
bool ProcessAlive(pid_t pid) {
    // EPERM: it exists, it is only someone else's.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string ParentOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, which open would reject; its directory is the working
    // one.
    return parent.empty() ? std::string(".") : parent.string();
}

// One write may take only part of the data, so the loop advances by what was accepted. On false,
// errno holds the reason and the caller must save it before its next system call.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        if (Fault(Files::WriteStep::Write)) return false;
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here only weakens that, the new file is in place.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool Files::Exists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts. Any stat failure, even a
    // denied permission, answers false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Result<std::string> Files::ReadText(const std::string& path, std::uintmax_t maxBytes) {
    if (Fault(WriteStep::Read))
        return Result<std::string>::Failure("could not read " + Quote(path) + ": " + Reason(errno));
    // A missing file passes this check with an empty reason; the open below then fails and
    // supplies the error.
    if (std::string why = NotARegularFile(path); !why.empty())
        return Result<std::string>::Failure(why);
    // Non-blocking, so that a FIFO put in place of the file since cannot stall the open; only
    // regular files are read past it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved first, because building the message may change errno.
        int error = errno;
        DataProblem failed{{},
                           {},
                           error == EISDIR
                               ? Quote(path) + " is a directory, not a file"
                               : "could not open " + Quote(path) + ": " + Reason(error)};
        // ENOTDIR means a parent in the path is itself a file, so nothing can exist at the path
        // either.
        failed.missing = error == ENOENT || error == ENOTDIR;
        return Result<std::string>::Failure(std::move(failed));
    }
    // Callers build the message before this runs, so close cannot disturb the errno it quotes.
    auto fail = [&](std::string message) {
        ::close(fd);
        return Result<std::string>::Failure(std::move(message));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail("could not read " + Quote(path) + ": " + Reason(errno));
    if (S_ISDIR(st.st_mode)) return fail(Quote(path) + " is a directory, not a file");
    if (!S_ISREG(st.st_mode)) return fail(Quote(path) + " is not a regular file");
    const std::string tooLarge =
        Quote(path) + " is larger than the limit of " + std::to_string(maxBytes) + " bytes";
    // Refuses a large file before reading any of it. A size equal to the limit passes: with a
    // limit of 100, 100 bytes are read and 101 are refused.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return fail(tooLarge);

    std::string text;
    // Only a hint: the loop reads until end of file whatever size was reported.
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return fail("could not read " + Quote(path) + ": " + Reason(errno));
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (text.size() + static_cast<size_t>(n) > maxBytes) return fail(tooLarge);
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return Result<std::string>::Success(std::move(text));
}

Result<void> Files::WriteText(const std::string& path, const std::string& text) {
    const std::string temp = TempPathFor(path);
    // The error arrives by value, so unlink cannot change what is reported. The temporary is
    // removed only if this call created it.
    auto fail = [&](const char* what, int error, bool created) {
        if (created) ::unlink(temp.c_str());
        return Result<void>::Failure(std::string("could not ") + what + " " + Quote(path) + ": " +
                                     Reason(error));
    };

    if (Fault(WriteStep::Open)) return fail("write", errno, false);
    // O_EXCL makes the open fail if the name is already taken, even by a symbolic link, instead of
    // writing into it.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("write", errno, false);

    if (!WriteAll(fd, text.data(), text.size())) {
        int error = errno;
        ::close(fd);
        return fail("write", error, true);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (Fault(WriteStep::Sync) || ::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        return fail("flush", error, true);
    }
    // close reports delayed write errors on some file systems.
    if (::close(fd) != 0) return fail("write", errno, true);

    if (Fault(WriteStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0)
        return fail("replace", errno, true);
    SyncDirectory(ParentOf(path));
    return Result<void>::Success();
}

Result<void> Files::Delete(const std::string& path) {
    // A file that is already gone counts as deleted, so repeating the call succeeds.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return Result<void>::Success();
    return Result<void>::Failure("could not delete " + Quote(path) + ": " + Reason(errno));
}

Result<void> Files::CreateDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        return Result<void>::Failure("could not create directory " + Quote(path) + ": " +
                                     ec.message());
    }
    // create_directories is quiet when a file of that name is in the way.
    if (!DirectoryExists(path)) {
        // No system call failed here, so the reason is supplied by hand.
        return Result<void>::Failure("could not create directory " + Quote(path) + ": " +
                                     Reason(EEXIST));
    }
    return Result<void>::Success();
}

Result<void> Files::Move(const std::string& from, const std::string& to) {
    // An existing file at the destination is replaced. A move to another file system fails, as
    // rename does not copy.
    if (::rename(from.c_str(), to.c_str()) == 0) return Result<void>::Success();
    return Result<void>::Failure("could not move " + Quote(from) + " to " + Quote(to) + ": " +
                                 Reason(errno));
}

Result<void> Files::CheckReadable(const std::string& path) {
    if (std::string why = NotARegularFile(path); !why.empty()) return Result<void>::Failure(why);
    // Opening the file is the real test of permission; no byte is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EISDIR)
            return Result<void>::Failure(Quote(path) + " is a directory, not a file");
        return Result<void>::Failure("could not open " + Quote(path) + ": " + Reason(errno));
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    const int error = errno;
    ::close(fd);
    if (!stated)
        return Result<void>::Failure("could not read " + Quote(path) + ": " + Reason(error));
    if (S_ISDIR(st.st_mode))
        return Result<void>::Failure(Quote(path) + " is a directory, not a file");
    if (!S_ISREG(st.st_mode)) return Result<void>::Failure(Quote(path) + " is not a regular file");
    return Result<void>::Success();
}

std::vector<std::string> Files::RemoveStaleTemporaries(const std::string& dir) {
    std::vector<std::string> removed;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return removed;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        pid_t writer = TempWriter(name);
        // Files of this process are skipped because another thread may still be writing one. A
        // name that does not parse gives 0 and is left alone.
        if (writer <= 0 || writer == ::getpid() || ProcessAlive(writer)) continue;
        const std::string path = (std::filesystem::path(dir) / name).string();
        struct stat st {};
        // lstat does not follow a link, so a link bearing such a name is kept. The owner is
        // checked because unlink depends on the directory's permissions, not the file's.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::unlink(path.c_str()) == 0) removed.push_back(path);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(removed.begin(), removed.end());
    return removed;
}

void Files::FailNextRead(int error) {
    // Reads use the same slot as writes, so this replaces a write fault still waiting.
    FailNextWrite(WriteStep::Read, error);
}

void Files::FailNextWrite(WriteStep step, int error) {
    auto& fault = Engine::Current().Service<WriteFault>();
    fault.step = step;
    fault.error = error;
}

}  // namespace zarvel
