#include "Forms.h"

#include "ClientSize.h"
#include "DesignClasses.h"
#include "DesignResource.h"
#include "Errors.h"
#include "QtText.h"
#include "WaylandPlatform.h"
#include "X11WindowManager.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Calls `exposed` once, at the first expose of the window it watches,
// which it goes with, before the window paints.
class FirstExpose : public QObject {
public:
    FirstExpose(QWindow& window, std::function<void()> exposed) : QObject(&window), exposed_(std::move(exposed)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Expose && exposed_ && static_cast<QWindow*>(watched)->isExposed()) {
            std::exchange(exposed_, {})();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> exposed_;
};

bool IsWayland() { return IsWaylandPlatform(QGuiApplication::platformName().toStdString()); }

// The frame around a form's window as far as the window system has told
// it: the X11 window manager's, else Qt's own (its decoration on Wayland);
// none before the window exists. On Wayland a shown window that Qt does not
// decorate has the compositor's frame, or none, of a size no client learns
// (nullopt).
std::optional<QMargins> FrameOf(const QWidget& w) {
    const QWindow* window = w.windowHandle();
    if (!window) return QMargins();
    const QMargins frame = FrameExtents(*window).value_or(window->frameMargins());
    if (IsWayland() && frame.isNull() && window->isVisible()) return std::nullopt;
    return frame;
}

}  // namespace

// The top-level window of a form.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm* form) : form_(form) {
        [[maybe_unused]] static const bool factoryInstalled = (QAccessible::installFactory(Accessible), true);
    }

protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (!focusWidget()) {
            const auto order = form_->TabOrderList();
            if (!order.empty()) order.front()->Widget()->setFocus(Qt::TabFocusReason);
        }
        if (!frameWatch_) WatchFrame();
    }

    // Shown on Wayland, the window has Qt's decoration where Qt draws one
    // (Weston, Mutter), or none of its own where the compositor frames it:
    // fitted now, before the compositor's first configure, its first frame
    // has the size it keeps.
    void setVisible(bool visible) override {
        QWidget::setVisible(visible);
        if (visible && IsWayland() && !std::exchange(shownOnce_, true)) form_->FitFrame();
    }

    void closeEvent(QCloseEvent* e) override {
        QWidget::closeEvent(e);
        if (TComponent* owner = form_->Owner()) owner->FormClosed(*form_);
    }

private:
    // The window as screen readers see it: a frame, named by its caption,
    // its controls inside, rather than a nameless client area.
    static QAccessibleInterface* Accessible(const QString&, QObject* object) {
        auto* window = dynamic_cast<FormWidget*>(object);
        return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
    }

    // The form fits its frame as the window system tells it: on X11 each
    // time the window manager sets it, which it is asked to before the
    // window is mapped (Mutter 48 answers with no frame, then sets the one
    // its frames' process draws); elsewhere at the first expose, which on
    // Wayland follows the compositor's first configure, and with it a
    // decoration Qt draws only where the compositor asks for one there.
    // FitFrame keeps a size the window manager or the user has given.
    void WatchFrame() {
        QWindow& window = *windowHandle();
        const auto fit = [this] { form_->FitFrame(); };
        frameWatch_ = std::make_unique<FrameExtentsWatch>(window, fit);
        if (IsX11())
            RequestFrameExtents(window);
        else
            new FirstExpose(window, fit);
    }

    TForm* form_;
    std::unique_ptr<FrameExtentsWatch> frameWatch_;
    bool shownOnce_ = false;
};

TForm::TForm(TComponent* Owner, const std::string& className, std::vector<PublishedMethod> methods)
    : TControl(Owner, NewQtObject<FormWidget>(this), false), methods_(std::move(methods)) {
    Widget()->setFocusPolicy(Qt::NoFocus);
    RegisterDesignClasses();
    ApplyDesign(*this, FindDesign(className));
}

TForm::~TForm() {
    DestroyComponents();
}

FormWidget* TForm::Window() const {
    return static_cast<FormWidget*>(Widget());
}

void TForm::AfterConstruction() {
    Dispatch(onCreate_, this);
}

void TForm::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Widget()->setWindowTitle(ToQString(caption));
}

QSize TForm::ClientSizeIn(const std::optional<QMargins>& frame) const {
    // A frame larger than the design reckoned with (a tall title bar) or a
    // density that rounds unkindly must not cut a control: the client area
    // holds them all, with a margin as wide as the one above the topmost.
    QRect extent;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Components(i)); c && c->Parent() == this && c->Visible())
            extent |= QRect(c->Left(), c->Top(), c->Width(), c->Height());
    const int margin = extent.isEmpty() ? 0 : std::max(0, extent.top());
    const QSize needed = extent.isEmpty() ? QSize(1, 1) : QSize(extent.right() + 1 + margin, extent.bottom() + 1 + margin);
    return ClientSizeInFrame(QSize(Width(), Height()), frame, needed);
}

void TForm::ApplyBounds() {
    QWidget* w = Widget();
    // Before the window system tells of a frame, frame and client coincide.
    const std::optional<QMargins> frame = FrameOf(*w);
    const QSize size = ClientSizeIn(frame);
    requestedWidth_ = size.width();
    requestedHeight_ = size.height();
    if (w->windowHandle()) {
        // The client area inside the frame the window system told.
        const QMargins told = frame.value_or(QMargins());
        w->setGeometry(QRect(QPoint(Left(), Top()) + QPoint(told.left(), told.top()), size));
    } else {
        // Qt asks for the frame's corner there, as the window manager frames it.
        w->move(Left(), Top());
        w->resize(size);
    }
}

