// Object lists for code that reports a lack of memory by throwing std::bad_alloc.
#pragma once

#include "common/objects.h"

#include <span>
#include <vector>

namespace autoface {

template <class T>
T* orNoMemory(T* made) {
    if (!made) throw std::bad_alloc();
    return made;
}

inline std::vector<ObjectHeader*> collectListObjects(const ObjectList* list) {
    return {membersOf(list).begin(), membersOf(list).end()};
}

inline Owned<ObjectList> groupObjects(std::span<ObjectHeader* const> objects) {
    GroupList group;
    for (ObjectHeader* object : objects) hostAddToGroupList(object);
    return Owned<ObjectList>(orNoMemory(group.release()));
}

} // namespace autoface
