/*
 * An alarm on a simulated clock. Each step of the clock reaches Stepped, which queues a going off
 * when the armed instant has come or the clock went back; Arm reports a step back not yet
 * delivered.
 */
#include "SimulatedAlarm.h"

#include <QMetaObject>

SimulatedAlarm::SimulatedAlarm(SimulatedClock& clock) : clock_(clock), seen_(Now()) {
    clock_.SetOnStep([this] { Stepped(); });
}

SimulatedAlarm::~SimulatedAlarm() {
    clock_.SetOnStep(nullptr);
}

Instant SimulatedAlarm::Now() const {
    return InstantOf(clock_.Read());
}

Alarm::Arming SimulatedAlarm::Arm(Instant at) {
    // Runs before the flag is taken, so a step back made here can show in this arming's answer.
    if (whileNextArm_) std::exchange(whileNextArm_, nullptr)();
    const bool stepped = std::exchange(steppedBack_, false);
    at_ = at;
    seen_ = Now();
    hearsSteps_ = at > seen_;
    if (!hearsSteps_) {
        GoOffSoon();
        return Arming::OnWallClock;
    }
    return stepped ? Arming::ClockWasSet : Arming::OnWallClock;
}

void SimulatedAlarm::Disarm() {
    at_.reset();
    hearsSteps_ = false;
    steppedBack_ = false;
}

void SimulatedAlarm::Stepped() {
    const Instant now = Now();
    if (hearsSteps_ && now < seen_) steppedBack_ = true;
    seen_ = now;
    if (steppedBack_ || (at_ && *at_ <= now)) GoOffSoon();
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
            // Arm may have taken the step or moved the instant ahead since this was queued.
            if (!steppedBack_ && (!at_ || *at_ > Now())) return;  // set anew meanwhile
            steppedBack_ = false;
            // Cleared before GoOff, so that an arming made by the handler stands.
            at_.reset();
            ++goneOff_;
            GoOff();
        },
        Qt::QueuedConnection);
}
