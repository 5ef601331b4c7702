/*
 * Builds a fresh context menu for a line edit each time one is asked for. The event filter catches
 * the request before the edit sees it, MenuOf fills the menu from the edit's state at that moment,
 * and each item calls back into the edit when triggered. The menu is the edit's child, so the
 * references its items hold do not outlive the edit.
 */
#include "EditMenu.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QStyleHints>

#include <functional>

namespace {

// An item's text with its shortcut after a tab, where the desktop shows
// shortcuts in context menus, as Qt's menus do.
QString ItemText(const QString& text, QKeySequence::StandardKey key) {
    // UnknownKey, passed for Delete, gives an empty sequence, so that item shows its bare text.
    const QKeySequence shortcut(key);
    if (shortcut.isEmpty() || QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return text;
    return text + QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
}

void AddItem(QMenu& menu, const char* text, QKeySequence::StandardKey key, const char* icon, bool enabled,
             std::function<void()> triggered) {
    // Looked up in QLineEdit's translation context: Qt's own translations are found only while the
    // text matches Qt's source string exactly.
    QAction* action = menu.addAction(ItemText(QLineEdit::tr(text), key));
    action->setEnabled(enabled);
    action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    QObject::connect(action, &QAction::triggered, &menu, std::move(triggered));
}

QMenu* MenuOf(QLineEdit& edit) {
    auto* menu = new QMenu(&edit);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool editable = !edit.isReadOnly();
    // Hidden text, as in a password edit, must not reach the clipboard; Delete below needs only a
    // selection.
    const bool copyable = edit.hasSelectedText() && edit.echoMode() == QLineEdit::Normal;
    if (editable) {
        AddItem(*menu, "&Undo", QKeySequence::Undo, "edit-undo", edit.isUndoAvailable(), [&edit] { edit.undo(); });
        AddItem(*menu, "&Redo", QKeySequence::Redo, "edit-redo", edit.isRedoAvailable(), [&edit] { edit.redo(); });
        menu->addSeparator();
        AddItem(*menu, "Cu&t", QKeySequence::Cut, "edit-cut", copyable, [&edit] { edit.cut(); });
    }
    AddItem(*menu, "&Copy", QKeySequence::Copy, "edit-copy", copyable, [&edit] { edit.copy(); });
    if (editable) {
        AddItem(*menu, "&Paste", QKeySequence::Paste, "edit-paste", true, [&edit] { edit.paste(); });
        AddItem(*menu, "Delete", QKeySequence::UnknownKey, "edit-delete", edit.hasSelectedText(),
                [&edit] { edit.del(); });
    }
    menu->addSeparator();
    // With "abc" shown and "b" selected this is enabled (1 against 3 characters); with all three
    // selected it is not.
    AddItem(*menu, "Select All", QKeySequence::SelectAll, "edit-select-all",
            !edit.text().isEmpty() && edit.selectedText().size() != edit.text().size(), [&edit] { edit.selectAll(); });
    return menu;
}

}  // namespace

EditMenu::EditMenu(QLineEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

bool EditMenu::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::ContextMenu || edit_->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
    QMenu* menu = MenuOf(*edit_);
    // popup() returns at once and the items fire later, so the menu lives on the heap until it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}
