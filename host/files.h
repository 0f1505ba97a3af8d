// Settings, paths and the temporary folder.
#pragma once

// The two parts of a path, as pointers into it. The folder keeps its last separator, and may be empty.
struct PathParts {
    const char* folder;
    int folderLength;
    const char* name;
    int nameLength;
};

enum PathForm : int {
    PATH_FOLDER = 4, // a folder as the system's dialogs take it
};

extern "C" {

// Points `value` at the setting `path` ("/Defaults/FileLock"), or at `fallback` when there is none. The text
// is valid until the setting changes. Answers 0 when the setting exists.
int hostGetSetting(const char* path, const char* fallback, const char*& value);
// Nonzero when the host has the capability `kind` in at least the version given.
int hostQueryCapability(int kind, int subkind, int majorVersion, int minorVersion, int flags);

// The path of the file `name` in the temporary folder. The text stays the host's, and stays valid.
const char* hostGetTempFilePath(const char* name);
// Answers 0 when the file was removed.
int hostDeleteFile(const char* path);
// Gives a file its four-character creator and type on systems that keep them. Windows keeps neither.
void hostSetFileTypeCreator(const char* path, int pathLength, const char* creator, int creatorLength,
                            const char* type, int typeLength);

void hostSplitPath(const char* path, int pathLength, PathParts& parts);
// The path in a PathForm, as a zero-terminated host block that the caller frees; null without memory.
char* hostMakePathString(int form, const char* path, int pathLength);
}
