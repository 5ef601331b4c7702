#include "Timer.h"

#include "Design.h"
#include "Errors.h"

#include <QTimer>

#include <climits>

namespace {
int systemLimit = INT_MAX;
int systemRunning = 0;
}  // namespace

int TTimer::SystemLimit() {
    return systemLimit;
}

void TTimer::SetSystemLimit(int limit) {
    systemLimit = limit;
}

int TTimer::SystemTimersRunning() {
    return systemRunning;
}

TTimer::TTimer(TComponent* Owner) : TComponent(Owner), timer_(std::make_unique<QTimer>()) {
    // A precise timer keeps 10 ms ticks near 10 ms; a late tick is not
    // repeated, so ticks merge instead of queueing.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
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

void TTimer::Disarm() {
    timer_->stop();
    if (holdsSystemTimer_) --systemRunning;
    holdsSystemTimer_ = false;
}

void TTimer::UpdateTimer() {
    Disarm();
    if (interval_ == 0 || !enabled_ || !onTimer_) return;
    if (systemRunning >= systemLimit) throw EOutOfResources("Not enough timers available");
    ++systemRunning;
    holdsSystemTimer_ = true;
    timer_->start(static_cast<int>(std::min<unsigned>(interval_, INT_MAX)));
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
