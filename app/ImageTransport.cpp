#include "ImageTransport.h"

#include <QByteArray>
#include <QtGlobal>

#include <string_view>

std::optional<std::string> QtNoMitShm(const char* user) {
    if (!user) return "1";
    if (std::string_view(user) == "0") return std::nullopt;
    return user;
}

void ChooseImageTransport() {
    // Qt reads the variable as set or not: "0" too turns shared memory off.
    static constexpr const char* kName = "QT_XCB_NO_MITSHM";
    const QByteArray user = qgetenv(kName);
    const std::optional<std::string> value = QtNoMitShm(qEnvironmentVariableIsSet(kName) ? user.constData() : nullptr);
    if (value)
        qputenv(kName, QByteArray::fromStdString(*value));
    else
        qunsetenv(kName);
}
