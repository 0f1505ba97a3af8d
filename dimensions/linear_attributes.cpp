// The attributes and the property list of a linear dimension.
#include "dimensions/attributes.h"
#include "dimensions/linear.h"
#include "dimensions/soundness.h"

namespace dimensions {
namespace {

// A setting of the tool belongs to the change of the dimension that set it, and to the list of sets that the
// change is one of: the refusal of either takes it back.
void changeToolSetting(const LinearMeztorRec& dimension, float& setting, float value) {
    const auto putBack = [&setting, before = setting] { setting = before; };
    Trial::unlessKept(dimension, putBack);
    ToolSettings::note(dimension, putBack);
    setting = value;
}

// Null for an id that is not one of a plain length or angle.
float* realField(LinearMeztorRec& dimension, int id) {
    switch (id) {
    case DIMOFFSET:       return &dimension.dimoffset;
    case GAP:             return &dimension.witoffset;
    case EXTENSION:       return &dimension.leadoffset;
    case FTXOFFSET:       return &dimension.ftxoffset;
    case STXOFFSET:       return &dimension.stxoffset;
    case OUTSIDEOFFSET:   return &dimension.outsideoffset;
    case OUTSIDEVALUE:    return &dimension.outsidevalue;
    case HEAD_ROOM:       return &dimension.textoffset;
    case TEXTBASEOFFSET:  return &dimension.textbaseoffset;
    case DIMTEXTANGLE:    return &dimension.dimtextangle;
    case DIMLINEANGLE:    return &dimension.dimlineangle;
    case DIMSUBLINEANGLE: return &dimension.dimsublineangle;
    default:              return nullptr;
    }
}

std::optional<AttrValue> attributeValue(LinearMeztorRec& dimension, int id) {
    if (const float* field = realField(dimension, id)) return double{*field};
    switch (id) {
    case DIMTYPE:     return int{dimension.dimtype};
    case WITLINE:     return int{dimension.witline};
    case ARROW:       return int{dimension.arrow};
    case AUTOSTYLE:   return int{dimension.autostyle};
    case LDIMTYPE:    return int{dimension.ldimtype};
    case PT0:         return *dimension.pt0;
    case PT1:
    case ENDPT:       return *dimension.pt1;
    case TEXTPT:      return *dimension.textpt;
    case WORKPLANE_X: return *dimension.workplaneX;
    case WORKPLANE_Y: return *dimension.workplaneY;
    case ARROWPT0:    return dimensionLineEnds(dimension)[0];
    case ARROWPT1:    return dimensionLineEnds(dimension)[1];
    case DIMVECT:     return dimensionLineEnds(dimension)[1] - dimensionLineEnds(dimension)[0];
    default:          return std::nullopt;
    }
}

// The threshold is the tool's, and stays for the next dimensions when the change is kept.
int setOutsideThreshold(LinearMeztorRec& dimension, double threshold) {
    if (!fitsFloat(threshold)) return ERR_RANGE;
    changeToolSetting(dimension, linearTool.autooutside, static_cast<float>(threshold));
    if (moveTextOutsideIfShort(dimension)) dimension.autostyle = 0;
    return OP_OK;
}

// The text stays where it is when a measured point moves, and follows an offset that is set. The offset is
// the default of the next dimension when the change is kept.
void setGeometry(LinearMeztorRec& dimension, int id, const AttrValue& given) {
    if (id != DIMOFFSET) return hostSetPoint(id == PT0 ? dimension.pt0 : dimension.pt1, given.point());
    dimension.dimoffset = givenFloat(given.real);
    rebuildTextPoint(dimension);
    changeToolSetting(dimension, linearTool.defaultOffset, dimension.dimoffset);
}

} // namespace

bool getAttribute(LinearMeztorRec& dimension, const ScriptValue& key, ScriptValue& result) {
    return answerGet(sharedAttributes(), key, result, [&](int id) { return attributeValue(dimension, id); });
}

std::optional<int> setAttribute(LinearMeztorRec& dimension, const ScriptValue& key,
                                const ScriptValue& value) {
    AttrValue given;
    const int id = hostLookupAttrForSet(sharedAttributes(), key, value, given);
    if (id == DIMTYPE && !isLinearType(given.integer)) return ERR_RANGE;
    switch (id) {
    case DIMTYPE:     dimension.dimtype = static_cast<std::int16_t>(given.integer); break;
    case WITLINE:     dimension.witline = static_cast<std::uint8_t>(given.integer); break;
    case ARROW:       dimension.arrow = static_cast<std::uint8_t>(given.integer); break;
    case AUTOSTYLE:   dimension.autostyle = static_cast<std::int16_t>(given.integer); break;
    case LDIMTYPE:    dimension.ldimtype = static_cast<std::uint8_t>(given.integer); break;
    case PT0:
    case PT1:
    case ENDPT:
    case DIMOFFSET:   setGeometry(dimension, id, given); break;
    case AUTOOUTSIDE: return setOutsideThreshold(dimension, given.real);
    default:
        float* field = realField(dimension, id);
        if (!field) return std::nullopt;
        *field = givenFloat(given.real);
    }
    return OP_OK;
}

void addProperties(const LinearMeztorRec& dimension) {
    const char* ends = hostTranslateText("none;at-start;at-end;both");
    hostAddAttrInt(DIMTYPE, "dimtype", dimension.dimtype, kEditable,
                   hostTranslateText("vertical;horizontal;point-to-point;perpendicular;aligned;ordinate"));
    hostAddAttrLength(DIMOFFSET, "First Offset", dimension.dimoffset, kEditable);
    hostAddAttrPoint(PT0, "pt0", *dimension.pt0, kEditable);
    hostAddAttrPoint(PT1, "pt1", *dimension.pt1, kEditable);
    hostAddAttrInt(WITLINE, "witness-line", dimension.witline, kEditable, ends);
    hostAddAttrInt(ARROW, "arrow", dimension.arrow, kEditable, ends);
    hostAddAttrLength(GAP, "gap", dimension.witoffset, kEditable);
    hostAddAttrLength(EXTENSION, "extension", dimension.leadoffset, kEditable);
    hostAddAttrLength(TEXTBASEOFFSET, "Text Offset", dimension.textbaseoffset, kEditable);
    hostAddAttrLength(OUTSIDEVALUE, "arrow-leader", dimension.outsidevalue, kEditable);
    hostAddAttrInt(AUTOSTYLE, "solid-leader", dimension.autostyle, kEditable, hostTranslateText("no;yes"));
    hostAddAttrAngle(DIMTEXTANGLE, "dimtextangle", dimension.dimtextangle, kEditable);
    hostAddAttrAngle(DIMLINEANGLE, "dimlineangle", dimension.dimlineangle, kEditable);
    hostAddAttrAngle(DIMSUBLINEANGLE, "dimsublineangle", dimension.dimsublineangle, kEditable);
}

} // namespace dimensions
