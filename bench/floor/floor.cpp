// The floors the clock is measured against: bare Qt Widgets windows of the
// clock's size, at its place. What the clock costs beyond them is its own.
//
//   floor            an empty 10 ms precise timer: what a window that ticks
//                    every 10 ms costs, as the clock did before it woke only
//                    where what it shows changes.
//   floor --texts 1  the least a Qt clock can be: the time of day in a line
//                    edit where the clock shows it, in the clock's font,
//                    written at each whole second by a single-shot timer
//                    aimed at it, and the seconds in a borderless one where
//                    the clock shows its seconds, left as they are: a
//                    stopped clock. The first frame shows both.
//   floor --texts 2  the seconds written too, at each half second: a clock
//                    counting down to an end half a second off its seconds.
//
// Nothing has the focus, so no caret blinks until something gives a line
// edit the focus.

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int texts = argc > 2 && std::strcmp(argv[1], "--texts") == 0 ? std::atoi(argv[2]) : 0;

    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.move(192, 107);
    window.resize(286, 163);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    if (texts == 0) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [] {});
        timer.start();
        window.show();
        return app.exec();
    }

    // The font the clock's design asks for, made the window's before its
    // line edits, which lay their texts out in it from the first.
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(11);
    window.setFont(font);
    auto* clock = new QLineEdit(&window);
    clock->setGeometry(126, 8, 121, 21);
    auto* seconds = new QLineEdit(&window);
    seconds->setGeometry(210, 76, 17, 14);
    seconds->setFrame(false);
    for (QLineEdit* edit : {clock, seconds}) edit->setFocusPolicy(Qt::ClickFocus);

    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const auto showClock = [&](qint64 at) {
        clock->setText(korean.toString(QDateTime::fromMSecsSinceEpoch(at).time(), QStringLiteral("AP h:mm:ss")));
    };
    const auto showSeconds = [&](qint64 at) {
        seconds->setText(QDateTime::fromMSecsSinceEpoch(at - 500).toString(QStringLiteral("ss")));
    };
    const qint64 step = texts == 1 ? 1000 : 500;  // ms between changes
    qint64 due = 0;                               // ms since 1970 of the next one
    // Aimed from the change it stands for, so that a timer that fires a
    // little early does not fire twice for it.
    const auto aim = [&] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        due = (std::max(now, due) / step + 1) * step;
        timer.start(static_cast<int>(due - now));
    };
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (due % 1000 == 0)
            showClock(due);
        else
            showSeconds(due);
        aim();
    });
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    showClock(now);
    showSeconds(now);
    aim();
    window.show();
    return app.exec();
}
