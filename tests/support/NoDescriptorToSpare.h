#pragma once
// Runs a test's body where the system has no descriptor left to give.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a child process whose limit of open files is its next free
// descriptor, so that whatever the body opens first is refused with EMFILE,
// and returns the child's exit status: what `body` returned, 3 where the
// limit could not be set, -1 where the child did not exit.
template <typename Body>
int ExitStatusWithNoDescriptorToSpare(Body body) {
    const pid_t child = fork();
    if (child == -1) return -1;
    if (child == 0) {
        const int next = open("/dev/null", O_RDONLY);
        close(next);
        const rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
        if (next < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(3);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
