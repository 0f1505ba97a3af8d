// The result of a CM_STREAM handler.
#pragma once

#include "host/streams.h"

// Sums the results of stream calls. A failure is kept, where a plain sum could hide it.
class StreamTotal {
public:
    StreamTotal& operator+=(int result) {
        bytes = bytes < 0 || result < 0 ? -1 : bytes + result;
        return *this;
    }

    bool failed() const { return bytes < 0; }
    int result() const { return bytes; }

private:
    int bytes = 0;
};
