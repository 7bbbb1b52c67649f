// A stand-in for a screen of the settings room: it shows in a grid the rows its data class read,
// as the screens do. Built with ROOMCHECK_STATEMENT, ROOMCHECK_BACKUP or ROOMCHECK_LIST it also
// runs a text of its own (a read of the data layer, a backup, a list query); with ROOMCHECK_SQLITE
// it runs one through SQLite on a handle of its own, and with ROOMCHECK_SQLITE_EXT the same through
// SQLite's extension header, which brings the whole API when SQLITE_CORE is defined. A screen
// library must refuse each.
#include "FormHelpers.h"
#include "VSFlexGrid.h"
#include "dal_dictionary.h"
#if defined(ROOMCHECK_STATEMENT)
#include "sqlHelper.h"
#elif defined(ROOMCHECK_BACKUP)
#include "sqlHelper_backup.h"
#elif defined(ROOMCHECK_LIST)
#include "GetvalueFunction.h"

#include <QComboBox>
#elif defined(ROOMCHECK_SQLITE)
#include <sqlite3.h>
#elif defined(ROOMCHECK_SQLITE_EXT)
#define SQLITE_CORE 1
#include <sqlite3ext.h>
#endif

int main()
{
    VSFlexGrid grid;
    RecordsetPtr rows = dal_dictionary().GetList(QStringLiteral("department"), 0);
    sqlHelper::BindGrid(&grid, rows);
#if defined(ROOMCHECK_STATEMENT)
    sqlHelper::ReadRows(QStringLiteral("select id from tb_dictionary"), Params(), [](const Recordset&) {});
#elif defined(ROOMCHECK_BACKUP)
    sqlHelper::BackupDatabase(false);
#elif defined(ROOMCHECK_LIST)
    QComboBox box;
    GetvalueFunction::FillListFromSql(&box, QStringLiteral("select uname from tb_dictionary"), QStringLiteral("uname"));
#elif defined(ROOMCHECK_SQLITE) || defined(ROOMCHECK_SQLITE_EXT)
    sqlite3* db = nullptr;
    sqlite3_open("zdx.db", &db);
    sqlite3_exec(db, "delete from tb_dictionary", nullptr, nullptr, nullptr);
    sqlite3_close(db);
#endif
    return grid.Rows();
}
