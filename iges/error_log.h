// The file "igesin.log": what was not read, and a count of what was. It stays in the temporary folder.
#pragma once

#include "common/files.h"

namespace iges {

// A log that cannot be opened takes every call and writes nothing.
class ErrorLog {
public:
    explicit ErrorLog(const char* importedPath);

    // Counts an entity, with the result of its dispatch.
    void add(int entityType, int result);
    // Writes the summary and closes the file.
    void finish();

private:
    void write(std::string_view text);

    File file;
    int entities = 0;
    int errors = 0;
};

} // namespace iges
