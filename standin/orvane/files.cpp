// Settings, paths and the temporary folder.
#include "standin/orvane/files.h"

#include "common/guards.h"
#include "host/memory.h"
#include "standin/orvane/script/words.h"
#include "standin/orvane/system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace standin {
namespace {

// The common file dialogs with templates and hooks: the one capability that modules ask for.
constexpr int kCapabilityFileDialogs = 4;
constexpr int kFileDialogsVersion = 5;

constexpr std::string_view kSeparators = "/\\:";

std::map<std::string, std::string> settings;

// Modules use fixed file names, so each process has a folder of its own, which goes when the process ends.
// The environment variable ORVANE_TEMP names one that is kept instead.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* const kept = std::getenv("ORVANE_TEMP");
        if (!kept) own = makePrivateFolder();
        folder = kept ? kept : own.value_or(".");
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        if (own) removeFolder(*own);
    }

    const std::string& pathOf(const char* name) { return *paths.insert(folder + '/' + name).first; }

private:
    std::optional<std::string> own;
    std::string folder;
    std::set<std::string> paths;
};

const WordSet kSettingWords([] {
    defineWord("aSetSetting", setSetting);
    defineWord("aTempFile", [](const std::string& name) { return hostGetTempFilePath(name.c_str()); });
});

} // namespace

void setSetting(const std::string& path, const std::string& value) { settings[path] = value; }

FileChoices& fileChoices() {
    static FileChoices choices;
    return choices;
}

std::string systemError(const char* action, const std::string& path) {
    return std::string("cannot ") + action + " " + path + ": " + std::strerror(errno);
}

Failure replaceFile(const std::string& path, const std::function<Failure(const std::string& target)>& write) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A link stays a link: the file that it names is replaced. A link that names nothing yet is written
    // through, and makes that file.
    std::string file = path;
    if (fs::is_symlink(path, error)) {
        const fs::path named = fs::canonical(path, error);
        if (error) return write(path);
        file = named.string();
    }
    const auto status = fs::status(file, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) return write(path);

    const std::string draft = file + ".part";
    const ScopeExit removeDraft([&] { std::remove(draft.c_str()); });
    if (Failure failure = write(draft)) return failure;
    fs::rename(draft, file, error);
    return error ? "cannot write " + path + ": " + error.message() : Failure();
}

void resetFiles() {
    settings.clear();
    fileChoices() = {};
}

} // namespace standin

using namespace standin;

int hostGetSetting(const char* path, const char* fallback, const char*& value) {
    const auto setting = settings.find(path);
    value = setting == settings.end() ? fallback : setting->second.c_str();
    return setting == settings.end();
}

int hostQueryCapability(int kind, int /*subkind*/, int majorVersion, int /*minorVersion*/, int /*flags*/) {
    return kind == kCapabilityFileDialogs && majorVersion <= kFileDialogsVersion;
}

const char* hostGetTempFilePath(const char* name) {
    static TemporaryFolder folder;
    return folder.pathOf(name).c_str();
}

int hostDeleteFile(const char* path) { return std::remove(path); }

void hostSetFileTypeCreator(const char*, int, const char*, int, const char*, int) {}

void hostSplitPath(const char* path, int pathLength, PathParts& parts) {
    const std::string_view whole(path, static_cast<std::size_t>(pathLength));
    const auto folderLength = static_cast<int>(whole.find_last_of(kSeparators) + 1);
    parts = {path, folderLength, path + folderLength, pathLength - folderLength};
}

char* hostMakePathString(int form, const char* path, int pathLength) {
    std::string text(path, static_cast<std::size_t>(pathLength));
    if (form == PATH_FOLDER) std::ranges::replace(text, '/', '\\');
    return hostMakeTextCopy(text.data(), pathLength);
}
