// The failure notes of the boundary-curve builder.
#include "nurbs/boundary_errors.h"

namespace nurbs {

int gqErrorLine = 0;

void gqErrorHook(const char*, Site, int) {}

int failAt(Site site, int errorClass) {
    gqErrorLine = static_cast<int>(site);
    gqErrorHook(kBuilderName, site, errorClass);
    return errorClass;
}

} // namespace nurbs
