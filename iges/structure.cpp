// Entities that only gather others: subfigures, and the annotations of a drawing.
#include "iges/converters.h"

namespace iges {
namespace {

// Members are converted through IGESentity, which can meet another subfigure instance, so this
// limit is what ends a definition that leads back to itself.
constexpr int kDeepestSubfigure = 5;
constexpr int kMaxDrawingProperties = 499;

void convertDefinition(Import& import, int pointer) {
    Entity definition = import.file.read(pointer, ENTITY_SUBFIGURE_DEFINITION);
    const OpenEntity open(import, definition);
    Parameters& fields = definition.parameters;
    fields.skip(2); // depth and name
    const int count = fields.integer();
    require(count <= kMaxListLength);
    for (const int memberPointer : fields.pointers(count)) {
        // Reading the member is inside the call too, so a bad pointer counts against that member
        // and not against the whole definition.
        tolerantly(import, [&] {
            Entity member = import.readMember(memberPointer);
            IGESentity(import, member);
        });
    }
}

// Reads the two lists that end a drawing's parameters, and says whether they are of the kind that is known.
bool hasPlainProperties(Import& import, Parameters& fields) {
    const int associativities = fields.integer();
    const int count = fields.integer();
    // The second integer is the length of the property list only when the first list is empty.
    // Otherwise it would be one of that list's pointers, so a non-zero first count is rejected
    // before count is used.
    if (associativities != 0 || count < 1 || count > kMaxDrawingProperties) return false;
    return std::ranges::all_of(fields.pointers(count), [&](int pointer) {
        Entity property = import.readMember(pointer);
        // The parameters are read only for a drawing size property, which must begin with 2. Other
        // properties pass unread.
        return !property.is(ENTITY_PROPERTY, PROPERTY_DRAWING_SIZE) || property.parameters.integer() == 2;
    });
}

} // namespace

int igesSubfigureInstance(Import& import, Entity& entity) {
    if (import.nestingOf(ENTITY_SUBFIGURE_INSTANCE) > kDeepestSubfigure) return RESULT_READING_ERROR;
    Parameters& fields = entity.parameters;
    const int definition = fields.integer();
    // The fields are taken in file order, so the shift must be read before the initializer below
    // reads the scale.
    const Vec3 shift = fields.point();
    const Placement placement{
        .matrix = entity.matrix, .isInstance = true, .scale = fields.real(1), .shift = shift};
    // Being an instance, the placement is pushed even when the matrix pointer is 0, so that the
    // scale and shift still act on the members.
    const TransformScope placed(import.destination.transforms, placement);
    convertDefinition(import, definition);
    return RESULT_DONE;
}

int igesDrawingAnnotations(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    // The origins are thrown away here. The call is made to move fields past the view list, so
    // that the next integer is the number of annotations.
    readViewOrigins(entity, fields.integer());
    const int count = fields.integer();
    require(count <= kMaxListLength);
    const std::vector<int> annotations = fields.pointers(count);
    if (annotations.empty()) return RESULT_DONE;
    // This comes before the first conversion, so a drawing with an unknown ending adds nothing.
    // One without annotations has already succeeded above, whatever its ending.
    if (!hasPlainProperties(import, fields)) return RESULT_READING_ERROR;

    // An empty state places each annotation once, as it is, instead of once per view. The former
    // state returns at the end of the scope.
    const ScopedValue onTheSheet(import.destination.viewState, {});
    for (const int pointer : annotations) {
        Entity annotation = import.readMember(pointer);
        IGESentity(import, annotation);
    }
    return RESULT_DONE;
}

} // namespace iges
