// The floor the clock is measured against: a bare Qt Widgets window of the
// clock's size with a 10 ms precise timer whose handler does nothing. What
// the clock costs beyond this is its own work.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.move(192, 107);
    window.resize(286, 163);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start();

    window.show();
    return app.exec();
}
