#include "Unit1.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner, const Clock& clock)
    : TForm(Owner, "TForm1",
            {Method("FormCreate", this, &TForm1::FormCreate),
             Method("Timer1Timer", this, &TForm1::Timer1Timer),
             Method("Button1Click", this, &TForm1::Button1Click)}),
      Countdown(clock, *this),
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
      MaskEdit3(Find<TMaskEdit>("MaskEdit3")) {}

// The countdown's texts go first, then the base destroys the controls.
TForm1::~TForm1() = default;

void TForm1::FormCreate(TObject*) {
    Countdown::FormCreate();
}

void TForm1::Timer1Timer(TObject*) {
    Countdown::Timer1Timer();
}

void TForm1::Button1Click(TObject*) {
    Countdown::Button1Click();
}

AnsiString TForm1::ButtonCaption() const {
    return Button1->Caption();
}

void TForm1::SetButtonCaption(const AnsiString& text) {
    Button1->SetCaption(text);
}

void TForm1::SetClockText(const AnsiString& text) {
    Edit1->SetText(text);
}

TMaskEdit* TForm1::FieldEdit(Field field) const {
    switch (field) {
    case Hours: return MaskEdit1;
    case Minutes: return MaskEdit2;
    case Seconds: break;
    }
    return MaskEdit3;
}

AnsiString TForm1::FieldText(Field field) const {
    return FieldEdit(field)->Text();
}

void TForm1::SetFieldText(Field field, const AnsiString& text) {
    FieldEdit(field)->SetText(text);
}

TDateTime TForm1::PickerTime() const {
    return DateTimePicker->Time();
}

void TForm1::SetPickerTime(TDateTime value) {
    DateTimePicker->SetTime(value);
}
