// Classes, references and lists of objects, with their types.
#pragma once

#include "common/guards.h"
#include "common/host_memory.h"
#include "common/vec3.h"
#include "host/messages.h"

#include <iterator>
#include <memory>

// Classes and messages

inline int sendMessage(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {},
                       MessageArg c = {}) {
    return hostSendClassMessage(object->classId, message, object, a, b, c);
}

inline int sendToParent(ClassId classId, int message, ObjectHeader* object, MessageArg a = {},
                        MessageArg b = {}, MessageArg c = {}) {
    return hostSendClassMessage(hostParentClassId(classId), message, object, a, b, c);
}

// A ClassProc made from a procedure whose first parameter is the class's own record. An exception becomes -1.
template <auto procedure>
int guardedClassProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) noexcept {
    const auto call = [&]<class Record>(int (*typed)(Record*, int, MessageArg, MessageArg, MessageArg)) {
        return typed(reinterpret_cast<Record*>(object), message, a, b, c);
    };
    return guarded(-1, [&] { return call(procedure); });
}

template <auto procedure>
ClassId registerClass(const char* name, ClassId parent) {
    return hostRegisterClass(name, parent, guardedClassProc<procedure>, 0);
}

// The usual answer to CM_CREATE: allocates the record if the slot is empty, and has the parent classes fill
// in their parts. False, with an empty slot, when there is no memory.
template <class Record>
[[nodiscard]] bool createRecord(ClassId classId, Record** slot) {
    if (!*slot) {
        if (*slot = allocateBlock<Record>(); !*slot) return false;
        (*slot)->classId = classId;
    }
    return sendToParent(classId, CM_CREATE, *slot, slot) == 0 && *slot;
}

// The object as the record of the named class; null when it is not of that class or one derived from it.
template <class Record>
Record* objectAs(ObjectHeader* object, const char* className) {
    return hostIsObjectOfClass(object, className) ? static_cast<Record*>(object) : nullptr;
}

// References

// Counts one more holder of the object, which may be null.
template <class Record>
Record* retain(Record* object) {
    if (object && object->refCount != kNeverCounted) ++object->refCount;
    return object;
}

// Gives up a reference and clears the pointer.
template <class Record>
void release(Record*& object) {
    ObjectHeader* header = std::exchange(object, nullptr);
    if (header) hostReleaseObject(&header); // a holder that was moved from asks nothing of the host
}

// Destroys the object, which may be null, unless something holds it.
inline void dispose(ObjectHeader* object) {
    if (object && object->refCount == 0) hostDestroyObject(object);
}

struct ObjectDisposer {
    void operator()(ObjectHeader* object) const { dispose(object); }
};

// Owns a new object until release() hands it on. It holds no reference, so it must not outlive another
// holder.
template <class Record = ObjectHeader>
using Owned = std::unique_ptr<Record, ObjectDisposer>;

// A counted reference.
template <class Record = ObjectHeader>
class Held {
public:
    Held() = default;
    explicit Held(Record* object) : object(retain(object)) {}
    Held(const Held& other) : Held(other.object) {}
    Held(Held&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    Held& operator=(Held other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
    ~Held() { release(object); }

    Record* get() const { return object; }
    Record* operator->() const { return object; }
    Record& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

private:
    Record* object = nullptr;
};

// Transforms the object in a slot that holds a reference on it, and moves that reference to a replacement.
inline int transformHeld(ObjectHeader*& slot, const Matrix4& matrix) {
    ObjectHeader* result = slot;
    const int status = hostTransformObject(slot, matrix, &result, kNoFeedback);
    if (result != slot) {
        retain(result);
        release(slot);
        slot = result;
    }
    return status;
}

inline Bounds boundsOf(ObjectHeader* object) {
    Bounds box;
    hostGetObjectBox(object, box);
    return box;
}

inline bool hasFiniteBox(ObjectHeader* object) {
    const Bounds box = boundsOf(object);
    return isFinite(box.min) && isFinite(box.max);
}

// Lists

class ListIterator {
public:
    using value_type = ObjectHeader*;
    using difference_type = std::ptrdiff_t;

    ListIterator() = default;
    explicit ListIterator(ObjectList* list) : block(list) { skipEndedBlocks(); }

    ObjectHeader*& operator*() const { return block->objects[index]; }
    ListIterator& operator++() {
        ++index;
        skipEndedBlocks();
        return *this;
    }
    ListIterator operator++(int) { return std::exchange(*this, ++ListIterator(*this)); }
    bool operator==(const ListIterator&) const = default;

private:
    void skipEndedBlocks() {
        for (; block && !block->objects[index]; index = 0) block = block->nextBlock;
    }

    ObjectList* block = nullptr;
    int index = 0;
};

struct ListMembers {
    ObjectList* list;

    ListIterator begin() const { return ListIterator(list); }
    ListIterator end() const { return {}; }
    bool empty() const { return begin() == end(); }
    int size() const { return static_cast<int>(std::distance(begin(), end())); }
    // Null for an empty list.
    ObjectHeader* front() const { return empty() ? nullptr : *begin(); }
};

// The members of a list, which may be null: for (ObjectHeader* object : membersOf(list)).
inline ListMembers membersOf(const ObjectList* list) { return {const_cast<ObjectList*>(list)}; }

// Disposes of a list but spares its last member, which becomes the caller's. Null for an empty list.
inline ObjectHeader* takeLastMember(ObjectList* list) {
    ObjectHeader* last = nullptr;
    for (ObjectHeader* member : membersOf(list)) last = member;
    retain(last);
    dispose(list);
    if (last && last->refCount != kNeverCounted) --last->refCount;
    return last;
}

// An open group list. Unless released it is closed and destroyed, with the members that nothing else holds.
class GroupList : Pinned {
public:
    GroupList() { hostBeginGroupList(); }
    ~GroupList() {
        if (open) dispose(hostEndGroupList());
    }

    // Null when memory ran out while the list was open.
    [[nodiscard]] ObjectList* release() {
        open = false;
        return hostEndGroupList();
    }

private:
    bool open = true;
};
