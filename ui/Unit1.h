#pragma once
// The main window: the clock, the end-time picker, the remaining-time box and
// the start/stop button, wired to the countdown.

#include "Clock.h"
#include "Controls.h"
#include "Countdown.h"
#include "DateTimePicker.h"
#include "Forms.h"
#include "MaskEdit.h"
#include "Timer.h"

// The window's controls as the countdown sees them.
class WindowControls final : public CountdownControls {
public:
    WindowControls(TButton* button, TEdit* clock, TMaskEdit* hours, TMaskEdit* minutes, TMaskEdit* seconds,
                   TDateTimePicker* picker)
        : button_(button), clock_(clock), fields_{hours, minutes, seconds}, picker_(picker) {}

    AnsiString ButtonCaption() const override;
    void SetButtonCaption(const AnsiString& text) override;
    void SetClockText(const AnsiString& text) override;
    AnsiString FieldText(Field field) const override;
    void SetFieldText(Field field, const AnsiString& text) override;
    TDateTime PickerTime() const override;
    void SetPickerTime(TDateTime value) override;

private:
    TButton* button_;
    TEdit* clock_;
    TMaskEdit* fields_[3];
    TDateTimePicker* picker_;
};

class TForm1 : public TForm {
public:  // published: the design binds these by name
    TButton* Button1;
    TTimer* Timer1;
    TDateTimePicker* DateTimePicker;
    TEdit* Edit1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label4;
    TEdit* edit2;
    TMaskEdit* MaskEdit1;
    TMaskEdit* MaskEdit2;
    TMaskEdit* MaskEdit3;

    void FormCreate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Button1Click(TObject* Sender);

public:
    // Loads the design "TForm1"; the clock is the one the countdown reads,
    // the format settings its application's.
    TForm1(TComponent* Owner, const Clock& clock);
    ~TForm1() override;

private:
    // 남은시간 as screen readers read it: the fields in one phrase.
    void DescribeRemainingTime();
    // Returns the first instant after `point` at which the window shows
    // something new, for Timer1.
    Instant NextChange(Instant point) const;
    // The user wrote over a text that a tick writes.
    void Overwritten();

    // After the published fields, which they are made from.
    WindowControls controls_;
    // The clock as Timer1's ticks read it, on its grid.
    GridClock clock_;
    Countdown countdown_;
    bool overwritten_ = false;  // until the next tick writes it over
};

extern TForm1* Form1;
