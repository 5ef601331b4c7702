#pragma once
// A timer component: runs OnTimer every Interval milliseconds while Interval
// is non-zero, Enabled is true and OnTimer is bound. Any change of the three
// re-arms it. Late ticks merge; they never queue.
//
// An interval that divides a second ticks just after the wall clock's
// multiples of it, so that a clock showing seconds shows each new one
// within a tick: the first tick comes at the next multiple, and a tick
// that finds itself more than 2 ms off aims the next one at a multiple
// again: the toolkit's timer keeps a phase of its own on the
// monotonic clock, which late ticks shift and which knows nothing of the
// wall clock being slewed or stepped.
//
// An idle timer ticks every IdleInterval milliseconds instead, aligned the
// same way, and just after each multiple plus the idle phase as well: its
// owner knows when nobody needs the finer ticks, and the moments at which
// what it shows changes.

#include "Classes.h"

#include <cstdint>
#include <functional>
#include <memory>

// Microseconds since 1970 on the wall clock.
using WallClock = std::function<std::int64_t()>;
std::int64_t SystemWallClock();
// Milliseconds past each multiple of the idle interval, as of now.
using TickPhase = std::function<unsigned()>;

// Milliseconds from nowUs to the first multiple of interval ms after it,
// rounded up so that the tick falls after it: [1, interval].
unsigned MSecsToBoundary(std::int64_t nowUs, unsigned interval);
// Whether a tick at nowUs is more than 2 ms after the multiple of interval
// ms before it, which takes in ticks that come early.
bool OffBoundary(std::int64_t nowUs, unsigned interval);

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;  // disarms

    unsigned Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    // Each re-arms the timer.
    void SetInterval(unsigned msecs);
    void SetEnabled(bool enabled);
    void SetOnTimer(TNotifyEvent handler);

    // The interval while idle; 0, the default, keeps Interval. Both it and
    // going idle take effect from the next tick, so a tick already due
    // still comes. Leaving idle ticks at once, then every Interval again.
    unsigned IdleInterval() const { return idleInterval_; }
    void SetIdleInterval(unsigned msecs) { idleInterval_ = msecs; }
    bool Idle() const { return idle_; }
    void SetIdle(bool idle);
    // Asked at every tick while idle; none, the default, is the multiples only.
    void SetIdlePhase(TickPhase phase) { idlePhase_ = std::move(phase); }

    // Whether a system timer runs for it now.
    bool Armed() const;
    // Milliseconds to the next tick; -1 when not armed.
    int MSecsToNextTick() const;

    // The clock that ticks are aligned to; the system's by default.
    void SetWallClock(WallClock clock);

    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    void Tick();
    void AimNext();
    void UpdateTimer();
    void Disarm();
    bool Runs() const;
    unsigned Period() const;
    bool Phased() const;
    unsigned MSecsToAlignedTick(std::int64_t nowUs) const;

    unsigned interval_ = 1000;
    unsigned idleInterval_ = 0;
    bool idle_ = false;
    TickPhase idlePhase_;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
    std::unique_ptr<QTimer> timer_;
    WallClock wallClock_ = SystemWallClock;
};
