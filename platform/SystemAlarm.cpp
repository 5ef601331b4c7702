#include "Alarm.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// TFD_TIMER_CANCEL_ON_SET: a read fails with ECANCELED once the clock is set
// (date -s, an NTP step, the clock put right on resume) while the instant
// is ahead, which an alarm aimed on the monotonic clock never learns.
class TimerFdAlarm final : public Alarm {
public:
    TimerFdAlarm()
        : fd_(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)),
          notifier_(fd_, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { Read(); });
    }
    ~TimerFdAlarm() override { close(fd_); }

    std::int64_t Now() const override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec * 1'000LL + now.tv_nsec / 1'000'000;
    }

    void Set(std::int64_t ms) override {
        itimerspec at{};
        if (ms > 0) {
            at.it_value.tv_sec = static_cast<time_t>(ms / 1'000);
            at.it_value.tv_nsec = static_cast<long>(ms % 1'000) * 1'000'000;
        } else {
            at.it_value.tv_nsec = 1;  // long past; 0 would disarm
        }
        timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &at, nullptr);
    }

    void Cancel() override {
        const itimerspec off{};
        timerfd_settime(fd_, 0, &off, nullptr);
    }

private:
    // Either way the owner reads the clock again and aims anew; the read
    // also ends the descriptor's readiness.
    void Read() {
        std::uint64_t expirations;
        if (read(fd_, &expirations, sizeof expirations) > 0 || errno == ECANCELED) GoOff();
    }

    int fd_;
    QSocketNotifier notifier_;
};

}  // namespace

std::unique_ptr<Alarm> SystemAlarm() { return std::make_unique<TimerFdAlarm>(); }
