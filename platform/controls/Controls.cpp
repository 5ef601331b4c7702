#include "Controls.h"

#include "DesignValue.h"
#include "EditMenu.h"
#include "Errors.h"
#include "QtText.h"
#include "UndoBudget.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>


int MulDiv(int a, int b, int c) {
    const long long n = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(n >= 0 ? (n + half) / c : (n - half) / c);
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* Owner, QWidget* widget, bool tabStop)
    : TComponent(Owner), widget_(widget), tabStop_(tabStop) {
    if (!tabStop_) widget_->setFocusPolicy(Qt::NoFocus);
}

QWidget* TControl::FirstParent(TComponent* Owner) {
    const auto* owner = dynamic_cast<const TControl*>(Owner);
    return owner ? owner->Widget() : nullptr;
}

TControl::~TControl() {
    // The controls it owns go first: their widgets are children of this one.
    DestroyComponents();
    delete widget_;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyBounds();
}

void TControl::ApplyBounds() {
    widget_->setGeometry(left_, top_, width_, height_);
}

bool TControl::Enabled() const {
    return !widget_->testAttribute(Qt::WA_ForceDisabled);  // its own setting, not its parent's
}

void TControl::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    widget_->setVisible(visible);
}

void TControl::SetTabStop(bool stop) {
    tabStop_ = stop;
    widget_->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TControl::SetAccessibleName(const AnsiString& name) {
    widget_->setAccessibleName(ToQString(name));
}

void TControl::SetAccessibleDescription(const AnsiString& description) {
    description_ = description;
    if (describing_) return;
    describing_ = true;
    QMetaObject::invokeMethod(
        widget_,
        [this] {
            describing_ = false;
            const QString text = ToQString(description_);
            if (widget_->accessibleDescription() != text) widget_->setAccessibleDescription(text);
        },
        Qt::QueuedConnection);
}

void TControl::SetParent(TControl* parent) {
    parent_ = parent;
    widget_->setParent(parent ? parent->Widget() : nullptr);
    widget_->setGeometry(left_, top_, width_, height_);
    if (visible_) widget_->show();
}

void TControl::SetParentComponent(TComponent* parent) {
    if (auto* control = dynamic_cast<TControl*>(parent)) SetParent(control);
}

void TControl::ScaleEdges(int m, int d, int) {
    const int l = MulDiv(left_, m, d);
    const int t = MulDiv(top_, m, d);
    SetBounds(l, t, MulDiv(left_ + width_, m, d) - l, MulDiv(top_ + height_, m, d) - t);
}

namespace {

// A system colour the design names, as the desktop's palette has it; read
// again when the application's palette changes (the desktop turned dark).
class SystemColor : public QObject {
public:
    SystemColor(QWidget& widget, QPalette::ColorRole source) : QObject(&widget), widget_(widget), source_(source) {
        widget.installEventFilter(this);
        Apply();
    }

    // A window hears of the application's new palette itself, a child
    // from its parent.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::PaletteChange) Apply();
        return false;
    }

private:
    void Apply() {
        const QColor wanted = QApplication::palette().color(source_);
        if (widget_.palette().color(widget_.backgroundRole()) == wanted) return;
        QPalette palette = widget_.palette();
        palette.setColor(widget_.backgroundRole(), wanted);
        widget_.setPalette(palette);
    }

    QWidget& widget_;
    QPalette::ColorRole source_;
};

}  // namespace

void TControl::SetColorRole(const std::string& colorName) {
    // The Windows system colours the design names.
    QPalette::ColorRole source;
    if (colorName == "clBtnFace")
        source = QPalette::Button;
    else if (colorName == "clWindow")
        source = QPalette::Base;
    else
        throw Exception("Invalid property value");
    const QObjectList children = widget_->children();
    for (QObject* child : children) delete dynamic_cast<SystemColor*>(child);
    new SystemColor(*widget_, source);
}

void TControl::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "Left")
        SetLeft(value.AsInt());
    else if (name == "Top")
        SetTop(value.AsInt());
    else if (name == "Width")
        SetWidth(value.AsInt());
    else if (name == "Height")
        SetHeight(value.AsInt());
    else if (name == "TabOrder")
        SetTabOrder(value.AsInt());
    else if (name == "TabStop")
        SetTabStop(value.AsBool());
    else if (name == "Enabled")
        SetEnabled(value.AsBool());
    else if (name == "Visible")
        SetVisible(value.AsBool());
    else if (name == "Color")
        SetColorRole(value.AsIdent());
    else if (name == "AccessibleName")
        SetAccessibleName(value.AsString());
    else
        TComponent::ReadSetting(name, value);
}

// ------------------------------------------------------------------ TLabel

