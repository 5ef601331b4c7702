#include "ExceptionBox.h"

#include "QtConstruction.h"
#include "X11WindowManager.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr const char* BoxName = "ExceptionBox";
// How long a window manager that answers a request for a frame may take
// before the box shows without its answer.
constexpr int FrameAnswerMs = 500;

// Brings the box back from a minimise of its own, in front of the others,
// with the keyboard.
void BringForward(QWidget& box) {
    box.setWindowState(box.windowState() & ~Qt::WindowMinimized);
    box.raise();
    box.activateWindow();
}

// What a modal box would hold back from the other windows: their input.
// Qt's own modality would also hold back the window system's request to
// close them, which left no way out of a box that came back at every tick.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget& box) : box_(box) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

    // Input reaches a window before its widgets, and a press would move the
    // focus before any widget's filter: it is held back at the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        bool other = false;
        if (auto* window = qobject_cast<QWindow*>(watched))
            other = window != box_.windowHandle();
        else if (auto* widget = qobject_cast<QWidget*>(watched))
            other = widget->window() != &box_;
        if (!other) return false;
        switch (event->type()) {
        case QEvent::WindowActivate:
            // Brought forward by the user: the box comes first, also when
            // it was minimised alone, so that no window is left that takes
            // no input behind a box out of sight.
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
                QTimer::singleShot(0, &box_, [this] { BringForward(box_); });
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

private:
    QWidget& box_;
};

// The message as the box shows it: within a column of half the screen's
// width and half its height, the middle cut out where it does not fit,
// and a run without blanks wider than the column given a place to wrap
// after each character (an invisible zero-width space).
QString FittedText(const QString& message, const QFont& font, const QScreen* screen) {
    if (!screen) return message;
    const QRect area = screen->availableGeometry();
    const QFontMetrics metrics(font);
    const int column = std::max(100, std::min(area.width() / 2, 500));
    const int lines = std::max(1, area.height() / 2 / std::max(1, metrics.lineSpacing()));
    const int room = column * lines;
    const QString fitted =
        metrics.horizontalAdvance(message) <= room ? message : metrics.elidedText(message, Qt::ElideMiddle, room);
    QString shown;
    int run = 0;  // the width of the run without blanks so far
    for (const QChar c : fitted) {
        run = c.isSpace() ? 0 : run + metrics.horizontalAdvance(c);
        if (run > column) {
            shown += QChar(0x200B);
            run = metrics.horizontalAdvance(c);
        }
        shown += c;
    }
    return shown;
}

// The box as screen readers see it: a modal alert named by its caption,
// whose message is its label's.
class BoxAccessible : public QAccessibleWidget {
public:
    explicit BoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = true;
        return s;
    }
};

QAccessibleInterface* BoxAccessibleFactory(const QString&, QObject* object) {
    auto* box = qobject_cast<QMessageBox*>(object);
    return box && box->objectName() == QLatin1String(BoxName) ? new BoxAccessible(box) : nullptr;
}

// Where the box goes as it first shows: its frame centred on its window's
// (on the screen when it has none), within the screen, by the frames the
// window manager tells. Its own frame, asked for before it is mapped, is
// taken to be its window's where the window manager has not told it or has
// told an empty one, as Mutter 48 does before it frames the box.
void PlaceOver(QWidget& box, const QWidget* owner) {
    const QWindow* ownerWindow = owner ? owner->windowHandle() : nullptr;
    const QMargins ownerFrame = ownerWindow ? FrameExtents(*ownerWindow).value_or(QMargins()) : QMargins();
    const QMargins told = FrameExtents(*box.windowHandle()).value_or(QMargins());
    const QMargins frame = told.isNull() ? ownerFrame : told;
    const QRect area = (owner ? owner->screen() : box.screen())->availableGeometry();
    const QRect over = owner ? owner->geometry() + ownerFrame : area;
    const QSize outer = box.size().grownBy(frame);
    // `at` kept within [from, from + room]; at `from` where there is no room.
    const auto within = [](int at, int from, int room) { return std::max(from, std::min(at, from + room)); };
    const QPoint corner(within(over.x() + (over.width() - outer.width()) / 2, area.x(), area.width() - outer.width()),
                        within(over.y() + (over.height() - outer.height()) / 2, area.y(), area.height() - outer.height()));
    box.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), box.size()));
}

// The message box of the display, placed by PlaceOver once its size is
// known, as it first shows, and never moved after.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    // winId() would give every control of the owner a native window too:
    // on Wayland a subsurface that Qt 6.4 never repaints on a new palette.
    using QMessageBox::create;

protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        if (placed_) return;
        placed_ = true;
        PlaceOver(*this, parentWidget());
    }

private:
    bool placed_ = false;
};

}  // namespace

void RunExceptionBox(const QString& caption, const QString& message, QWidget* owner) {
    [[maybe_unused]] static const bool factoryInstalled = (QAccessible::installFactory(BoxAccessibleFactory), true);
    const std::unique_ptr<Box> made(NewQtObject<Box>(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, owner));
    Box& box = *made;
    box.setObjectName(QLatin1String(BoxName));
    // Qt 6.8 asks for the box's accessible while the box is being built,
    // before it has its name, and keeps what it got: that one goes, and the
    // next question is answered by the factory.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&box);
        made && !dynamic_cast<BoxAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    // A message holds what the user typed: never markup.
    box.setTextFormat(Qt::PlainText);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    box.setText(FittedText(message, box.font(), screen));
    // The label's name is the whole message, read once: the box itself has
    // no description to repeat it.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setAccessibleName(message);
    box.setWindowModality(Qt::NonModal);
    const InputBlocker blocker(box);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    // Window managers learn of a modal window from its state, set before it
    // is mapped: Qt's modality, which would set it, also drops the close
    // requests of the windows it blocks.
    box.create();
    QWindow& window = *box.windowHandle();
    MarkModal(window);
    // Fixed in size, as it will show, so that the window manager frames it
    // as it will then (no resize handle) when it is asked for the frame;
    // the box sets its own size as it shows.
    box.setFixedSize(box.sizeHint());
    bool shown = false;  // once: a frame told after the box has closed shows nothing
    const auto show = [&box, &shown] {
        if (std::exchange(shown, true)) return;
        box.show();
        box.activateWindow();
    };
    // It shows once the window manager has told the frame it will give it,
    // where it answers such a request.
    const FrameExtentsWatch frameWatch(window, show);
    QTimer frameTimeout;
    frameTimeout.setSingleShot(true);
    QObject::connect(&frameTimeout, &QTimer::timeout, show);
    if (RequestFrameExtents(window))
        frameTimeout.start(FrameAnswerMs);
    else
        show();
    loop.exec(QEventLoop::DialogExec);
}
