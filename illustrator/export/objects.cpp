// The table of the classes that are exported.
#include "illustrator/export/objects.h"

#include "illustrator/export/annotations.h"
#include "illustrator/export/composites.h"
#include "illustrator/export/curves.h"
#include "illustrator/export/texts.h"

namespace kolvex {
namespace {

using Pass = void (*)(ExportContext& context, ObjectHeader& object);

// A Pass made from a function of the class's own record.
template <auto function>
void typed(ExportContext& context, ObjectHeader& object) {
    // The function pointer is passed only so that the compiler can deduce Record from its second
    // parameter. The cast is unchecked: it holds because each row of the class table pairs a class
    // name with functions for that class's record.
    [&]<class Record>(void (*)(ExportContext&, Record&)) {
        function(context, static_cast<Record&>(object));
    }(function);
}

// The font pass

void registerFontsOfList(ExportContext& context, const ObjectList* objects) {
    // Goes back through writeObjectText, so composites inside composites are followed to any depth
    // and the options apply at each level.
    for (ObjectHeader* object : membersOf(objects)) writeObjectText(context, object);
}

template <class Record>
void registerFontsOfChain(ExportContext& context, Record& composite) {
    for (ObjectHeader* member = composite.firstMember; member; member = member->next)
        writeObjectText(context, member);
}

void registerFontsOfInstance(ExportContext& context, ObjectHeader& instance) {
    // The temporary that owns the placed members lives until the end of this statement, which
    // keeps the list valid during the call.
    registerFontsOfList(context, placedMembers(instance).get());
}

void registerFontsOfDimension(ExportContext& context, MeztorRec& dimension) {
    // A dimension without a text object is harmless, for classOf finds no class for null.
    writeObjectText(context, dimension.textObject);
}

void registerFontsOfBalloon(ExportContext& context, BalloonObject& balloon) {
    registerFontsOfList(context, balloon.figures);
    writeObjectText(context, balloon.text);
    writeObjectText(context, balloon.secondText);
}

void registerFontsOfFrame(ExportContext& context, ToleranceFrameObject& frame) {
    registerFontsOfList(context, frame.figures);
}

void registerFontsOfLabel(ExportContext& context, LabelObject& label) {
    // The frame is looked up in the class table like any other object, so its own class decides
    // which fonts are registered.
    writeObjectText(context, label.frame);
}

// The classes

enum Kind { Geometry, Text, Annotation };

// A row of the class table. A null registerFonts marks a class that has no texts to look into, and
// the font pass skips it.
struct ExportedClass {
    const char* name;
    Kind kind;
    Pass write;
    Pass registerFonts = nullptr;
};

// The first class that an object belongs to decides.
constexpr ExportedClass kClasses[] = {
    {"line", Geometry, typed<writeLine>},
    {"arc", Geometry, typed<writeCircularArc>},
    {"ellipse", Geometry, typed<writeEllipse>},
    {"clump", Geometry, typed<writeClump>, typed<registerFontsOfChain<ClumpObject>>},
    {"hatch", Geometry, typed<writeHatch>},
    {"spline", Geometry, typed<writeSpline>},
    {kTextClassName, Text, typed<writeTextObject>, typed<registerFonts>},
    {kDimensionClassName, Annotation, typed<writeDimension>, typed<registerFontsOfDimension>},
    {"fill", Geometry, typed<writeFill>},
    {"ballon", Annotation, typed<writeBalloon>, typed<registerFontsOfBalloon>},
    {"gdt", Annotation, typed<writeToleranceFrame>, typed<registerFontsOfFrame>},
    {"label", Annotation, typed<writeLabel>, typed<registerFontsOfLabel>},
    {"wall", Geometry, typed<writeWall>, typed<registerFontsOfChain<WallObject>>},
    {"instanc2", Geometry, writeInstance, registerFontsOfInstance},
};

// Null for a null object too.
const ExportedClass* classOf(const ObjectHeader* object) {
    for (const ExportedClass& exported : kClasses)
        if (hostIsObjectOfClass(object, exported.name)) return &exported;
    return nullptr;
}

bool isWanted(Kind kind, const Options& options) {
    // Text depends on its own option, geometry is always wanted, and annotations depend on theirs.
    return kind == Text ? options.texts : kind != Annotation || options.annotations;
}

} // namespace

void writeObject(ExportContext& context, ObjectHeader* object) {
    const ExportedClass* exported = classOf(object);
    // Null objects and objects of unlisted classes end here without a word, so callers need not
    // check first.
    if (exported && isWanted(exported->kind, context.options)) exported->write(context, *object);
}

void writeObjectList(ExportContext& context, const ObjectList* objects) {
    for (ObjectHeader* object : membersOf(objects)) writeObject(context, object);
}

// The fonts of a text count even when texts are left out, for it may be part of an annotation.
void writeObjectText(ExportContext& context, ObjectHeader* object) {
    const ExportedClass* exported = classOf(object);
    if (!exported || !exported->registerFonts) return;
    // Leaving out an annotation also leaves out the fonts of its parts, since they are reached
    // only through it. With both options off, a text object in the list still registers its fonts,
    // but the text of a dimension does not.
    if (exported->kind != Annotation || context.options.annotations)
        exported->registerFonts(context, *object);
}

} // namespace kolvex
