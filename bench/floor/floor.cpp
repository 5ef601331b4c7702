// The floor the clock is measured against: a bare Qt Widgets window of the
// clock's size with a 10 ms precise timer whose handler does nothing. What
// the clock costs beyond this is its own work.
//
// With --text it is the least a Qt clock can be: the same window showing
// the time of day in a line edit where the clock shows it, and the seconds
// in a borderless one where the clock shows its seconds, each written only
// when the second changes. It tells what of the clock's cost is Qt's text
// (fonts, layout, repaints) rather than the clock's own work.

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;

    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.move(192, 107);
    window.resize(286, 163);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);

    QLineEdit* clock = nullptr;
    QLineEdit* seconds = nullptr;
    int shownSecond = -1;
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    if (withText) {
        // The font the clock's design asks for.
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(11);
        window.setFont(font);
        clock = new QLineEdit(&window);
        clock->setGeometry(126, 8, 121, 21);
        seconds = new QLineEdit(&window);
        seconds->setGeometry(210, 76, 17, 14);
        seconds->setFrame(false);
        const auto show = [&] {
            const QTime now = QTime::currentTime();
            if (now.second() == shownSecond) return;
            shownSecond = now.second();
            clock->setText(korean.toString(now, QStringLiteral("AP h:mm:ss")));
            seconds->setText(now.toString(QStringLiteral("ss")));
        };
        show();  // the first frame has its text, as the clock's has
        QObject::connect(&timer, &QTimer::timeout, show);
    } else {
        QObject::connect(&timer, &QTimer::timeout, [] {});
    }
    timer.start();

    window.show();
    return app.exec();
}
