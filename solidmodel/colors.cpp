// Colours on their way from the host's palette to the kernel's objects and graphics.
#include "solidmodel/colors.h"

#include "common/guards.h"
#include "common/vec3.h"
#include "host/document.h"

namespace solidmodel {
namespace {

// Turns the host's 16-bit colour channels into fractions, keeps them on kernel objects as a vector
// attribute, and reads them back for drawing. An object without the attribute has no colour, which
// is told apart from black by an empty optional.
constexpr double kFullIntensity = 65535;
constexpr Color kGrey{0.7, 0.7, 0.7};
constexpr double kDarkestShadedColor = 0.01;

FkVector3dAttribute* colorAttributeOf(const FkAObject& object) {
    return static_cast<FkVector3dAttribute*>(object.FindAttribute(FK_COLOR_ATTRIBUTE));
}

FkAttribute* newColorAttribute(const Color& color) {
    return new (currentContext()) FkVector3dAttribute(FK_COLOR_ATTRIBUTE, color, FkAttribute::kShared);
}

} // namespace

Color colorOf(const ObjectHeader& object) {
    std::uint16_t red = 0, green = 0, blue = 0;
    hostGetColorRGB(object.color, &red, &green, &blue);
    // A channel of 65535 becomes 1, and one of 13107 becomes 0.2.
    return {red / kFullIntensity, green / kFullIntensity, blue / kFullIntensity};
}

std::optional<Color> colorOf(const FkAObject& object) {
    const FkVector3dAttribute* attribute = colorAttributeOf(object);
    return attribute ? std::optional(attribute->GetValue()) : std::nullopt;
}

void setColor(FkAObject& object, const Color& color) {
    if (FkVector3dAttribute* attribute = colorAttributeOf(object))
        attribute->SetValue(color);
    else
        object.AddAttribute(newColorAttribute(color));
}

void shareColor(std::span<FkFace* const> faces, const Color& color) {
    // Without faces nothing would take the new attribute, so none is made.
    if (faces.empty()) return;
    FkAttribute* shared = newColorAttribute(color);
    for (FkFace* face : faces) face->AddAttribute(shared);
}

void outputColor(const std::optional<Color>& color) {
    if (color) fkgfx_OutputColor(color->x, color->y, color->z);
}

Color visibleColor(const Color& color, bool filled) {
    // The length of the whole vector counts: 0.005 in all three channels has length 0.0087 and
    // turns grey, while 0.02 in red alone stays as it is.
    return filled && length(color) < kDarkestShadedColor ? kGrey : color;
}

} // namespace solidmodel

int qwSetColorFromGObject(const ObjectHeader* object, FkAObject* kernelObject) {
    using namespace solidmodel;
    // Both pointers are dereferenced below, so a null one is answered here.
    if (!object || !kernelObject) return kNotDone;
    return guarded(kNotDone, [&] {
        setColor(*kernelObject, colorOf(*object));
        return kDone;
    });
}
