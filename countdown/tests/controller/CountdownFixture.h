#pragma once
// A countdown wired to a simulated clock and to controls that only record.

#include "SimulatedClock.h"
#include "Countdown.h"
#include "Exceptions.h"
#include "IntegerText.h"
#include "ReadTime.h"
#include "RemainingTimeFields.h"
#include "TestSupport.h"
#include "TimeText.h"
#include "Words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace countdown_test {

inline constexpr TDateTime PickerDesignValue = 38405.4154398148;  // 2005-02-22 09:58:14

// A time of day (or a duration) as a clock value.
constexpr TDateTime Hms(int h, int m, int s, int ms = 0) {
    return static_cast<TDateTime>(MSecOfDay(h, m, s, ms)) / MSecsPerDay;
}

inline constexpr int Year = 2025, Month = 3, Day = 14;
inline constexpr TDateTime Today = DayNumber(Year, Month, Day);

constexpr LocalTime At(int h, int m, int s, int ms = 0) { return {Year, Month, Day, h, m, s, ms}; }

class FakeControls final : public CountdownControls {
public:
    AnsiString caption = StartCaption;
    AnsiString clockText;
    AnsiString fields[3] = {"00", "00", "00"};  // what the masked edits read as
    TDateTime picker = PickerDesignValue;

    int captionWrites = 0, clockWrites = 0, pickerWrites = 0;
    std::vector<Field> fieldWrites;    // in the order they came
    std::optional<Field> refuseOnce;   // the next write to this field throws

    AnsiString ButtonCaption() const override { return caption; }
    void SetButtonCaption(const AnsiString& text) override { caption = text; ++captionWrites; }
    void SetClockText(const AnsiString& text) override { clockText = text; ++clockWrites; }
    AnsiString FieldText(Field field) const override { return fields[field]; }
    void SetFieldText(Field field, const AnsiString& text) override {
        if (refuseOnce == field) {
            refuseOnce.reset();
            throw Exception("field refused the text");
        }
        fields[field] = text;
        fieldWrites.push_back(field);
    }
    TDateTime PickerTime() const override { return picker; }
    // Like the picker: keeps its own date, takes the time of day only.
    void SetPickerTime(TDateTime value) override {
        const TDateTime a = std::fabs(value);
        picker = std::floor(picker) + (a - std::floor(a));
        ++pickerWrites;
    }

    std::string Shown() const {
        return fields[0].str() + "," + fields[1].str() + "," + fields[2].str();
    }
    void Type(const char* h, const char* m, const char* s) {
        fields[0] = h;
        fields[1] = m;
        fields[2] = s;
    }
};

class CountdownTest : public ::testing::Test {
protected:
    SimulatedClock clock{At(14, 0, 0)};
    FakeControls controls;
    TFormatSettings settings = ReferenceSettings();  // stands for the process-wide one
    Countdown countdown{clock, controls, settings};

    // The window's start: FormCreate, then the first tick.
    void Open() {
        countdown.FormCreate();
        countdown.Timer1Timer();
    }
    void TickAfter(std::int64_t msecs) {
        clock.Advance(msecs);
        countdown.Timer1Timer();
    }
    void StartWith(const char* h, const char* m, const char* s) {
        controls.Type(h, m, s);
        countdown.Button1Click();
    }
    // The remaining-time fields alone, on the same controls and settings.
    RemainingTimeFields fields{controls, settings};
    void ShowRemaining(TDateTime value) { fields.Show(value); }
};

}  // namespace countdown_test
