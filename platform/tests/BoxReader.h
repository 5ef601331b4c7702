#pragma once
// Reads the boxes of the exception display as they open, from inside their
// own loops.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// What a box of the display showed.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    std::vector<QMessageBox::StandardButton> buttons;
    QWidget* owner;
    Qt::TextFormat format;
};

// Reads each box of the display from inside its loop as it opens, runs
// `whileOpen` with the box and its index there, then presses its OK.
class BoxReader {
public:
    explicit BoxReader(std::function<void(std::size_t, QMessageBox&)> whileOpen = {}) : whileOpen_(std::move(whileOpen)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(5);
    }
    std::vector<SeenBox> seen;

private:
    void Poll() {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        if (!box || box == current_) return;
        current_ = box;
        SeenBox s{box->windowTitle(), box->text(), box->icon(), {}, box->parentWidget(), box->textFormat()};
        for (QAbstractButton* b : box->buttons()) s.buttons.push_back(box->standardButton(b));
        seen.push_back(s);
        // From a posted call rather than this timer's event, so that the
        // poll sees a box opened over this one while `whileOpen` waits.
        QMetaObject::invokeMethod(
            &poll_,
            [this, index = seen.size() - 1, open = QPointer<QMessageBox>(box)] {
                if (whileOpen_ && open) whileOpen_(index, *open);
                if (!open) return;
                if (QAbstractButton* ok = open->button(QMessageBox::Ok))
                    ok->click();
                else
                    open->reject();
            },
            Qt::QueuedConnection);
    }

    std::function<void(std::size_t, QMessageBox&)> whileOpen_;
    QTimer poll_;
    QPointer<QMessageBox> current_;
};

inline int OpenBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
    return n;
}
