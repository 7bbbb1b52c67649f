// Resolves typed and scanned goods codes the way the bill screens do (dal_goods_detail::
// GetModelForInput) on a copy of the shipped database holding 50,000 enabled goods items of one
// packing unit with a bar code each, and the same codes through one bare prepared SQLite statement
// doing the same two indexed lookups (goodsCode of tb_goods_head, goodsDetailCode of
// tb_goods_detail). Prints both averages and their ratio, the median of several runs.
// Then the goods screen's search on 10,000 goods items with a keyword that matches all of them:
// the data layer's list query (dal_goods_head::GetListForSearch) against one bare prepared select
// of the same columns with the same like on tb_goods_head, stepped with every column read; and
// the whole search of the screen (query, fill, numbers, pictures, widths) against that bare
// select plus the grid's bind of the same rows (as grid_bench binds them).
// Run: QT_QPA_PLATFORM=offscreen build/bench/goods_bench [items] [lookups] [runs] [listItems]
#include "FormHelpers.h"
#include "ProcessFuntion.h"
#include "VSFlexGrid.h"
#include "dal_goods_detail.h"
#include "dal_goods_head.h"
#include "frmGoods.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Shared by fill and the lookups: goodsCode(7) is "G000007", and barCode(7) is "69" followed by
// 00000000007. An item's two codes therefore never look alike.
QString goodsCode(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }
QString barCode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

// Treats OK, DONE and ROW as success. Any other result prints the step's name with SQLite's
// message and ends the program with status 1.
void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        exit(1);
    }
}

// Writes items goods heads, each with one detail row, inside one transaction so the many inserts
// commit once.
void fill(const QString& path, int items)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* unit = nullptr;
    // Every head gets the status 启用, which the lookups' status filter requires. Only id, code and
    // name vary from row to row.
    check(sqlite3_prepare_v2(db,
                             "insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,"
                             "downqty,status,imageUrl,creator,createTime,updateLastUser,updateLastTime) values "
                             "(?1,0,?2,?3,'规格','HP',100,1,'启用','','admin','2024-03-05 08:00:00','admin',"
                             "'2024-03-05 08:00:00')",
                             -1, &head, nullptr),
          db, "prepare head");
    // ?1 serves as both the detail's id and its headId, so item i's detail row points to head i.
    check(sqlite3_prepare_v2(db,
                             "insert into tb_goods_detail (id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,"
                             "weight,inPrice,salePrice) values (?1,?1,1,0,?2,'箱',12,1.5,3.25,4.5)",
                             -1, &unit, nullptr),
          db, "prepare unit");
    for (int i = 1; i <= items; ++i) {
        const QByteArray code = goodsCode(i).toUtf8();
        const QByteArray name = (QStringLiteral("货品") + QString::number(i)).toUtf8();
        const QByteArray bar = barCode(i).toUtf8();
        sqlite3_bind_int(head, 1, i);
        // SQLITE_TRANSIENT has SQLite copy the text, so the binding does not rely on the loop's
        // local arrays.
        sqlite3_bind_text(head, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 3, name.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(head), db, "insert head");
        // Resetting lets the same statement run for the next item; its bindings are replaced
        // before the next step.
        sqlite3_reset(head);
        sqlite3_bind_int(unit, 1, i);
        sqlite3_bind_text(unit, 2, bar.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(unit), db, "insert unit");
        sqlite3_reset(unit);
    }
    sqlite3_finalize(head);
    sqlite3_finalize(unit);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    // ANALYZE stores table statistics so the query planner sees the filled tables when it chooses
    // indexes.
    check(sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr), db, "analyze");
    sqlite3_close(db);
}

// The bare reference: one prepared statement, the same two indexed lookups, reading the row.
qint64 bareRun(const QString& path, const QList<QByteArray>& codes, int* hits)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    sqlite3_stmt* st = nullptr;
    // Two branches are joined by union all. One matches the code as a goods code, the other as a
    // bar code, and each returns the head and its unit with the purchase price.
    check(sqlite3_prepare_v2(db,
                             "select h.id,d.id,h.goodsCode,d.goodsDetailCode,h.goodsName,d.unit,d.inPrice"
                             " from tb_goods_head h join tb_goods_detail d on d.headId=h.id"
                             " where h.goodsCode=?1 and h.status='启用'"
                             " union all"
                             " select h.id,d.id,h.goodsCode,d.goodsDetailCode,h.goodsName,d.unit,d.inPrice"
                             " from tb_goods_detail d join tb_goods_head h on h.id=d.headId"
                             " where d.goodsDetailCode=?1 and h.status='启用'",
                             -1, &st, nullptr),
          db, "prepare lookup");
    *hits = 0;
    // The clock starts after open and prepare, so only the lookups themselves are timed.
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& code : codes) {
        // SQLITE_STATIC is enough because the codes list outlives every step of this statement.
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // The volatile stores keep the optimizer from dropping the column reads.
            volatile int id = sqlite3_column_int(st, 0);
            volatile const unsigned char* name = sqlite3_column_text(st, 4);
            (void)id;
            (void)name;
        }
        sqlite3_reset(st);
        // A code counts once however many rows it returned, which keeps this total comparable with
        // dalRun's.
        if (rows > 0)
            ++*hits;
    }
    const qint64 ns = timer.nsecsElapsed();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ns;
}

