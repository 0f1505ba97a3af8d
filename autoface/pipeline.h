// The engine proper, from curve records to surface records. It needs nothing of the host.
#pragma once

#include "autoface/surfaces/output.h"

namespace autoface {

// Runs the stages on a new model. Answers 0, or the low 16 bits of inner code * 10 + stage number.
int runPipeline(Model& model, std::span<GcRecord* const> curves, BuiltFaces& built);

} // namespace autoface
