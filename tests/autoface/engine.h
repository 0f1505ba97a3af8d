// A run of the engine proper, without the host.
#pragma once

#include "autoface/pipeline.h"
#include "tests/autoface/faces.h"

namespace wires {

// Only one may live at a time, as its end frees the whole work memory.
struct EngineRun : Pinned {
    explicit EngineRun(const Wireframe& all) : status(autoface::runPipeline(model, recordsOf(all), built)) {}
    ~EngineRun() { wfFreAll(); }

    std::vector<FaceResult*> results() const {
        std::vector<FaceResult*> all;
        for (const GcFaceGroup* group : built.groups)
            all.insert(all.end(), group->faces, group->faces + group->count);
        all.insert(all.end(), built.singles.begin(), built.singles.end());
        return all;
    }

    std::vector<Face> faces() const {
        std::vector<Face> all;
        for (const FaceResult* result : results()) all.push_back(faceOf(*result));
        return all;
    }

    autoface::Model model{{}};
    autoface::BuiltFaces built;
    int status;
};

} // namespace wires
