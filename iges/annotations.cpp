// Annotation that is made of other entities: labels, ordinate dimensions, symbols and sectioned areas.
#include "host/fill.h"
#include "iges/converters.h"

namespace iges {
namespace {

constexpr int kDeepestSymbol = 5;
constexpr int kSolidPattern = 19;

// What is no leader, such as the witness line of an ordinate, is passed over.
void convertLeaders(Import& import, std::span<const int> pointers) {
    for (const int pointer : pointers) {
        Entity leader = import.readMember(pointer);
        if (leader.type == ENTITY_LEADER)
            convert(import, leader);
        else
            import.noteLoss();
    }
}

int groupNoteAndLeaders(Import& import, int notePointer, std::span<const int> leaders) {
    GroupList parts;
    Entity note = import.file.read(notePointer, ENTITY_NOTE);
    const int result = convert(import, note);
    convertLeaders(import, leaders);
    addAsGroup(parts);
    return result;
}

// `trace` takes a count that is out of range.
std::vector<int> readSymbolList(Parameters& fields, int mostPointers, const char* trace) {
    const int count = fields.integer();
    if (count >= 0 && count <= mostPointers) return fields.pointers(count);
    hostDebugPrint(trace, count);
    throw ReadingError();
}

// The curves take their own matrices only; the fill is placed as a whole.
Owned<ObjectList> readFillBoundary(Import& import, int pointer) {
    const ScopedValue unplaced(import.destination, {.space = Space::FillBoundary});
    GroupList curves;
    Entity boundary = import.file.read(pointer, ENTITY_COMPOSITE);
    convert(import, boundary);
    return closeList(curves);
}

} // namespace

int igesLabel(Import& import, Entity& entity) {
    const int note = entity.parameters.integer();
    const int count = entity.parameters.integer();
    require(count <= kMaxListLength);
    return groupNoteAndLeaders(import, note, entity.parameters.pointers(count));
}

int igesOrdinate(Import& import, Entity& entity) {
    const int note = entity.parameters.integer();
    return groupNoteAndLeaders(import, note, entity.parameters.pointers(1));
}

int igesSymbol(Import& import, Entity& entity) {
    require(import.nestingOf(ENTITY_SYMBOL) <= kDeepestSymbol);
    Parameters& fields = entity.parameters;
    const int note = fields.integer();
    std::vector<int> members =
        readSymbolList(fields, kMaxListLength - 1, "[igesin] symbolGen Error: N=%d is out-of-bounds.\n");
    members.insert(members.begin(), note);
    const std::vector<int> leaders =
        readSymbolList(fields, kMaxListLength, "[igesin] symbolGen Error Lptr:%d\n");

    GroupList parts;
    for (const int pointer : members) {
        if (pointer == 0) continue;
        Entity member = import.readMember(pointer);
        IGESentity(import, member);
    }
    convertLeaders(import, leaders);
    addAsGroup(parts);
    return RESULT_DONE;
}

int igesSectionedArea(Import& import, Entity& entity) {
    Parameters& fields = entity.parameters;
    const int boundaryPointer = fields.integer();
    const int pattern = fields.integer();
    fields.skip(5); // a point, the spacing and the angle of the hatch lines
    const int islands = fields.integer();
    if (pattern != kSolidPattern || islands != 0) return RESULT_READING_ERROR;

    const Owned<ObjectList> boundary = readFillBoundary(import, boundaryPointer);
    if (membersOf(boundary.get()).empty()) return RESULT_READING_ERROR;
    ObjectHeader* const fill = fillMake(boundary.get());
    const int result = fill ? RESULT_DONE : RESULT_READING_ERROR;
    ksetup(import, fill, entity.appearance);
    return result;
}

} // namespace iges
