#include "DateTimePicker.h"

#include "Cp949.h"
#include "DesignValue.h"
#include "Errors.h"
#include "QtText.h"
#include "TimeText.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>

#include <cmath>
#include <vector>

namespace {

// A field of the shown time, in UTF-16 units of the shown text.
struct ShownField {
    TimeStep::Kind kind;  // Designator, Hour, Minute or Second
    int start, length;
};

// The fields of a clock text, from its bytes to the units that show them:
// each code page 949 character is one unit.
std::vector<ShownField> ShownFields(const AnsiString& text, const std::vector<ClockTextField>& fields) {
    std::vector<ShownField> shown;
    const std::string_view bytes = text.view();
    std::size_t pos = 0;
    int unit = 0;
    auto unitAt = [&](std::size_t byte) {
        while (pos < byte && pos < bytes.size()) {
            pos += Cp949CharLength(bytes, pos);
            ++unit;
        }
        return unit;
    };
    for (const ClockTextField& f : fields) {
        const int start = unitAt(f.Begin);
        shown.push_back({f.Kind, start, unitAt(f.End) - start});
    }
    return shown;
}

}  // namespace

// The control: the time of day as text with up-down arrows. Up, Down and
// the arrows step the field at the caret (each field wraps on its own, the
// designator moves by 12 hours); Left and Right choose the field; digits
// type into a numeric field. Typed text is never parsed.
class TimeSpinBox : public QAbstractSpinBox {
public:
    TimeSpinBox(TDateTimePicker* owner, QWidget* parent) : QAbstractSpinBox(parent), owner_(owner) {
        lineEdit()->setReadOnly(true);
        lineEdit()->installEventFilter(this);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        setAccelerated(false);
        setKeyboardTracking(false);
    }

    void Display(const AnsiString& text, const std::vector<ClockTextField>& fields) {
        fields_ = ShownFields(text, fields);
        const QString shown = ToQString(text);
        if (lineEdit()->text() != shown) lineEdit()->setText(shown);
        if (hasFocus()) SelectField();
    }

    // Whether the control takes the value: the dates it can show.
    static bool Accepts(TDateTime value) {
        return std::isfinite(value) && value >= DayNumber(1601, 1, 1) && value < DayNumber(9999, 12, 31) + 1.0;
    }

    void stepBy(int steps) override {
        if (fields_.empty()) return;
        const ShownField f = FieldAt();
        pending_ = -1;
        TimeFields t = TimeOfDay(owner_->Time());
        auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
        switch (f.kind) {
        case TimeStep::Hour: t.Hour = wrap(t.Hour + steps, 24); break;
        case TimeStep::Minute: t.Minute = wrap(t.Minute + steps, 60); break;
        case TimeStep::Second: t.Second = wrap(t.Second + steps, 60); break;
        case TimeStep::Designator: t.Hour = wrap(t.Hour + 12 * steps, 24); break;
        default: return;
        }
        owner_->UserEdit(MSecOfDay(t.Hour, t.Minute, t.Second, t.MSec));
    }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (!fields_.empty()) {
                int i = IndexAt() + (e->key() == Qt::Key_Right ? 1 : -1);
                i = std::max(0, std::min(i, static_cast<int>(fields_.size()) - 1));
                field_ = i;
                pending_ = -1;
                SelectField();
            }
            return;
        case Qt::Key_Home:
        case Qt::Key_End:
            field_ = e->key() == Qt::Key_Home ? 0 : static_cast<int>(fields_.size()) - 1;
            pending_ = -1;
            SelectField();
            return;
        default:
            break;
        }
        const QString typed = e->text();
        if (typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9' && !fields_.empty()) {
            TypeDigit(typed[0].unicode() - u'0');
            return;
        }
        QAbstractSpinBox::keyPressEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override {
        QAbstractSpinBox::focusInEvent(e);
        SelectField();
    }

    // A click into the text selects the field under the pointer; the
    // arrows, the wheel and the keys then step it until another is chosen.
    // A press on the arrows goes to the spin box itself and chooses none.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != lineEdit()) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(e);
            if (mouse->button() != Qt::LeftButton || fields_.empty()) return false;
            field_ = IndexAtUnit(lineEdit()->cursorPositionAt(mouse->position().toPoint()));
            pending_ = -1;
            SelectField();
            return true;  // the line edit would put a caret or a word there
        }
        case QEvent::MouseMove:
            return static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton;  // no dragged selection
        default:
            return false;
        }
    }

