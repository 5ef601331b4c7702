// The tick path formats and reads clock texts a hundred times a second: it
// must not reach the heap.

#include "IntegerText.h"
#include "ReadTime.h"
#include "TimeText.h"
#include "Reference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// The replacement pair works on malloc and free; GCC, seeing both inlined
// into library code, takes them for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST(TickPath, FormatsAndReadsClockTextsWithoutTheHeap) {
    const TFormatSettings fs = ReferenceSettings();
    const AnsiString text = Ohu + " 12:00:00";
    double sum = 0;
    const long before = allocations;
    for (int i = 0; i < 100; ++i) {
        const AnsiString clock = TimeToStr(38'405.0 + i / 86'400.0, fs);
        const AnsiString remaining = TimeToStr(-i / 8'640.0, fs);
        sum += StrToTime(text, fs) + clock.Length() + remaining.Length() + StrToInt(remaining.SubString(9, 2));
    }
    EXPECT_EQ(allocations - before, 0);
    EXPECT_GT(sum, 0);
}

}  // namespace
