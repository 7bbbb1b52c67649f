/*
 * Finds the first element at a slash-separated path below a QDom node, depth first in document
 * order, the same way the XmlElement lookup does.
 */
#include "PrintHandoffDom.h"

namespace ProcessFuntion {

namespace {
void findFirst(const QDomNode& from, const QStringList& steps, int depth, QDomElement* found)
{
    // The loop also stops once found is set, so a deeper match ends the search at every level
    // above it.
    for (QDomElement e = from.firstChildElement(steps[depth]); !e.isNull() && found->isNull();
         e = e.nextSiblingElement(steps[depth])) {
        if (depth + 1 == steps.size())
            *found = e;
        else
            findFirst(e, steps, depth + 1, found);
    }
}
}  // namespace

QDomElement SelectSingleElement(const QDomNode& from, const QString& path)
{
    const QStringList steps = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QDomElement found;
    if (!steps.isEmpty() && !from.isNull())
        findFirst(from, steps, 0, &found);
    return found;
}

}  // namespace ProcessFuntion
