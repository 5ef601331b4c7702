#pragma once
// The window's controls as the countdown reads and writes them, so that the
// countdown runs, and is tested, without a window. Each function's comment
// names the control and property it stands for.

#include "AnsiString.h"
#include "DateTime.h"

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
