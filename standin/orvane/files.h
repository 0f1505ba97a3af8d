// The stand-in's settings, and what the user chose in file dialogs.
#pragma once

#include "host/files.h"
#include "standin/orvane/api.h"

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

// Forgets both.
void resetFiles();

} // namespace standin
