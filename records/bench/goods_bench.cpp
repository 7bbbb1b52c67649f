// Resolves typed and scanned goods codes the way the bill screens do (dal_goods_detail::
// GetModelForInput) on a copy of the shipped database holding 50,000 enabled goods items of one
// packing unit with a bar code each, and the same codes through one bare prepared SQLite statement
// doing the same two indexed lookups (goodsCode of tb_goods_head, goodsDetailCode of
// tb_goods_detail). Prints both averages and their ratio, the median of several runs.
// Run: build/bench/goods_bench [items] [lookups] [runs]
#include "ProcessFuntion.h"
#include "dal_goods_detail.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString goodsCode(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }
QString barCode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        exit(1);
    }
}

void fill(const QString& path, int items)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* unit = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,"
                             "downqty,status,imageUrl,creator,createTime,updateLastUser,updateLastTime) values "
                             "(?1,0,?2,?3,'规格','HP',100,1,'启用','','admin','2024-03-05 08:00:00','admin',"
                             "'2024-03-05 08:00:00')",
                             -1, &head, nullptr),
          db, "prepare head");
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
        sqlite3_bind_text(head, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 3, name.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(head), db, "insert head");
        sqlite3_reset(head);
        sqlite3_bind_int(unit, 1, i);
        sqlite3_bind_text(unit, 2, bar.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(unit), db, "insert unit");
        sqlite3_reset(unit);
    }
    sqlite3_finalize(head);
    sqlite3_finalize(unit);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    check(sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr), db, "analyze");
    sqlite3_close(db);
}

// The bare reference: one prepared statement, the same two indexed lookups, reading the row.
qint64 bareRun(const QString& path, const QList<QByteArray>& codes, int* hits)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    sqlite3_stmt* st = nullptr;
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
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& code : codes) {
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            volatile int id = sqlite3_column_int(st, 0);
            volatile const unsigned char* name = sqlite3_column_text(st, 4);
            (void)id;
            (void)name;
        }
        sqlite3_reset(st);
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
    dal_goods_detail dal;
    QElapsedTimer timer;
    timer.start();
    for (const QString& code : codes)
        if (dal.GetModelForInput(code, 0).irowsCount > 0)
            ++*hits;
    const qint64 ns = timer.nsecsElapsed();
    sqlHelper::CloseConnection();
    return ns;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int items = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int lookups = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    const int runs = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (!QFile::copy(QStringLiteral(LINDARO_PROGRAM_DIR "/zdx.db"), folder + QStringLiteral("zdx.db"))) {
        fprintf(stderr, "no shipped database in %s\n", LINDARO_PROGRAM_DIR);
        return 1;
    }
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    fill(folder + QStringLiteral("zdx.db"), items);

    // goods codes, bar codes and misses, in random order
    QRandomGenerator random(20240305);
    QStringList codes;
    for (int i = 0; i < lookups; ++i) {
        const int n = 1 + int(random.bounded(items));
        switch (i % 3) {
        case 0: codes << goodsCode(n); break;
        case 1: codes << barCode(n); break;
        default: codes << QStringLiteral("X%1").arg(n); break;
        }
    }
    std::shuffle(codes.begin(), codes.end(), random);
    QList<QByteArray> bareCodes;
    for (const QString& c : codes)
        bareCodes << c.toUtf8();

    QList<double> dalUs, bareUs, ratios;
    int dalHits = 0, bareHits = 0;
    for (int run = 0; run < runs; ++run) {
        const double d = double(dalRun(codes, &dalHits)) / lookups / 1000.0;
        const double b = double(bareRun(folder + QStringLiteral("zdx.db"), bareCodes, &bareHits)) / lookups / 1000.0;
        dalUs << d;
        bareUs << b;
        ratios << d / b;
    }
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
    return 0;
}
