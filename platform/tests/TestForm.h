/*
 * Hands its three handlers to the TForm base under string names, then looks up each control by
 * name into a typed pointer. Each handler counts its call and then runs the function a test has
 * stored for it, if there is one.
 */
#pragma once
// A form with one control of each kind, from the design forms/TTestForm.dfm.

#include "Controls.h"
#include "DateTimePicker.h"
#include "Forms.h"
#include "MaskEdit.h"
#include "Timer.h"

#include <functional>

class TTestForm : public TForm {
public:
    // The base is built before the members, so the Find calls run only once the TForm constructor
    // has returned.
    explicit TTestForm(TComponent* Owner)
        : TForm(Owner, "TTestForm",
                {Method("FormCreate", this, &TTestForm::FormCreate),
                 Method("Button1Click", this, &TTestForm::Button1Click),
                 Method("Timer1Timer", this, &TTestForm::Timer1Timer)}),
          Button1(Find<TButton>("Button1")),
          Label1(Find<TLabel>("Label1")),
          Picker(Find<TDateTimePicker>("Picker")),
          Edit1(Find<TEdit>("Edit1")),
          Plain(Find<TMaskEdit>("Plain")),
          Masked(Find<TMaskEdit>("Masked")),
          Timer1(Find<TTimer>("Timer1")) {}

    TButton* Button1;
    TLabel* Label1;
    TDateTimePicker* Picker;
    TEdit* Edit1;
    TMaskEdit* Plain;
    TMaskEdit* Masked;
    TTimer* Timer1;

    // What the handlers do, set by each test.
    std::function<void()> onCreate, onClick, onTimer;
    // Raised before the stored function runs, so a call whose function throws still counts.
    int creates = 0, clicks = 0, ticks = 0;

    void FormCreate(TObject*) {
        ++creates;
        if (onCreate) onCreate();
    }
    void Button1Click(TObject*) {
        ++clicks;
        if (onClick) onClick();
    }
    void Timer1Timer(TObject*) {
        ++ticks;
        if (onTimer) onTimer();
    }
};
