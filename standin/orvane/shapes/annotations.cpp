// Hatches, balloons, tolerance frames and labels. Each class turns its record into an Annotation and back,
// and one procedure copies, transforms and stores that.
#include "standin/orvane/shapes/annotations.h"

#include "common/matrix4.h"
#include "common/streams.h"
#include "standin/orvane/shapes/arrows.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/streams.h"

#include <ranges>

namespace standin {
namespace {

// Blocks and references. Without memory these throw, and leave the record fit to be destroyed.

template <class T>
T* allocated(T* block) {
    if (!block) throw std::bad_alloc();
    return block;
}

template <class Node>
Node& prepend(Node*& first, const Stroke& stroke) {
    Node* node = allocated(allocateBlock<Node>());
    node->next = std::exchange(first, node);
    node->start = stroke.start;
    node->end = stroke.end;
    return *node;
}

template <class Node>
void freeNodes(Node*& first) {
    while (Node* node = first) {
        first = node->next;
        freeBlock(node);
    }
}

template <class Record>
void hold(Record*& slot, ObjectHeader* object) {
    retain(object);
    release(slot);
    slot = static_cast<Record*>(object);
}

void holdAll(ObjectList*& slot, const std::vector<Held<>>& objects) {
    std::vector<ObjectHeader*> members;
    for (const Held<>& object : objects)
        if (object) members.push_back(object.get());
    hold(slot, members.empty() ? nullptr : allocated(makeList(members)));
}

std::vector<Held<>> heldMembers(const ObjectList* list) {
    return {membersOf(list).begin(), membersOf(list).end()};
}

// The records

Annotation contentOf(const HatchObject& hatch) {
    Annotation content;
    for (int family = 0; family < hatch.listCount; ++family)
        for (const HatchLine* line = hatch.lists[family]; line; line = line->next)
            content.strokes.push_back({static_cast<std::uint8_t>(family), line->start, line->end});
    return content;
}

void setContent(HatchObject& hatch, const Annotation& content) {
    while (hatch.listCount > 0) freeNodes(hatch.lists[--hatch.listCount]);
    freeBlock(hatch.lists);
    if (content.strokes.empty()) return;
    const int families = std::ranges::max(content.strokes, {}, &Stroke::kind).kind + 1;
    hatch.lists = allocated(allocateBlock<HatchLine*>(families));
    hatch.listCount = static_cast<std::int16_t>(families);
    for (const Stroke& stroke : content.strokes | std::views::reverse)
        prepend(hatch.lists[stroke.kind], stroke);
}

Annotation contentOf(const BalloonObject& balloon) {
    return {.strokes = {{LEADER_ARROW_AT_START, balloon.leaderTip, balloon.leaderKnee},
                        {LEADER_PLAIN, balloon.leaderKnee, balloon.leaderEnd}},
            .figures = heldMembers(balloon.figures),
            .text = Held(balloon.text),
            .secondText = Held(balloon.secondText),
            .kind = balloon.kind,
            .arrowType = balloon.arrowType,
            .arrowSize = balloon.arrowSize};
}

void setContent(BalloonObject& balloon, const Annotation& content) {
    if (!content.strokes.empty()) {
        balloon.leaderTip = content.strokes.front().start;
        balloon.leaderKnee = content.strokes.front().end;
        balloon.leaderEnd = content.strokes.back().end;
    }
    holdAll(balloon.figures, content.figures);
    hold(balloon.text, content.text.get());
    hold(balloon.secondText, content.secondText.get());
    balloon.kind = content.kind;
    balloon.arrowType = content.arrowType;
    balloon.arrowSize = content.arrowSize;
}

Annotation contentOf(const ToleranceFrameObject& frame) { return {.figures = heldMembers(frame.figures)}; }
void setContent(ToleranceFrameObject& frame, const Annotation& content) {
    holdAll(frame.figures, content.figures);
}

Annotation contentOf(const LabelObject& label) {
    Annotation content{
        .frame = Held<>(label.frame), .arrowType = label.arrowType, .arrowSize = label.arrowSize};
    for (const Leader* leader = label.leaders; leader; leader = leader->next)
        content.strokes.push_back({static_cast<std::uint8_t>(leader->kind), leader->start, leader->end});
    return content;
}

void setContent(LabelObject& label, const Annotation& content) {
    freeNodes(label.leaders);
    for (const Stroke& stroke : content.strokes | std::views::reverse)
        prepend(label.leaders, stroke).kind = stroke.kind;
    hold(label.frame, content.frame.get());
    label.arrowType = content.arrowType;
    label.arrowSize = content.arrowSize;
}

// The content

// Leaders and hatch lines become lines, which hold only segments whose arrowheads are numbers too.
bool hasSoundStrokes(const Annotation& content) {
    Bounds box{};
    for (const Stroke& stroke : content.strokes) {
        if (!isSoundSegment(stroke.start, stroke.end)) return false;
        extend(box, segmentBounds(stroke.start, stroke.end));
    }
    return hasValidArrows(content, box);
}

bool isSound(const Annotation& content) {
    const auto isAbsentOr = [](const Held<>& object, const char* className) {
        return !object || hostIsObjectOfClass(object.get(), className);
    };
    return isAbsentOr(content.text, "textEd") && isAbsentOr(content.secondText, "textEd") &&
           isAbsentOr(content.frame, "gdt") && hasSoundStrokes(content) &&
           std::ranges::all_of(content.figures, isDrawable, &Held<>::get);
}

// With copies of the objects.
Annotation copyOf(Annotation content) {
    const auto replace = [&](Held<>& object) {
        if (!object) return;
        ObjectHeader* copy = nullptr;
        hostDuplicateObject(object.get(), &copy);
        object = Held(allocated(copy));
    };
    std::ranges::for_each(content.figures, replace);
    for (Held<>* object : {&content.text, &content.secondText, &content.frame}) replace(*object);
    return content;
}

// With transformed copies of the objects; none when one of them, or a stroke, cannot be transformed.
std::optional<Annotation> transformedCopyOf(Annotation content, const Matrix4& matrix) {
    const auto replace = [&](Held<>& object) {
        ObjectHeader* copy = nullptr;
        if (object && hostCopyTransformedObject(object.get(), matrix, &copy) != 0) return false;
        object = Held(copy);
        return true;
    };
    if (!std::ranges::all_of(content.figures, replace)) return std::nullopt;
    for (Held<>* object : {&content.text, &content.secondText, &content.frame})
        if (!replace(*object)) return std::nullopt;
    for (Stroke& stroke : content.strokes)
        stroke = {stroke.kind, transformPoint(matrix, stroke.start), transformPoint(matrix, stroke.end)};
    if (!isSound(content)) return std::nullopt;
    return content;
}

int streamHeld(ObjectStream* stream, Held<>& object) {
    if (!stream->isReading()) return hostWriteObject(stream, object.get());
    ObjectHeader* read = nullptr;
    const int result = hostReadObject(stream, &read);
    object = Held(read);
    return result;
}

// A count, then the items. The vector grows only as items are read.
template <class Item, class StreamItem>
int streamItems(ObjectStream* stream, std::vector<Item>& items, StreamItem streamItem) {
    StreamTotal total;
    auto count = static_cast<std::uint32_t>(items.size());
    total += hostStreamFields(stream, "l", &count);
    for (std::uint32_t i = 0; i < count && !total.failed(); ++i)
        total += streamItem(stream, stream->isReading() ? items.emplace_back() : items[i]);
    return total.result();
}

int streamStroke(ObjectStream* stream, Stroke& stroke) {
    return hostStreamFields(stream, "b3d3d", &stroke.kind, stroke.start.data(), stroke.end.data());
}

int streamContent(ObjectStream* stream, Annotation& content) {
    StreamTotal total;
    total += hostStreamFields(stream, "bbd", &content.kind, &content.arrowType, &content.arrowSize);
    total += streamItems(stream, content.strokes, streamStroke);
    total += streamItems(stream, content.figures, streamHeld);
    for (Held<>* object : {&content.text, &content.secondText, &content.frame})
        total += streamHeld(stream, *object);
    return isSound(content) ? total.result() : failStream(stream, "an annotation is not valid");
}

// What is shown

// In the owner's pen; empty for a leader that is not shown.
Held<> lineFor(const ObjectHeader& owner, const Annotation& content, const Stroke& stroke, bool isLeader) {
    if (isLeader && (stroke.kind < LEADER_PLAIN || stroke.kind > LEADER_BOTH_ARROWS)) return {};
    auto* line = static_cast<LineObject*>(allocated(hostMakeLineObject(stroke.start, stroke.end)));
    hostCopyObjectAttrs(&owner, line);
    if (isLeader && stroke.kind != LEADER_PLAIN) line->arrowFlags |= kArrowAtStart;
    if (isLeader && stroke.kind == LEADER_BOTH_ARROWS) line->arrowFlags |= kArrowAtEnd;
    line->arrowType = content.arrowType;
    line->arrowSize = content.arrowSize;
    return Held<>(line);
}

std::vector<Held<>> partsOf(const ObjectHeader& owner, const Annotation& content, bool hasLeaders) {
    std::vector<Held<>> parts = content.figures;
    for (const Stroke& stroke : content.strokes) parts.push_back(lineFor(owner, content, stroke, hasLeaders));
    parts.insert(parts.end(), {content.text, content.frame});
    if (content.kind > BalloonObject::kLastUndividedKind) parts.push_back(content.secondText);
    return parts;
}

// The classes

template <class Record>
class AnnotationClass {
public:
    static void enrol(const char* name) { classId = registerClass<procedure>(name, shapeClasses.generic); }

