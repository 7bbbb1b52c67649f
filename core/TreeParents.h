#pragma once
// The trees of items that hang under one another by a parent id (locations, dictionary items).
#include <functional>

namespace TreeParents {

// Whether `parentId` may become the parent of item `itemId`: neither the item itself nor any item
// below it. The walk climbs from the parent to the top (parent id 0) through `parentOf`. Stored
// parents that loop without passing the item end the walk refused, so that the walk ends and the
// item is never hung into a loop.
bool IsParentAllowed(int itemId, int parentId, const std::function<int(int)>& parentOf);

}  // namespace TreeParents
