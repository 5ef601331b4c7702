#pragma once
// The remaining time on screen: three two-digit texts (hours on a 24-hour
// scale, minutes, seconds) cut from its clock text and written into the
// three fields.

#include "AnsiString.h"
#include "CountdownControls.h"
#include "DateTime.h"
#include "FormatSettings.h"

class RemainingTimeFields {
public:
    // Keeps both references: the settings are the application's, which a
    // change of the desktop's locale rewrites in place.
    RemainingTimeFields(CountdownControls& controls, const TFormatSettings& settings)
        : controls_(controls), settings_(settings) {}
    RemainingTimeFields(CountdownControls&, const TFormatSettings&&) = delete;

    // In the reference layout it cuts the clock text of `remaining` at its
    // byte positions; in any other layout TimeText is still the clock text,
    // and the three fields come from the 24-hour time of day of the
    // remaining time's magnitude. A failure leaves the texts as far as they
    // got and the fields as they were.
    void Show(TDateTime remaining);

    // The texts of the last Show, kept until the next.
    const AnsiString& TimeText() const { return timeText_; }
    const AnsiString& HourText() const { return hourText_; }
    const AnsiString& MinuteText() const { return minuteText_; }
    const AnsiString& SecondText() const { return secondText_; }

private:
    void ShowTimeOfDayFields(TDateTime remaining);
    void WriteFields();

    CountdownControls& controls_;
    const TFormatSettings& settings_;
    AnsiString timeText_, hourText_, minuteText_, secondText_;
};
