// Writing the import's log: a remark on each entity that was not read or was read in part, and the count
// read at the end.
#include "iges/error_log.h"

#include "host/files.h"
#include "host/skelda.h"
#include "iges/converters.h"

#include <cstring>
#include <fcntl.h>

namespace iges {
namespace {

// A surface that was not read, or not as the file has it.
struct SurfaceRemark {
    EntityType type;
    int result;
    // Decides only whether the entity is subtracted from the number read in finish(). A row with
    // false is still written to the log, but its entity counts as read.
    bool isError;
    std::string_view text;
};

// A row applies only when both type and result match. A listed result that comes with another
// entity type gets the general text in add() and counts as an error.
constexpr SurfaceRemark kSurfaceRemarks[] = {
    {ENTITY_BSPLINE_SURFACE, RESULT_DEGREE_TOO_HIGH, true, "degree is over 3. skip reading this entity\n\n"},
    {ENTITY_TRIMMED_SURFACE, SKELDA_OUTER_OPEN, false,
     "use untrimmed surface boundary instead of indicated outer loop.\n\n"},
    {ENTITY_TRIMMED_SURFACE, SKELDA_LOOPS_DROPPED, false,
     "can't make some uvcurve loops, remain only correct uvcurve loops.\n\n"},
    {ENTITY_TRIMMED_SURFACE, SKELDA_OUTER_OUTSIDE, false,
     "can't make some uvcurve loops and indicated outer loop,\n"
     "     use untrimmed surface boundary instead of indicated outer loop\n"
     "     and remain only correct uvcurve loops.\n\n"},
    {ENTITY_TRIMMED_SURFACE, RESULT_BASE_NOT_BSPLINE, true,
     "Untrimmed surface isn't R-Bspline Surface.\n"
     "     skip reading this entity.\n\n"},
    {ENTITY_TRIMMED_SURFACE, SKELDA_NO_TRIMMING, false, "translate to Untrimmed Surface.\n\n"},
};

// O_TRUNC empties the log of an earlier import. If open fails, the File holds null, which write()
// and finish() test before they use it.
File createLog() {
    constexpr int kOwnerOnly = 0600;
    const char* const path = hostGetTempFilePath("igesin.log");
    hostSetFileTypeCreator(path, static_cast<int>(std::strlen(path)), "OZTQ", 4, "TEXT", 4);
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC, kOwnerOnly);
    return File(descriptor < 0 ? nullptr : fdopen(descriptor, "w"));
}

} // namespace

ErrorLog::ErrorLog(const char* importedPath) : file(createLog()) {
    write("===== IGES file reading error log =====\n");
    write("filename : " + std::string(importedPath) + "\n\n");
}

// Entities are counted before the result is looked at, so successes enter the total too. One
// entity done, one trimmed surface with SKELDA_NO_TRIMMING and one of unknown type give entities 3
// and errors 1, and finish() prints "2 / 3".
void ErrorLog::add(int entityType, int result) {
    ++entities;
    if (result == RESULT_DONE) return;
    for (const SurfaceRemark& remark : kSurfaceRemarks) {
        if (remark.type != entityType || remark.result != result) continue;
        write(entityType == ENTITY_TRIMMED_SURFACE
                  ? "Infomation of reading Trimmed Surface : \n     "
                  : "Infomation of reading Rational B-Spline Surface : \n     ");
        write(remark.text);
        // The bool adds 0 or 1.
        errors += remark.isError;
        return;
    }
    const std::string type = std::to_string(entityType);
    if (result == RESULT_UNKNOWN_TYPE)
        write("Unknown entity type : " + type + "\n           this entity isn't suported yet\n\n");
    else
        write("reading error entity type : " + type +
              "\n           some error occured during reading this entity.\n\n");
    ++errors;
}

void ErrorLog::finish() {
    if (file) std::fprintf(file.get(), "\n  < %d / %d entities read >\n\n", entities - errors, entities);
    write("===== end =====\n");
    // Closes the file and leaves null behind, so a later write() does nothing.
    file.reset();
}

// The length goes to fwrite because a string_view need not end in a null character.
void ErrorLog::write(std::string_view text) {
    if (file) std::fwrite(text.data(), 1, text.size(), file.get());
}

} // namespace iges
