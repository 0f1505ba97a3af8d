// System calls on Windows.
#include "standin/orvane/system.h"

#include "standin/orvane/desktop.h"

#include <windows.h>

namespace standin {

std::string programFolder() {
    char program[MAX_PATH];
    const std::string path(program, GetModuleFileNameA(nullptr, program, MAX_PATH));
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string modulePath(const std::string& name) { return programFolder() + name + ".dll"; }

LoadedLibrary loadLibrary(const std::string& path) {
    const HMODULE library = LoadLibraryA(path.c_str());
    attendModule(library);
    if (library) return {{}, reinterpret_cast<void (*)()>(GetProcAddress(library, MAKEINTRESOURCEA(1)))};
    const DWORD error = GetLastError();
    if (error == ERROR_MOD_NOT_FOUND) return {"a module that it imports is missing"};
    if (error == ERROR_BAD_EXE_FORMAT) return {"it is not a DLL for this program"};
    return {"system error " + std::to_string(error)};
}

ExportedFunction findExport(const std::string& module, const char*, int ordinal) {
    const HMODULE library = GetModuleHandleA((module + ".dll").c_str());
    return library ? reinterpret_cast<ExportedFunction>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)))
                   : nullptr;
}

int processNumber() { return static_cast<int>(GetCurrentProcessId()); }

std::optional<std::string> makePrivateFolder() {
    constexpr int kAttempts = 1000; // folders of processes that crashed may have the same number
    char folder[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) return std::nullopt;
    const std::string stem = folder + ("orvane-" + std::to_string(GetCurrentProcessId()) + '-');
    for (int attempt = 0; attempt < kAttempts; ++attempt)
        if (std::string path = stem + std::to_string(attempt); CreateDirectoryA(path.c_str(), nullptr))
            return path;
    return std::nullopt;
}

void removeFolder(const std::string& path) {
    WIN32_FIND_DATAA entry;
    if (const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
        search != INVALID_HANDLE_VALUE) {
        do DeleteFileA((path + '\\' + entry.cFileName).c_str());
        while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

} // namespace standin
