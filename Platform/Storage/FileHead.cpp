#include "Platform/Storage/FileHead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/Storage/Files.h"

FileResult ReadFileHead(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    // The same answer as every reader for what is not a regular file, asked before opening.
    if (auto readable = Files::CheckReadable(path); !readable) return readable;
    // Non-blocking and checked again once open: a FIFO put in place since cannot stall it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const std::string quoted = "\"" + path + "\"";
    if (fd < 0) return FileResult::Fail("could not open " + quoted + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileResult::Fail(quoted + " is not a regular file");
    }
    out.resize(maxBytes);
    size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, out.data() + got, maxBytes - got);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            const int error = errno;
            ::close(fd);
            out.clear();
            return FileResult::Fail("could not read " + quoted + ": " + std::strerror(error));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return FileResult::Ok();
}
