#pragma once
// Shows the remaining time: three two-digit texts (hours on a 24-hour
// scale, minutes, seconds) cut from its clock text and written into the
// three fields.

#include "AnsiString.h"
#include "CountdownControls.h"
#include "DateTime.h"
#include "FormatSettings.h"

class RemainingTimeFields {
public:
    // Keeps both references, so both must outlive the object: the settings
    // are the application's, which a change of the desktop's locale rewrites
    // in place, so a temporary is refused.
    RemainingTimeFields(CountdownControls& controls, const TFormatSettings& settings)
        : controls_(controls), settings_(settings) {}
    RemainingTimeFields(CountdownControls&, const TFormatSettings&&) = delete;

    // Writes `remaining` into the three fields. In the reference layout the
    // field texts are cut from the clock text of `remaining` at fixed byte
    // positions; in any other layout TimeText() is still the clock text,
    // and the fields come from the 24-hour time of day of the magnitude of
    // `remaining`. On a failure the texts keep what was made before it and
    // the fields are left unchanged.
    void Show(TDateTime remaining);

    // Return the texts made by the last Show().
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
