/*
 * Climbs from the proposed parent through parentOf up to id 0, refusing when the climb meets the
 * item itself or revisits an id.
 */
#include "TreeParents.h"

#include <QSet>

namespace TreeParents {

bool IsParentAllowed(int itemId, int parentId, const std::function<int(int)>& parentOf)
{
    if (parentId == itemId)
        return false;
    QSet<int> seen;
    int p = parentId;
    while (p != 0) {
        if (seen.contains(p))
            return false;
        seen.insert(p);
        p = parentOf(p);
        if (p == itemId)
            return false;
    }
    return true;
}

}  // namespace TreeParents