    // Null unless `wanted` is this class.
    static ObjectHeader* make(ClassId wanted, const Annotation& content) {
        Owned<Shown> object(wanted == classId ? newShape<Shown>(classId) : nullptr);
        if (object) assign(*object, copyOf(content));
        return object.release();
    }

private:
    struct Shown : Record {
        ObjectList* parts; // its children: the objects that it holds, and a line for each stroke
    };

    static inline ClassId classId = 0;

    static int rebuildParts(Shown& object) {
        holdAll(object.parts, partsOf(object, contentOf(object), !std::is_same_v<Record, HatchObject>));
        return 0;
    }

    static int assign(Shown& object, const Annotation& content) {
        setContent(object, content);
        return rebuildParts(object);
    }

    // The object stays as it was when a part of it cannot be transformed.
    static int transform(Shown& object, const Matrix4& matrix) {
        const std::optional<Annotation> transformed = transformedCopyOf(contentOf(object), matrix);
        return transformed ? assign(object, *transformed) : 1;
    }

    static int copy(Shown& source, ObjectHeader** slot) {
        Shown* destination = beginCopy(classId, source, slot);
        return destination ? assign(*destination, copyOf(contentOf(source))) : 1;
    }

    static int stream(Shown& object, ObjectStream* stream, MessageArg slot) {
        Annotation content = stream->isReading() ? Annotation{} : contentOf(object);
        StreamTotal total;
        total += sendToParent(classId, CM_STREAM, &object, stream, slot);
        total += streamContent(stream, content);
        if (stream->isReading() && !total.failed()) assign(object, content);
        return total.result();
    }

