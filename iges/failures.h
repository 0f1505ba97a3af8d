// What ends the reading of an entity or of the whole file early.
#pragma once

#include "host/alerts.h"
#include "host/progress.h"

namespace iges {

// The entity is damaged. It is logged, and the import goes on with the next one.
struct ReadingError {};

// The user has asked to stop. All that was made is discarded.
struct UserBreak {};

inline void require(bool sound) {
    if (!sound) throw ReadingError();
}

inline void pollUserBreak() {
    if (hostPollUserBreak(1) != 0) throw UserBreak();
}

// The text begins with its class letter.
inline void alert(const char* text) { hostPostAlert(0, text, nullptr); }

} // namespace iges
