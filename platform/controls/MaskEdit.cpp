/*
 * Provides an edit field that can hold its text to a fixed-length digit mask. In masked mode user
 * input ends in Type or Blank, which work on a copy of the shown text and hand it to Replace; that
 * tells the owner only when the text really differs. Program writes go through the owner instead,
 * which remembers the last one in written_ so that Escape can bring it back. Reading and writing
 * convert between the shown form and the caller's form.
 */
#include "MaskEdit.h"

#include "DesignValue.h"
#include "Exceptions.h"
#include "MaskText.h"
#include "QtText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStyle>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

// The line edit behind TMaskEdit. Without a mask it is a plain QLineEdit.
// With one, Qt's input mask is not used (it would refuse a program write
// such as "ab"); the keys are handled here instead: a digit overwrites the
// position at the caret, deleting leaves "_", anything else beeps.
class MaskLineEdit : public QLineEdit {
public:
    MaskLineEdit(TMaskEdit* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {}

    // Input methods, the context menu and drops could each change the text without passing through
    // Type or Blank, so they are off while masked.
    void SetMasked(bool masked) {
        masked_ = masked;
        setAttribute(Qt::WA_InputMethodEnabled, !masked);
        setContextMenuPolicy(masked ? Qt::NoContextMenu : Qt::DefaultContextMenu);
        setAcceptDrops(!masked);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!masked_) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        if (e == QKeySequence::Paste) {
            Type(QApplication::clipboard()->text());
            return;
        }
        // The standard shortcuts are matched before the single keys: where Shift+Delete means Cut,
        // the Delete case would otherwise blank the selection without copying it.
        if (e == QKeySequence::Cut) {
            if (hasSelectedText()) {
                QApplication::clipboard()->setText(selectedText());
                Blank(selectionStart(), selectedText().size(), selectionStart());
            }
            return;
        }
        if (e == QKeySequence::Copy || e == QKeySequence::SelectAll) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        switch (e->key()) {
        case Qt::Key_Escape:
            // With nothing to restore, Escape is left for the parent, so a second press can reach
            // the window.
            if (!owner_->Restore()) e->ignore();
            return;
        case Qt::Key_Backspace:
            // Blanking keeps the length and only the caret moves: Backspace between the digits of
            // "12" leaves "_2" with the caret at 0.
            if (hasSelectedText())
                Blank(selectionStart(), selectedText().size(), selectionStart());
            else if (cursorPosition() > 0)
                Blank(cursorPosition() - 1, 1, cursorPosition() - 1);
            return;
        case Qt::Key_Delete:
            if (hasSelectedText())
                Blank(selectionStart(), selectedText().size(), selectionStart());
            else if (cursorPosition() < text().size())
                Blank(cursorPosition(), 1, cursorPosition());
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            QLineEdit::keyPressEvent(e);  // moving and selecting only
            return;
        default:
            break;
        }
        const QString typed = e->text();
        if (!typed.isEmpty() && typed.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            Type(typed);
            return;
        }
        e->ignore();  // Enter and the like go on to the window
    }

    void inputMethodEvent(QInputMethodEvent* e) override {
        if (!masked_) {
            QLineEdit::inputMethodEvent(e);
            return;
        }
        // Only committed text counts; text still being composed is dropped.
        if (!e->commitString().isEmpty()) Type(e->commitString());
        e->accept();
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // X11 pastes the selection with the middle button; the mask rules
        // would not see that.
        if (masked_ && e->button() == Qt::MiddleButton) {
            e->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
    }

private:
    // Each character overwrites the position at the caret; a selection is
    // blanked first. The first refused character beeps and ends the input;
    // refused from the start, it leaves the field and its selection alone.
    void Type(const QString& chars) {
        // Checked before the selection is touched, so a refused key cannot blank it.
        if (chars.isEmpty() || chars.front() < u'0' || chars.front() > u'9') {
            QApplication::beep();
            return;
        }
        QString shown = text();
        int pos = cursorPosition();
        // Blanked in the copy, so blanking and typing reach the owner as one change: "12" fully
        // selected, then 3, goes through "__" to "3_" with the caret at 1.
        if (hasSelectedText()) {
            pos = selectionStart();
            for (int i = 0; i < selectedText().size(); ++i) shown[pos + i] = QChar(MaskBlank);
        }
        bool changed = shown != text();
        for (QChar c : chars) {
            if (c < u'0' || c > u'9' || pos >= shown.size()) {
                QApplication::beep();
                break;
            }
            shown[pos++] = c;
            changed = true;
        }
        // False when the caret stood at the end with nothing selected. Retyping the digit already
        // there still counts, so that the caret moves on.
        if (changed) Replace(shown, pos);
    }

    void Blank(int start, int count, int caret) {
        QString shown = text();
        for (int i = start; i < start + count && i < shown.size(); ++i) shown[i] = QChar(MaskBlank);
        Replace(shown, caret);
    }

    void Replace(const QString& shown, int caret) {
        if (shown != text()) {
            setText(shown);
            owner_->UserChanged();
        }
        // Comes after setText, which puts the caret at the end; it also drops the selection when
        // the text stayed the same.
        setCursorPosition(caret);
    }

    TMaskEdit* owner_;
    bool masked_ = false;
};

// The widget is built before the TMaskEdit part exists, so its constructor may only store the
// owner pointer.
TMaskEdit::TMaskEdit(TComponent* Owner) : TEdit(Owner, NewQtObject<MaskLineEdit>(this, FirstParent(Owner))) {}

MaskLineEdit* TMaskEdit::MaskEditor() const {
    return static_cast<MaskLineEdit*>(Edit());
}

void TMaskEdit::SetEditMask(const AnsiString& mask) {
    if (mask != "" && mask != "99") throw Exception("Invalid property value");
    // Going on with the same mask would make the user's typing the new text to restore.
    if (mask == editMask_) return;
    editMask_ = mask;
    MaskEditor()->SetMasked(IsMasked());
    // The text already shown is put into masked form and becomes what Escape returns to. Clearing
    // the mask leaves the shown text as it is.
    if (IsMasked()) {
        written_ = MaskWriteText(ShownBytes());
        Show(written_);
        changed_ = false;
    }
}

AnsiString TMaskEdit::Text() const {
    return IsMasked() ? MaskReadText(ShownBytes()) : ShownBytes();
}

// A masked write that matches what is shown leaves written_ and changed_ alone, so Escape still
// goes back to the earlier write.
void TMaskEdit::SetText(const AnsiString& text) {
    if (!IsMasked()) {
        Show(text);
        return;
    }
    const AnsiString shown = MaskWriteText(text);
    if (!Show(shown)) return;  // shown already: nothing happens
    written_ = shown;
    changed_ = false;
}

// The result tells the key handler whether Escape was used up here.
bool TMaskEdit::Restore() {
    if (!changed_) return false;
    Show(written_);
    changed_ = false;
    return true;
}

// Runs after the base class has scaled the field, and only ever widens it. Two digits 14.2 wide
// round up to 15, and a cursor 1 wide makes 16, so a width of 12 becomes 16 and one of 20 stays.
void TMaskEdit::ScaleEdges(int m, int d, int textHeight) {
    TEdit::ScaleEdges(m, d, textHeight);
    QWidget* w = Widget();
    const double digits = QFontMetricsF(w->font(), w).horizontalAdvance(QStringLiteral("00"));
    const int needed = static_cast<int>(std::ceil(digits)) + w->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, w);
    if (Width() < needed) SetWidth(needed);
}

void TMaskEdit::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "EditMask")
        SetEditMask(value.AsString());
    else
        TEdit::ReadSetting(name, value);
}
