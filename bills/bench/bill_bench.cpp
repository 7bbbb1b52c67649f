// A 200-row stock-in bill saved through dal_rk_head.Add, against the same head and rows inserted
// bare (one prepared INSERT per table, one BEGIN IMMEDIATE transaction); and the same bill opened on
// an offscreen frmImport (GetRK_Infor: head, rows, grid build, total), against the bare prepared
// reads of its head and rows bound into a grid the way a list screen binds its rows. Each run starts
// on a fresh copy of the shipped database with its connection closed, so both sides open the file;
// the figures are medians of the runs.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bill_bench
#include "FormHelpers.h"
#include "Recordset.h"
#include "TestSupport.h"
#include "VSFlexGrid.h"
#include "dal_rk_head.h"
#include "frmImport.h"
#include "m_SysVar.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kRows = 200;
constexpr int kRuns = 9;

m_rk_head billHead()
{
    m_rk_head h;
    h.accountId = 3;
    h.ubillNo = QStringLiteral("U-1");
    h.utypeId = 5;
    h.supplierId = 11;
    h.supplierName = QStringLiteral("华联商行");
    h.remark = QStringLiteral("基准");
    h.creator = QStringLiteral("admin");
    h.createTime = QStringLiteral("2024-03-15");
    h.updateLastUser = QStringLiteral("admin");
    h.updateLastTime = QStringLiteral("2024-03-15 09:30:00");
    h.userId = 1;
    return h;
}

QList<m_rk_detail> billRows()
{
    QList<m_rk_detail> rows;
    for (int n = 1; n <= kRows; ++n) {
        m_rk_detail r;
        r.rowNo = n;
        r.goodsTypeId = 2;
        r.goodsTypeName = QStringLiteral("饮料");
        r.goodsId = 100 + n;
        r.goodsCode = QStringLiteral("G%1").arg(n);
        r.goodsDetailCode = QStringLiteral("G%1-1").arg(n);
        r.goodsName = QStringLiteral("货品%1").arg(n);
        r.goodsDesc = QStringLiteral("500ml");
        r.unit = QStringLiteral("箱");
        r.inPrice = 2.5;
        r.packQty = 12;
        r.weight = 0.5;
        r.qty = n;
        r.locationId = 7;
        r.lotNo = QStringLiteral("L-1");
        r.remark = QStringLiteral("备注");
        rows << r;
    }
    return rows;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "bare %s: %s\n", what, sqlite3_errmsg(db));
        exit(1);
    }
}

void bindText(sqlite3_stmt* st, int i, const QString& t)
{
    const QByteArray b = t.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The bare reference: the same head and rows, ids and number as plain values.
double bareSave(const QString& path, const m_rk_head& h, const QList<m_rk_detail>& rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    sqlite3_busy_timeout(db, 5000);
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, "wal");
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* head = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into tb_rk_head (id,accountId,billNo,ubillNo,utypeId,supplierId,supplierName,"
                             "remark,ispass,creator,createTime,updateLastUser,updateLastTime,userId) values "
                             "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &head, nullptr),
          db, "prepare head");
    sqlite3_bind_int64(head, 1, 1);
    sqlite3_bind_int64(head, 2, h.accountId);
    bindText(head, 3, QStringLiteral("rk-2403-00001"));
    bindText(head, 4, h.ubillNo);
    sqlite3_bind_int64(head, 5, h.utypeId);
    sqlite3_bind_int64(head, 6, h.supplierId);
    bindText(head, 7, h.supplierName);
    bindText(head, 8, h.remark);
    sqlite3_bind_int64(head, 9, h.ispass);
    bindText(head, 10, h.creator);
    bindText(head, 11, h.createTime);
    bindText(head, 12, h.updateLastUser);
    bindText(head, 13, h.updateLastTime);
    sqlite3_bind_int64(head, 14, h.userId);
    check(sqlite3_step(head), db, "head");
    sqlite3_finalize(head);
    sqlite3_stmt* row = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into tb_rk_detail (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,"
                             "goodsDetailCode,goodsName,goodsDesc,unit,inPrice,packQty,weight,qty,locationId,lotNo,"
                             "remark) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &row, nullptr),
          db, "prepare row");
    qint64 id = 1;
    for (const m_rk_detail& r : rows) {
        sqlite3_bind_int64(row, 1, id++);
        sqlite3_bind_int64(row, 2, 1);
        sqlite3_bind_int64(row, 3, r.rowNo);
        sqlite3_bind_int64(row, 4, r.goodsTypeId);
        bindText(row, 5, r.goodsTypeName);
        sqlite3_bind_int64(row, 6, r.goodsId);
        bindText(row, 7, r.goodsCode);
        bindText(row, 8, r.goodsDetailCode);
        bindText(row, 9, r.goodsName);
        bindText(row, 10, r.goodsDesc);
        bindText(row, 11, r.unit);
        sqlite3_bind_double(row, 12, r.inPrice);
        sqlite3_bind_double(row, 13, r.packQty);
        sqlite3_bind_double(row, 14, r.weight);
        sqlite3_bind_double(row, 15, r.qty);
        sqlite3_bind_int64(row, 16, r.locationId);
        bindText(row, 17, r.lotNo);
        bindText(row, 18, r.remark);
        check(sqlite3_step(row), db, "row");
        sqlite3_reset(row);
    }
    sqlite3_finalize(row);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    return t.nsecsElapsed() / 1e6;
}

