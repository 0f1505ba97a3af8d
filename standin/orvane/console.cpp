// Alerts, logs, translation, progress and the user break. Nothing here ever waits for the user.
#include "standin/orvane/console.h"

#include "host/alerts.h"
#include "host/progress.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace standin {
namespace {

// A long run or a fuzzer must not fill the memory with its reports.
constexpr std::size_t kMaxKeptReports = 10'000;
// In bytes, tested before each append, so the log can pass it by the length of one text.
constexpr std::size_t kMaxDebugLogSize = 4 << 20;

struct Console {
    Reports reports;
    // The transparent comparison lets a look-up take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> translations{
        {"DimTolStyle", "None;Plus/Minus;Deviations;Stacked Limits;Limits;Boxed;Underlined;Dual Units"},
        {"DimAngPrec", "No Decimals;.1;.01;.001;.0001;.00001"},
    };
    bool progressBarDrawn = false;
};

struct Operations {
    int depth = 0;
    // Negative for no break, 0 for a break at every poll, and above 0 the polls still to pass
    // before it.
    int pollsUntilBreak = -1;
    std::vector<std::pair<CleanupProc, void*>> cleanups;
};

Console console;
Operations operations;
Echo echo;

// The limit ends only the keeping: an echoed report is still printed after it. The kept text holds
// its final newlines, which only the echo drops.
void report(std::vector<std::string>& kept, std::string_view text, const char* label = "") {
    if (kept.size() < kMaxKeptReports) kept.emplace_back(text);
    if (!echo.alerts) return;
    // The bar stands on the same stderr line without a newline, so the text would run into it.
    hideProgress();
    while (text.ends_with('\n')) text.remove_suffix(1);
    std::fprintf(stderr, "%s%.*s\n", label, static_cast<int>(text.size()), text.data());
}

std::string_view withoutAlertClass(std::string_view text) {
    // "TT" has to come before "T", or "TTabc" would lose one letter only and show as "Tabc".
    for (const std::string_view alertClass : {"TT", "T", "W", "w"})
        if (text.starts_with(alertClass)) return text.substr(alertClass.size());
    return text;
}

// From 2, two polls answer 0 and bring the count to 0, and the third answers 1. The count then
// stays at 0, so later polls answer 1 too, until finishLongOperations or a new request changes it.
int pollBreak() {
    if (operations.pollsUntilBreak <= 0) return operations.pollsUntilBreak == 0;
    --operations.pollsUntilBreak;
    return 0;
}

} // namespace

Reports& reports() { return console.reports; }

void setEcho(const Echo& wanted) { echo = wanted; }

void showAlert(std::string_view text) { report(console.reports.alerts, text); }

void showProgress(int percent) {
    std::vector<int>& shown = console.reports.progress;
    percent = std::clamp(percent, 0, 100);
    // Steps too small to change the whole percent are neither kept nor drawn again.
    if (!shown.empty() && shown.back() == percent) return;
    if (shown.size() < kMaxKeptReports) shown.push_back(percent);
    if (!echo.progressBar) return;
    // One mark stands for two percent: 37 draws 18 marks in the 50 columns.
    std::fprintf(stderr, "\r[%-50s] %3d%%", std::string(static_cast<std::size_t>(percent / 2), '#').c_str(),
                 percent);
    console.progressBarDrawn = true;
}

void hideProgress() {
    // The 57 blanks cover the bar exactly: 52 columns with its brackets, a space, three digits and
    // the percent sign.
    if (std::exchange(console.progressBarDrawn, false)) std::fprintf(stderr, "\r%57s\r", "");
}

void requestUserBreakAfter(int polls) { operations.pollsUntilBreak = polls; }

void addTranslation(std::string_view text, std::string_view translation) {
    // A text that already has a translation keeps it, as emplace does not replace.
    console.translations.emplace(text, translation);
}

void resetConsole() {
    // The built-in translations come back, the echo settings stay, and cleanups still waiting are
    // dropped without being run.
    console = {};
    operations = {};
}

void finishLongOperations() {
    // The list is emptied before the first call, so a cleanup may add another without disturbing
    // the loop; that one waits for the next finish.
    for (const auto& [procedure, context] : std::exchange(operations.cleanups, {})) procedure(context);
    operations.pollsUntilBreak = -1;
    hideProgress();
}

int openLongOperationCount() { return operations.depth; }

} // namespace standin

using namespace standin;

void hostPostAlert(int, const char* text, const char* argument) {
    std::string shown(withoutAlertClass(text));
    // Only the first "^0" is filled in, with nothing for a null argument.
    if (const std::size_t at = shown.find("^0"); at != std::string::npos)
        shown.replace(at, 2, argument ? argument : "");
    showAlert(shown);
}

void hostPrintMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    report(console.reports.messages, formatTextV(format, arguments));
    va_end(arguments);
}

void hostReportInternalError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The label goes to the echo alone; the kept report is without it.
    report(console.reports.internalErrors, formatTextV(format, arguments), "Internal error: ");
    va_end(arguments);
}

void hostDebugPrint(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formatTextV(format, arguments);
    va_end(arguments);

    std::string& log = console.reports.debugLog;
    // Drops the older half, so the latest output survives.
    if (log.size() > kMaxDebugLogSize) log.erase(0, log.size() / 2);
    log += text;
    if (echo.debugLog) std::fputs(text.c_str(), stderr);
}

void hostBeep() { ++console.reports.beeps; }

const char* hostGetAssertFormat() { return "Assertion failed: %s, in %s, line %d"; }

// The text needs no terminator, as its length bounds it. Without a translation the answer is null
// and the length is left unset, where hostTranslateText gives back the text itself.
const char* hostFindTranslation(const char* text, int length, int* translationLength) {
    const auto found = console.translations.find(std::string_view(text, static_cast<std::size_t>(length)));
    if (found == console.translations.end()) return nullptr;
    if (translationLength) *translationLength = static_cast<int>(found->second.size());
    return found->second.c_str();
}

const char* hostTranslateText(const char* text) {
    const auto found = console.translations.find(std::string_view(text));
    return found == console.translations.end() ? text : found->second.c_str();
}

void hostBeginLongOperation() { ++operations.depth; }
void hostEndLongOperation() { --operations.depth; }

// These three share one countdown, so a poll through any of them uses up one of its polls.
int hostPollUserBreak(int) { return pollBreak(); }
int hostCheckUserAbort() { return pollBreak(); }
int hostPollProgressCancel() { return pollBreak(); }

void hostSetProgressStep(Progress* progress, double percentPerStep) { progress->step = percentPerStep; }

void hostStartProgress(Progress* progress, int show) {
    progress->percent = 0;
    progress->shown = show;
    hostStepProgress(progress, 0);
}

void hostStepProgress(Progress* progress, int steps) {
    progress->percent = std::min(100.0, progress->percent + steps * progress->step);
    // Rounds to the nearest percent: 33.5 shows as 34.
    if (progress->shown) showProgress(static_cast<int>(progress->percent + 0.5));
}

void hostEndProgress(Progress* progress) {
    // Clearing the flag makes a second end harmless to a bar drawn since, and a progress started
    // hidden clears nothing.
    if (std::exchange(progress->shown, 0)) hideProgress();
}

void hostAddCleanupCallback(CleanupProc procedure, void* context) {
    operations.cleanups.emplace_back(procedure, context);
}
