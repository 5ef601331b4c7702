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
        AimNext();
        Tick();
    });
}

namespace {
bool Aligned(unsigned period) {
    return period != 0 && 1000 % period == 0;
}

int MSecs(unsigned period) {
    return static_cast<int>(std::min<unsigned>(period, INT_MAX));
}
}  // namespace

// The ticks come every Interval, or every IdleInterval while idle.
unsigned TTimer::Period() const {
    return idle_ && idleInterval_ != 0 ? idleInterval_ : interval_;
}

bool TTimer::Phased() const {
    return idle_ && idleInterval_ != 0 && idlePhase_;
}

// To the next multiple of the period, or while idle with a phase, to the
// next multiple or multiple plus the phase, whichever comes first.
unsigned TTimer::MSecsToAlignedTick(std::int64_t nowUs) const {
    const unsigned period = Period();
    const unsigned toMultiple = MSecsToBoundary(nowUs, period);
    if (!Phased()) return toMultiple;
    const std::int64_t phaseUs = static_cast<std::int64_t>(idlePhase_()) * 1000;
    return std::min(toMultiple, MSecsToBoundary(nowUs - phaseUs, period));
}

// Aims the tick after this one. An aligned tick on its boundary runs the
// periodic timer on from there; one off it aims a single shot at the next
// boundary instead of the next period, so that keeping aligned costs no
// wake-up of its own; so does every tick of two phases, which no period
// runs through. After a single shot, or a change of period, the timer runs
// periodically again.
void TTimer::AimNext() {
    const unsigned period = Period();
    if (Aligned(period)) {
        const std::int64_t now = wallClock_();
        if (Phased() || OffBoundary(now, period)) {
            timer_->setSingleShot(true);
            timer_->start(static_cast<int>(MSecsToAlignedTick(now)));
            return;
        }
    }
    if (timer_->isSingleShot() || timer_->interval() != MSecs(period)) {
        timer_->setSingleShot(false);
        timer_->start(MSecs(period));
    }
}

void TTimer::SetIdle(bool idle) {
    if (idle == idle_) return;
    idle_ = idle;
    if (idle_ || !Runs()) return;
    timer_->setSingleShot(true);
    timer_->start(0);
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

bool TTimer::Runs() const {
    return interval_ != 0 && enabled_ && onTimer_;
}

void TTimer::UpdateTimer() {
    Disarm();
    if (!Runs()) return;
    const unsigned period = Period();
    timer_->setSingleShot(Aligned(period));
    timer_->start(Aligned(period) ? static_cast<int>(MSecsToAlignedTick(wallClock_())) : MSecs(period));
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
