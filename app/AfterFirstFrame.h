#pragma once
// Defers work that a window's first frame does not need until that frame
// is on the screen; a window that never draws gets it all the same.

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

    // The window owns the object, which deletes itself once the job has run.
    AfterFirstFrame(QWidget* window, std::function<void()> job);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();

    std::function<void()> job_;
};
