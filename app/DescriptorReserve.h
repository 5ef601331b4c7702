#pragma once
// Descriptors kept in hand while the form is made, so that the window, or
// the box of a failed start, can still draw its first frame: the timer
// takes a descriptor of its own, and where it took the last one, Qt's
// shared-memory image path and the fonts found none and the window hung,
// mapped and blank. With the reserve, a limit of open files too low for
// both refuses the timer, and the start fails with its box.

class DescriptorReserve {
public:
    // What a first frame needs: Qt's shared-memory image and the fonts.
    static constexpr int Count = 4;

    // Opens up to Count descriptors (fewer where the limit allows fewer).
    DescriptorReserve();
    // Closes them.
    ~DescriptorReserve();
    DescriptorReserve(const DescriptorReserve&) = delete;
    DescriptorReserve& operator=(const DescriptorReserve&) = delete;

private:
    int held_[Count];
};
