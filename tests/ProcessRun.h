#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "TestPaths.h"

namespace vxtest {

/// How a command ended: its exit code (-1 when it did not exit on its own, e.g. killed by a signal) and
/// what it wrote to standard output.
struct ProcessRun {
    int code = -1;
    std::string out;
};

/// Runs `command` through the shell and collects its standard output.
inline ProcessRun RunCommand(const std::string& command) {
    ProcessRun r;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// What happens to the game's standard error in RunGame.
enum class Stderr { Fold, Drop };

/// Runs the built game binary with `args` (already shell-quoted); its standard error joins the output or
/// is dropped.
inline ProcessRun RunGame(const std::string& args, Stderr err = Stderr::Fold) {
    return RunCommand("'" + std::string(VX_EXE) + "' " + args +
                      (err == Stderr::Fold ? " 2>&1" : " 2>/dev/null"));
}

}  // namespace vxtest
