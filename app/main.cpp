// The clock's entry point: the user's time settings, the application, its
// one window on the system clock, which follows the zone, and the message loop.
#include "AfterFirstFrame.h"
#include "Application.h"
#include "Clock.h"
#include "DescriptorReserve.h"
#include "DesktopColorScheme.h"
#include "Display.h"
#include "Entry.h"
#include "FormatSettings.h"
#include "ImageTransport.h"
#include "PlatformChoice.h"
#include "Unit1.h"
#include "ZoneWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// The window and its taskbar entry show the program's icon, in every size
// it comes in. Decoding them would hold back the first frame; window
// managers take the icon when it comes. A size that cannot be decoded (out
// of memory, Qt gives a null image) is left out: Qt's window-system code
// takes every size it is given as drawable.
void SetProgramIcon() {
    QIcon icon;
    for (const QFileInfo& size : QDir(QStringLiteral(":/icons")).entryInfoList())
        if (const QPixmap pixmap(size.filePath()); !pixmap.isNull()) icon.addPixmap(pixmap);
    if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
}

// The arguments with "-platform NAMES" after the program's name, as a user
// would ask Qt for them; unchanged without NAMES. The result points into
// `names`, and is null-terminated as argv is.
std::vector<char*> ArgumentsAsking(std::span<char*> args, std::optional<std::string>& names) {
    static char option[] = "-platform";
    std::vector<char*> out(args.begin(), args.end());
    if (names) out.insert(out.begin() + (out.empty() ? 0 : 1), {option, names->data()});
    out.push_back(nullptr);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    ChooseImageTransport();
    std::optional<std::string> platform =
        PlatformToAskFor(SessionOfEnvironment(), std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    ExitPlainlyWithoutDisplay(platform);
    std::vector<char*> args = ArgumentsAsking(std::span<char*>(argv, static_cast<std::size_t>(argc)), platform);
    int count = static_cast<int>(args.size()) - 1;
    TApplication application(count, args.data(), ExecutablePath(argc > 0 ? argv[0] : nullptr), GetFormatSettings());
    // The desktop matches the window to its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("countdown"));
    SystemClock clock;
    // A new zone while the program runs: the clock reads it and the window
    // shows the new time at once.
    const ZoneWatcher zone([&] {
        clock.ReadZone();
        application.ClockChanged();
    });
    // The desktop's dark style, asked for now and taken as the window
    // shows if it has come by then, so that a dark desktop's user sees no
    // light frame first; else when it comes.
    DesktopColorScheme colorScheme([&](bool dark) { application.SetDesktopPrefersDark(dark); });
    return RunApplication(application, [&] {
        {
            const DescriptorReserve reserve;  // given back before anything draws, a failure's box too
            application.CreateForm(Form1, clock);
        }
        colorScheme.TakeAnswerIfIn();
        new AfterFirstFrame(Form1->Widget(), SetProgramIcon);
    });
}
