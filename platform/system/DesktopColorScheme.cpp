/*
 * Asks the settings portal over the session bus which colour scheme the desktop wants, and passes
 * each usable answer to one callback as dark or not. The listener subscribes to changes first and
 * then sends an asynchronous read, whose pending reply waits in first_. That reply is taken by the
 * event loop or earlier by TakeAnswerIfIn, or dropped when a change arrives; first_ is emptied in
 * each case, so it is delivered at most once.
 */
#include "DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString Namespace = QStringLiteral("org.freedesktop.appearance");
const QString Key = QStringLiteral("color-scheme");

// color-scheme: 0 no preference, 1 prefer dark, 2 prefer light. Read hands
// it wrapped in one variant more than SettingChanged does.
std::optional<bool> PrefersDark(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    // A value of another type gives no answer, so the callback stays silent; of the unsigned ones
    // only 1 means dark, and 0 and 2 both give false.
    if (value.metaType() != QMetaType::fromType<uint>()) return std::nullopt;
    return value.toUInt() == 1;
}

}  // namespace

// Its slot is what a D-Bus signal reaches.
class DesktopColorScheme::Listener : public QObject {
    Q_OBJECT

public:
    explicit Listener(std::function<void(bool)> changed) : changed_(std::move(changed)) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Leaves first_ null, which makes TakeAnswerIfIn do nothing.
        if (!bus.isConnected()) return;
        // The slot's argument types are looked up by name.
        qRegisterMetaType<QDBusVariant>();
        // Subscribed before the read goes out, so a change between the two is not missed.
        bus.connect(Service, Path, Interface, QStringLiteral("SettingChanged"), this,
                    SLOT(SettingChanged(QString,QString,QDBusVariant)));
        QDBusMessage read = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Read"));
        read << Namespace << Key;
        first_ = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(read));
        connect(first_.get(), &QDBusPendingCallWatcher::finished, this, [this] { TakeAnswer(); });
    }

    void TakeAnswerIfIn() {
        if (first_ && first_->isFinished()) TakeAnswer();
    }

public Q_SLOTS:
    void SettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
        if (ns != Namespace || key != Key) return;
        // A change told before the answer came is newer than the answer.
        first_.reset();
        Tell(PrefersDark(value.variant()));
    }

private:
    void TakeAnswer() {
        if (!first_) return;
        const QDBusPendingReply<QDBusVariant> reply = *first_;
        // This may run inside the watcher's own finished signal, so its deletion is left to the
        // event loop. Releasing it empties first_, so a finished signal that comes after
        // TakeAnswerIfIn stops at the check above.
        first_.release()->deleteLater();
        if (!reply.isError()) Tell(PrefersDark(reply.value().variant()));
    }

    void Tell(std::optional<bool> dark) {
        if (dark) changed_(*dark);
    }

    std::function<void(bool)> changed_;
    std::unique_ptr<QDBusPendingCallWatcher> first_;  // the first answer, until it is taken
};

DesktopColorScheme::DesktopColorScheme(std::function<void(bool prefersDark)> changed)
    : listener_(std::make_unique<Listener>(std::move(changed))) {}

DesktopColorScheme::~DesktopColorScheme() = default;

void DesktopColorScheme::TakeAnswerIfIn() {
    listener_->TakeAnswerIfIn();
}

#include "DesktopColorScheme.moc"
