#pragma once
// What a window's first frame does not need waits until the frame is on the
// screen, and comes all the same to a window that draws none.

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

// Runs `job` once: after `window` has drawn its first frame, or, where it
// draws none (shown minimised, covered, out of view), this long after it
// was shown.
class AfterFirstFrame final : public QObject {
public:
    static constexpr int UndrawnMs = 1'000;

    // Owned by the window; it goes once the job has run.
    AfterFirstFrame(QWidget* window, std::function<void()> job);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();

    std::function<void()> job_;
};
