// The plug-in in the stand-in host.
#pragma once

#include "host/skelda.h"
#include "host/volume.h"
#include "tests/autoface/faces.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

namespace wires {

// As an inline variable this is one object however many test files include the header, so they
// share a single set-up.
inline const ModuleSetUp setUp([] {
    splineInit();
    skeldaInit();
    volumeInit();
    autofaceInit();
});

// What makeVolumeFace makes of a list.
struct Conversion {
    // Both count and error start at -1: a call that sets neither leaves no groups and an error
    // other than 0. The arrays go into HostBlocks and their lists into Held, so surfaces[i] and
    // curves[i] stay a pair from one group.
    explicit Conversion(ObjectList* list) {
        ObjectList **surfaceGroups = nullptr, **curveGroups = nullptr;
        int count = -1;
        makeVolumeFace(list, &count, &surfaceGroups, &curveGroups, &error);
        const HostBlock<ObjectList*[]> first(surfaceGroups), second(curveGroups);
        for (int i = 0; i < count; ++i) {
            surfaces.emplace_back(surfaceGroups[i]);
            curves.emplace_back(curveGroups[i]);
        }
    }

    int error = -1;
    std::vector<Held<ObjectList>> surfaces, curves;
};

// The faces come in the order of the list.
inline std::vector<Face> facesIn(const ObjectList* surfaces) {
    std::vector<Face> faces;
    for (ObjectHeader* surface : membersOf(surfaces)) faces.push_back(faceOf(surface));
    return faces;
}

class Autoface : public HostTest {
protected:
    static void draw(const Wireframe& all) {
        for (const Wire& wire : all) hostAddObjectToDrawing(objectOf(wire), 0);
    }

    // Counts through the host's own class test, by class name.
    static int countInDrawing(const char* className) {
        return static_cast<int>(std::ranges::count_if(standin::drawingObjects(), [&](ObjectHeader* object) {
            return hostIsObjectOfClass(object, className);
        }));
    }
};

} // namespace wires
