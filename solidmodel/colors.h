// Colours, as red, green and blue from 0 to 1, and the attribute that carries them in the kernel.
#pragma once

#include "solidmodel/kernel.h"

#include <span>

namespace solidmodel {

using Color = FkVector3d;

constexpr Color kBlack{0, 0, 0};

Color colorOf(const ObjectHeader& object);
std::optional<Color> colorOf(const FkAObject& object);

// Changes the object's attribute, and so the colour of all that share it, or adds one.
void setColor(FkAObject& object, const Color& color);
// Gives the faces one new attribute to share.
void shareColor(std::span<FkFace* const> faces, const Color& color);

// The colour of what is drawn next. Without one it stays as it is.
void outputColor(const std::optional<Color>& color);
// Grey in place of black if `filled` is set, since a black surface shows no shading.
Color visibleColor(const Color& color, bool filled);

} // namespace solidmodel
