// The three operators. They push their own results, and answer an OperatorStatus.
#pragma once

#include "host/script.h"

namespace filedialogs {

// `types` is an array of triples: description, patterns, and any value that stands for the type. These two
// push the path, the chosen type's value and true; or false.
int aGetFileDialog(const ScriptValue& types, const ScriptValue& title);
int aPutFileDialog(const ScriptValue& types, const ScriptValue& title);

// Asks for a name and one of the host's export types, and exports. Pushes whether that was done.
int aExportFileDialog(const ScriptValue& unused1, const ScriptValue& unused2);

} // namespace filedialogs
