// The attribute table that all dimension classes share, and the attributes that the base class answers.
#pragma once

#include "common/attributes.h"
#include "dimensions/meztor.h"

namespace dimensions {

enum AttributeId {
    TEXT = 1,
    TEXT_SIZE = 2,
    PAPER_TEXT_SIZE = 3,
    HOST_ARROW_HEIGHT = 4,
    HOST_ARROW_LENGTH = 5,
    DIMOFFSET = 6,
    DIMTYPE = 7,
    PT0 = 9,
    PT1 = 10,
    ENDPT = 11,
    DIMSTYLE = 13,
    PRECISION = 14,
    ARROWTYPE = 15,
    ROTTEXT = 16,
    TOLUPPER = 17,
    TOLLOWER = 18,
    DIMTEXT = 21,
    TEXTPT = 22,
    DIMVECT = 23,
    ARROWPT0 = 24,
    ARROWPT1 = 25,
    STEP = 26,
    STEP_TEXT = 27,
    WITLINE = 28,
    ARROW_HEIGHT = 29,
    ARROW_LENGTH = 30,
    DIMTEXTPOS = 31,
    DIMTEXTORI = 32,
    GAP = 33,
    EXTENSION = 34,
    TOLSIZE = 35,
    FTXOFFSET = 36,
    STXOFFSET = 37,
    OUTSIDEOFFSET = 38,
    AUTOOUTSIDE = 39,
    AUTOSTYLE = 40,
    HEAD_ROOM = 41,
    TEXTBASEOFFSET = 42,
    DIM_LEAD0 = 43,
    DIM_TRAIL0 = 44,
    TOL_LEAD0 = 45,
    TOL_TRAIL0 = 46,
    OUTSIDEVALUE = 47,
    FONT_NAME = 48,
    TOL_PRECISION = 49,
    DIMLAYER = 50,
    DOT_SIZE = 51,
    FONT_STYLE = 52,
    TOL_STEP = 53,
    TOL_STEP_TEXT = 54,
    ARROW_ANGLE = 55,
    ARROW_SIDE = 56,
    ARROW_EDIT = 57,
    PAPER_ARROW_SIZE = 58,
    WORKPLANE_X = 60,
    WORKPLANE_Y = 61,
    ARROW = 62,
    DIMTEXTANGLE = 63,
    DIMLINEANGLE = 64,
    DIMSUBLINEANGLE = 65,
    LDIMTYPE = 66,
    DATUM_SIZE = 67,
};

constexpr int kEditable = 1;

void registerSharedAttributes();
AttrTable sharedAttributes();

// Answers a CM_GET_ATTR with what `valueOf` gives for the key's id in the table. False when that is nothing.
template <class ValueOf>
bool answerGet(AttrTable table, const ScriptValue& key, ScriptValue& result, ValueOf valueOf) {
    const int id = hostLookupAttrForGet(table, key);
    const std::optional<AttrValue> value = valueOf(id);
    if (value) hostReturnAttrValue(table, id, result, *value);
    return value.has_value();
}

// False, or no status, for a key that is not the base class's.
bool getAttribute(MeztorRec& dimension, const ScriptValue& key, ScriptValue& result);
std::optional<int> setAttribute(MeztorRec& dimension, const ScriptValue& key, const ScriptValue& value);
void addProperties(const MeztorRec& dimension);

// Sets a TextMode, with the side and orientation that go with it.
void setTextMode(MeztorRec& dimension, int mode);

} // namespace dimensions
