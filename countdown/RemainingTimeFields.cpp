#include "RemainingTimeFields.h"

#include "IntegerText.h"
#include "TimeText.h"
#include "Words.h"

#include <string_view>

namespace {

// The layout the byte positions of the clock text are made for: a 4-byte
// designator before the hour, a blank, no leading zero, ":" between fields,
// and AM and PM told apart by the Korean AM designator's bytes, whatever
// the locale says.
bool IsReferenceLayout(const TFormatSettings& fs) {
    return fs.LongTimeFormat.Text() == "AMPM h:mm:ss" && fs.TimeSeparator == ':' &&
           fs.TimeAMString.view() == KoreanAM && fs.TimePMString.Length() == 4 &&
           fs.TimePMString.view() != KoreanAM;
}

AnsiString TwoDigitText(int value) {  // value in [0, 99]
    const std::array<char, 2> digits = TwoDigits(value);
    return AnsiString(std::string_view(digits.data(), 2));
}

}  // namespace

void RemainingTimeFields::Show(TDateTime remaining) {
    timeText_ = TimeToStr(remaining, settings_);
    if (!IsReferenceLayout(settings_)) {
        ShowTimeOfDayFields(remaining);
        return;
    }
    const int k = timeText_.Length() == 13 ? 0 : -1;
    hourText_ = timeText_.SubString(1, 7 + k);
    minuteText_ = timeText_.SubString(9 + k, 2);
    secondText_ = timeText_.SubString(12 + k, 2);
    if (hourText_.SubString(6, 2) == "12")
        hourText_ = hourText_.SubString(1, 5) + "00";
    if (hourText_.SubString(1, 4).view() == KoreanAM)
        hourText_ = hourText_.SubString(6 + k, 2);
    else
        hourText_ = IntToStr(StrToInt(hourText_.SubString(6 + k, 2)) + 12);
    hourText_ = Trim(hourText_);
    minuteText_ = Trim(minuteText_);
    secondText_ = Trim(secondText_);
    if (hourText_.Length() < 2) hourText_ = "0" + hourText_;
    if (minuteText_.Length() < 2) minuteText_ = "0" + minuteText_;
    if (secondText_.Length() < 2) secondText_ = "0" + secondText_;
    WriteFields();
}

// Any other layout: the byte positions would not meet the fields, so they
// come from the time of day itself, as the clock text would show it on a
// 24-hour clock.
void RemainingTimeFields::ShowTimeOfDayFields(TDateTime remaining) {
    const TimeFields t = TimeOfDay(remaining);
    hourText_ = TwoDigitText(t.Hour);
    minuteText_ = TwoDigitText(t.Minute);
    secondText_ = TwoDigitText(t.Second);
    WriteFields();
}

void RemainingTimeFields::WriteFields() {
    controls_.SetFieldText(CountdownControls::Hours, hourText_);
    controls_.SetFieldText(CountdownControls::Minutes, minuteText_);
    controls_.SetFieldText(CountdownControls::Seconds, secondText_);
}
