#include "Alarm.h"

#include "Errors.h"
#include "WallClock.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

// TFD_TIMER_CANCEL_ON_SET: a read fails with ECANCELED once the clock is set
// (date -s, an NTP step, the clock put right on resume) while the instant
// is ahead, which an alarm armed on the monotonic clock never learns.
class TimerFdAlarm final : public Alarm {
public:
    ~TimerFdAlarm() override {
        notifier_.reset();
        if (fd_ >= 0) close(fd_);
    }

    Instant Now() const override { return WallClockNow(); }

    Arming Arm(Instant at) override {
        Open();
        const Instant now = Now();
        if (at <= now) {
            ArmIn(0ms);
            return Arming::OnWallClock;
        }
        // An instant of 0 would disarm, one before it the kernel refuses.
        if (at > Instant{}) {
            itimerspec spec{};
            spec.it_value = TimespecOf(at.time_since_epoch());
            if (timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0)
                return Arming::OnWallClock;
            if (errno == ECANCELED) return Arming::ClockWasSet;
        }
        ArmIn(at - now);
        return Arming::ForSpan;
    }

    void Disarm() override {
        if (fd_ < 0) return;
        const itimerspec off{};
        timerfd_settime(fd_, 0, &off, nullptr);
    }

private:
    // The descriptor is made when first needed, so that a system that
    // refuses it refuses the first setting.
    void Open() {
        if (fd_ >= 0) return;
        fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0) throw EOutOfResources("Not enough timers available");
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    }

    // A span on the descriptor's own clock, which the kernel always takes;
    // 0 would disarm, so at once is its first nanosecond.
    void ArmIn(milliseconds span) {
        itimerspec spec{};
        spec.it_value = span > 0ms ? TimespecOf(span) : timespec{0, 1};
        timerfd_settime(fd_, 0, &spec, nullptr);
    }

    // Either way the owner reads the clock again and rearms; the read
    // also ends the descriptor's readiness.
    void Read() {
        std::uint64_t expirations;
        if (read(fd_, &expirations, sizeof expirations) > 0 || errno == ECANCELED) GoOff();
    }

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<Alarm> SystemAlarm() { return std::make_unique<TimerFdAlarm>(); }
