#include "Platform/Storage/FileHead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/Storage/Files.h"

namespace zarvel {

Result<std::string> ReadFileHead(const std::string& path, size_t maxBytes) {
    using R = Result<std::string>;
    // The same answer as every reader for what is not a regular file, asked before opening.
    if (auto readable = Files::CheckReadable(path); !readable) return R::Failure(readable);
    // Non-blocking and checked again once open: a FIFO put in place since cannot stall it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const std::string quoted = "\"" + path + "\"";
    if (fd < 0) return R::Failure("could not open " + quoted + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return R::Failure(quoted + " is not a regular file");
    }
    std::string out(maxBytes, '\0');
    size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, out.data() + got, maxBytes - got);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            const int error = errno;
            ::close(fd);
            return R::Failure("could not read " + quoted + ": " + std::strerror(error));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return R::Success(std::move(out));
}

}  // namespace zarvel
