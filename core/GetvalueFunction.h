#pragma once
// Shared value helpers: the rights test, subtree id lists and GUID texts.
#include "m_condition.h"

#include <QString>

namespace GetvalueFunction {

// True when the code is granted to the current department (case matters). On refusal with
// showMessage set: "功能受限,请与系统管理联系!" (information icon, title "System").
bool HasFunction(const QString& code, bool showMessage = true);

// The ids (values of `field`) of every record below parentId in the table's parentId tree,
// depth first, each followed by ",", then parentId itself. A record met twice (a cycle in the
// data) is listed once and not descended into again.
QString GetChildIds(int parentId, const QString& table, const QString& field);
// The condition "`column` in the dictionary item and every item below it" of a category search.
m_condition DictionaryBranchCondition(const QString& column, int dictionaryId);

// 32 upper-case hexadecimal digits of a new GUID.
QString NewGuidText();

}  // namespace GetvalueFunction