qint64 dalRun(const QStringList& codes, int* hits)
{
    *hits = 0;
    // One data-layer object serves every lookup of the run.
    dal_goods_detail dal;
    QElapsedTimer timer;
    timer.start();
    for (const QString& code : codes)
        if (dal.GetModelForInput(code, 0).irowsCount > 0)
            ++*hits;
    const qint64 ns = timer.nsecsElapsed();
    // The connection is closed after the clock stops, so closing falls outside the measured time.
    sqlHelper::CloseConnection();
    return ns;
}

// The bare reference of the list query: the same columns, the same like, every column read.
qint64 bareListRun(const QString& path, const QByteArray& pattern, int* rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    sqlite3_stmt* st = nullptr;
    QElapsedTimer timer;
    // Unlike bareRun, the clock starts before prepare, so this figure includes preparing the
    // statement.
    timer.start();
    check(sqlite3_prepare_v2(db,
                             "select 0,id,status,goodsCode,goodsName,goodsDesc,goodsTypeId,upqty,downqty,creator,"
                             "createTime from tb_goods_head where 1=1"
                             " and (ifnull(goodsCode,'')||ifnull(goodsName,'')||ifnull(pinyin,'') like ?1)",
                             -1, &st, nullptr),
          db, "prepare list");
    // The pattern carries % on both sides, so the keyword matches anywhere in the joined code,
    // name and initials.
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    *rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++*rows;
        // Every column of every row is fetched as text, so no column's conversion is skipped.
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            volatile const unsigned char* text = sqlite3_column_text(st, c);
            (void)text;
        }
    }
    const qint64 ns = timer.nsecsElapsed();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ns;
}

// The grid's bind of the rows, as a list screen binds them (grid_bench's load).
qint64 bindRun(RecordsetPtr rs)
{
    // The grid is built before the clock starts. Its setup, the bind, the numbering and the format
    // are timed.
    VSFlexGrid grid;
    QElapsedTimer timer;
    timer.start();
    grid.SetRedraw(false);
    grid.SetRows(1);
    grid.SetRows(2);
    grid.SetCols(12);
    grid.SetRowHeightMin(350);
    grid.SetTextMatrix(1, 0, QStringLiteral("1"));
    sqlHelper::BindGrid(&grid, rs);
    // Numbers each data row in column 0 from 1, after the bind has set the row count.
    for (int r = 1; r < grid.Rows(); ++r)
        grid.SetTextMatrix(r, 0, QString::number(r));
    grid.SetFormatString(QStringLiteral("^序号|^选中 |<ID|^状态   |<货品编码       |<货品名称                 |<规格       "
                                        "|<货品类别  |>库存上限|>库存下限|>创建人 |>创建时间  "));
    // Column 1 is the hidden Boolean check column and column 2 the hidden ID, matching the
    // format's 选中 and ID headers.
    grid.SetColDataType(1, flexDTBoolean);
    grid.SetColHidden(1, true);
    grid.SetColHidden(2, true);
    grid.SetRedraw(true);
    grid.Select(1, 4);
    return timer.nsecsElapsed();
}

