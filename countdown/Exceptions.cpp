/*
 * Fills a message pattern in one pass, so a "%s" inside an argument is copied, not replaced.
 */
#include "Exceptions.h"

#include <string>

AnsiString Format(const char* pattern, std::initializer_list<AnsiString> args) {
    std::string out;
    auto next = args.begin();
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // With no argument left, "%s" writes nothing.
            if (next != args.end()) out += (next++)->view();
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return AnsiString(std::move(out));
}
