// The clock's entry point: the user's time settings, the application, its
// one window on the system clock, and the message loop.
#include "Application.h"
#include "Clock.h"
#include "Display.h"
#include "Entry.h"
#include "FormatSettings.h"
#include "Unit1.h"

#include <QGuiApplication>
#include <QIcon>

int main(int argc, char** argv) {
    ExitPlainlyWithoutDisplay();
    TApplication application(argc, argv, ExecutablePath(argc > 0 ? argv[0] : nullptr), GetFormatSettings());
    // The window and its taskbar entry show the program's icon, and the
    // desktop matches the window to its desktop entry.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/countdown.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("countdown"));
    SystemClock clock;
    return RunApplication(application, [&] { application.CreateForm(Form1, clock); });
}
