// A 200-row stock-in bill saved through dal_rk_head.Add, against the same head and rows inserted
// bare (one prepared INSERT per table, one BEGIN IMMEDIATE transaction); and the same bill opened on
// an offscreen frmImport (GetRK_Infor: head, rows, grid build, total), against the bare prepared
// reads of its head and rows bound into a grid the way a list screen binds its rows. Each save
// runs on a fresh copy of the shipped database, on a connection that each side opens before the
// clock (the file's schema read) and keeps after it, so that neither pays the open, nor the close
// that as the file's last connection writes the log back into the file; each open starts from a
// closed connection on both sides. The figures are medians of the runs. The save is also timed
// from the screen: Form_Save over the same rows written into frmImport's grid as entry writes
// them, each with the goods item and location it chose, which the save compares inside its write
// (goods 101 to 300, location 7 and partner 11 stored before the clock, their log written back as
// the connection closes, so that this save too is the first write into a fresh log, with the same
// flushes of the disk as the bare one), against the same bare insert. Each run saves bare, through
// Add and from the screen in turn, so that a slow spell of the disk meets every side alike; the
// opens alternate the same way. Then one scan on the stock-out screen, against the program's four
// statements of a scan (the balance its own text) prepared once and run bare. Each figure with a
// target ends in its verdict ("met" or "NOT MET"); the program exits non-zero when one is missed.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bill_bench
#include "BillStore.h"
#include "FormHelpers.h"
#include "Recordset.h"
#include "TestSupport.h"
#include "VSFlexGrid.h"
#include "dal_goods_detail.h"
#include "dal_rk_head.h"
#include "frmExport.h"
#include "frmImport.h"
#include "m_SysVar.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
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

// A figure line with its target and verdict; false when the ratio is above the target.
bool figureLine(const char* name, double ms, double ratio, double target)
{
    const bool met = ratio <= target;
    printf("%-48s %10.3f %8.2f   (target <= %.2f) %s\n", name, ms, ratio, target, met ? "met" : "NOT MET");
    return met;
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

// A bare connection to the file, its schema read, as the data layer's is before a write.
sqlite3* openBare(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    sqlite3_busy_timeout(db, 5000);
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, "wal");
    check(sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr), db, "schema");
    return db;
}

// The data layer's shared connection opened and the file's schema read, before a timed write.
void openDataLayer()
{
    sqlHelper::OpenConnection();
    sqlHelper::ExecuteSql(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 0"));
}

// The bare reference: the same head and rows, ids and number as plain values, on an open connection.
// The records the screen's rows and head name, stored as the goods and partner screens store them:
// goods 101 to 300 (G1 货品1 ...), location 7 A-01 一号, supplier 11 华联商行.
void storeNamedRecords()
{
    sqlHelper::ExecuteNonQuery(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<200)"
        " insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,status)"
        " select 100+i,2,'G'||i,'货品'||i,'启用' from n"));
    sqlHelper::ExecuteNonQuery(
        QStringLiteral("insert into tb_location (id,locationCode,uname,state,orderby) values (7,'A-01','一号',1,1)"));
    sqlHelper::ExecuteNonQuery(
        QStringLiteral("insert into tb_customer (id,utype,customerCode,uname,status) values (11,0,'gy-01','华联商行',1)"));
}

