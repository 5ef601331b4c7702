/*
 * Keeps the time as a local reading, which moves by instant rebuild through the zone table before
 * the listener is told.
 */
#include "SimulatedClock.h"

SimulatedClock::SimulatedClock(const LocalTime& start, SimulatedZone zone) : zone_(std::move(zone)) { Set(start); }

LocalTime SimulatedClock::Read() const { return raw_; }

int SimulatedClock::UtcOffsetAt(Instant t) const {
    int offset = zone_.empty() ? 0 : zone_.front().UtcOffset;
    // The last match wins, so entries must ascend by From; an instant before them all keeps the
    // first offset.
    for (const ZoneChange& change : zone_)
        if (change.From <= t) offset = change.UtcOffset;
    return offset;
}

void SimulatedClock::Set(const LocalTime& t) {
    MoveTo(LocalToUtc(WallTimeOf(t), *this));
    Stepped();
}

void SimulatedClock::Advance(std::int64_t msecs) {
    MoveTo(InstantOf(raw_) + std::chrono::milliseconds{msecs});
    Stepped();
}

void SimulatedClock::SetRaw(const LocalTime& t) {
    raw_ = t;
    Stepped();
}

void SimulatedClock::SetZone(SimulatedZone zone) {
    zone_ = std::move(zone);
    // The old reading still gives the instant, so only its offset is looked up anew.
    MoveTo(InstantOf(raw_));
    ZoneMayHaveChanged();
    Stepped();
}

void SimulatedClock::MoveTo(Instant t) { raw_ = ReadingAt(t, UtcOffsetAt(t)); }

void SimulatedClock::Stepped() const {
    if (stepped_) stepped_();
}
