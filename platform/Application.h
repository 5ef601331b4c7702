#pragma once
// The application: owns the forms, the first of which is the main window,
// runs the message loop, and is the one exception display.

#include "Forms.h"

#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <utility>

class QApplication;

class TApplication : public TComponent {
public:
    // Creates the Qt application unless one exists. The title comes from
    // `exePath` (code page 949): the name after the last "/", cut at its
    // first ".", lower case from its second byte on ("countdown" gives
    // "Countdown").
    explicit TApplication(int& argc, char** argv, AnsiString exePath);
    ~TApplication() override;

    const AnsiString& Title() const { return title_; }

    // Creates a form owned by the application in zero-filled storage. `ref`
    // is set before the constructor runs and reset to null if it throws (the
    // exception goes on); then OnCreate runs, and the first form becomes the
    // main form.
    template <class T, class... Args>
    void CreateForm(T*& ref, Args&&... args);
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form (3 maximised, 7 minimised, else normal) and runs
    // the message loop until Terminate or the main form closes.
    void Run(int showCommand = 1);
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Shows the failure in a message box captioned with the title, with a
    // "." appended when the message ends in a character after "."; EAbort
    // is silent. OnException, when bound, takes the place of the box.
    void HandleException(const std::exception& e);
    using TExceptionEvent = std::function<void(const std::exception& e)>;
    void SetOnException(TExceptionEvent handler) { onException_ = std::move(handler); }

    // The screen's pixels per inch that forms scale to.
    int PixelsPerInch() const;
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }

private:
    void FormCreated(TForm* form);

    std::unique_ptr<QApplication> qtApp_;
    AnsiString title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    TExceptionEvent onException_;
    int pixelsPerInch_ = 0;  // 0: the primary screen's
};

template <class T, class... Args>
void TApplication::CreateForm(T*& ref, Args&&... args) {
    void* storage = ::operator new(sizeof(T));
    std::memset(storage, 0, sizeof(T));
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

// The message of a failure as shown: a "." appended when the last byte sorts
// after ".".
AnsiString DisplayMessage(const AnsiString& message);