double bareSave(sqlite3* db, const m_rk_head& h, const QList<m_rk_detail>& rows)
{
    QElapsedTimer t;
    t.start();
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

constexpr int kGoods = 1000;
constexpr int kBillRows = 100000;
constexpr int kScans = 15;

// 1,000 goods items of one unit each and 100,000 stock-in and stock-out rows over them, every
// fourth bill approved, written straight into the file.
void fillLedger(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    auto run = [db](const char* sql, const std::function<void(sqlite3_stmt*, int)>& bind, int count) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, "prepare fill");
        for (int i = 0; i < count; ++i) {
            bind(st, i);
            check(sqlite3_step(st), db, "fill");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    run("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,pinyin,status) values (?,0,?,?,?,'启用')",
        [](sqlite3_stmt* st, int i) {
            sqlite3_bind_int64(st, 1, i + 1);
            bindText(st, 2, QStringLiteral("C%1").arg(i + 1, 5, 10, QLatin1Char('0')));
            bindText(st, 3, QStringLiteral("货品%1").arg(i + 1));
            bindText(st, 4, QStringLiteral("hp%1").arg(i + 1));
        },
        kGoods);
    run("insert into tb_goods_detail (id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,inPrice,salePrice) "
        "values (?,?,1,1,?,'箱',6,1,2,3)",
        [](sqlite3_stmt* st, int i) {
            sqlite3_bind_int64(st, 1, i + 1);
            sqlite3_bind_int64(st, 2, i + 1);
            bindText(st, 3, QStringLiteral("69%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        },
        kGoods);
    run("insert into tb_location (id,locationCode,uname,state,orderby) values (7,'A-01','一号',1,1)",
        [](sqlite3_stmt*, int) {}, 1);
    const int bills = kBillRows / 100;
    for (const char* table : {"tb_rk_head", "tb_ck_head"}) {
        const QByteArray sql = QByteArray("insert into ") + table +
                               (QByteArray(table) == "tb_rk_head" ? " (id,accountId,billNo,utypeId,supplierId,"
                                                                     "supplierName,ispass,createTime) values "
                                                                     "(?,3,?,5,?,'伙伴',?,'2024-03-15')"
                                                                   : " (id,accountId,billNo,utypeId,customerId,"
                                                                     "customerName,ispass,createTime) values "
                                                                     "(?,3,?,7,?,'伙伴',?,'2024-03-15')");
        run(sql.constData(),
            [](sqlite3_stmt* st, int i) {
                sqlite3_bind_int64(st, 1, i + 1);
                bindText(st, 2, QStringLiteral("b-%1").arg(i + 1));
                sqlite3_bind_int64(st, 3, 1 + i % 50);
                sqlite3_bind_int64(st, 4, i % 4 == 0 ? 1 : 0);
            },
            bills / 2);
    }
    for (const char* table : {"tb_rk_detail", "tb_ck_detail"}) {
        const QByteArray sql = QByteArray("insert into ") + table +
                               (QByteArray(table) == "tb_rk_detail"
                                    ? " (id,headId,rowNo,goodsId,goodsCode,unit,inPrice,packQty,qty,locationId) "
                                      "values (?,?,?,?,?,'箱',2,6,?,7)"
                                    : " (id,headId,rowNo,goodsId,goodsCode,unit,salePrice,packQty,qty,locationId) "
                                      "values (?,?,?,?,?,'箱',3,6,?,7)");
        run(sql.constData(),
            [](sqlite3_stmt* st, int i) {
                const int goods = 1 + i % kGoods;
                sqlite3_bind_int64(st, 1, i + 1);
                sqlite3_bind_int64(st, 2, 1 + i / 100);
                sqlite3_bind_int64(st, 3, 1 + i % 100);
                sqlite3_bind_int64(st, 4, goods);
                bindText(st, 5, QStringLiteral("C%1").arg(goods, 5, 10, QLatin1Char('0')));
                sqlite3_bind_double(st, 6, 1 + i % 3);
            },
            kBillRows / 2);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// The statements of one stock-out scan, prepared once on an open connection and run bare: the code
// lookup, the stock balance (the program's own statement), the customer's last price and the
// location, each with the values the screen binds.
class BareScan {
public:
    BareScan(sqlite3* db, const QList<qint64>& accounts) : m_db(db), m_accounts(accounts)
    {
        m_lookup = prepare(dal_goods_detail::InputColumns()
                           + QStringLiteral(" from v_goods_detail_input  where status='启用'  and (inputGoodsCode=@code) "));
        // the account lists as the data layer binds them, one value an id
        QString balance = BillStore::StockBalanceSql();
        for (const char* list : {"@inIds", "@outIds"}) {
            QStringList names;
            for (int i = 0; i < accounts.size(); ++i)
                names << QString::fromLatin1(list) + QString::number(i);
            balance.replace(QString::fromLatin1(list), names.join(QLatin1Char(',')));
        }
        m_balance = prepare(balance);
        m_price = prepare(QStringLiteral("select salePrice  from v_ck_detail where 1=1  and (customerId = @customerId)"
                                         " and (goodsCode = @code) order by headId Desc,id Desc limit 1"));
        m_location = prepare(QStringLiteral(
            "select id,locationCode,uname,capacity,parentId,parentlocationCode,parentName,orderby,isLock,lockName,"
            "isVirtual,VirtualName,state,stateName,remark,iCount  from v_location  where id<>@id and "
            "locationCode=@locationCode"));
    }
    ~BareScan()
    {
        for (sqlite3_stmt* st : {m_lookup, m_balance, m_price, m_location})
            sqlite3_finalize(st);
    }
    BareScan(const BareScan&) = delete;
    BareScan& operator=(const BareScan&) = delete;

    double scan(const QString& code, double customerId)
    {
        QElapsedTimer t;
        t.start();
        const QByteArray text = code.toUtf8();
        bind(m_lookup, "@code", text);
        run(m_lookup);
        sqlite3_bind_int64(m_balance, index(m_balance, "@goodsId"), code.mid(1).toInt());
        for (int i = 0; i < m_accounts.size(); ++i) {
            sqlite3_bind_int64(m_balance, index(m_balance, QByteArray("@inIds") + QByteArray::number(i)), m_accounts[i]);
            sqlite3_bind_int64(m_balance, index(m_balance, QByteArray("@outIds") + QByteArray::number(i)), m_accounts[i]);
        }
        run(m_balance);
        sqlite3_bind_double(m_price, index(m_price, "@customerId"), customerId);
        bind(m_price, "@code", text);
        run(m_price);
        sqlite3_bind_int64(m_location, index(m_location, "@id"), 0);
        bind(m_location, "@locationCode", "A-01");
        run(m_location);
        return t.nsecsElapsed() / 1e6;
    }

private:
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr), m_db, "prepare scan");
        return st;
    }
    int index(sqlite3_stmt* st, const QByteArray& name) { return sqlite3_bind_parameter_index(st, name.constData()); }
    void bind(sqlite3_stmt* st, const char* name, const QByteArray& text)
    {
        sqlite3_bind_text(st, index(st, name), text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    // every row read, every column as text, as the data layer reads each value
    void run(sqlite3_stmt* st)
    {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                (void)sqlite3_column_text(st, c);
        sqlite3_reset(st);
    }

    sqlite3* m_db;
    QList<qint64> m_accounts;
    sqlite3_stmt* m_lookup = nullptr;
    sqlite3_stmt* m_balance = nullptr;
    sqlite3_stmt* m_price = nullptr;
    sqlite3_stmt* m_location = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestSupport::CatchProgramEnd();
    const m_rk_head head = billHead();
    const QList<m_rk_detail> rows = billRows();
    std::vector<double> bare, dal, screenSaves;
    for (int run = 0; run < kRuns; ++run) {
        {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("zdx.db"));
            QFile::copy(TestSupport::ShippedDir() + QStringLiteral("zdx.db"), path);
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            sqlite3* db = openBare(path);
            bare.push_back(bareSave(db, head, rows));
            sqlite3_close(db);
        }
        {
            TestSupport::ProgramFolder folder;
            openDataLayer();
            QElapsedTimer t;
            t.start();
            const m_DBresult r = dal_rk_head().Add(head, rows);
            dal.push_back(t.nsecsElapsed() / 1e6);
            if (!r.isResult) {
                fprintf(stderr, "dal_rk_head.Add: %s\n", qPrintable(r.str_MsgBox));
                return 1;
            }
        }
        // The same bill saved from the screen, in the same run: the rows written into the grid as
        // entry writes them, Form_Save with its question answered Yes (checks, the write with its
        // dictionary lookups and every row's goods item and location compared, the outcome on screen).
        {
            TestSupport::ProgramFolder folder;
            TestSupport::ActAsDepartment(1, 1);
            SysVar.Sys_accountJoinId = QStringLiteral("3,4,0");
            SysVar.Sys_funJoinCode = QStringLiteral("import_save,0");
            storeNamedRecords();
            // the records written into the file and its log gone as the connection closes, so that
            // the save, like the bare one and Add, is the first write into a fresh log
            sqlHelper::CloseConnection();
            frmImport form;
            form.show();
            form.Bill_Add(11, QStringLiteral("华联商行"));
            VSFlexGrid* grid = form.findChild<VSFlexGrid*>(QStringLiteral("vs_import"));
            const frmBill::DgCol& c = form.dgCol();
            grid->SetRows(kRows + 1);
            for (int n = 1; n <= kRows; ++n) {
                const m_rk_detail& r = rows[n - 1];
                grid->SetTextMatrix(n, c.col_no, QString::number(n));
                grid->SetTextMatrix(n, c.col_goodsId, QString::number(r.goodsId));
                grid->SetTextMatrix(n, c.col_goodsChosenCode, r.goodsCode);
                grid->SetTextMatrix(n, c.col_goodsChosenName, r.goodsName);
                grid->SetTextMatrix(n, c.col_goodsTypeId, QString::number(r.goodsTypeId));
                grid->SetTextMatrix(n, c.col_goodsTypeName, r.goodsTypeName);
                grid->SetTextMatrix(n, c.col_goodsCode, r.goodsCode);
                grid->SetTextMatrix(n, c.col_goodsDetailCode, r.goodsDetailCode);
                grid->SetTextMatrix(n, c.col_goodsName, r.goodsName);
                grid->SetTextMatrix(n, c.col_goodsDesc, r.goodsDesc);
                grid->SetTextMatrix(n, c.col_unit, r.unit);
                grid->SetTextMatrix(n, c.col_inPrice, QStringLiteral("2.5"));
                grid->SetTextMatrix(n, c.col_packQty, QStringLiteral("12"));
                grid->SetTextMatrix(n, c.col_weight, QStringLiteral("0.5"));
                grid->SetTextMatrix(n, c.col_qty, QString::number(n));
                grid->SetTextMatrix(n, c.col_locationId, QStringLiteral("7"));
                grid->SetTextMatrix(n, c.col_locationCode, QStringLiteral("A-01"));
                grid->SetTextMatrix(n, c.col_locationChosenCode, QStringLiteral("A-01"));
                grid->SetTextMatrix(n, c.col_locationChosenName, QStringLiteral("一号"));
                grid->SetTextMatrix(n, c.col_lotNo, r.lotNo);
                grid->SetTextMatrix(n, c.col_remark, r.remark);
            }
            QApplication::processEvents();
            openDataLayer();  // open already (the screen read its lists), as the bare side's is
            TestSupport::MessageRecorder answers;
            QElapsedTimer t;
            t.start();
            form.Form_Save();
            screenSaves.push_back(t.nsecsElapsed() / 1e6);
            if (answers.lastText() != QStringLiteral("保存成功!")) {
                fprintf(stderr, "frmImport.Form_Save: %s\n", qPrintable(answers.lastText()));
                return 1;
            }
        }
    }
    const double b = median(bare), d = median(dal);
    printf("bill_bench: one stock-in bill of %d rows saved, median of %d runs, each on a fresh copy of the\n"
           "shipped database, on a connection opened before the clock and kept after it (write, commit);\n"
           "each run saves bare, through Add and from the screen in turn\n\n",
           kRows, kRuns);
    printf("%-48s %10s %8s\n", "case", "ms", "ratio");
    printf("%-48s %10.3f %8.2f\n", "bare SQLite (prepared INSERTs, BEGIN IMMEDIATE)", b, 1.0);
    bool allMet = figureLine("dal_rk_head.Add (ids and number drawn)", d, d / b, 3.0);

    const double fs = median(screenSaves);
    allMet = figureLine("frmImport.Form_Save (offscreen, answered Yes)", fs, fs / b, 3.0) && allMet;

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
    allMet = figureLine("frmImport.GetRK_Infor (offscreen)", so, so / bo, 3.0) && allMet;

    // One scan on the stock-out screen, Enter to row written.
    TestSupport::ProgramFolder ledger;
    TestSupport::ActAsDepartment(1, 1);
    TestSupport::SetSessionList(QStringLiteral("a"), QStringLiteral("3,4,0"));
    TestSupport::SetSessionList(QStringLiteral("l"), QStringLiteral("7,0"));
    fillLedger(ledger.dbPath());
    std::vector<double> bareScans, screenScans;
    {
        sqlite3* db = openBare(ledger.dbPath());
        {
            BareScan bareScan(db, {3, 4, 0});
            bareScan.scan(QStringLiteral("C00001"), 7);
            for (int i = 0; i < kScans; ++i)
                bareScans.push_back(bareScan.scan(QStringLiteral("C%1").arg(1 + i * 61, 5, 10, QLatin1Char('0')), 7));
        }
        sqlite3_close(db);
    }
    {
        frmExport form;
        form.show();
        form.Bill_Add(7, QStringLiteral("伙伴"));
        auto* codeBox = form.findChild<QLineEdit*>(QStringLiteral("txt_GoodsCode"));
        auto* qtyBox = form.findChild<QLineEdit*>(QStringLiteral("txt_Qty"));
        const VSFlexGrid* grid = form.findChild<VSFlexGrid*>(QStringLiteral("vs_export"));
        codeBox->setText(QStringLiteral("C00001"));
        QTest::keyClick(codeBox, Qt::Key_Return);
        for (int i = 0; i < kScans; ++i) {
            const int rowsBefore = grid->Rows();
            codeBox->setText(QStringLiteral("C%1").arg(1 + i * 61, 5, 10, QLatin1Char('0')));
            qtyBox->setText(QStringLiteral("0"));  // no stock question
            QElapsedTimer t;
            t.start();
            QTest::keyClick(codeBox, Qt::Key_Return);
            screenScans.push_back(t.nsecsElapsed() / 1e6);
            if (grid->Rows() != rowsBefore + 1) {
                fprintf(stderr, "frmExport: the scan wrote no row\n");
                return 1;
            }
        }
    }
    const double bs = median(bareScans), ss = median(screenScans);
    printf("\none scan on frmExport over %d bill rows and %d goods items (Enter to row written), median of %d\n\n",
           kBillRows, kGoods, kScans);
    printf("%-48s %10s %8s\n", "case", "ms", "ratio");
    printf("%-48s %10.3f %8.2f\n", "bare SQLite, the scan's statements prepared once", bs, 1.0);
    allMet = figureLine("frmExport goods entry (offscreen)", ss, ss / bs, 2.0) && allMet;
    return allMet ? 0 : 1;
}
