#pragma once
// The pick lists of the report screens' own filters, read from the dictionary.
#include <QStringList>

namespace ReportPickLists {

// The names of the enabled goods types, in the dictionary's order (a Null name as ""). Throws DbError.
QStringList GoodsTypeNames();

}  // namespace ReportPickLists
