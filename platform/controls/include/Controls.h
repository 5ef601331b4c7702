#pragma once
// The visible controls. Each holds the state the program reads and writes,
// backed by a Qt widget. Texts passed in and returned are code page 949;
// the conversion to and from Qt's UTF-16 happens here.

#include "Classes.h"
#include "QtConstruction.h"

class QWidget;
class QLineEdit;
class UndoBudget;

class TControl : public TComponent {
public:
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Returns the position in the parent's tab order; -1 for a control that
    // takes no focus.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool stop);

    void SetAccessibleName(const AnsiString& name);
    // Sets what screen readers read after the name. Screen readers learn of
    // it once the event being handled is done, so that several writes in a
    // row (each field of one tick) reach them as one change, and a text
    // that ends as it was reaches them as none.
    void SetAccessibleDescription(const AnsiString& description);

    // Makes `parent` the control's parent and places the widget inside the
    // parent's widget.
    void SetParent(TControl* parent);
    void SetParentComponent(TComponent* parent) override;
    TControl* Parent() const { return parent_; }

    // Returns the widget behind the control, for the layer and its tests.
    QWidget* Widget() const { return widget_; }

    // Scales the bounds by m / d, each edge rounded by MulDiv(). A control
    // whose height follows the font takes `textHeight` plus its border as
    // its height instead.
    virtual void ScaleEdges(int m, int d, int textHeight);

    void ReadSetting(const std::string& name, const DesignValue& value) override;

protected:
    // Takes ownership of `widget`. A control that takes the focus passes
    // `tabStop` true.
    //
    // Where the component tree and Qt's parent tree meet: a control alone
    // deletes its widget, after the controls it owns, whose widgets are
    // children of its own; so every widget is deleted before Qt's tree
    // would delete it. Each widget is made with NewQtObject(), so that one
    // whose constructor throws stays in Qt's tree for Qt to delete.
    TControl(TComponent* Owner, QWidget* widget, bool tabStop);
    // Returns the widget to create a control's widget in: the owner's where
    // the owner is a control (its form), else null. Created there, the
    // widget lays out its text in the font it shows rather than in the
    // application's, which is never shown; SetParent() then places it.
    static QWidget* FirstParent(TComponent* Owner);
    void SetColorRole(const std::string& colorName);
    // Moves and resizes the widget to the stored bounds.
    virtual void ApplyBounds();

private:
    QWidget* widget_;
    TControl* parent_ = nullptr;
    AnsiString description_;  // the one screen readers learn of next
    bool describing_ = false;  // a notice to screen readers is posted
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool tabStop_;
    int tabOrder_ = -1;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* Owner);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    AnsiString caption_;
    bool autoSize_ = true;
};

// A control that can take the focus, and with it the keys typed and the
// text of an input method.
class TWinControl : public TControl {
public:
    void ReadSetting(const std::string& name, const DesignValue& value) override;

protected:
    TWinControl(TComponent* Owner, QWidget* widget) : TControl(Owner, widget, true) {}
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* Owner);
    // Returns the bytes last written by SetCaption(), unconverted.
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    const TNotifyEvent& OnClick() const { return onClick_; }
    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    // Runs OnClick, as a click with the mouse does.
    void Click();
    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    AnsiString caption_;
    TNotifyEvent onClick_;
};

// A single-line text box.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* Owner);

    // Returns the text shown, in code page 949.
    virtual AnsiString Text() const;
    // Shows `text`. Writing the text already shown does nothing: no
    // conversion, no repaint.
    virtual void SetText(const AnsiString& text);

    // Sets what runs after every change of the text shown, by the user or
    // the program.
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }
    // Sets what runs after each change the user makes (keys, paste, an input
    // method, a screen reader), after OnChange; it never runs for the
    // program's own writes.
    void SetOnEdit(TNotifyEvent handler) { onEdit_ = std::move(handler); }

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // Returns whether the box has a border: true for bsSingle (a sunken
    // border, the default), false for bsNone.
    bool Bordered() const { return bordered_; }
    void SetBordered(bool bordered);

    void ScaleEdges(int m, int d, int textHeight) override;
    void ReadSetting(const std::string& name, const DesignValue& value) override;

protected:
    TEdit(TComponent* Owner, QLineEdit* edit);
    QLineEdit* Edit() const { return edit_; }
    // Returns the bytes of the text shown; they are converted from the
    // widget's text only after the user changed it.
    const AnsiString& ShownBytes() const;
    // Shows `bytes`; returns false, and does nothing, where they are shown
    // already.
    bool Show(const AnsiString& bytes);

private:
    QLineEdit* edit_;
    UndoBudget* undo_;  // a child of edit_
    mutable AnsiString shown_;
    mutable bool shownValid_ = true;
    bool writing_ = false;
    bool bordered_ = true;
    TNotifyEvent onChange_;
    TNotifyEvent onEdit_;
};

// Returns a * b / c rounded half away from zero, as geometry scaling rounds.
int MulDiv(int a, int b, int c);
