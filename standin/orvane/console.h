// Where alerts, messages and the debug log go, and how the user's side of a long operation is played.
#pragma once

#include "standin/orvane/api.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// All that was reported since the last reset.
struct Reports {
    std::vector<std::string> alerts; // as shown: without the class, with the argument filled in
    int messageBoxes = 0;            // of modules; each is also an alert
    std::vector<std::string> messages;
    std::vector<std::string> internalErrors;
    std::string debugLog;      // its most recent part
    std::vector<int> progress; // each new percentage
    int beeps = 0;
};

STANDIN_API Reports& reports();

// What is also written to standard error. Nothing is, until the program asks.
struct Echo {
    bool alerts = false; // with messages and internal errors
    bool debugLog = false;
    bool progressBar = false;
};

STANDIN_API void setEcho(const Echo& echo);

// Shows a text as it stands: an alert of a script, or a module's message box.
STANDIN_API void showAlert(std::string_view text);

// Moves the progress bar, or takes it away.
STANDIN_API void showProgress(int percent);
STANDIN_API void hideProgress();

// The user asks to stop once that many more polls have been answered with no. Negative: never.
STANDIN_API void requestUserBreakAfter(int polls);

STANDIN_API void addTranslation(std::string_view text, std::string_view translation);

// printf into a string of any length.
STANDIN_API std::string formatText(const char* format, ...);
STANDIN_API std::string formatTextV(const char* format, va_list arguments);

void resetConsole();
void finishLongOperations(); // runs the clean-up callbacks and forgets the user break
int openLongOperationCount();

} // namespace standin
