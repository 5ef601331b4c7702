// Preloaded into the program, it stands in for the system's timer
// descriptors: every one is refused, as under a process's limit of open
// files, while everything else goes on as normal.
#include <sys/timerfd.h>

#include <cerrno>

extern "C" int timerfd_create(clockid_t, int) noexcept {
    errno = EMFILE;
    return -1;
}
