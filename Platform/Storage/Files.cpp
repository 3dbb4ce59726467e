#include "Platform/Storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
long g_failAfterBytes = -1;

std::string Reason(int err) {
    return std::strerror(err);
}
}  // namespace

namespace Files {
void FailWritesAfterBytesForTesting(long bytes) {
    g_failAfterBytes = bytes;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

FileResult ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileResult::Fail("cannot open '" + path + "': " + Reason(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return FileResult::Fail("cannot read '" + path + "': " + Reason(errno));
    out = ss.str();
    return FileResult::Ok();
}

FileResult WriteTextAtomic(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FileResult::Fail("cannot write '" + path + "': " + Reason(errno));
    auto fail = [&](const std::string& what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return FileResult::Fail("cannot write '" + path + "': " + what + Reason(err));
    };
    size_t limit = text.size();
    bool injected = g_failAfterBytes >= 0 && static_cast<size_t>(g_failAfterBytes) < text.size();
    if (injected) limit = static_cast<size_t>(g_failAfterBytes);
    size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, text.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("", errno);
        }
        done += static_cast<size_t>(n);
    }
    if (injected) return fail("", ENOSPC);
    if (::fsync(fd) != 0) return fail("", errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return FileResult::Fail("cannot write '" + path + "': " + Reason(err));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return FileResult::Fail("cannot replace '" + path + "': " + Reason(err));
    }
    return FileResult::Ok();
}

FileResult Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return FileResult::Fail("cannot delete '" + path + "': " + Reason(errno));
    return FileResult::Ok();
}

FileResult CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return FileResult::Fail("cannot create directory '" + path + "': " + ec.message());
    if (!fs::is_directory(path, ec))
        return FileResult::Fail("cannot create directory '" + path + "': a file is in the way");
    return FileResult::Ok();
}

FileResult MoveAside(const std::string& path, const std::string& suffix, std::string& movedTo) {
    std::string candidate = path + suffix;
    for (int n = 2; fs::exists(candidate); ++n)
        candidate = path + suffix + "-" + std::to_string(n);
    if (::rename(path.c_str(), candidate.c_str()) != 0)
        return FileResult::Fail("cannot move '" + path + "' aside: " + Reason(errno));
    movedTo = candidate;
    return FileResult::Ok();
}
}  // namespace Files
