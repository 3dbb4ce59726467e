#include "Platform/Storage/OutputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "Platform/Storage/Files.h"

namespace zarvel {

namespace {
// Links followed before the path counts as a loop, as the system counts them.
constexpr int MAX_LINKS = 40;

std::string Quote(const std::string& path) {
    return "\"" + path + "\"";
}

// Where a chain of symbolic links leads (the path itself when it is none): the file to replace.
// A link that leads nowhere leads to the file it names, which the write then makes.
bool FollowLinks(const std::string& path, std::string& target, int& error) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (hops >= MAX_LINKS) {
            error = ELOOP;
            return false;
        }
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) {
            error = errno;
            return false;
        }
        const std::filesystem::path next(std::string(buffer.data(), static_cast<size_t>(n)));
        // A relative link is relative to the directory that holds it.
        target = next.is_absolute() ? next.string()
                                    : (std::filesystem::path(target).parent_path() / next).string();
    }
}

// Writes everything to a stream. A reader that has gone is an error (EPIPE) and not the end of
// the game: SIGPIPE is held back for the write and a pending one taken away.
bool WriteAll(int fd, std::string_view bytes, int& error) {
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    bool ok = true;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // Standard output may come non-blocking from the caller: wait until it takes more.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
            }
            error = errno;
            ok = false;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (!ok && error == EPIPE) {
        const timespec now{0, 0};
        sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}
}  // namespace

OutputFile::~OutputFile() {
    if (_ownsFd) ::close(_fd);
}

std::string OutputFile::Name() const {
    return _path == STANDARD_OUTPUT ? std::string("standard output") : Quote(_path);
}

Result<void> OutputFile::Open(const std::string& path) {
    _path = path;
    _opened = false;
    if (path == STANDARD_OUTPUT) {
        _fd = STDOUT_FILENO;
        _opened = true;
        return Result<void>::Success();
    }
    const auto fail = [&](int error) {
        return Result<void>::Failure("could not write " + Quote(path) + ": " +
                                     (error == ENXIO ? std::string("nothing is reading from it")
                                                     : std::string(std::strerror(error))));
    };
    // Asked through the links first: a device or FIFO is opened by the path itself, which also
    // reaches what the system's own links lead to (/dev/stdout on a pipe).
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Result<void>::Failure("could not write " + Quote(path) + ": it is a directory");
        if (!S_ISREG(st.st_mode)) {
            // In place, never replaced: the non-blocking open fails at once (ENXIO) when a FIFO
            // has no reader. The writes that follow may wait for a slow reader, as a pipe does.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) return fail(errno);
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            _fd = fd;
            _ownsFd = true;
            _opened = true;
            return Result<void>::Success();
        }
    } else if (errno == ELOOP) {
        return fail(ELOOP);
    }
    // A regular file, or nothing yet: replaced (or made) where its links lead.
    int error = 0;
    if (!FollowLinks(path, _target, error)) return fail(error);
    _opened = true;
    return Result<void>::Success();
}

Result<void> OutputFile::Write(std::string_view bytes) {
    if (!_opened) return Result<void>::Failure("could not write " + Name() + ": it is not open");
    if (IsStream()) {
        std::fflush(stdout);  // whatever was printed comes first, should this be the same
        int error = 0;
        if (!WriteAll(_fd, bytes, error))
            return Result<void>::Failure("could not write " + Name() + ": " + std::strerror(error));
        return Result<void>::Success();
    }
    Result<void> written = Files::WriteText(_target, std::string(bytes));
    if (!written && _target != _path)
        written.errors.back().message += " (where " + Quote(_path) + " leads)";
    return written;
}

Result<void> OutputFile::WriteWhole(const std::string& path, std::string_view bytes) {
    OutputFile out;
    if (Result<void> opened = out.Open(path); !opened) return opened;
    return out.Write(bytes);
}

}  // namespace zarvel
