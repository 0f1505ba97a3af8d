// Whether a dimension can be stored and drawn, and the one way in which every change of it is decided.
//
// A dimension is sound when every number that it holds is finite and fits its field, and so is every number
// that its layout derives from them. Its reader takes it, its writer writes it and every change keeps it
// only when `isSound` holds; a reader lays it out first, and so does every change, in the same way
// (`laysOutSoundly`), so that what a change leaves is what reading it back gives.
//
// Each record lists its numbers that are not points in numbers(), as it lists its point handles in points(),
// and the vectors of those that stand for directions in directions().
#pragma once

#include "common/checked_math.h"
#include "common/guards.h"
#include "dimensions/label.h"
#include "dimensions/storage.h"
#include "dimensions/subclass.h"

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <tuple>

namespace dimensions {

// A float field can hold the value as it is; otherwise it gets a NaN, which the checks below refuse.
inline float narrowed(double value) {
    return fitsFloat(value) ? static_cast<float>(value) : std::numeric_limits<float>::quiet_NaN();
}

// The least normal float. A value nearer zero than it, but not zero, a float would lose or keep only some of
// the digits of, as a distance of 1e-100 would become none at all.
constexpr double kLeastNormalFloat = std::numeric_limits<float>::min();
inline bool vanishesInFloat(double value) { return value != 0 && std::abs(value) < kLeastNormalFloat; }

// A value given for a float field: also refused where it vanishes in a float.
inline float givenFloat(double value) {
    return vanishesInFloat(value) ? std::numeric_limits<float>::quiet_NaN() : narrowed(value);
}

// The record's own numbers, those of the common part included. A direction must also have a length, for the
// layout to scale it to a unit.
bool hasFiniteBase(const MeztorRec& dimension);
template <class Record>
bool hasFiniteFields(Record& dimension) {
    const auto hasLength = [](const Vec3& direction) { return std::isfinite(lengthSquared(direction)); };
    return hasFiniteBase(dimension) && hasFinitePoints(dimension) && allFinite(dimension.numbers()) &&
           std::ranges::all_of(dimension.directions(), hasLength);
}

// Coordinates this near the origin cannot take a box made from them beyond the range of doubles: even a
// computation of the fourth degree in them stays within it, and the sizes added to them are floats.
inline constexpr double kNearOrigin = 1e75;

inline bool isNearOrigin(const Vec3& point) {
    return std::abs(point.x) <= kNearOrigin && std::abs(point.y) <= kNearOrigin &&
           std::abs(point.z) <= kNearOrigin;
}

// What the last layout made: the line items, the box of the text and the whole box. `pointsNearOrigin` tells
// whether every point of the record is near the origin.
bool hasFiniteLayout(MeztorRec& dimension, bool pointsNearOrigin);

template <class Record>
bool isSound(Record& dimension) {
    const auto near = [](PointHandle* point) { return isNearOrigin(**point); };
    return hasFiniteFields(dimension) &&
           hasFiniteLayout(dimension, std::ranges::all_of(dimension.points(), near));
}

// What reading a record derives from its stored fields before the layout: a class whose layout does not
// follow its text point on its own makes its ratios and offsets agree with it here.
inline void settle(MeztorRec&) {}

// What a change notes of the view in which it is made, before its layout: an angular dimension, the side
// from which the view sees its plane. Reading a record keeps what it stored, so a layout reads the side and
// never notes it.
inline void noteViewingSide(MeztorRec&) {}

// Settles the record and lays it out, and tells whether it is sound then; a sound record is up to date. A
// record whose fields are not finite is neither settled nor laid out.
template <class Record>
bool laysOutSoundly(Record& dimension) {
    if (!hasFiniteFields(dimension)) return false;
    settle(dimension);
    sendMessage(&dimension, CM_REGENERATE);
    if (!isSound(dimension)) return false;
    dimension.clearFlag(OBJECT_OUT_OF_DATE);
    return true;
}

// The same, for a dimension of any class. The record that new dimensions start from has no layout: its
// fields are all that it has.
bool isSound(MeztorRec& dimension);
bool laysOutSoundly(MeztorRec& dimension);
bool hasFiniteFields(MeztorRec& dimension);

// The host carries no exception from a class procedure to the one that sent it the message: a lack of memory
// in a dimension's class procedure becomes a failure once the host has been told. It is also counted, so that
// a change that sent the message, through the host, learns of it and is given up whole.
class MemoryWatch {
public:
    MemoryWatch() : before(shortages) {}
    // Throws when memory ran out in a class procedure since the watch began; its guard has told the host.
    void check() const {
        if (shortages != before) throw ToldShortage();
    }
    // Gives up for want of memory, telling the host unless a class procedure has told it since the watch
    // began.
    [[noreturn]] void fail() const {
        check();
        throw std::bad_alloc();
    }
    // Runs the body of a class procedure, counting a lack of memory that leaves it. One that a class
    // procedure within it met has been told of by that procedure's guard.
    template <class Procedure>
    static int counting(Procedure procedure) {
        const unsigned long outside = shortages;
        try {
            return procedure();
        } catch (const ToldShortage&) {
            ++shortages;
            throw;
        } catch (const std::bad_alloc&) {
            if (shortages++ == outside) throw;
            throw ToldShortage();
        }
    }

private:
    static inline unsigned long shortages = 0;
    unsigned long before;
};

// A record is written only when it is sound, and is taken only when it lays out soundly once read. A failure
// counts as damage; a record whose layout ran out of memory is not taken either.
template <class Record>
void requireSound(ClassPart& part, Record& dimension) {
    if (part.result() < 0) return;
    const MemoryWatch watch;
    const bool sound = part.isWriting() ? isSound(dimension) : laysOutSoundly(dimension);
    watch.check();
    if (!sound) part.fail();
}

// A layout is all or nothing: one that runs out of memory leaves the line items and the place of the text as
// they were before it. Layouts make their items anew, so the old ones are set aside until the new are whole.
class WholeLayout : Pinned {
public:
    explicit WholeLayout(MeztorRec& dimension);
    // Unless done, the layout is taken back.
    ~WholeLayout();
    // The new layout is whole, and the old items are freed.
    void done();

private:
    MeztorRec& dimension;
    std::size_t depth;
    bool isOwn; // not within a layout of the same dimension, and not done
    LineItem* before = nullptr;
    Matrix4 textTransform{};
    Vec3 textAnchor{};
    unsigned textAnchorCode = 0;
};

// A change of one dimension that is being decided as a whole. Changes of the same dimension made within it
// belong to it and are not decided again. Its layouts post no alerts while it is decided: a change that is
// kept tells of what its last layout made, and one that is refused tells nothing.
class Trial : Pinned {
public:
    explicit Trial(const MeztorRec& dimension);
    ~Trial();

