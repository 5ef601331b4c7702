#pragma once
// Every heap allocation of the program that links it, C and C++, Qt's
// included, counted: operator new is replaced, and malloc, calloc and
// realloc are interposed in front of the C library's own.

#include <cstdint>

namespace bench {

// Allocations since the program started; one thread only.
std::uint64_t Allocations();

}  // namespace bench
