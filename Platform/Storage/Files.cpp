#include "Platform/Storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Platform/Core/Engine.h"

namespace {
// A test's injected write fault, held by the running engine.
struct WriteFault {
    Files::WriteStep step = Files::WriteStep::None;
    int error = 0;
};

std::string Quote(const std::string& path) {
    return "\"" + path + "\"";
}

std::string Reason(int error) {
    return std::strerror(error);
}

// True when the injected fault hits this step; errno is set as the system would.
bool Fault(Files::WriteStep step) {
    Engine* engine = Engine::TryCurrent();
    WriteFault* fault = engine ? engine->FindService<WriteFault>() : nullptr;
    if (!fault || fault->step != step) return false;
    fault->step = Files::WriteStep::None;
    errno = fault->error;
    return true;
}

std::string TempPathFor(const std::string& path) {
    // Unique within the process and across processes: pid plus a counter. The counter is not
    // per-run state: two engines in turn must not reuse a name either.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

std::string ParentOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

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
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

ReadResult Files::ReadText(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadResult::Fail("could not open " + Quote(path) + ": " + Reason(errno));
    ReadResult result;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return ReadResult::Fail("could not read " + Quote(path) + ": " + Reason(error));
        }
        if (n == 0) break;
        result.text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
}

FileResult Files::WriteText(const std::string& path, const std::string& text) {
    const std::string temp = TempPathFor(path);
    auto fail = [&](const char* what, int error, bool created) {
        if (created) ::unlink(temp.c_str());
        return FileResult::Fail(std::string("could not ") + what + " " + Quote(path) + ": " +
                                Reason(error));
    };

    if (Fault(WriteStep::Open)) return fail("write", errno, false);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("write", errno, false);

    if (!WriteAll(fd, text.data(), text.size())) {
        int error = errno;
        ::close(fd);
        return fail("write", error, true);
    }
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
    return FileResult::Ok();
}

FileResult Files::Delete(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return FileResult::Ok();
    return FileResult::Fail("could not delete " + Quote(path) + ": " + Reason(errno));
}

FileResult Files::CreateDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        return FileResult::Fail("could not create directory " + Quote(path) + ": " + ec.message());
    }
    // create_directories is quiet when a file of that name is in the way.
    if (!DirectoryExists(path)) {
        return FileResult::Fail("could not create directory " + Quote(path) + ": " +
                                Reason(EEXIST));
    }
    return FileResult::Ok();
}

FileResult Files::Move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return FileResult::Ok();
    return FileResult::Fail("could not move " + Quote(from) + " to " + Quote(to) + ": " +
                            Reason(errno));
}

void Files::FailNextWrite(WriteStep step, int error) {
    auto& fault = Engine::Current().Service<WriteFault>();
    fault.step = step;
    fault.error = error;
}
