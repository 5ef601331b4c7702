#include "SimulatedAlarm.h"

#include <QMetaObject>

SimulatedAlarm::SimulatedAlarm(SimulatedClock& clock) : clock_(clock), seen_(Now()) {
    clock_.SetOnStep([this] { Stepped(); });
}

SimulatedAlarm::~SimulatedAlarm() {
    clock_.SetOnStep(nullptr);
}

std::int64_t SimulatedAlarm::Now() const {
    return InstantOf(clock_.Read()) - UnixEpochMs;
}

void SimulatedAlarm::Set(std::int64_t ms) {
    at_ = ms;
    seen_ = Now();
    steppedBack_ = false;  // aimed on the clock as it is now
    if (ms <= seen_) GoOffSoon();
}

void SimulatedAlarm::Cancel() {
    at_.reset();
}

void SimulatedAlarm::Stepped() {
    const std::int64_t now = Now();
    if (now < seen_) steppedBack_ = true;
    seen_ = now;
    if (at_ && (*at_ <= now || steppedBack_)) GoOffSoon();
}

// From the event loop, as the real alarm's descriptor is read, and once
// however often it was due meanwhile.
void SimulatedAlarm::GoOffSoon() {
    if (due_) return;
    due_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            due_ = false;
            if (!at_ || (*at_ > Now() && !steppedBack_)) return;  // aimed anew meanwhile
            steppedBack_ = false;
            at_.reset();
            ++goneOff_;
            GoOff();
        },
        Qt::QueuedConnection);
}
