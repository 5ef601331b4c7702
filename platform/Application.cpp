/*
 * Takes the program from its title to its last message box. Forms pass through FormCreated, where
 * the first becomes the main form; Run shows that one and enters Qt's event loop, so it needs a
 * form created beforehand. Terminate ends the loop, and HandleException shows failures over the
 * main form.
 */
#include "Application.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "QtText.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

AnsiString TitleFromPath(const AnsiString& path) {
    std::string_view name = path.view();
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // The first "." cuts, not the last: "/opt/MY.APP.BIN" gives "MY", which ends as "My".
    name = name.substr(0, name.find('.'));
    std::string title(name);
    // Lower case from the second byte on, by character: a trail byte such
    // as "A" in 0x81 0x41 belongs to its syllable.
    for (std::size_t pos = 0; pos < title.size();) {
        const std::size_t len = Cp949CharLength(title, pos);
        if (pos > 0 && len == 1 && title[pos] >= 'A' && title[pos] <= 'Z') title[pos] = static_cast<char>(title[pos] - 'A' + 'a');
        pos += len;
    }
    return AnsiString(std::move(title));
}

}  // namespace

AnsiString DisplayMessage(const AnsiString& message) {
    if (!message.IsEmpty() && message[message.Length()] > '.') return message + ".";
    return message;
}

TApplication::TApplication(int& argc, char** argv, AnsiString exePath)
    : TComponent(nullptr), title_(TitleFromPath(exePath)) {
    // When a Qt application already exists, qtApp_ stays empty and the destructor leaves that one
    // alone.
    if (!QApplication::instance()) qtApp_ = std::make_unique<QApplication>(argc, argv);
}

// The base destructor would destroy them too, but only after the member qtApp_ is gone.
TApplication::~TApplication() {
    // The forms' widgets must go before the Qt application.
    DestroyComponents();
}

void TApplication::FormCreated(TForm* form) {
    form->AfterConstruction();
    // Set after AfterConstruction, so MainForm() is still null while that of the first form runs.
    if (!mainForm_) mainForm_ = form;
}

void TApplication::Run(int showCommand) {
    if (!mainForm_) return;
    QWidget* w = mainForm_->Widget();
    switch (showCommand) {
    case 3: w->showMaximized(); break;
    case 7: w->showMinimized(); break;
    default: w->show(); break;
    }
    // Qt ignores a quit made before exec, so without the flag a Terminate during start-up would be
    // lost.
    if (!terminated_) QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::HandleException(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (onException_) {
        onException_(e);
        return;
    }
    const auto* exception = dynamic_cast<const Exception*>(&e);
    const AnsiString message = exception ? exception->Message() : AnsiString(e.what());
    QMessageBox::critical(mainForm_ ? mainForm_->Widget() : nullptr, ToQString(title_),
                          ToQString(DisplayMessage(message)));
}

int TApplication::PixelsPerInch() const {
    if (pixelsPerInch_ > 0) return pixelsPerInch_;
    if (QScreen* screen = QGuiApplication::primaryScreen()) return qRound(screen->logicalDotsPerInch());
    return 96;
}
