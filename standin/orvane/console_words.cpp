// The procedures that modules run to speak to the user: alerts, progress and the hooks of tools.
#include "host/alerts.h"
#include "standin/orvane/console.h"
#include "standin/orvane/script/words.h"

namespace standin {
namespace {

void postProgress(const std::string& title) {
    hostDebugPrint("[progress] %s\n", title.c_str());
    showProgress(0);
}

// A hook that a script may redefine. Until then its calls show in the debug log.
void defineHook(const char* name) {
    defineWord(name, [name](int event) { hostDebugPrint("[%s] %d\n", name, event); });
}

const WordSet kConsoleWords([] {
    defineWord("aAlert", [](const std::string& text) { showAlert(text); });
    defineWord("aTrace", [](const std::string& text) { hostDebugPrint("%s\n", text.c_str()); });
    defineWord("aAddTranslation", [](const std::string& text, const std::string& translation) {
        addTranslation(text, translation);
    });

    defineWord("aIgesThermDialog", [] { postProgress("Reading the IGES file"); });
    defineWord("aThermUpdate", showProgress);
    defineWord("aUnpostTherm", hideProgress);
    defineWord("aGenericProgressDlgPost", postProgress);
    defineWord("aGenericProgressDlgPost2",
               [](const std::string& title, bool /*canCancel*/) { postProgress(title); });
    defineWord("aGenericProgressUpdate", showProgress);
    defineWord("aGenericProgressDlgUnpost", hideProgress);
    defineValue("aIntersectNurbsString", "Intersecting surfaces");
    defineValue("aComputeHCRString", "Removing hidden curves");

    defineHook("aDoRealboxUpdate");
    defineHook("aMeztorTrackHook");
});

} // namespace
} // namespace standin