    static bool isUnderWay(const MeztorRec& dimension);
    // While a maker sets the attributes of its list, each set is decided as it is made, by the fields alone:
    // the dimension is not laid out until it is finished.
    static bool decidesEachSet(const MeztorRec& dimension);
    void decideEachSet(bool each);
    // What a change of the dimension leaves elsewhere, such as in the tool, is taken back by `undo` unless
    // the change is kept.
    static void unlessKept(const MeztorRec& dimension, std::function<void()> undo);
    // Keeps the change. The outermost trial of the dimension posts the alerts of its layout, unless `tell` is
    // false because the host lays the dimension out again once the change is made, and that layout tells.
    void keep(bool tell = true);

private:
    std::size_t depth;
};

// What the sets of a dimension leave in the tool (the offset and threshold of the next linear dimension),
// from the host's last layout of the dimension to its next: the sets of one list, which the host lays out
// once it has made them all. A set of the list that the dimension refuses takes back what those before it
// left, so that a list refused in part leaves the tool as it was, as the host leaves the dimension. The sets
// of a maker's list are decided one by one, and leave what they leave.
class ToolSettings {
public:
    static void note(const MeztorRec& dimension, std::function<void()> undo);
    static void takeBack(const MeztorRec& dimension);
    static void forget(const MeztorRec& dimension);
};

// What a change may replace in a dimension and could not make again without memory, kept before the change:
// its line items, which a layout then leaves to the keeper rather than free them, and copies of its text
// object and of the texts that its record owns. Throws, with the dimension untouched, when there is no memory
// for the copies.
class KeptParts : Pinned {
public:
    explicit KeptParts(MeztorRec& dimension);
    // Frees what the dimension does not hold.
    ~KeptParts();
    // The dimension holds the kept parts again, and those that it held in their place are freed.
    void giveBack();
    // A layout of the dimension within the change hands on the line items that it replaced: those kept stay
    // here, and any others are freed.
    void takeReplaced(LineItem* replaced);

private:
    MeztorRec& dimension;
    std::size_t depth = std::numeric_limits<std::size_t>::max(); // of the change whose keeper this is
    LineItem* items;
    Owned<TextObject> text;
    RecordTexts strings;
};

// The header that the host keeps now, with what the object says of itself as it was before: its class (a
// radius may have become a diameter), its pen, colour and layer, and the flags that are its own.
ObjectHeader restoredHeader(const ObjectHeader& now, const ObjectHeader& before);

// A dimension as it was before a change, which is given back to it without memory, so that a change that
// ran out of memory, or is refused where memory is short, is taken back whole: the record's fields and the
// places of its points as they stand, and the parts that it holds (KeptParts), unless the change can alter
// the fields alone. The host's part of the header stays as the host keeps it.
enum class Keep { everything, fields };
template <class Record>
class Snapshot : Pinned {
public:
    explicit Snapshot(Record& dimension, Keep keep = Keep::everything)
        : dimension(dimension), fields(dimension) {
        if (keep == Keep::everything) parts.emplace(dimension);
        std::ranges::transform(dimension.points(), places.begin(),
                               [](PointHandle* point) { return **point; });
    }

