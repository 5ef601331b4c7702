// The clock's entry point: the user's time settings, the application, its
// one window on the system clock, which follows the zone, and the message loop.
#include "AfterFirstFrame.h"
#include "Application.h"
#include "Clock.h"
#include "Display.h"
#include "Entry.h"
#include "FormatSettings.h"
#include "Unit1.h"
#include "ZoneWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

namespace {

// The window and its taskbar entry show the program's icon, in every size
// it comes in. Decoding them would hold back the first frame; window
// managers take the icon when it comes.
void SetProgramIcon() {
    QIcon icon;
    for (const QFileInfo& size : QDir(QStringLiteral(":/icons")).entryInfoList()) icon.addFile(size.filePath());
    QGuiApplication::setWindowIcon(icon);
}

}  // namespace

int main(int argc, char** argv) {
    ExitPlainlyWithoutDisplay();
    TApplication application(argc, argv, ExecutablePath(argc > 0 ? argv[0] : nullptr), GetFormatSettings());
    // The desktop matches the window to its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("countdown"));
    SystemClock clock;
    // A zone set anew while the clock runs: the clock reads it, and the
    // window shows it at once.
    const ZoneWatcher zone([&] {
        clock.ReadZone();
        application.ClockChanged();
    });
    return RunApplication(application, [&] {
        application.CreateForm(Form1, clock);
        new AfterFirstFrame(Form1->Widget(), SetProgramIcon);
    });
}