private:
    // The field at a unit of the shown text: the last that starts at or
    // before it.
    int IndexAtUnit(int unit) const {
        int best = 0;
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (unit >= fields_[i].start) best = static_cast<int>(i);
        return best;
    }

    // The chosen field, the first until the user chooses another.
    int IndexAt() const {
        return field_ >= 0 && field_ < static_cast<int>(fields_.size()) ? field_ : 0;
    }

    ShownField FieldAt() {
        field_ = IndexAt();
        return fields_[static_cast<std::size_t>(field_)];
    }

    void SelectField() {
        if (fields_.empty()) return;
        const ShownField f = FieldAt();
        lineEdit()->setSelection(f.start, f.length);
    }

    // A first digit sets the field; a second one that keeps it in range
    // makes it a two-digit number.
    void TypeDigit(int digit) {
        const ShownField f = FieldAt();
        if (f.kind == TimeStep::Designator) return;
        const bool twelve = owner_->FormatSettings().LongTimeFormat.TwelveHour();
        const int max = f.kind == TimeStep::Hour ? (twelve ? 12 : 23) : 59;
        int v = pending_ >= 0 && pending_ * 10 + digit <= max ? pending_ * 10 + digit : digit;
        pending_ = v * 10 <= max ? v : -1;
        TimeFields t = TimeOfDay(owner_->Time());
        switch (f.kind) {
        case TimeStep::Hour:
            if (twelve) {
                if (v == 0) return;
                v = v % 12 + (t.Hour >= 12 ? 12 : 0);
            }
            t.Hour = v;
            break;
        case TimeStep::Minute: t.Minute = v; break;
        case TimeStep::Second: t.Second = v; break;
        default: break;
        }
        owner_->UserEdit(MSecOfDay(t.Hour, t.Minute, t.Second, t.MSec));
    }

    TDateTimePicker* owner_;
    std::vector<ShownField> fields_;  // of the text shown
    int field_ = 0;  // the chosen field
    int pending_ = -1;
};

TDateTimePicker::TDateTimePicker(TComponent* Owner) : TWinControl(Owner, NewQtObject<TimeSpinBox>(this, FirstParent(Owner))) {
    UpdateText();
}

TimeSpinBox* TDateTimePicker::Spin() const {
    return static_cast<TimeSpinBox*>(Widget());
}

namespace {
// The time-of-day fraction without its sign: |v - trunc(v)|.
double TimeFraction(TDateTime v) {
    return std::fabs(v - std::trunc(v));
}
}  // namespace

void TDateTimePicker::SetTime(TDateTime value) {
    if (TimeFraction(value_) == TimeFraction(value)) return;
    const double days = std::trunc(value_);
    Assign(days < 0 ? days - TimeFraction(value) : days + TimeFraction(value));
}

void TDateTimePicker::SetDate(TDateTime value) {
    const double days = std::trunc(value);
    if (days == std::trunc(value_)) return;
    Assign(days < 0 ? days - TimeFraction(value_) : days + TimeFraction(value_));
}

void TDateTimePicker::Assign(TDateTime value) {
    if (value == 0) throw EDateTimeError("You must be in ShowCheckbox mode to set to this date");
    // The control exists once the window was first shown; before that the
    // picker only holds the value.
    if (Widget()->testAttribute(Qt::WA_WState_Created) && !TimeSpinBox::Accepts(value))
        throw ECommonCalendarError("Failed to set calendar date or time");
    value_ = value;
    UpdateText();
}

void TDateTimePicker::UpdateText() {
    std::vector<ClockTextField> fields;
    const AnsiString text = TimeToStr(value_, FormatSettings(), fields);
    Spin()->Display(text, fields);
}

void TDateTimePicker::SettingsChanged() {
    UpdateText();
    TControl::SettingsChanged();
}

void TDateTimePicker::UserEdit(int msecOfDay) {
    const double days = std::trunc(value_);
    const double fraction = static_cast<double>(msecOfDay) / static_cast<double>(MSecsPerDay);
    try {
        SetTime(days < 0 ? days - fraction : days + fraction);
    } catch (const std::exception& e) {
        ReportException(e);
    }
}

void TDateTimePicker::ScaleEdges(int m, int d, int textHeight) {
    TControl::ScaleEdges(m, d, textHeight);
    SetHeight(textHeight + 8);  // the font's height and the border
}

void TDateTimePicker::ReadSetting(const std::string& name, const DesignValue& value) {
    // The settings of a time-only up-down picker; other values are refused.
    auto expect = [&](const char* ident) {
        if (value.AsIdent() != ident) throw Exception("Invalid property value");
    };
    if (name == "Date")
        SetDate(value.AsNumber());
    else if (name == "Time")
        SetTime(value.AsNumber());
    else if (name == "Kind")
        expect("dtkTime");
    else if (name == "DateMode")
        expect("dmUpDown");
    else if (name == "DateFormat")
        expect("dfShort");
    else if (name == "CalAlignment")
        expect("dtaLeft");
    else if (name == "ParseInput") {
        if (value.AsBool()) throw Exception("Invalid property value");
    } else
        TWinControl::ReadSetting(name, value);
}