// The bare reference of opening a bill: its head and rows read by prepared statements, the rows
// bound into a grid with their numbers and columns as a list screen binds them.
double bareOpen(const QString& path, int id, VSFlexGrid* grid)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    sqlite3_busy_timeout(db, 5000);
    auto read = [db](const char* sql, int key) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, "prepare read");
        sqlite3_bind_int64(st, 1, key);
        QStringList columns;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            columns << QString::fromUtf8(sqlite3_column_name(st, c));
        QList<QList<QVariant>> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QList<QVariant> row;
            for (int c = 0; c < columns.size(); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(st, c))); break;
                case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: row << QVariant(); break;
                default: row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                }
            }
            rows << row;
        }
        sqlite3_finalize(st);
        return std::make_shared<Recordset>(columns, rows);
    };
    const RecordsetPtr head = read("select id,accountId,accountName,billNo,ubillNo,utype,supplierId,supplierName,"
                                   "ispass,remark,creator,createTime from v_rk_head where id=?",
                                   id);
    RecordsetPtr rows = read("select 0,id,goodsId,goodsTypeId,goodsCode,goodsDetailCode,goodsName,goodsDesc,"
                             "goodsTypeName,unit,packQty,weight,inPrice,qty,totalAmount,locationId,locationCode,lotNo,"
                             "remark from v_rk_detail where headId=? order by id",
                             id);
    sqlite3_close(db);
    grid->SetRedraw(false);
    grid->SetRows(1);
    grid->SetRows(2);
    grid->SetCols(20);
    grid->SetRowHeightMin(350);
    sqlHelper::BindGrid(grid, rows);
    for (int r = 1; r < grid->Rows(); ++r)
        grid->SetTextMatrix(r, 0, QString::number(r));
    grid->SetFormatString(QStringLiteral("^序号|^选中|<ID|<goodsId|<goodsTypeId|<货品编码或条码    |<goodsDetailCode"
                                         "|<货品名称        |<规格        |<货品类别  |^单位  |>内装数|>重量   "
                                         "|>进价     |>数量   |>金额     |>locationId|>存放库位   |<批次号    "
                                         "|<备注      "));
    for (int c : {1, 2, 3, 4, 6, 16, 9})
        grid->SetColHidden(c, true);
    grid->SetRedraw(true);
    grid->Select(1, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    if (head->RecordCount() != 1 || grid->Rows() != kRows + 1) {
        fprintf(stderr, "bare open: the bill was not read whole\n");
        exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestSupport::CatchProgramEnd();
    const m_rk_head head = billHead();
    const QList<m_rk_detail> rows = billRows();
    std::vector<double> bare, dal;
    for (int run = 0; run < kRuns; ++run) {
        {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("zdx.db"));
            QFile::copy(TestSupport::BuiltProgramDir() + QStringLiteral("/zdx.db"), path);
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            bare.push_back(bareSave(path, head, rows));
        }
        {
            TestSupport::ProgramFolder folder;
            QElapsedTimer t;
            t.start();
            const m_DBresult r = dal_rk_head().Add(head, rows);
            dal.push_back(t.nsecsElapsed() / 1e6);
            if (!r.isResult) {
                fprintf(stderr, "dal_rk_head.Add: %s\n", qPrintable(r.str_MsgBox));
                return 1;
            }
        }
    }
    const double b = median(bare), d = median(dal);
    printf("bill_bench: one stock-in bill of %d rows saved, median of %d runs, each on a fresh copy of the\n"
           "shipped database from a closed connection (open, write, commit, close)\n\n",
           kRows, kRuns);
    printf("%-48s %10s %8s\n", "case", "ms", "ratio");
    printf("%-48s %10.3f %8.2f\n", "bare SQLite (prepared INSERTs, BEGIN IMMEDIATE)", b, 1.0);
    printf("%-48s %10.3f %8.2f   (target <= 3.00)\n", "dal_rk_head.Add (ids and number drawn)", d, d / b);

    // Opening the stored bill.
    std::vector<double> bareOpens, screenOpens;
    for (int run = 0; run < kRuns; ++run) {
        TestSupport::ProgramFolder folder;
        TestSupport::ActAsDepartment(1, 1);
        SysVar.Sys_accountJoinId = QStringLiteral("3,4,0");
        const m_DBresult saved = dal_rk_head().Add(head, rows);
        if (!saved.isResult) {
            fprintf(stderr, "dal_rk_head.Add: %s\n", qPrintable(saved.str_MsgBox));
            return 1;
        }
        const int id = saved.drawn.value(QStringLiteral("tb_rk_head")).toInt();
        {
            VSFlexGrid grid;
            grid.resize(1200, 800);
            grid.show();
            QApplication::processEvents();
            bareOpens.push_back(bareOpen(folder.dbPath(), id, &grid));
        }
        {
            frmImport form;
            form.resize(1200, 800);
            form.show();
            QApplication::processEvents();
            sqlHelper::CloseConnection();
            QElapsedTimer t;
            t.start();
            form.GetRK_Infor(id);
            screenOpens.push_back(t.nsecsElapsed() / 1e6);
            const VSFlexGrid* grid = form.findChild<VSFlexGrid*>(QStringLiteral("vs_import"));
            if (!grid || grid->Rows() != kRows + 1) {
                fprintf(stderr, "frmImport.GetRK_Infor: the bill was not shown whole\n");
                return 1;
            }
        }
    }
    const double bo = median(bareOpens), so = median(screenOpens);
    printf("\nthe same bill opened, median of %d runs, each from a closed connection\n\n", kRuns);
    printf("%-48s %10s %8s\n", "case", "ms", "ratio");
    printf("%-48s %10.3f %8.2f\n", "bare SQLite reads + grid binding", bo, 1.0);
    printf("%-48s %10.3f %8.2f   (target <= 3.00)\n", "frmImport.GetRK_Infor (offscreen)", so, so / bo);
    return 0;
}
