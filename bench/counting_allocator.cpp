/*
 * Puts a counter in front of the C library's allocator: malloc, calloc and realloc each add one
 * and forward to their __libc_ namesakes, while free only forwards. The replaced operators go
 * through this malloc and free, so C++ allocations land in the same total. A caller reads the
 * total twice and subtracts.
 */
#include "counting_allocator.h"

#include <cstddef>
#include <new>

// The C library's allocator under its own names, so that the interposed
// entry points below can forward to it.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {
// Zero from load time, before any constructor runs, so early allocations count too. It is a plain
// integer, not an atomic one, and failed requests also add to it.
std::uint64_t allocations = 0;
}

std::uint64_t bench::Allocations() { return allocations; }

extern "C" {

void* malloc(std::size_t size) {
    ++allocations;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    ++allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
    ++allocations;
    return __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }

}  // extern "C"

// Counted once, by the malloc they call.
void* operator new(std::size_t size) {
    if (void* p = malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }
