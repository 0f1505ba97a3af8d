// The order of the stages.
#include "autoface/pipeline.h"

#include "autoface/core/failure.h"
#include "autoface/loops/find_faces.h"
#include "autoface/nesting/nesting.h"
#include "autoface/network/edge_preparation.h"
#include "autoface/network/network.h"

namespace autoface {
namespace {

// Runs the stages one after another on one shared model inside a single statusOf, each under a
// site number that marks where a failure arose.
constexpr Site kNetworkStage{1};
constexpr Site kPreparationStage{2};
constexpr Site kLoopStage{4};
constexpr Site kNestingStage{5};
constexpr Site kOutputStage{6};
constexpr Site kValenceStage{8};

// Appends, so entry i belongs to vertex i only if valenceCopy starts empty.
void copyValences(Model& model) {
    for (const VertexEdgeList& edges : model.vertexEdges)
        model.valenceCopy.push_back(static_cast<int>(edges.size()));
}

} // namespace

int runPipeline(Model& model, std::span<GcRecord* const> curves, BuiltFaces& built) {
    const int code = statusOf([&] {
        atSite(kNetworkStage, [&] { buildNetwork(model, curves); });
        atSite(kPreparationStage, [&] { prepareEdges(model); });
        atSite(kValenceStage, [&] { copyValences(model); });
        atSite(kLoopStage, [&] { findFaces(model); });
        atSite(kNestingStage, [&] { nestCoplanarFaces(model); });
        freeNetwork(model);
        built = atSite(kOutputStage, [&] { return outputFaces(model); });
    });
    const auto reported = static_cast<int16_t>(code);
    // A failure must not turn into 0 when cut to 16 bits: 65536 has its low 16 bits clear and is
    // reported as 1.
    return code != 0 && reported == 0 ? 1 : reported;
}

} // namespace autoface