void TForm::FitFrame() {
    QWidget* w = Widget();
    // Minimised is no size of its own: Mutter 48 tells the frame while the
    // window still is, before it first shows.
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    // The designed size is a request: once the window manager has given the
    // window another (a tile, the user's resize), that one stands.
    if (w->size() != QSize(requestedWidth_, requestedHeight_)) return;
    if (ClientSizeIn(FrameOf(*w)) != w->size()) ApplyBounds();
}

int TForm::ClientWidth() const {
    return Widget()->width();
}

int TForm::ClientHeight() const {
    return Widget()->height();
}

TNotifyEvent TForm::MethodAddress(const std::string& name) const {
    for (const PublishedMethod& m : methods_)
        if (m.name == name) return m.handler;
    return {};
}

void TForm::FieldMissing(const char* name) {
    throw EComponentError(Format("Component %s not found", {AnsiString(name)}));
}

std::vector<TControl*> TForm::TabOrderList() const {
    std::vector<TControl*> list;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Components(i)); c && c->Parent() == this && c->TabStop() && c->TabOrder() >= 0)
            list.push_back(c);
    std::stable_sort(list.begin(), list.end(), [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return list;
}

TControl* TForm::ActiveControl() const {
    QWidget* focus = Widget()->focusWidget();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Components(i)); c && focus && (c->Widget() == focus || c->Widget()->isAncestorOf(focus)))
            return c;
    return nullptr;
}

void TForm::Show() {
    Widget()->show();
}

void TForm::Close() {
    Widget()->close();
}

void TForm::ApplyFont() {
    QFont font(ToQString(fontName_));
    font.setPixelSize(std::max(1, fontHeight_ < 0 ? -fontHeight_ : fontHeight_));
    Widget()->setFont(font);
}

void TForm::Scale(int screenPixelsPerInch) {
    if (screenPixelsPerInch <= 0 || screenPixelsPerInch == pixelsPerInch_) return;
    fontHeight_ = MulDiv(fontHeight_, screenPixelsPerInch, pixelsPerInch_);
    ApplyFont();
    const int textHeight = QFontMetrics(Widget()->font()).height();  // the height of "0"
    if (textHeight != textHeight_) {
        // A control that lies over another (the masked edits over edit2)
        // stays centred in it: the edits' heights follow the font rather
        // than the scale, so scaled edges alone would let it stick out.
        std::vector<std::pair<TControl*, const TControl*>> over;
        std::vector<TControl*> controls;
        for (int i = 0; i < ComponentCount(); ++i)
            if (auto* c = dynamic_cast<TControl*>(Components(i)); c && c->Parent() == this) controls.push_back(c);
        for (TControl* c : controls)
            for (const TControl* under : controls)
                if (under != c && QRect(under->Left(), under->Top(), under->Width(), under->Height())
                                      .contains(QRect(c->Left(), c->Top(), c->Width(), c->Height())))
                    over.emplace_back(c, under);
        for (int i = 0; i < ComponentCount(); ++i)
            if (auto* c = dynamic_cast<TControl*>(Components(i))) c->ScaleEdges(textHeight, textHeight_, textHeight);
        for (const auto& [c, under] : over) c->SetTop(under->Top() + (under->Height() - c->Height() + 1) / 2);
        // The window follows its controls: its size scales as their edges do.
        SetBounds(Left(), Top(), MulDiv(Width(), textHeight, textHeight_), MulDiv(Height(), textHeight, textHeight_));
        textHeight_ = textHeight;
    }
    pixelsPerInch_ = screenPixelsPerInch;
}

void TForm::Loaded() {
    int ppi = ScreenPixelsPerInch();
    if (ppi <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ppi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    }
    Scale(ppi);
    const auto order = TabOrderList();
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
}

void TForm::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "Caption")
        SetCaption(value.AsString());
    else if (name == "ClientWidth")
        Widget()->resize(value.AsInt(), Widget()->height());
    else if (name == "ClientHeight")
        Widget()->resize(Widget()->width(), value.AsInt());
    else if (name == "Font.Name") {
        fontName_ = value.AsString();
        ApplyFont();
    } else if (name == "Font.Height") {
        fontHeight_ = value.AsInt();
        ApplyFont();
    } else if (name == "Font.Charset" || name == "Font.Color") {
        // DEFAULT_CHARSET: the font's own; clWindowText: the palette's text colour.
        const std::string& v = value.AsIdent();
        if (v != "DEFAULT_CHARSET" && v != "clWindowText") throw Exception("Invalid property value");
    } else if (name == "Font.Style") {
        if (value.kind != DesignValue::Kind::Set || !value.text.empty()) throw Exception("Invalid property value");
    } else if (name == "OldCreateOrder") {
        // False: OnCreate runs after the whole constructor, the only order here.
        if (value.AsBool()) throw Exception("Invalid property value");
    } else if (name == "OnCreate")
        onCreate_ = BindMethod(value);
    else if (name == "PixelsPerInch")
        pixelsPerInch_ = value.AsInt();
    else if (name == "TextHeight")
        textHeight_ = value.AsInt();
    else
        TControl::ReadSetting(name, value);
}
