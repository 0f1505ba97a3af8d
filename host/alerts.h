// What modules tell the user and the developer, and the translation of texts for the user.
#pragma once

extern "C" {

// Shows an alert. The text begins with a class that is not shown ("w" or "W" a warning, "T" or "TT" an
// error), and
// "^0" in it stands for `argument`, which may be null.
void hostPostAlert(int resourceId, const char* text, const char* argument);
// printf to the message line.
void hostPrintMessage(const char* format, ...);
void hostBeep();

// printf to the debug log.
void hostDebugPrint(const char* format, ...);
// printf of a fault in a module. The host goes on.
void hostReportInternalError(const char* format, ...);
// The format for reporting a failed assertion; it takes the expression, the source name and the line.
const char* hostGetAssertFormat();

// The text in the user's language, or the text itself. A translation stays valid.
const char* hostTranslateText(const char* text);
// The translation of a counted text and its length; null when the table has none.
const char* hostFindTranslation(const char* text, int length, int* translationLength);
}