    // Allocates nothing.
    void restore() {
        Record changed = dimension;
        dimension = fields;
        static_cast<ObjectHeader&>(dimension) = restoredHeader(changed, fields);
        dimension.lineItems = changed.lineItems;
        dimension.textObject = changed.textObject;
        const std::array<char**, 3> texts = ownedTexts(dimension), held = ownedTexts(changed);
        for (std::size_t i = 0; i < texts.size(); ++i) *texts[i] = *held[i];
        const auto points = dimension.points();
        const auto handles = changed.points();
        for (std::size_t i = 0; i < points.size(); ++i) {
            *points[i] = *handles[i];
            hostSetPoint(*points[i], places[i]);
        }
        if (parts) parts->giveBack();
    }

private:
    Record& dimension;
    const Record fields;
    std::array<Vec3, std::tuple_size_v<decltype(std::declval<Record&>().points())>> places;
    std::optional<KeptParts> parts;
};

// Whether the host lays a dimension out once more after a change is kept, as it does after a set, a
// transform or a linked update, but not after each step of a drag. After a transform or a linked update that
// layout comes at once, before the dimension hears of anything else, and would lay out again what the trial
// has just laid out: the trial's layout, and its alerts, stand for it.
enum class Relayout { byTrial, byHost, byTrialForHost };

// The dimension that a change has just laid out for the host's layout that follows it at once; and whether
// the message is that layout, which is then spared. The dimension is forgotten at the first message that
// any dimension gets.
void noteLaidOutForHost(const MeztorRec& dimension);
bool sparesLayout(const MeztorRec& dimension, int message);

// Makes a change, notes what it sees of the current view, then lays the dimension out as reading it would,
// and keeps the change only when the dimension is sound; else the dimension is as it was. The change answers
// false when it cannot be made, as when the text refuses it. Tells whether the change was kept. Within a
// change of the same dimension it only makes the change, and the outer change decides.
template <class Record, class Change>
bool changeSoundly(Record& dimension, Change change, Relayout relayout = Relayout::byTrial) {
    const auto made = [&] {
        if constexpr (std::is_void_v<decltype(change())>) {
            change();
            return true;
        } else {
            return bool(change());
        }
    };
    if (Trial::isUnderWay(dimension)) return made();
    Trial trial(dimension);
    Snapshot before(dimension);
    try {
        const MemoryWatch watch;
        const bool changed = made();
        watch.check();
        if (changed) noteViewingSide(dimension);
        const bool sound = changed && laysOutSoundly(dimension);
        watch.check();
        if (sound) {
            trial.keep(relayout != Relayout::byHost);
            if (relayout == Relayout::byTrialForHost) noteLaidOutForHost(dimension);
            return true;
        }
    } catch (const std::bad_alloc&) {
        before.restore();
        throw;
    }
    before.restore();
    return false;
}

// CM_TRANSFORM: 0, or -1 when the dimension would not be sound, and is left as it was. A transform answers
// false when the text refuses it.
template <class Record>
int transformSoundly(Record& dimension, const Matrix4& matrix, bool (*transform)(Record&, const Matrix4&)) {
    const auto change = [&] { return transform(dimension, matrix); };
    return changeSoundly(dimension, change, Relayout::byTrialForHost) ? 0 : -1;
}

// CM_MOVE_HANDLES and CM_TRANSFORM_HANDLES: 0, or -1 when moving the selected handles would leave the
// dimension unsound, and it is left as it was. The host lays the dimension out again after a drag, not after
// each of its steps.
template <class Record, class Move>
int moveHandlesSoundly(Record& dimension, Move move) {
    return changeSoundly(dimension, move) ? 0 : -1;
}

// CM_UPDATE_LINKED: 0, or -1 when following its linked objects would leave the dimension unsound, and it is
// left as it was.
template <class Record, class Follow>
int followSoundly(Record& dimension, Follow follow) {
    return changeSoundly(dimension, follow, Relayout::byTrialForHost) ? 0 : -1;
}

// The messages that set what a dimension or its text keeps. A set is kept only when the dimension stays
// sound; otherwise it answers ERR_RANGE, unless it was refused already.
bool isSetMessage(int message);
inline bool decidesSet(const MeztorRec& dimension) {
    return !Trial::isUnderWay(dimension) || Trial::decidesEachSet(dimension);
}
// A set of a maker's list is taken back from the fields and points that the dimension kept before it, which
// needs no memory. Its other parts need no copy: a set that replaces a text of the record refuses a value
// beyond a float before it changes anything, and the text object takes a set whole or not at all, and only
// sizes that fit a float, so a set that changed either leaves the fields finite and is kept.
template <class Record, class Set>
int setSoundly(Record& dimension, Set set) {
    if (Trial::decidesEachSet(dimension)) {
        Snapshot before(dimension, Keep::fields);
        int status = OP_OK;
        {
            Trial trial(dimension);
            const MemoryWatch watch;
            status = set();
            watch.check();
            if (status == OP_OK && hasFiniteFields(dimension)) {
                trial.keep(false);
                ToolSettings::forget(dimension);
                return OP_OK;
            }
        }
        before.restore();
        ToolSettings::forget(dimension);
        return status == OP_OK ? ERR_RANGE : status;
    }
    int status = OP_OK;
    const bool kept = changeSoundly(dimension, [&] { return (status = set()) == OP_OK; }, Relayout::byHost);
    if (!kept) ToolSettings::takeBack(dimension);
    return kept || status != OP_OK ? status : ERR_RANGE;
}

// The procedure that the host calls for a class of dimensions: the class's own, with each set decided as a
// change of its own, unless it belongs to a change of the dimension that is under way, and each layout whole.
template <class Record>
Record recordOf(int (*)(Record*, int, MessageArg, MessageArg, MessageArg));

template <auto procedure>
int dimensionProc(decltype(recordOf(procedure))* dimension, int message, MessageArg a, MessageArg b,
                  MessageArg c) {
    if ((message == CM_REGENERATE && !Trial::isUnderWay(*dimension)) || message == CM_DESTROY)
        ToolSettings::forget(*dimension);
    if (sparesLayout(*dimension, message)) return 0;
    const auto own = [&] {
        if (message != CM_REGENERATE) return procedure(dimension, message, a, b, c);
        WholeLayout layout(*dimension);
        const int result = procedure(dimension, message, a, b, c);
        layout.done();
        return result;
    };
    return MemoryWatch::counting([&] {
        return isSetMessage(message) && decidesSet(*dimension) ? setSoundly(*dimension, own) : own();
    });
}

template <auto procedure>
ClassId registerDimensionClass(const char* name, ClassId parent) {
    return registerClass<dimensionProc<procedure>>(name, parent);
}

// The alert of each coordinate of the dimension's lines that lies too far out to be meant.
void alertFarPoints(const MeztorRec& dimension);

// Tells the user that a maker left out the attributes of its list that the dimension could not take.
void tellOfRefusedAttributes();

// A new dimension, which is kept only when its text stands in the current character style and it is sound
// once laid out as reading it would lay it out. Until then, what is done to it is part of making it.
template <class Record>
class Making : Pinned {
public:
    // Each attribute of the list is set on its own: one that is refused is left out, with a message, and the
    // others are set all the same. Throws when there is no memory, also for a set of the list, which the
    // host's call does not carry.
    Making(ClassId classId, const ScriptValue* attributes = nullptr) {
        const PlainLabelWatch plainLabel;
        made = newDimension<Record>(classId);
        inCurrentStyle = !plainLabel.seen();
        trial.emplace(*made);
        if (!attributes) return;
        trial->decideEachSet(true);
        const MemoryWatch watch;
        const int status = hostApplyAttrArray(made.get(), *attributes);
        trial->decideEachSet(false);
        watch.check();
        if (status != OP_OK) tellOfRefusedAttributes();
    }

    Record& operator*() const { return *made; }
    Record* operator->() const { return made.get(); }

    // Null when it cannot be stored or drawn, or its text does not stand in the current character style. The
    // alerts of its layout are posted once it is kept.
    Owned<Record> finish() {
        if (!inCurrentStyle) return nullptr;
        const MemoryWatch watch;
        const bool sound = laysOutSoundly(*made);
        watch.check();
        if (!sound) return nullptr;
        trial->keep();
        trial.reset();
        return std::move(made);
    }

private:
    Owned<Record> made;
    bool inCurrentStyle = false;
    std::optional<Trial> trial;
};

// The list that a maker answers with the new dimension. Without memory for it, the dimension is destroyed and
// this throws.
template <class Record>
ObjectList* listOfMade(Owned<Record> made) {
    ObjectList* list = hostMakeObjectList(made.release());
    if (!list) throw std::bad_alloc();
    return list;
}

// What an operator answers when the dimension that it would make cannot be stored or drawn, once it has told
// the user. An operator whose status is ignored leaves its result null.
int refuseTooLarge();

} // namespace dimensions
