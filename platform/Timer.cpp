#include "Timer.h"

#include "Design.h"
#include "Exceptions.h"

#include <QTimer>

#include <chrono>
#include <climits>

std::int64_t SystemWallClock() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {
// Microseconds since the last multiple of interval ms: [0, interval * 1000).
std::int64_t SinceBoundary(std::int64_t nowUs, unsigned interval) {
    const std::int64_t period = static_cast<std::int64_t>(interval) * 1000;
    const std::int64_t since = nowUs % period;
    return since < 0 ? since + period : since;
}
}  // namespace

unsigned MSecsToBoundary(std::int64_t nowUs, unsigned interval) {
    const std::int64_t toGo = static_cast<std::int64_t>(interval) * 1000 - SinceBoundary(nowUs, interval);  // [1, period]
    return static_cast<unsigned>((toGo + 999) / 1000);
}

// The event loop delivers timer events on a millisecond grid, up to about
// 1.1 ms late, after a first tick itself up to a millisecond past its
// boundary: 2 ms leaves those alone and restarts the timer only for drift
// and late ticks.
bool OffBoundary(std::int64_t nowUs, unsigned interval) {
    return SinceBoundary(nowUs, interval) > 2000;
}

TTimer::TTimer(TComponent* Owner) : TComponent(Owner), timer_(std::make_unique<QTimer>()) {
    // A precise timer keeps 10 ms ticks near 10 ms; a late tick is not
    // repeated, so ticks merge instead of queueing.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (Aligned()) KeepAligned();
        Tick();
    });
}

bool TTimer::Aligned() const {
    return interval_ != 0 && 1000 % interval_ == 0;
}

// A tick on its boundary runs the periodic timer on from there; one off
// it aims a single shot at the next boundary instead of the next period,
// so that keeping aligned costs no wake-up of its own.
void TTimer::KeepAligned() {
    const std::int64_t now = wallClock_();
    if (OffBoundary(now, interval_)) {
        timer_->setSingleShot(true);
        timer_->start(static_cast<int>(MSecsToBoundary(now, interval_)));
    } else if (timer_->isSingleShot()) {
        timer_->setSingleShot(false);
        timer_->start(static_cast<int>(interval_));
    }
}

void TTimer::SetWallClock(WallClock clock) {
    wallClock_ = std::move(clock);
    UpdateTimer();
}

void TTimer::Tick() {
    if (!onTimer_) return;
    Dispatch(
        [this](TObject* sender) {
            try {
                onTimer_(sender);
            } catch (...) {
                // The failure's box opens inside this tick, and Qt delivers
                // no event of a timer while one of its events is in hand:
                // started afresh, the timer ticks on while the box is open.
                if (timer_->isActive()) timer_->start();
                throw;
            }
        },
        this);
}

TTimer::~TTimer() {
    Disarm();
}

void TTimer::SetInterval(unsigned msecs) {
    if (msecs == interval_) return;
    interval_ = msecs;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    UpdateTimer();
}

bool TTimer::Armed() const {
    return timer_->isActive();
}

int TTimer::MSecsToNextTick() const {
    return timer_->remainingTime();
}

void TTimer::Disarm() {
    timer_->stop();
}

void TTimer::UpdateTimer() {
    Disarm();
    if (interval_ == 0 || !enabled_ || !onTimer_) return;
    timer_->setSingleShot(Aligned());
    timer_->start(static_cast<int>(Aligned() ? MSecsToBoundary(wallClock_(), interval_)
                                             : std::min<unsigned>(interval_, INT_MAX)));
}

void TTimer::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "Interval") {
        const int v = value.AsInt();
        if (v < 0) throw Exception("Invalid property value");
        SetInterval(static_cast<unsigned>(v));
    } else if (name == "Enabled")
        SetEnabled(value.AsBool());
    else if (name == "OnTimer")
        SetOnTimer(BindMethod(value));
    else
        TComponent::ReadSetting(name, value);
}
