#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace zarvel {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command and keeps what it prints on standard output, and its exit code.
inline RunResult RunCommand(const std::string& cmd) {
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the real executable, as a player or a script would. Standard error goes where
// `stderrTo` says ("&1": into the output beside standard output; "/dev/null": the output is
// standard output alone); `env` (VAR=value ...) precedes the command.
inline RunResult RunZarvel(const std::string& args, const std::string& stderrTo = "&1",
                           const std::string& env = "") {
    return RunCommand(env + " " + std::string(ZARVEL_BINARY) + " " + args + " 2>" + stderrTo);
}

}  // namespace zarvel