// For an even count this returns the upper of the two middle values: {4,1,3,2} sorts to {1,2,3,4}
// and gives v[2] = 3. An empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the benchmark runs without a display; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The arguments are items, lookups and runs in that order, defaulting to 50000, 10000 and 5.
    // Text that is not a number reads as 0.
    const int items = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int lookups = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    const int runs = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;

    // Works on a copy of the shipped database in a temporary folder, which is removed when dir
    // goes out of scope.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (!QFile::copy(QStringLiteral(LINDARO_SHIPPED_DIR "/zdx.db"), folder + QStringLiteral("zdx.db"))) {
        fprintf(stderr, "no shipped database in %s\n", LINDARO_SHIPPED_DIR);
        return 1;
    }
    // Points the program's folder and database name at the copy, so the data layer opens it.
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    fill(folder + QStringLiteral("zdx.db"), items);

    // goods codes, bar codes and misses, in random order
    QRandomGenerator random(20240305);
    QStringList codes;
    for (int i = 0; i < lookups; ++i) {
        // n lies in 1..items, because bounded(items) returns 0..items-1.
        const int n = 1 + int(random.bounded(items));
        // i modulo 3 picks the kind: a third goods codes, a third bar codes, and a third "X" codes
        // that match no item. For example, i = 5 gives a bar code.
        switch (i % 3) {
        case 0: codes << goodsCode(n); break;
        case 1: codes << barCode(n); break;
        default: codes << QStringLiteral("X%1").arg(n); break;
        }
    }
    // Shuffling mixes the three kinds, so hits and misses are interleaved rather than grouped.
    std::shuffle(codes.begin(), codes.end(), random);
    QList<QByteArray> bareCodes;
    for (const QString& c : codes)
        bareCodes << c.toUtf8();

    QList<double> dalUs, bareUs, ratios;
    int dalHits = 0, bareHits = 0;
    for (int run = 0; run < runs; ++run) {
        // Nanoseconds per lookup, divided by 1000, give microseconds: 25,000,000 ns over 10000
        // lookups is 2.5 us.
        const double d = double(dalRun(codes, &dalHits)) / lookups / 1000.0;
        const double b = double(bareRun(folder + QStringLiteral("zdx.db"), bareCodes, &bareHits)) / lookups / 1000.0;
        dalUs << d;
        bareUs << b;
        // Each run's own ratio is kept, and the printed figure is the median of these, not the
        // ratio of the two medians.
        ratios << d / b;
    }
    // The hit counts come from the last run, since each run overwrites them. They must agree, or
    // the two lookups did not resolve the same codes.
    if (dalHits != bareHits) {
        fprintf(stderr, "the two lookups disagree: %d against %d codes found\n", dalHits, bareHits);
        return 1;
    }
    printf("goods-code lookup: %d goods items with a bar code each, %d lookups (%d found), median of %d runs\n",
           items, lookups, dalHits, runs);
    printf("%-36s %12s\n", "", "us/lookup");
    printf("%-36s %12.2f\n", "dal_goods_detail::GetModelForInput", median(dalUs));
    printf("%-36s %12.2f\n", "bare prepared statement", median(bareUs));
    printf("%-36s %12.2f\n", "ratio (median of the runs' ratios)", median(ratios));

    // ---- the goods screen's search ----
    const int listItems = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 10000;
    // Closes the connection to the first copy before the program is pointed at the second.
    sqlHelper::CloseConnection();
    QTemporaryDir listDir;
    const QString listFolder = listDir.path() + QLatin1Char('/');
    if (!QFile::copy(QStringLiteral(LINDARO_SHIPPED_DIR "/zdx.db"), listFolder + QStringLiteral("zdx.db"))) {
        fprintf(stderr, "no shipped database in %s\n", LINDARO_SHIPPED_DIR);
        return 1;
    }
    ProcessFuntion::SetAppFolder(listFolder);
    // Every name is 货品 plus a number, so the keyword below matches all listItems rows.
    fill(listFolder + QStringLiteral("zdx.db"), listItems);
    const QString keyword = QStringLiteral("货品");
    // The data layer gets the keyword through its own condition, while the bare select gets the
    // pattern built on the next line.
    const ConditionList conditions{dal_goods_head::KeywordCondition(keyword)};
    const QByteArray pattern = (QStringLiteral("%") + keyword + QStringLiteral("%")).toUtf8();
    frmGoods form;
    // The keyword is typed into the screen's search box so btn_search_Click searches the same
    // rows.
    form.findChild<QLineEdit*>(QStringLiteral("txt_KeyWord"))->setText(keyword);
    QList<double> dalMs, bareMs, bindMs, screenMs, dalRatios, screenRatios;
    int listRows = 0, bareRows = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        m_recordSet result = dal_goods_head().GetListForSearch(conditions);
        const double d = double(timer.nsecsElapsed()) / 1e6;
        listRows = result.recordCount;
        // The bind reuses the recordset the data layer just returned, so it binds exactly those
        // rows.
        const double bind = double(bindRun(result.recordSet)) / 1e6;
        const double b = double(bareListRun(listFolder + QStringLiteral("zdx.db"), pattern, &bareRows)) / 1e6;
        timer.restart();
        form.btn_search_Click();
        const double s = double(timer.nsecsElapsed()) / 1e6;
        dalMs << d;
        bareMs << b;
        bindMs << bind;
        screenMs << s;
        dalRatios << d / b;
        // The whole screen search is set against the sum of the same run's bare select and grid
        // bind.
        screenRatios << s / (b + bind);
    }
    // Both row counts from the last run must equal listItems, since the keyword matches every
    // item.
    if (listRows != listItems || bareRows != listItems) {
        fprintf(stderr, "the searches disagree: %d and %d rows of %d\n", listRows, bareRows, listItems);
        return 1;
    }
    printf("\ngoods search: %d goods items, a keyword matching all of them, median of %d runs\n", listItems, runs);
    printf("%-44s %12s\n", "", "ms");
    printf("%-44s %12.2f\n", "dal_goods_head::GetListForSearch", median(dalMs));
    printf("%-44s %12.2f\n", "bare prepared select on tb_goods_head", median(bareMs));
    printf("%-44s %12.2f\n", "grid bind of the same rows", median(bindMs));
    printf("%-44s %12.2f\n", "frmGoods search (query and fill)", median(screenMs));
    printf("%-44s %12.2f\n", "ratio data layer / bare select", median(dalRatios));
    printf("%-44s %12.2f\n", "ratio screen search / (bare select + bind)", median(screenRatios));
    return 0;
}
