/*
 * Holds descriptors open on /dev/null; a failed open leaves -1, which the destructor skips.
 */
#include "DescriptorReserve.h"

#include <fcntl.h>
#include <unistd.h>

DescriptorReserve::DescriptorReserve() {
    for (int& fd : held_) fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

DescriptorReserve::~DescriptorReserve() {
    for (int fd : held_)
        if (fd >= 0) close(fd);
}
