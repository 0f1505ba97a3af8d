// Wireframes of closed solids whose measures are known in closed form.
#pragma once

#include "tests/autoface/wires.h"

#include <functional>

namespace wires {

struct Solid {
    const char* name;
    Wireframe wires;
    size_t faceCount;
    double volume;
    double area = 0;                                  // 0: not checked
    std::function<double(const Vec3&)> residual = {}; // is 0 on every curved face
    unsigned orders = 12;                             // of its curves, that the shell tests try

    friend std::ostream& operator<<(std::ostream& out, const Solid& solid) { return out << solid.name; }
};

std::vector<Solid> solids();

} // namespace wires
