#include "Unit1.h"

#include "RemainingTimePhrase.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner, const Clock& clock)
    : TForm(Owner, "TForm1",
            {Method("FormCreate", this, &TForm1::FormCreate),
             Method("Timer1Timer", this, &TForm1::Timer1Timer),
             Method("Button1Click", this, &TForm1::Button1Click)}),
      Button1(Find<TButton>("Button1")),
      Timer1(Find<TTimer>("Timer1")),
      DateTimePicker(Find<TDateTimePicker>("DateTimePicker")),
      Edit1(Find<TEdit>("Edit1")),
      Label1(Find<TLabel>("Label1")),
      Label2(Find<TLabel>("Label2")),
      Label4(Find<TLabel>("Label4")),
      edit2(Find<TEdit>("edit2")),
      MaskEdit1(Find<TMaskEdit>("MaskEdit1")),
      MaskEdit2(Find<TMaskEdit>("MaskEdit2")),
      MaskEdit3(Find<TMaskEdit>("MaskEdit3")),
      controls_(Button1, Edit1, MaskEdit1, MaskEdit2, MaskEdit3, DateTimePicker),
      clock_(clock, Timer1->Interval()),
      countdown_(clock_, controls_, FormatSettings()) {
    // The phrase follows the fields whoever changes them, so it changes
    // about once a second while counting: a screen reader speaks such a
    // change only on the control the user is on.
    for (TMaskEdit* field : {MaskEdit1, MaskEdit2, MaskEdit3}) {
        field->SetOnChange([this](TObject*) { DescribeRemainingTime(); });
        field->SetOnEdit([this](TObject*) {
            if (countdown_.State().Running) Overwritten();
        });
    }
    Edit1->SetOnEdit([this](TObject*) { Overwritten(); });
    DescribeRemainingTime();
    // What the window shows changes only at whole seconds, of the clock and
    // of the time left, so Timer1 wakes only then.
    Timer1->SetNextChange([this](Instant point) { return NextChange(point); });
}

// The countdown's texts go first, then the base destroys the controls.
TForm1::~TForm1() = default;

void TForm1::DescribeRemainingTime() {
    edit2->SetAccessibleDescription(RemainingTimePhrase(MaskEdit1->Text(), MaskEdit2->Text(), MaskEdit3->Text()));
}

// As a tick every Interval would, a tick writes over what the user typed
// into Edit1, or into a field while counting, at the next point of its grid.
Instant TForm1::NextChange(Instant point) const {
    if (overwritten_) return point + std::chrono::milliseconds{1};
    return countdown_.NextChange(point);
}

void TForm1::Overwritten() {
    overwritten_ = true;
    Timer1->Rearm();
}

void TForm1::FormCreate(TObject*) {
    countdown_.FormCreate();
}

void TForm1::Timer1Timer(TObject*) {
    overwritten_ = false;
    countdown_.Timer1Timer();
}

// The press finds what a tick at the last point of Timer1's grid left,
// as ticks every Interval would have left it, and moves the end. Timer1 is
// rearmed however the press ends: a failure keeps what it changed.
void TForm1::Button1Click(TObject*) {
    Timer1->TickNow();
    const struct RearmAtEnd {
        TTimer* timer;
        ~RearmAtEnd() { timer->Rearm(); }
    } rearm{Timer1};
    countdown_.Button1Click();
}

AnsiString WindowControls::ButtonCaption() const {
    return button_->Caption();
}

void WindowControls::SetButtonCaption(const AnsiString& text) {
    button_->SetCaption(text);
}

void WindowControls::SetClockText(const AnsiString& text) {
    clock_->SetText(text);
}

AnsiString WindowControls::FieldText(Field field) const {
    return fields_[field]->Text();
}

void WindowControls::SetFieldText(Field field, const AnsiString& text) {
    fields_[field]->SetText(text);
}

TDateTime WindowControls::PickerTime() const {
    return picker_->Time();
}

void WindowControls::SetPickerTime(TDateTime value) {
    picker_->SetTime(value);
}
