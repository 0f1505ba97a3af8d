// The attributes of a text that scripts get and set, and its property list.
#pragma once

#include "host/attributes.h"
#include "text/text.h"

namespace texts {

enum TextAttrId : int {
    ATTR_ORIGIN = 1,
    ATTR_ORIGIN_X = 2,
    ATTR_ORIGIN_Y = 3,
    ATTR_ORIGIN_Z = 4,
    ATTR_WIDTH = 5,
    ATTR_HEIGHT = 6,
    ATTR_TOP_MARGIN = 7,
    ATTR_BOTTOM_MARGIN = 8,
    ATTR_LEFT_MARGIN = 9,
    ATTR_RIGHT_MARGIN = 10,
    ATTR_STRING = 11,
};

void registerTextAttributes();

// The TextAttrId of a key, with the value converted; 0 for another key or a value of the wrong type.
int lookUpForSet(const ScriptValue& key, const ScriptValue& value, AttrValue& converted);

int getTextAttr(TextObject& text, const ScriptValue& key, ScriptValue& result);
int setTextAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value);
int fillProperties(TextObject& text);

} // namespace texts
