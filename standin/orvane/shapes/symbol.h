// Symbols: a master holds the members once, and each instance shows them in a place of its own.
#pragma once

#include "host/shapes.h"
#include "standin/orvane/api.h"

#include <optional>
#include <span>
#include <string_view>

namespace standin {

// A new master, made like a clump; a long name is cut. Null without memory, for a matrix that is not finite,
// and for a symbol that is nested too deeply or stands for too many objects.
STANDIN_API SymbolMaster* makeSymbol(ObjectList* members, std::string_view name, const Matrix4& matrix);

// Whether the master's members can all be shown in that place: the matrices are finite, and each member takes
// the transform (none would overflow there). The master keeps how far its members reach, so the answer costs
// little where the map to the world shortens no length and keeps them far within the range of doubles; only
// elsewhere are the members tried on copies.
STANDIN_API bool canPlace(const SymbolMaster& master, const Matrix4& transform);

// Whether each instance of the master could still show its members once the master has moved them.
bool instancesCanShowMoved(const SymbolMaster& master, const Matrix4& matrix);

// Where the instance shows its members, where that place surely keeps them sound (see surelyTakeTransform);
// none otherwise.
struct SoundReach;
std::optional<SoundReach> soundReachOfInstance(const SymbolInstance& instance);

// A new instance whose members show their own colours; null without memory, and where it cannot be placed.
STANDIN_API SymbolInstance* makeInstance(SymbolMaster* master, const Matrix4& transform);

// Whether every instance of the master that the drawing shows, itself or within what it holds, at any depth
// of containers and symbols, can still show its members where it places them: a member changed on its own,
// as through a name of it, may have left one unable to. Each symbol is walked once; the test of each instance
// is that of its record (canPlace). Throws std::bad_alloc without memory for the list of symbols walked.
bool canShowWherePlaced(const SymbolMaster& master);

// Whether the object is a symbol master outside the drawing that instances show: a change of it, or of a
// member of it, reaches what they show, though no object of the drawing holds it.
bool isShownSymbolOutside(const ObjectHeader* object);

// Exchanges what the two masters hold (their members, name, matrix and cached B-rep), so that `master`, which
// its instances and the names of it show, holds the state that `kept` held, as undo puts a state back, and
// `kept` the other. The instances that the drawing shows are drawn again. Allocates nothing.
void exchangeSymbolStates(SymbolMaster& master, SymbolMaster& kept);

// Puts the record in the place of a member of a symbol, at any depth of its clumps, as replaceInHolder does,
// and has its instances show it. Allocates nothing.
void replaceMemberOfSymbol(ObjectHeader& member, ObjectHeader& record);

// Makes each instance of `from` one of `to`, which stands for `from` as what undo, redo or the net put in its
// place does. Allocates nothing.
void passInstances(SymbolMaster& from, SymbolMaster& to);

// Whether one of the objects is listed twice or lies within another of them, where an instance holds its
// symbol: a transform of each of them would move it twice. The cost is a sort of the list and one walk of
// what its objects hold, each held object visited once.
STANDIN_API bool anyWithinAnother(std::span<ObjectHeader* const> objects);

// A new list of copies of the master's members, where the instance shows them. Null without memory, once the
// host has been told; and where a member can no longer be shown there (it was changed since the instance was
// placed), once the operation under way has been failed with the reason that a save of the instance gives.
ObjectList* placedMembersOf(const SymbolInstance& instance);

} // namespace standin
