#pragma once
// The edge between code page 949 texts and Qt's strings; for the layer's
// sources only.

#include "AnsiString.h"
#include "Cp949.h"

#include <QString>

inline QString ToQString(const AnsiString& text) {
    return QString::fromStdU16String(Cp949ToUtf16(text.view()));
}

inline AnsiString FromQString(const QString& text) {
    return AnsiString(Utf16ToCp949(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                        static_cast<std::size_t>(text.size()))));
}
