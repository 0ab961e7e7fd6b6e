/** @file killed_child.h Runs a piece of a test in a child process that may be killed on the way,
 * as crash tests need: the parent sees what the child left on the disk. */
#pragma once

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace qv97::test {

/// What became of the child.
enum class ChildEnd { Killed, Exited, Failed };

/// Runs `body` in a child process, which ends with the exit status `body` returns; waits for it.
template <typename Body>
ChildEnd RunInChild(Body&& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return ChildEnd::Failed;
    }
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        return ChildEnd::Failed;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        return ChildEnd::Killed;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Exited : ChildEnd::Failed;
}

} // namespace qv97::test
