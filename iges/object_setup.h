// The way of every new object into the open group list: placed, copied into views, given its looks.
#pragma once

#include "common/objects.h"
#include "iges/import.h"

namespace iges {

// Takes over the object, which may be null. Answers it as it now is in the list, once for each view that
// shows it, in the order of adding; none when it was not added.
std::vector<ObjectHeader*> ksetup(Import& import, ObjectHeader* object, const Appearance& appearance);

// The same for an object that already lies where it belongs.
ObjectHeader* addAsPlaced(Import& import, Owned<> object, const Appearance& appearance);

// The same for a text, which `turn` moves first. A text goes into a view only when there is just one, and
// does not follow the matrix of an instance. Its height is given in the model, like its position, so a view
// enlarges both alike.
void addText(Import& import, Owned<> text, const Matrix4& turn, const Appearance& appearance);

// Closes the list; running out of memory throws.
Owned<ObjectList> closeList(GroupList& list);

// Closes the list and adds its objects, if any, as one group to the list around it.
void addAsGroup(GroupList& members);

} // namespace iges
