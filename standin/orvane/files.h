// The stand-in's settings, and what the user chose in file dialogs.
#pragma once

#include "host/files.h"
#include "standin/orvane/api.h"
#include "standin/orvane/streams.h"

#include <functional>
#include <string>

namespace standin {

STANDIN_API void setSetting(const std::string& path, const std::string& value);

struct FileChoices {
    std::string documentPath = "Untitled"; // where the drawing was last loaded from or saved to
    bool openReadOnly = false;
    std::string chosenType; // as script text
    bool exportSelection = false;
};

STANDIN_API FileChoices& fileChoices();

// "cannot write PATH: " and the system's reason, after a failed call that set errno.
std::string systemError(const char* action, const std::string& path);

// Has `write` make the file at the path that it is given. A plain file, or the one that a link names, is
// replaced only once `write` has made a whole new one beside it, so a failure leaves it as it was and leaves
// nothing behind; a device is written through.
Failure replaceFile(const std::string& path, const std::function<Failure(const std::string& target)>& write);

// Forgets both.
void resetFiles();

} // namespace standin
