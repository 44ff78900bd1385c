#include "framework/XDisplay.h"

#include <cstring>

namespace {
// Empty while no display is named.
QByteArray& NamedInArguments() {
    static QByteArray named;
    return named;
}
}  // namespace

namespace XDisplay {
void ReadArguments(int argc, const char* const* argv) {
    NamedInArguments().clear();
    for (int i = 1; i + 1 < argc; ++i) {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--", 2) == 0) ++argument;
        if (std::strcmp(argument, "-display") == 0) NamedInArguments() = argv[++i];
    }
}

QByteArray Name() { return NamedInArguments().isEmpty() ? qgetenv("DISPLAY") : NamedInArguments(); }
}  // namespace XDisplay
