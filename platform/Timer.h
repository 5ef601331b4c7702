#pragma once
// A timer component: runs OnTimer every Interval milliseconds while Interval
// is non-zero, Enabled is true and OnTimer is bound. Any change of the three
// re-arms it. Late ticks merge; they never queue.

#include "Classes.h"

#include <memory>

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;  // disarms

    unsigned Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    // Each re-arms the timer and raises EOutOfResources
    // "Not enough timers available" when the system refuses one.
    void SetInterval(unsigned msecs);
    void SetEnabled(bool enabled);
    void SetOnTimer(TNotifyEvent handler);

    // Whether a system timer runs for it now.
    bool Armed() const;

    void ReadSetting(const std::string& name, const DesignValue& value) override;

    // The system's limit on timers running at once (unlimited by default);
    // tests lower it to see a refusal.
    static int SystemLimit();
    static void SetSystemLimit(int limit);
    static int SystemTimersRunning();

private:
    void Tick();
    void UpdateTimer();
    void Disarm();

    unsigned interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
    std::unique_ptr<QTimer> timer_;
    bool holdsSystemTimer_ = false;
};