TLabel::TLabel(TComponent* Owner) : TControl(Owner, NewQtObject<QLabel>(FirstParent(Owner)), false) {
    auto* label = static_cast<QLabel*>(Widget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAutoFillBackground(true);  // opaque, in its parent's colour
}

void TLabel::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    auto* label = static_cast<QLabel*>(Widget());
    label->setText(ToQString(caption));
    if (autoSize_) SetBounds(Left(), Top(), label->sizeHint().width(), label->sizeHint().height());
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
}

void TLabel::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "Caption")
        SetCaption(value.AsString());
    else if (name == "AutoSize")
        SetAutoSize(value.AsBool());
    else if (name == "Transparent")
        Widget()->setAutoFillBackground(!value.AsBool());
    else
        TControl::ReadSetting(name, value);
}

// ------------------------------------------------------------- TWinControl

void TWinControl::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "ImeName")
        value.AsString();  // Linux desktops serve every text control with an input method of their own
    else
        TControl::ReadSetting(name, value);
}

// ----------------------------------------------------------------- TButton

namespace {

// Enter clicks only the focused button (there is no default button), Escape
// never; the arrow keys move the focus through the tab order.
class ButtonWidget : public QPushButton {
public:
    ButtonWidget(TButton* owner, QWidget* parent) : QPushButton(parent), owner_(owner) {
        setAutoDefault(false);
        setDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (e->modifiers() & ~Qt::KeypadModifier) break;
            owner_->Click();
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusNextPrevChild(false);
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusNextPrevChild(true);
            return;
        default:
            break;
        }
        QPushButton::keyPressEvent(e);
    }

private:
    TButton* owner_;
};

}  // namespace

TButton::TButton(TComponent* Owner) : TWinControl(Owner, NewQtObject<ButtonWidget>(this, FirstParent(Owner))) {
    QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked, [this] { Click(); });
}

void TButton::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    static_cast<QPushButton*>(Widget())->setText(ToQString(caption));
}

void TButton::Click() {
    Dispatch(onClick_, this);
}

void TButton::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "Caption")
        SetCaption(value.AsString());
    else if (name == "OnClick")
        SetOnClick(BindMethod(value));
    else
        TWinControl::ReadSetting(name, value);
}

// ------------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* Owner) : TEdit(Owner, NewQtObject<QLineEdit>(FirstParent(Owner))) {}

TEdit::TEdit(TComponent* Owner, QLineEdit* edit)
    : TWinControl(Owner, edit), edit_(edit), undo_(new UndoBudget(edit)) {
    new EditMenu(edit);
    QObject::connect(edit_, &QLineEdit::textChanged, [this] {
        const bool edited = !writing_;
        if (edited) shownValid_ = false;
        Dispatch(onChange_, this);
        if (edited) Dispatch(onEdit_, this);
    });
}

const AnsiString& TEdit::ShownBytes() const {
    if (!shownValid_) {
        shown_ = FromQString(edit_->text());
        shownValid_ = true;
    }
    return shown_;
}

bool TEdit::Show(const AnsiString& bytes) {
    if (ShownBytes() == bytes) return false;
    shown_ = bytes;
    writing_ = true;
    edit_->setText(ToQString(bytes));
    writing_ = false;
    undo_->ProgramWrote();
    return true;
}

AnsiString TEdit::Text() const {
    return ShownBytes();
}

void TEdit::SetText(const AnsiString& text) {
    Show(text);
}

bool TEdit::ReadOnly() const {
    return edit_->isReadOnly();
}

void TEdit::SetReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
}

void TEdit::SetBordered(bool bordered) {
    bordered_ = bordered;
    edit_->setFrame(bordered);
    // Without a border the text may take the whole width: Qt keeps 2 pixels
    // clear on either side, which scrolled "00" in a field just wide enough
    // for it so that its first digit was cut.
    edit_->setTextMargins(bordered ? QMargins() : QMargins(-2, 0, -2, 0));
    // Without a border the box fills all of itself in its colour (Qt's
    // panel leaves its outer pixel to what lies beneath), so a new text is
    // drawn alone: the fields of 남은시간 changed with edit2 and the form
    // drawn anew under them.
    edit_->setAutoFillBackground(!bordered);
}

void TEdit::ScaleEdges(int m, int d, int textHeight) {
    TControl::ScaleEdges(m, d, textHeight);
    // The font's height and the sunken border, or a pixel of room without it.
    SetHeight(textHeight + (bordered_ ? 8 : 1));
}

void TEdit::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "Text")
        SetText(value.AsString());
    else if (name == "ReadOnly")
        SetReadOnly(value.AsBool());
    else if (name == "BorderStyle") {
        const std::string& style = value.AsIdent();
        if (style != "bsSingle" && style != "bsNone") throw Exception("Invalid property value");
        SetBordered(style == "bsSingle");
    } else if (name == "MaxLength")
        value.AsInt();  // the "99" mask holds its fields to two characters itself
    else
        TWinControl::ReadSetting(name, value);
}
