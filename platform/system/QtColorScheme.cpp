#include "DesktopColorScheme.h"

#include <QGuiApplication>
#include <QObject>
#include <QStyleHints>

#include <utility>

// Qt reads the portal itself: the program takes Qt's answer, which comes
// through the style hints.
class DesktopColorScheme::Listener : public QObject {
public:
    explicit Listener(std::function<void(bool)> changed) : changed_(std::move(changed)) {
        connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
                [this](Qt::ColorScheme scheme) { changed_(scheme == Qt::ColorScheme::Dark); });
    }

    // Qt has its answer before the first window shows, or tells it later.
    void TakeAnswerIfIn() {
        if (QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark) changed_(true);
    }

private:
    std::function<void(bool)> changed_;
};

DesktopColorScheme::DesktopColorScheme(std::function<void(bool prefersDark)> changed)
    : listener_(std::make_unique<Listener>(std::move(changed))) {}

DesktopColorScheme::~DesktopColorScheme() = default;

void DesktopColorScheme::TakeAnswerIfIn() {
    listener_->TakeAnswerIfIn();
}
