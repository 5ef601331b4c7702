#pragma once
// The countdown: the state the window's three events share, and the events
// themselves. It sees the window only through CountdownControls, so it runs
// and is tested without one.

#include "AnsiString.h"
#include "Clock.h"
#include "DateTime.h"
#include "FormatSettings.h"

// The controls of the window as the countdown reads and writes them.
class CountdownControls {
public:
    enum Field { Hours = 0, Minutes = 1, Seconds = 2 };  // MaskEdit1, 2, 3

    virtual AnsiString ButtonCaption() const = 0;            // Button1.Caption
    virtual void SetButtonCaption(const AnsiString& text) = 0;
    virtual void SetClockText(const AnsiString& text) = 0;   // Edit1.Text
    virtual AnsiString FieldText(Field field) const = 0;     // MaskEditN.Text
    virtual void SetFieldText(Field field, const AnsiString& text) = 0;
    virtual TDateTime PickerTime() const = 0;                // DateTimePicker.Time
    virtual void SetPickerTime(TDateTime value) = 0;

protected:
    ~CountdownControls() = default;
};

class Countdown {
public:
    // Button1's captions, code page 949.
    static constexpr const char* StartCaption = "\xBD\xC3\xC0\xDB";  // 시작
    static constexpr const char* StopCaption = "\xC1\xBE\xB7\xE1";   // 종료

    Countdown(const Clock& clock, CountdownControls& controls,
              const TFormatSettings& settings = FormatSettings);

    void FormCreate();
    void Timer1Timer();
    void Button1Click();

    // Puts RemainingTime into the three fields as two-digit texts. In the
    // reference layout it cuts the clock text at its byte positions; in any
    // other layout TimeText is still the clock text, and the three fields
    // come from the 24-hour time of day of RemainingTime's magnitude.
    void ShowRemainingTime();

    TDateTime CurrentTime = 0;
    TDateTime EndTime = 0;
    TDateTime RemainingTime = 0;  // CurrentTime - EndTime: negative before the end
    AnsiString TimeText, HourText, MinuteText, SecondText;
    bool Running = false;

private:
    TDateTime ClockTimeOfDay() const;
    TDateTime NextPickedTime() const;
    void Start();
    void Stop();
    void ShowTimeOfDayFields();
    void WriteFields();

    const Clock& clock_;
    CountdownControls& controls_;
    const TFormatSettings& settings_;
};
