#include "ImageTransport.h"

#include <cstdlib>
#include <string_view>

std::optional<std::string> QtNoMitShm(const char* user) {
    if (!user) return "1";
    if (std::string_view(user) == "0") return std::nullopt;
    return user;
}

void ChooseImageTransport() {
    // The variable Qt reads: any value, "0" too, turns shared memory off.
    static constexpr const char* kName = "QT_XCB_NO_MITSHM";
    const std::optional<std::string> value = QtNoMitShm(std::getenv(kName));
    if (value)
        setenv(kName, value->c_str(), 1);
    else
        unsetenv(kName);
}
