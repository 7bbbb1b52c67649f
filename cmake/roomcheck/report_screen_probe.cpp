// A stand-in for a report screen: with the frame's headers, as the report screens have them, it
// asks the stock ledger's data class for its rows. Built with ROOMCHECK_OWN it also opens a
// report connection of its own, naming the connection's header, and runs a statement on it; with
// ROOMCHECK_FRAME it does the same with only what the frame's headers bring; with
// ROOMCHECK_DATA it runs one on its data class's connection; with ROOMCHECK_SQLITE it opens the
// file through SQLite itself and runs one there. A screen library must refuse each.
#include "dal_rpt_stock.h"
#include "frm_rpt_stock.h"
#if defined(ROOMCHECK_OWN)
#include "ReportConnection.h"
#elif defined(ROOMCHECK_SQLITE)
#include <sqlite3.h>
#endif

int main()
{
    dal_rpt_stock dal;
    const m_rptRecordSet rows = dal.GetListForCondition(dal_rpt_stock::LedgerConditions(QString(), QString(), false),
                                                        QStringLiteral("0"), m_PageInfor(), QString(), QString());
#if defined(ROOMCHECK_OWN) || defined(ROOMCHECK_FRAME)
    ReportConnection c;
    c.MakeCurrent();
    c.Execute(QStringLiteral("update tb_goods_head set status=0"));
#elif defined(ROOMCHECK_DATA)
    dal.Connection()->Execute(QStringLiteral("update tb_goods_head set status=0"));
#elif defined(ROOMCHECK_SQLITE)
    sqlite3* db = nullptr;
    sqlite3_open("zdx.db", &db);
    sqlite3_exec(db, "update tb_goods_head set status=0", nullptr, nullptr, nullptr);
    sqlite3_close(db);
#endif
    return rows.recordCount;
}
