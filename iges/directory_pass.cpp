// Opening a file, converting each directory entry that stands alone while a progress dialog counts them,
// and naming the levels at the end.
#include "iges/directory_pass.h"

#include "host/script.h"
#include "iges/converters.h"
#include "iges/error_log.h"

namespace iges {
namespace {

// Runs an import from the scan to the level names. The walk takes one directory entry at a time,
// converts it if it stands alone, and hands the result to the log, while the dialog lives exactly
// as long as the walk. Level names are gathered on the way and applied only after the last entry.
// A user break leaves as an exception, which skips the log's finish and the level names.
class ProgressDialog : Pinned {
public:
    explicit ProgressDialog(int records) : records(records) { hostExecFormattedScript("aIgesThermDialog"); }
    ~ProgressDialog() { hostExecFormattedScript("aUnpostTherm"); }

    void passEntry() {
        // Of 1000 records the step is 50, so the first update comes at 52 and shows 5 percent, the
        // next at 102.
        if (passed > threshold) {
            show(static_cast<int>(std::int64_t{passed} * 100 / records));
            threshold += step;
        }
        // An entry takes up two records, and the total is counted in records.
        passed += 2;
    }

    static void show(int percent) { hostExecFormattedScript("%d aThermUpdate", percent); }

private:
    static constexpr int kUpdates = 20;

    const int records;
    // Members are initialised in the order of declaration, so records must stay above step, and
    // step above threshold.
    const int step = records / kUpdates;
    int threshold = step;
    int passed = 0;
};

// Matrices and dependent entities are read through those that point to them.
bool standsAlone(const IgesDirectoryEntry& entry) {
    return !entry.isBlanked() && !entry.isPhysicallyDependent() && entry.type != ENTITY_MATRIX;
}

void convertDirectory(Import& import, ErrorLog& log) {
    ProgressDialog progress(import.file.directoryRecordCount());
    for (;;) {
        pollUserBreak();
        const std::optional<IgesDirectoryEntry> entry = import.file.nextEntry();
        if (!entry) break;
        progress.passEntry();
        // Comes before the test below, so a blanked or dependent property still names its level.
        if (entry->is(ENTITY_PROPERTY, PROPERTY_LEVEL_NAME)) import.levels.igesNoteLevelName(entry->pointer);
        if (standsAlone(*entry)) log.add(entry->type, igesDispatchEntity(import, *entry));
    }
    log.finish();
    // The updates stop short of the end, at 95 percent for 1000 records.
    progress.show(100);
}

} // namespace

bool igesImportFile(const char* path, bool geometryOnly) {
    try {
        IgesFile file;
        if (!file.igesReadFile(path)) {
            alert("wError in Opening/Reading IGES File");
            return false;
        }
        ErrorLog log(path);
        Import import(file, geometryOnly);
        convertDirectory(import, log);
        import.levels.igesApplyLevelNames();
        // Entities that failed do not fail the import; their results have gone to the log.
        return true;
    } catch (const UserBreak&) {
        // The dialog has already been taken down by the unwinding.
        alert("wUser Aborted");
        return false;
    }
}

} // namespace iges
