#pragma once
// The application: owns the forms, the first of which is the main window,
// runs the message loop, and is the one exception display.

#include "FormatSettings.h"
#include "Forms.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <utility>

class QApplication;
class QPalette;
class QTranslator;

// Qt draws widgets wrongly at a device pixel ratio below 1: most of a window
// stays blank. Called before the Qt application exists, this takes a global
// scale factor below 1 (QT_SCALE_FACTOR) out of Qt's hands and returns it,
// for the forms to scale their fonts and controls by instead; it returns 1
// and changes nothing otherwise.
double TakeScaleFactorBelowOne();

class TApplication : public TComponent {
public:
    // Creates the Qt application unless one exists. The title comes from
    // `exePath` (code page 949): the name after the last "/", cut at its
    // first ".", lower case from its second byte on, and its first byte in
    // upper case, as Linux names programs in lower case ("countdown" gives
    // "Countdown"). It is the application's display name, so it shows on
    // the taskbar entry, and the caption of every error box. `settings` are
    // the process's format settings, as read at start. Qt's own texts follow
    // the user's language from here on, so a failure of start-up shows in it.
    TApplication(int& argc, char** argv, AnsiString exePath, TFormatSettings settings);
    ~TApplication() override;

    const AnsiString& Title() const { return title_; }

    // The one copy of the format settings that the forms and their
    // components use; they keep references to it, so it is replaced in
    // place. Setting it redraws every clock text.
    const TFormatSettings& FormatSettings() const { return settings_; }
    void SetFormatSettings(const TFormatSettings& settings);
    const TFormatSettings* FindFormatSettings() const override { return &settings_; }

    // Creates a form owned by the application. `ref` is set before the
    // constructor runs and reset to null if it throws (the exception goes
    // on, for the entry to show); then OnCreate runs, and the first form
    // becomes the main form.
    template <class T, class... Args>
    void CreateForm(T*& ref, Args&&... args);
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form normally, at its designed place, and runs the
    // message loop until Terminate or the main form closes. Without a main
    // form it does nothing.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The display of a failure where an event was dispatched: ends any
    // mouse capture, popup or pressed button first, drops EAbort, then shows
    // the failure (OnException, when bound, takes the place of the box).
    void HandleException(const std::exception& e) override;
    // Shows the failure in a box over the main form, captioned with the
    // title, with the stop icon and one OK button; the message gets a "."
    // by DisplayMessage. No other window takes input while it is open, and
    // the window active before is active again after it; closing the main
    // window still ends the application, the box with it. Failures of
    // start-up come here directly, so an EAbort then is shown too.
    // While a box is open a further failure is not shown: only ticks can
    // fail then, and a failing tick tries again at the next one. Once the
    // application ends, nothing is shown.
    void ShowException(const std::exception& e);
    bool ShowingException() const { return showing_; }

    using TExceptionEvent = std::function<void(const std::exception& e)>;
    void SetOnException(TExceptionEvent handler) { onException_ = std::move(handler); }

    // Whether the desktop prefers a dark style, as it says at start and
    // whenever that changes: then the windows, boxes and menus are dark,
    // in the platform theme's palette where that is dark already (Breeze
    // Dark), else in DarkPalette; otherwise in the theme's palette, as it
    // was when the application was made.
    void SetDesktopPrefersDark(bool dark);

    // The screen's pixels per inch that forms scale to, times a scale
    // factor below 1 taken from Qt.
    int PixelsPerInch() const;
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
    int ScreenPixelsPerInch() const override { return PixelsPerInch(); }

    // The main form's closing ends the application.
    void FormClosed(TComponent& form) override;

private:
    class Events;  // what the application hears of the desktop
    void FormCreated(TForm* form);
    // The desktop's regional settings changed: reads the user's settings
    // again and has every component show its clock texts again.
    void LocaleChanged();

    std::unique_ptr<QApplication> qtApp_;
    std::unique_ptr<QTranslator> qtTranslation_;  // none where Qt has none for the language
    std::unique_ptr<Events> events_;
    std::unique_ptr<QPalette> themePalette_;
    AnsiString title_;
    TFormatSettings settings_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool showing_ = false;
    TExceptionEvent onException_;
    int pixelsPerInch_ = 0;  // 0: the primary screen's
    double scaleBelowOne_ = 1;
};

template <class T, class... Args>
void TApplication::CreateForm(T*& ref, Args&&... args) {
    void* storage = ::operator new(sizeof(T));
    ref = static_cast<T*>(storage);
    T* form;
    try {
        form = ::new (storage) T(this, std::forward<Args>(args)...);
    } catch (...) {
        ref = nullptr;
        ::operator delete(storage);
        throw;
    }
    ref = form;
    FormCreated(form);
}

// The message of a failure as shown: a "." appended when it is not empty
// and its last character sorts after ".".
AnsiString DisplayMessage(const AnsiString& message);
