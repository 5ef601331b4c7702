#include "UndoBudget.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include <algorithm>

UndoBudget::UndoBudget(QLineEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

bool UndoBudget::eventFilter(QObject*, QEvent* event) {
    const qsizetype selected = edit_->selectedText().size();
    qsizetype cost = 0;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste))
            cost = selected + QApplication::clipboard()->text().size();
        else if (key->modifiers() & Qt::ControlModifier)
            cost = edit_->text().size();  // a word or all of it at once
        else
            cost = selected + std::max<qsizetype>(1, key->text().size());
        break;
    }
    case QEvent::InputMethod:
        cost = selected + static_cast<QInputMethodEvent*>(event)->commitString().size();
        break;
    case QEvent::Drop:
        cost = edit_->text().size() + static_cast<QDropEvent*>(event)->mimeData()->text().size();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        // A paste of the selection, or the menu's own actions.
        cost = edit_->text().size() + QApplication::clipboard()->text(QClipboard::Selection).size() +
               QApplication::clipboard()->text().size();
        break;
    default:
        return false;
    }
    spent_ += cost;
    if (spent_ > Limit) QTimer::singleShot(0, this, [this] { Drop(); });  // once Qt has done the edit
    return false;
}

// Only a new text clears Qt's history: the same text, with the caret
// and the selection put back.
void UndoBudget::Drop() {
    if (spent_ <= Limit) return;
    const int cursor = edit_->cursorPosition(), start = edit_->selectionStart(),
              length = edit_->selectionLength();
    edit_->setText(edit_->text());
    if (start >= 0 && length > 0)
        edit_->setSelection(cursor == start ? start + length : start, cursor == start ? -length : length);
    else
        edit_->setCursorPosition(cursor);
    spent_ = 0;
}
