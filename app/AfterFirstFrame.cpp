/*
 * Both the show timer and a paint lead to Run; whichever gets there first does the job.
 */
#include "AfterFirstFrame.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <utility>

AfterFirstFrame::AfterFirstFrame(QWidget* window, std::function<void()> job) : QObject(window), job_(std::move(job)) {
    window->installEventFilter(this);
}

bool AfterFirstFrame::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Show)
        QTimer::singleShot(UndrawnMs, this, [this] { Run(); });
    else if (event->type() == QEvent::Paint)
        // Queued, it runs once the whole frame has gone to the display.
        QMetaObject::invokeMethod(this, [this] { Run(); }, Qt::QueuedConnection);
    return false;
}

void AfterFirstFrame::Run() {
    if (!job_) return;
    // job_ is emptied before the call, so a later paint's or the timer's Run returns above, even
    // while the job is still running.
    std::exchange(job_, nullptr)();
    deleteLater();
}
