#pragma once
// Start-up values and the rights lists.
#include "m_condition.h"

#include <QString>

namespace mod_public {

// The product title built into the program; the main window and the exit question show it.
inline const QString& ProductTitle()
{
    static const QString title = QStringLiteral("Lindaro仓库管理系统");
    return title;
}

// Sets every system variable and reloads the three rights lists for CurrentUser's department.
// The first call opens the database (a missing one ends the program with its message).
void InitSysVar();

// The rights list of a department: kind "f" function codes, "a" account types, "l" locations;
// each value followed by ",", then "0".
QString GetJoinIds(int departmentId, const QString& kind);

// The condition of a list that offers account types (kind "a") or locations ("l"): `column` holds an
// id of `joinIds` (the session's rights list of that kind, "3,7,0") that the file still grants to
// the session's department (CurrentUser.dictionaryId), read by the list's own statement. A right
// granted since the session's list was read waits for the next InitSysVar; one taken away since,
// with its item deleted or not, is offered no more, and so is an item made anew under its id.
m_condition OfferedCondition(const QString& column, const QString& kind, const QString& joinIds);

// The current local time in a VB date format ("yyyy-MM-dd hh:mm:ss").
QString NowText(const QString& format);

// True when the built-in product title holds the brand word that `which` selects (1: Lindaro).
bool IsBrand(int which);

}  // namespace mod_public
