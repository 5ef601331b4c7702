/*
 * Runs the forms and the message loop under one exception guard, and turns system file names into
 * code page 949.
 */
#include "Entry.h"

#include "Cp949.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

int RunApplication(TApplication& app, const std::function<void()>& createForms) {
    try {
        // A throw here skips app.Run, so a failed start never enters the loop.
        createForms();
        app.Run();
    } catch (const std::exception& e) {
        try {
            app.HandleException(e);
        } catch (...) {
            // No box could be made (out of memory as the start was): its
            // message alone, on stderr.
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    return 0;
}

AnsiString FileNameToCp949(std::string_view localName) {
    const QString name = QFile::decodeName(QByteArray(localName.data(), static_cast<qsizetype>(localName.size())));
    // QString stores UTF-16, so its buffer is viewed in place; name must live until the conversion
    // returns.
    return AnsiString(Utf16ToCp949(std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()),
                                                        static_cast<std::size_t>(name.size()))));
}

AnsiString ExecutablePath(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // With an error code read_symlink reports failure without throwing; a null argv0 then gives an
    // empty name.
    if (!error) return FileNameToCp949(self.native());
    return FileNameToCp949(argv0 ? argv0 : "");
}
