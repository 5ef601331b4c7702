#include "UndoBudget.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace {

// The characters an edit from `before` to `after` removed and inserted:
// what lies between their common start and their common end, in either.
// `selected` characters were replaced at least, even by the same ones.
// [1, before.size() + after.size()] (an edit counts at least one)
qsizetype EditCost(const QString& before, const QString& after, qsizetype selected) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    const qsizetype removed = std::max(before.size() - head - tail, std::min(selected, before.size()));
    const qsizetype inserted = std::max(after.size() - head - tail, after.size() - before.size() + removed);
    return std::max<qsizetype>(1, removed + inserted);
}

}  // namespace

UndoBudget::UndoBudget(QLineEdit* edit) : QObject(edit), edit_(edit) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &UndoBudget::Edited);
}

void UndoBudget::ProgramWrote() {
    before_ = edit_->text();
    spent_ = 0;
}

// A user edit happens while Qt handles some input to the edit, or an item
// of its menu: what it changed is measured from the edit as that input
// arrived. Events that Qt sends while it edits (its queries of the caret
// for an input method) would show the edit already made.
bool UndoBudget::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        before_ = edit_->text();
        selected_ = edit_->selectionLength();
        break;
    default:
        break;
    }
    return false;
}

void UndoBudget::Edited(const QString& now) {
    spent_ += EditCost(before_, now, selected_);
    if (spent_ > Limit) QTimer::singleShot(0, this, [this] { Drop(); });  // once Qt has finished the edit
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
