// What the classes of the interface have in common.
#pragma once

#include "standin/fennick/meshing/mesh.h"

#include <exception>

namespace fennick {

// Runs an operation that answers a status. Lack of memory, or any other exception, is a failure.
template <class Operation>
FkStatus guarded(const Operation& operation) noexcept {
    try {
        return operation();
    } catch (const std::exception& error) {
        fkos_ErrorMessage(FK_FAILURE, error.what());
        return FK_FAILURE;
    }
}

// None for a factor that is zero or not finite.
std::optional<Motion> motionOf(const FkAxis2Placement& placement, const FkVector3d* scale);

inline Bounds boxOf(const FkExtent2d& domain) {
    return {{domain.u.min, domain.v.min, 0}, {domain.u.max, domain.v.max, 0}};
}

std::optional<Vec3> colorOf(const FkAObject* object);

// Tells the thermometer procedure. False if that cancels.
bool reportProgress(int percent);

} // namespace fennick
