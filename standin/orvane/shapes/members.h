// Objects that are made of other objects. A chain of members starts at a pointer in its container, runs
// through the members' headers, holds a reference on each, and makes the container their owner.
#pragma once

#include "common/objects.h"
#include "host/objects.h"
#include "host/script.h"
#include "host/streams.h"
#include "standin/orvane/api.h"

#include <optional>
#include <span>
#include <vector>

namespace standin {

// The object's answer to CM_ENUM_CHILDREN.
STANDIN_API std::vector<ObjectHeader*> childrenOf(ObjectHeader* object);

// Replaces the chain by the objects. One that is in the drawing or has an owner is copied, and with `copyAll`
// every one. False, with the chain as it was, when there is no memory.
STANDIN_API bool setMembers(ObjectHeader& container, ObjectHeader*& first,
                            std::span<ObjectHeader* const> objects, bool copyAll = false);
STANDIN_API void releaseMembers(ObjectHeader*& first);

// The members of a chain, first to last.
STANDIN_API std::vector<ObjectHeader*> chainFrom(ObjectHeader* first);

// Transformed copies of the objects, in their order; none when one of them refuses the transform.
STANDIN_API std::optional<std::vector<Owned<>>> transformedCopies(std::span<ObjectHeader* const> objects,
                                                                  const Matrix4& matrix);

// Whether each of the objects takes the transform; each is tried on a copy.
STANDIN_API bool allTakeTransform(std::span<ObjectHeader* const> objects, const Matrix4& matrix);
STANDIN_API bool allTakeTransform(const ObjectList* objects, const Matrix4& matrix);

// Answers to CM_ENUM_CHILDREN, CM_TRANSFORM and CM_STREAM. A transform that a member refuses changes none.
STANDIN_API int visitMembers(ObjectHeader* first, MessageArg visit, MessageArg context);
STANDIN_API int transformMembers(ObjectHeader*& first, const Matrix4& matrix);
STANDIN_API int streamMembers(ObjectHeader& container, ObjectHeader*& first, ObjectStream* stream);

// Answers CM_SET_ATTR: the set reaches the parent of `classId` and every member, and succeeds when any takes
// it.
STANDIN_API int setWithMembers(ClassId classId, ObjectHeader* container, const ScriptValue& key,
                               const ScriptValue& value);

// Answers the messages that follow from hostGetMemberList (box, drawing, hit tests, flattening, key points,
// exploding), and passes the others to the parent of `classId`.
STANDIN_API int answerFromMembers(ClassId classId, ObjectHeader* object, int message, MessageArg a,
                                  MessageArg b, MessageArg c);

} // namespace standin
