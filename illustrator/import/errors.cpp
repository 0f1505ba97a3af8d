// Filling in an error message and raising it.
#include "illustrator/import/errors.h"

#include "illustrator/shared/platform.h"

namespace kolvet {

void raiseImportError(const char* messageTemplate, const char* first, const char* second, const char* third,
                      const char* fourth) {
    const char* const arguments[] = {first, second, third, fourth};
    std::string message;
    for (const char* c = messageTemplate; *c; ++c) {
        if (c[0] == '%' && c[1] >= '1' && c[1] <= '4') {
            if (const char* argument = arguments[*++c - '1']) message += argument;
        } else {
            if (c[0] == '%' && c[1] == '%') ++c;
            message += *c;
        }
    }
    illustrator::writeToDebugger((message + '\n').c_str());
    throw local_exception(std::move(message));
}

} // namespace kolvet
