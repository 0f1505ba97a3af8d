// The origin, width and height of a picture, as scripts and the property list see them.
#pragma once

#include "pictures/pavro.h"

#include <optional>

namespace pictures {

void registerFrameAttributes();

// An OperatorStatus; none for a key that is not the frame's.
std::optional<int> setFrameAttribute(PictureFrame& frame, const ScriptValue& key, const ScriptValue& value);
void addFrameProperties(const PictureFrame& frame);

} // namespace pictures
