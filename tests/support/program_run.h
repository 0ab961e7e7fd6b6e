/** @file program_run.h A program of the suite started as a person starts it, for the tests: its
 * exit status and what it wrote on standard output and standard error. */
#pragma once

#include "support/file_contents.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace qv97::test {

struct ProgramRun {
    int status = -1; ///< exit status, or -1 when the program did not exit by itself
    std::string out; ///< standard output
    std::string err; ///< standard error
};

/// Runs `command` through the shell, its standard output and error going to two files of `dir`
/// that are read and removed again, so that the directory holds only what the program made.
inline ProgramRun RunCommand(const std::string& command, const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / "stdout";
    const std::filesystem::path err = dir / "stderr";
    const int rc =
        std::system((command + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
    ProgramRun run;
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    run.out = ReadFileText(out);
    run.err = ReadFileText(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

} // namespace qv97::test
