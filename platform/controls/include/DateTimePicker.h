#pragma once
// TDateTimePicker is a time picker. It holds one whole TDateTime and shows
// only its time of day, in its application's LongTimeFormat, with an
// up-down control and no calendar. SetDate() and SetTime() each replace
// their part of the one value.

#include "Controls.h"
#include "DateTime.h"

class TimeSpinBox;

class TDateTimePicker : public TWinControl {
public:
    // Creates the picker with the value 0, which the design then replaces
    // by setting Date and Time.
    explicit TDateTimePicker(TComponent* Owner);

    // Returns the whole value, its date part included.
    TDateTime Time() const { return value_; }
    // Replaces the time of day of the value with that of `value`, whose
    // date part is ignored. Raises EDateTimeError where the resulting value
    // is exactly 0, and ECommonCalendarError where the shown control
    // refuses it.
    void SetTime(TDateTime value);
    // Replaces the date part of the value with that of `value`, whose time
    // of day is ignored. Raises the same errors as SetTime().
    void SetDate(TDateTime value);

    // Redraws the value in the current format settings.
    void UpdateText();
    void SettingsChanged() override;

    void ScaleEdges(int m, int d, int textHeight) override;
    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    friend class TimeSpinBox;
    TimeSpinBox* Spin() const;
    // Applies `value` after the checks that SetTime() and SetDate() share.
    void Assign(TDateTime value);
    // Applies the user's edit of the time of day shown, in milliseconds
    // since midnight. [0, 86'399'999]
    void UserEdit(int msecOfDay);

    TDateTime value_ = 0;
};
