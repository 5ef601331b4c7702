#include "Application.h"

#include "Cp949.h"
#include "DarkPalette.h"
#include "ExceptionBox.h"
#include "Exceptions.h"
#include "QtText.h"
#include "X11WindowManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

namespace {

AnsiString TitleFromPath(const AnsiString& path) {
    std::string_view name = path.view();
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string title(name);
    // Lower case from the second byte on, by character: a trail byte such
    // as "A" in 0x81 0x41 belongs to its syllable.
    for (std::size_t pos = 0; pos < title.size();) {
        const std::size_t len = Cp949CharLength(title, pos);
        if (pos > 0 && len == 1 && title[pos] >= 'A' && title[pos] <= 'Z') title[pos] = static_cast<char>(title[pos] - 'A' + 'a');
        pos += len;
    }
    // Linux programs are named in lower case; the title names the program
    // as a window does.
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return AnsiString(std::move(title));
}

// What Windows does with WM_CANCELMODE: whatever the mouse started ends
// before a box takes the input, and a pressed button is let go without
// its click.
void CancelMouseMode() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QWidget* closed = nullptr;
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup == closed) break;  // it refused to close
        popup->close();
        closed = popup;
    }
    for (QWidget* w : QApplication::allWidgets())
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isDown()) button->setDown(false);
}

}  // namespace

class TApplication::Events : public QObject {
public:
    explicit Events(TApplication& app) : app_(app), savedDisplayName_(QGuiApplication::applicationDisplayName()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Events() override { QGuiApplication::setApplicationDisplayName(savedDisplayName_); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees every object's events; the desktop's change of
        // locale is the one sent to the application itself.
        if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) app_.LocaleChanged();
        // A dark window's frame is dark too, where the window manager draws
        // one in a dark variant (Mutter's title bar).
        if (event->type() == QEvent::Show || event->type() == QEvent::ApplicationPaletteChange)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->windowHandle()) {
                const bool dark = IsDark(QApplication::palette());
                if (dark || event->type() == QEvent::ApplicationPaletteChange) MarkDarkFrame(*w->windowHandle(), dark);
            }
        return false;
    }

private:
    TApplication& app_;
    QString savedDisplayName_;  // a test's application gives it back
};

double TakeScaleFactorBelowOne() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || factor <= 0 || factor >= 1) return 1;
    qputenv("QT_SCALE_FACTOR", "1");
    return factor;
}

AnsiString DisplayMessage(const AnsiString& message) {
    // By byte: the last byte of a two-byte character is a trail byte, all
    // of which lie above "." (0x41 and up), as its lead byte does, so the
    // last byte answers as the last character would.
    if (!message.IsEmpty() && message[message.Length()] > '.') return message + ".";
    return message;
}

TApplication::TApplication(int& argc, char** argv, AnsiString exePath, TFormatSettings settings)
    : TComponent(nullptr), title_(TitleFromPath(exePath)), settings_(std::move(settings)) {
    if (!QApplication::instance()) {
        scaleBelowOne_ = TakeScaleFactorBelowOne();
        // The GTK that Qt's GTK 3 platform theme starts (under GNOME) would
        // register an accessible application of its own beside Qt's, empty.
        qputenv("NO_AT_BRIDGE", "1");
        qtApp_ = std::make_unique<QApplication>(argc, argv);
    }
    // Qt's own texts (a box's button, an edit's context menu) in the user's
    // language as Qt reads it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); Qt's
    // English where it has no translation.
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        qtTranslation_ = std::move(translator);
    events_ = std::make_unique<Events>(*this);
    themePalette_ = std::make_unique<QPalette>(QApplication::palette());
    QGuiApplication::setApplicationDisplayName(ToQString(title_));
}

TApplication::~TApplication() {
    // The forms' widgets must go before the Qt application.
    DestroyComponents();
    SetDesktopPrefersDark(false);  // a test's application gives the palette back
    events_.reset();
    qtTranslation_.reset();
    qtApp_.reset();
}

void TApplication::FormCreated(TForm* form) {
    form->AfterConstruction();
    if (!mainForm_) mainForm_ = form;
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Widget()->show();
    if (!terminated_) QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::FormClosed(TComponent& form) {
    if (&form == mainForm_) Terminate();
}

void TApplication::HandleException(const std::exception& e) {
    // Not even the mouse is touched then: a press on the box's OK must
    // survive the ticks that fail meanwhile.
    if (showing_) return;
    CancelMouseMode();
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (onException_) {
        onException_(e);
        return;
    }
    ShowException(e);
}

void TApplication::ShowException(const std::exception& e) {
    // Ending, the application shows nothing more: the user closed it.
    if (showing_ || terminated_) return;
    const auto* exception = dynamic_cast<const Exception*>(&e);
    const AnsiString message = exception ? exception->Message() : AnsiString(e.what());
    QWidget* owner = mainForm_ ? mainForm_->Widget() : nullptr;
    const QPointer<QWidget> active = QApplication::activeWindow();
    {
        const QScopedValueRollback<bool> showing(showing_, true);  // however the box ends
        RunExceptionBox(ToQString(title_), ToQString(DisplayMessage(message)), owner);
    }
    if (active && active->isVisible()) active->activateWindow();
}

void TApplication::SetFormatSettings(const TFormatSettings& settings) {
    settings_ = settings;
    SettingsChanged();
}

void TApplication::LocaleChanged() {
    try {
        SetFormatSettings(GetFormatSettings());
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

void TApplication::SetDesktopPrefersDark(bool dark) {
    const QPalette& wanted = dark && !IsDark(*themePalette_) ? DarkPalette() : *themePalette_;
    if (QApplication::palette() != wanted) QApplication::setPalette(wanted);
}

int TApplication::PixelsPerInch() const {
    if (pixelsPerInch_ > 0) return pixelsPerInch_;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return qRound((screen ? screen->logicalDotsPerInch() : 96.0) * scaleBelowOne_);
}
