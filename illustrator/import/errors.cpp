// Filling in an error message and raising it, and the warnings of objects left out.
#include "illustrator/import/errors.h"

#include "host/alerts.h"
#include "host/script.h"
#include "illustrator/shared/platform.h"

#include <set>

namespace kolvet {
namespace {

// What the user has been told during the current import.
struct Warnings {
    std::set<std::string, std::less<>> shown;
};

Warnings warnings;

} // namespace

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

bool isTaken(int status) {
    if (status != 0 && status != ERR_RANGE) throw std::bad_alloc();
    return status == 0;
}

void warnOnce(const char* alert) {
    if (warnings.shown.insert(alert).second) hostPostAlert(0, alert, nullptr);
}

void forgetWarnings() { warnings.shown.clear(); }

} // namespace kolvet
