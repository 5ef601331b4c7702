/*
 * Loads the design embedded under a form's class name and parses it.
 */
#include "DesignResource.h"

#include "Errors.h"

#include <QFile>

DesignObject FindDesign(const std::string& className) {
    QFile file(QString::fromStdString(":/forms/" + className + ".dfm"));
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(Format("Resource %s not found", {AnsiString(className)}));
    const QByteArray bytes = file.readAll();
    // The view needs `bytes` only while parsing, which copies what it keeps.
    return ParseDesign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
