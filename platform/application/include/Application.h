#pragma once
// TApplication owns the forms, the first of which is the main window, runs
// the message loop, and shows every failure raised in an event handler.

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

// Returns a global scale factor below 1 (QT_SCALE_FACTOR) and sets Qt's to
// 1, for the forms to scale their fonts and controls by it instead; returns
// 1 and changes nothing where the factor is unset, not a number, or not in
// (0, 1). Call it before the Qt application exists. Qt draws widgets wrongly
// at a device pixel ratio below 1: most of a window stays blank.
double TakeScaleFactorBelowOne();

class TApplication : public TComponent {
public:
    // Creates the Qt application unless one exists. The title is made from
    // `exePath` (code page 949): the name after the last "/", cut at its
    // first ".", its first byte in upper case and the rest in lower case,
    // since Linux names programs in lower case ("countdown" gives
    // "Countdown"). The title is the application's display name, shown on
    // the taskbar entry, and the caption of every error box. `settings` are
    // the process's format settings as read at start. Qt's own texts are in
    // the user's language from here on, so that a failure of start-up is
    // shown in it.
    TApplication(int& argc, char** argv, AnsiString exePath, TFormatSettings settings);
    ~TApplication() override;

    const AnsiString& Title() const { return title_; }

    // Returns the one copy of the format settings that the forms and their
    // components use. They keep references to it, so SetFormatSettings()
    // replaces it in place, then redraws every clock text.
    const TFormatSettings& FormatSettings() const { return settings_; }
    void SetFormatSettings(const TFormatSettings& settings);
    const TFormatSettings* FindFormatSettings() const override { return &settings_; }

    // Creates a form of type T owned by the application. `ref` points to the
    // form before its constructor runs, and is reset to null if the
    // constructor throws; the exception propagates, for the caller to show.
    // Then OnCreate runs, and the first form created becomes the main form.
    template <class T, class... Args>
    void CreateForm(T*& ref, Args&&... args);
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form in its normal state at its designed position and
    // runs the message loop until Terminate() is called or the main form
    // closes. Returns at once where there is no main form.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Handles a failure raised where an event was dispatched: releases any
    // mouse capture, closes any popup and releases any pressed button, then
    // ignores EAbort and shows any other failure, by OnException where it is
    // bound and otherwise by ShowException().
    void HandleException(const std::exception& e) override;
    // Shows the failure in a message box over the main form, captioned with
    // the title, with the stop icon and one OK button; the message is passed
    // through DisplayMessage(). The box is application-modal, and the window
    // that was active before is active again once it closes; closing the
    // main window still ends the application and closes the box. Failures
    // of start-up are passed here directly, so an EAbort at start-up is
    // shown as well.
    // While a box is open a further failure is not shown: only ticks can
    // fail then, and a failing tick retries at the next one. Once the
    // application has ended, nothing is shown.
    void ShowException(const std::exception& e);
    bool ShowingException() const { return showing_; }

    using TExceptionEvent = std::function<void(const std::exception& e)>;
    void SetOnException(TExceptionEvent handler) { onException_ = std::move(handler); }

    // Sets whether the desktop prefers a dark style; called at start and
    // whenever the preference changes. While it does, the windows, boxes and
    // menus are dark: in the platform theme's palette where that is already
    // dark (Breeze Dark), otherwise in DarkPalette(). While it does not,
    // they use the theme's palette as it was when the application was
    // created.
    void SetDesktopPrefersDark(bool dark);

    // Returns the screen's pixels per inch that forms scale to, multiplied
    // by the scale factor below 1 that TakeScaleFactorBelowOne() removed
    // from Qt, if any.
    int PixelsPerInch() const;
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
    int ScreenPixelsPerInch() const override { return PixelsPerInch(); }

    // Ends the application when `form` is the main form.
    void FormClosed(TComponent& form) override;

private:
    class Events;  // what the application hears of the desktop
    void FormCreated(TForm* form);
    // Called when the desktop's regional settings changed: reads the user's
    // settings again and has every component redraw its clock texts.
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

// Returns a failure's message as an error box shows it: with "." appended
// where the message is not empty and its last character sorts after ".".
AnsiString DisplayMessage(const AnsiString& message);