    static int visitParts(const Shown& object, ObjectProc visit, void* context) {
        for (ObjectHeader* part : membersOf(object.parts)) visit(part, context);
        return 0;
    }

    static int destroy(Shown& object) {
        release(object.parts);
        setContent(object, {});
        return sendToParent(classId, CM_DESTROY, &object);
    }

    static int procedure(Shown* object, int message, MessageArg a, MessageArg b, MessageArg c) {
        switch (message) {
        case CM_CREATE:        return createRecord(classId, a.as<Shown*>()) ? 0 : 1;
        case CM_COPY:          return copy(*object, a.as<ObjectHeader*>());
        case CM_STREAM:        return stream(*object, a.as<ObjectStream>(), b);
        case CM_TRANSFORM:     return transform(*object, *a.as<const Matrix4>());
        case CM_REGENERATE:    rebuildParts(*object); return sendToParent(classId, message, object, a, b, c);
        case CM_ENUM_CHILDREN: return visitParts(*object, a.asProc<ObjectProc>(), b.as<void>());
        case CM_DESTROY:       return destroy(*object);
        default:               return answerFromMembers(classId, object, message, a, b, c);
        }
    }
};

} // namespace

ObjectHeader* makeAnnotation(const char* className, Annotation content) {
    if (!isSound(content)) return nullptr;
    return guarded(nullptr, [&]() -> ObjectHeader* {
        for (const auto make :
             {AnnotationClass<HatchObject>::make, AnnotationClass<BalloonObject>::make,
              AnnotationClass<ToleranceFrameObject>::make, AnnotationClass<LabelObject>::make})
            if (ObjectHeader* made = make(hostClassIdByName(className), content)) return made;
        return nullptr;
    });
}

void registerAnnotationClasses() {
    AnnotationClass<HatchObject>::enrol("hatch");
    AnnotationClass<BalloonObject>::enrol("ballon");
    AnnotationClass<ToleranceFrameObject>::enrol("gdt");
    AnnotationClass<LabelObject>::enrol("label");
}

} // namespace standin
