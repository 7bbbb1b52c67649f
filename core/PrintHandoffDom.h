#pragma once
// The path lookup of the print hand-off for QDom documents: qvPrint reads its data files and
// settings with QDom. It is a library of its own (corebase_dom) so that only qvPrint and the tests
// link the Qt XML library; Mostrel uses the same lookup on its own element tree (PrintHandoffBase.h).
#include "PrintHandoffBase.h"

#include <QDomElement>
#include <QDomNode>

namespace ProcessFuntion {

// The first element, in document order, at the relative path ("Content/DataDetail/DataRecord")
// below the node; a null element when there is none. Agrees with SelectSingleElement on XmlElement.
QDomElement SelectSingleElement(const QDomNode& from, const QString& path);

}  // namespace ProcessFuntion
