#pragma once
// Start-up values and the rights lists.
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

// The current local time in a VB date format ("yyyy-MM-dd hh:mm:ss").
QString NowText(const QString& format);

// True when the built-in product title holds the brand word that `which` selects (1: Lindaro).
bool IsBrand(int which);

}  // namespace mod_public
