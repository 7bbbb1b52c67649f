// A stand-in for a screen of the settings room: it shows in a grid the rows its data class read,
// as the screens do. Built with ROOMCHECK_STATEMENT, ROOMCHECK_BACKUP or ROOMCHECK_LIST it also
// runs a text of its own (a read of the data layer, a backup, a list query), which a screen
// library must refuse.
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
#endif
    return grid.Rows();
}
