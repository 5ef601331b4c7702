#pragma once
// A time picker: holds one whole TDateTime and shows only its time of day,
// in its application's LongTimeFormat, with an up-down control and no
// calendar. Date and Time each set their part of the one value.

#include "Controls.h"
#include "DateTime.h"

class TimeSpinBox;

class TDateTimePicker : public TWinControl {
public:
    // Holds 0 until the design sets Date and Time.
    explicit TDateTimePicker(TComponent* Owner);

    // The whole value, its date part included.
    TDateTime Time() const { return value_; }
    // Replaces the time of day only; the date part of `value` is discarded.
    // Raises EDateTimeError for a new value of exactly 0 and
    // ECommonCalendarError when the shown control refuses it.
    void SetTime(TDateTime value);
    // Replaces the whole days only, with the same failures.
    void SetDate(TDateTime value);

    // Redraws the value, as after a change of the format settings.
    void UpdateText();
    void SettingsChanged() override;

    void ScaleEdges(int m, int d, int textHeight) override;
    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    friend class TimeSpinBox;
    TimeSpinBox* Spin() const;
    // Applies `value` after the checks both writes share.
    void Assign(TDateTime value);
    // A user edit of the shown time of day, in milliseconds [0, 86'399'999].
    void UserEdit(int msecOfDay);

    TDateTime value_ = 0;
};
