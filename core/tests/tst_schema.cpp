// The shipped database: every object with its columns in order, the views' derived columns on a
// small set of rows, and the rows the system needs to start.
#include "TestSupport.h"
#include "ToMd5.h"
#include "VbFormat.h"
#include "sqlHelper.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <sqlite3.h>

using namespace TestSupport;

namespace {

QStringList columnsOf(const QString& object)
{
    QStringList names;
    const RecordsetPtr rs = sqlHelper::ExecuteSql(
        QStringLiteral("select name from pragma_table_info(@object) order by cid"), {{"@object", object}});
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        names << rs->Text("name");
    return names;
}

// Gives the first column of the first row, or a null QVariant when the query returns no row. It
// reads the recordset where it stands, without MoveFirst.
QVariant scalar(const QString& sql, const Params& params = Params())
{
    const RecordsetPtr rs = sqlHelper::ExecuteSql(sql, params);
    return rs->Eof() ? QVariant() : rs->Fields(0);
}

// Gives the first column of every row as text, in the order the query returns them.
QStringList textColumn(const QString& sql, const Params& params = Params())
{
    QStringList out;
    const RecordsetPtr rs = sqlHelper::ExecuteSql(sql, params);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        out << rs->Fields(0).toString();
    return out;
}

// Goes through ExecuteNonQuery. keysAndComparisons relies on it throwing DbError when a constraint
// rejects the statement.
void exec(const QString& sql) { sqlHelper::ExecuteNonQuery(sql); }

// %1 is "supplier" or "customer", so one string yields supplierId/supplierName or
// customerId/customerName. The same text is expected of the bill view, its temp_ table and its
// report table.
const QString kBillHead = QStringLiteral(
    "id,accountId,accountName,billNo,ubillNo,utypeId,utype,%1Id,ispass,passName,%1Name,remark,creator,"
    "createTime,updateLastUser,updateLastTime,userId,totalItemRow,rowsCount,totalQty,totalAmount");
// %2 is inserted before packQty with its own trailing comma: "inPrice," for stock-in and
// "inPrice,salePrice," for stock-out. That keeps the list comma-separated in both cases.
const QString kBillRow = QStringLiteral(
    "id,headId,accountId,accountName,ispass,passName,billNo,ubillNo,utypeId,utype,%1Id,%1Name,userId,rowNo,"
    "goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,goodsDesc,unit,%2packQty,weight,qty,"
    "totalQty,totalDefaultQty,totalWeight,totalAmount,locationId,locationCode,lotNo,remark");
// This is the bill row again, with pinyin after goodsName and creator and createTime at the end.
const QString kReportRow = QStringLiteral(
    "id,headId,accountId,accountName,ispass,passName,billNo,ubillNo,utypeId,utype,%1Id,%1Name,userId,rowNo,"
    "goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,pinyin,goodsDesc,unit,%2packQty,"
    "weight,qty,totalQty,totalDefaultQty,totalWeight,totalAmount,locationId,locationCode,lotNo,remark,creator,"
    "createTime");
// It ends in a comma because each summary object appends its own total columns.
const QString kGoodsSum = QStringLiteral(
    "id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,isDefault,unit,");

// Every object of the shipped file and its columns, in order.
const QList<QPair<QString, QString>>& expectedObjects()
{
    // The list is built once, on first use. Its order is the order of the data rows, and each
    // string must equal the object's column names joined by commas, with no spaces.
    static const QList<QPair<QString, QString>> objects = {
        {"tb_user", "id,user,pw,usex,isStart,dictionaryId"},
        {"tb_dictionary", "id,utype,uname,parentId,orderBy,remark,isstart,isSystemSet"},
        {"tb_user_group_fun", "funCode,departmentId"},
        {"tb_location_fun", "locationId,departmentId"},
        {"tb_account_fun", "accountId,departmentId"},
        {"tb_sys_fun", "id,funCode,displaytext,parentid,type,orderby"},
        {"tb_goods_head", "id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,imageUrl,"
                          "creator,createTime,updateLastUser,updateLastTime"},
        {"tb_goods_detail", "id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,inPrice,salePrice"},
        {"tb_location", "id,locationCode,uname,capacity,parentId,orderby,isLock,isVirtual,state,remark"},
        {"tb_customer", "id,utype,customType,customerCode,uname,pinyin,contact,companyName,taxNumber,bankName,"
                        "bankAccount,address,tel,email,fax,status,imageUrl,creator,createTime,updateLastUser,"
                        "updateLastTime,userId"},
        {"tb_rk_head", "id,accountId,billNo,ubillNo,utypeId,supplierId,supplierName,remark,ispass,creator,"
                       "createTime,updateLastUser,updateLastTime,userId"},
        {"tb_ck_head", "id,accountId,billNo,ubillNo,utypeId,customerId,customerName,remark,ispass,creator,"
                       "createTime,updateLastUser,updateLastTime,userId"},
        {"tb_rk_detail", "id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,"
                         "goodsDesc,unit,inPrice,packQty,weight,qty,locationId,lotNo,remark"},
        {"tb_ck_detail", "id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,"
                         "goodsDesc,unit,inPrice,salePrice,packQty,weight,qty,locationId,lotNo,remark"},
        {"tb_events", "id,eventContent,createTime,createUserId,flgType,isStart"},
        {"tb_setting", "id,setKey,setValue"},
        {"tb_Messagebox", "Code,CDESC"},
        {"tb_Usergrp", "id,uname,uremark"},
        {"tb_sysuserfun", "nodecode,usergrpid"},
        {"tb_sysmenu", "id,menucode,displaytext,icon,parentid,type,orderid,isstop"},
        {"tb_Staff", "ugrpid"},
        {"v_user", "id,user,pw,usex,isStart,dictionaryId,department"},
        {"v_dictionary", "id,utype,uname,parentId,parentName,orderBy,remark,isSystemSet,isstart,startName,iCount"},
        {"v_goods_head", "id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,"
                         "imageUrl,creator,createTime,updateLastUser,updateLastTime"},
        {"v_goods_detail", "id,headId,rowNo,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,status,"
                           "upqty,downqty,isDefault,goodsDetailCode,unit,packQty,weight,inPrice,salePrice"},
        {"v_goods_detail_input", "utype,id,headId,rowNo,goodsTypeId,goodsTypeName,goodsCode,goodsDetailCode,"
                                 "inputGoodsCode,isDefault,goodsName,goodsDesc,pinyin,status,upqty,downqty,unit,"
                                 "packQty,weight,inPrice,salePrice"},
        {"v_location", "id,locationCode,uname,capacity,parentId,parentlocationCode,parentName,orderby,isLock,"
                       "lockName,isVirtual,VirtualName,state,stateName,remark,iCount"},
        {"v_customer", "id,utype,utypeName,customType,customTypeName,customerCode,uname,pinyin,contact,"
                       "companyName,taxNumber,bankName,bankAccount,address,tel,email,fax,status,statusName,"
                       "imageUrl,creator,createTime,updateLastUser,updateLastTime,userId"},
        {"v_rk_head", kBillHead.arg("supplier")},
        {"v_ck_head", kBillHead.arg("customer")},
        {"v_rk_detail", kBillRow.arg("supplier", "inPrice,")},
        {"v_ck_detail", kBillRow.arg("customer", "inPrice,salePrice,")},
        {"temp_rk_head", kBillHead.arg("supplier")},
        {"temp_ck_head", kBillHead.arg("customer")},
        {"temp_rk_detail", kBillRow.arg("supplier", "inPrice,")},
        {"temp_ck_detail", kBillRow.arg("customer", "inPrice,salePrice,")},
        {"temp_rpt_rkHead", kBillHead.arg("supplier")},
        {"temp_rpt_ckHead", kBillHead.arg("customer")},
        {"temp_rpt_rkDetail", kReportRow.arg("supplier", "inPrice,")},
        {"temp_rpt_ckDetail", kReportRow.arg("customer", "inPrice,salePrice,")},
        {"temp_rpt_rkSum", kGoodsSum + "totalImportQty,totalImportDefaultQty,totalImportWeight"},
        {"temp_rpt_ckSum", kGoodsSum + "totalExportQty,totalExportDefaultQty,totalExportWeight"},
        {"temp_rpt_stock", kGoodsSum + "totalImportQty,totalImportDefaultQty,totalImportWeight,totalExportQty,"
                                       "totalExportDefaultQty,totalExportWeight,totalBlanceQty,"
                                       "totalBlanceDefaultQty,totalBlanceWeight"},
    };
    return objects;
}

// The 97 function codes in the order of the code list.
const QStringList kFunctionCodes = QStringLiteral(
    "SysMenu,customer,ckmg,reportCenter,rcmg,basicInfor,system,import,export,rpt_kctz,rpt_kczz,rpt_kwjk,"
    "rpt_hpjk,rpt_fckc,rpt_rkbill,rpt_rk_detail_bill,rpt_rksum,rpt_ckbill,rpt_ck_detail_bill,rpt_cksum,"
    "goodsInfor,locationInfor,dictionary,limited,optionset,user,modifyPW,customer_save,customer_update,"
    "customer_delete,customer_export,import_save,import_update,import_delete,import_pass,import_nopass,"
    "import_print,import_searchBill,export_save,export_update,export_delete,export_pass,export_nopass,"
    "export_print,export_searchBill,goodsInfor_save,goodsInfor_update,goodsInfor_delete,goodsInfor_export,"
    "locationInfor_save,locationInfor_update,locationInfor_delete,locationInfor_export,dictionary_save,"
    "dictionary_update,dictionary_delete,dictionary_export,user_save,user_update,user_delete,user_export,"
    "rpt_kctz_print,rpt_kctz_export,rpt_kczz_print,rpt_kczz_export,rpt_kwjk_print,rpt_kwjk_export,"
    "rpt_hpjk_print,rpt_hpjk_export,rpt_fckc_print,rpt_fckc_export,rpt_rkbill_print,rpt_rkbill_export,"
    "rpt_rkbill_browse,rpt_rkbill_delete,rpt_rkbill_pass,rpt_rkbill_nopass,rpt_rkbill_add,"
    "rpt_rk_detail_bill_print,rpt_rk_detail_bill_export,rpt_rk_detail_bill_browse,rpt_rk_detail_bill_delete,"
    "rpt_rksum_print,rpt_rksum_export,rpt_ckbill_print,rpt_ckbill_export,rpt_ckbill_browse,rpt_ckbill_delete,"
    "rpt_ckbill_pass,rpt_ckbill_nopass,rpt_ckbill_add,rpt_ck_detail_bill_print,rpt_ck_detail_bill_export,"
    "rpt_ck_detail_bill_browse,rpt_ck_detail_bill_delete,rpt_cksum_print,rpt_cksum_export").split(',');

// The codes that some screen tests: each must be grantable through the rights editor.
const QStringList kTestedCodes = QStringLiteral(
    "customer,rcmg,import,export,rpt_kczz,rpt_rkbill,rpt_rk_detail_bill,rpt_rksum,rpt_ckbill,"
    "rpt_ck_detail_bill,rpt_cksum,goodsInfor,locationInfor,dictionary,limited,optionset,user,modifyPW,"
    "customer_save,customer_update,customer_delete,customer_export,import_save,import_update,import_delete,"
    "import_pass,import_nopass,import_print,export_save,export_update,export_delete,export_pass,export_nopass,"
    "export_print,export_searchBill,goodsInfor_save,goodsInfor_update,goodsInfor_delete,goodsInfor_export,"
    "locationInfor_save,locationInfor_update,locationInfor_delete,dictionary_save,dictionary_update,"
    "dictionary_delete,user_save,user_update,user_delete,rpt_kczz_print,rpt_kczz_export,rpt_rkbill_export,"
    "rpt_rkbill_browse,rpt_rkbill_delete,rpt_rkbill_pass,rpt_rkbill_nopass,rpt_rkbill_add,"
    "rpt_rk_detail_bill_export,rpt_rk_detail_bill_browse,rpt_rk_detail_bill_delete,rpt_rksum_export,"
    "rpt_ckbill_export,rpt_ckbill_browse,rpt_ckbill_delete,rpt_ckbill_pass,rpt_ckbill_nopass,rpt_ckbill_add,"
    "rpt_ck_detail_bill_export,rpt_ck_detail_bill_browse,rpt_ck_detail_bill_delete,rpt_cksum_export")
                                     .split(',');

}  // namespace

// Each test gets a new ProgramFolder in init, and cleanup drops it, so rows inserted by one test
// never reach the next.
class TstSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // A stock-in bill: goods 1 has a default unit of 6 pieces ("个", bar code) and a box of 12 pieces
    // without bar code; the bill holds 2 boxes at 6.0 and 10 units at 0.123456.
    static void insertBillFixture()
    {
        // Goods type 100 is the parent named by the goods and by both bill rows. The views show
        // its name as goodsTypeName.
        exec("insert into tb_dictionary (id,utype,uname,parentId,orderBy,remark,isstart,isSystemSet) values "
             "(100,'goodsType','五金',0,0,'',1,0)");
        exec("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,"
             "imageUrl,creator,createTime,updateLastUser,updateLastTime) values "
             "(1,100,'G-001','螺丝','M6','ls',10,1,'启用','','admin','2024-01-02 08:00:00','admin','2024-01-02 08:00:00')");
        // Detail 1 is the default unit and is written without rowNo. goodsCodeLookupRows expects
        // the views to read that missing value as 0.
        exec("insert into tb_goods_detail (id,headId,isDefault,goodsDetailCode,unit,packQty,weight,inPrice,salePrice) "
             "values (1,1,1,'6900001','个',6,0.5,0.5,0.8)");
        // The box has an empty bar code, so the lookup view gives it only a goods-code row.
        exec("insert into tb_goods_detail (id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,inPrice,"
             "salePrice) values (2,1,0,2,'','盒',12,1.5,6,9)");
        exec("insert into tb_location (id,locationCode,uname,capacity,parentId,orderby,isLock,isVirtual,state,remark) "
             "values (1,'A01','一号库',100,0,0,0,0,1,'')");
        // Account 3 and kind 5 must be items of the shipped dictionary. billViews expects their
        // names to appear in v_rk_head.
        exec("insert into tb_rk_head (id,accountId,billNo,ubillNo,utypeId,supplierId,supplierName,remark,ispass,creator,"
             "createTime,updateLastUser,updateLastTime,userId) values "
             "(1,3,'rk-2401-00001','',5,0,'供应商甲','',0,'admin','2024-01-15','admin','2024-01-15 10:00:00',1)");
        exec("insert into tb_rk_detail (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,"
             "goodsName,goodsDesc,unit,inPrice,packQty,weight,qty,locationId,lotNo,remark) values "
             "(1,1,1,100,'五金',1,'G-001','','螺丝','M6','盒',6,12,1.5,2,1,'','')");
        // The unit row points at location 77, which does not exist, so the views must keep the row
        // with an empty location code.
        exec("insert into tb_rk_detail (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,"
             "goodsName,goodsDesc,unit,inPrice,packQty,weight,qty,locationId,lotNo,remark) values "
             "(2,1,2,100,'五金',1,'6900001','6900001','螺丝','M6','个',0.123456,6,0.5,10,77,'','')");
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        // Closes the shared connection before the folder is removed, so no connection outlives the
        // file it was opened on.
        sqlHelper::CloseConnection();
        folder.reset();
    }

    void objectsHaveTheirColumnsInOrder_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("columns");
        // Adds one data row per object, named after it, so a failure names the table or view.
        for (const auto& [object, columns] : expectedObjects())
            QTest::newRow(qPrintable(object)) << object << columns;
    }
    void objectsHaveTheirColumnsInOrder()
    {
        QFETCH(QString, object);
        QFETCH(QString, columns);
        // Comparing joined text shows any missing, extra or reordered column in the failure
        // message.
        QCOMPARE(columnsOf(object).join(','), columns);
    }

    // Any SQLite tool can read the file: it is whole, and every view runs without the functions
    // that the program registers on its own connections.
    void fileIsReadableByAPlainSqlite()
    {
        // The program's connection is closed so that only the plain engine reads the file. Opening
        // read-only keeps the checks from changing it.
        sqlHelper::CloseConnection();
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(folder->dbPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // Gives the first column of the first row as text. The result is empty when preparing
        // fails or there is no row; finalizing a null statement does nothing.
        auto single = [db](const char* sql) {
            sqlite3_stmt* st = nullptr;
            QString out;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            return out;
        };
        QCOMPARE(single("PRAGMA integrity_check"), QStringLiteral("ok"));
        // The file header records WAL mode, so a plain open reports it without any setting from
        // the program.
        QCOMPARE(single("PRAGMA journal_mode"), QStringLiteral("wal"));
        // every view of the file, each run to its end
        QStringList views;
        sqlite3_stmt* list = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "select name from sqlite_master where type='view' order by name", -1, &list,
                                    nullptr),
                 SQLITE_OK);
        while (sqlite3_step(list) == SQLITE_ROW)
            views << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        // v_sys_goodsCode is the one view with no column check in expectedObjects, so it is added
        // by hand. Sorting matches the query's order by name for these ASCII names.
        QStringList expected{"v_sys_goodsCode"};
        for (const auto& object : expectedObjects())
            if (object.first.startsWith(QLatin1String("v_")))
                expected << object.first;
        expected.sort();
        QCOMPARE(views, expected);
        // Each view is stepped until it is done. A view that calls a function only the program
        // registers fails with the engine's message. A failed prepare skips the loop and reports
        // its error at once.
        for (const QString& view : views) {
            const QByteArray sql = "select * from " + view.toUtf8();
            sqlite3_stmt* st = nullptr;
            int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
            while (rc == SQLITE_OK || rc == SQLITE_ROW)
                rc = sqlite3_step(st);
            QVERIFY2(rc == SQLITE_DONE, qPrintable(view + ": " + QString::fromUtf8(sqlite3_errmsg(db))));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }

    // The formatted totals of the views write a number as the system's formatter does.
    void formattedTotalsFollowTheFormatter_data()
    {
        QTest::addColumn<double>("amount");
        // The magnitudes range from zero and tiny subnormals to the largest double. Row names use
        // 17 significant digits, so no two rows share a name.
        for (double v : {24.0, 1.5, 1.23456, 0.125, 1.005, 2.675, 2045.678, 0.0, -1.5, -0.0001, 0.0005, 99.9999,
                         123456.78951,
                         // where whole numbers no longer hold the scaled value, and beyond
                         12345678901234.5678, 75000000000000.123, 99999999999999.9, 99999999999999.95,
                         123456789012345.6, 9.2e15, 9223372036854775.807, 1e16, -1e16, 1.5e17, 1e20, -3.3e100,
                         1.7976931348623157e308, 5e-324, -2.5e-7})
            QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    }
    void formattedTotalsFollowTheFormatter()
    {
        QFETCH(double, amount);
        // One head and one row with packQty 1 and qty 1, so both totals equal the bound price.
        exec("insert into tb_rk_head (id,billNo,ispass) values (1,'rk-2401-00001',0)");
        // The price is bound as a double parameter rather than spliced into the SQL as text.
        sqlHelper::ExecuteNonQuery("insert into tb_rk_detail (id,headId,goodsId,inPrice,packQty,qty) "
                                   "values (1,1,1,@price,1,1)",
                                   {{"@price", amount}});
        // the head's amount has at most two decimals, the row's at most three
        QCOMPARE(scalar("select totalAmount from v_rk_head").toString(), VbFormat::FormatNumber(amount, "#0.0#"));
        // Both expected texts come from VbFormat::FormatNumber itself, so the test checks that the
        // views agree with the formatter, not with fixed strings.
        QCOMPARE(scalar("select totalAmount from v_rk_detail").toString(), VbFormat::FormatNumber(amount, "#0.0##"));
    }

    // The same over the whole range of a REAL: values of every magnitude and both signs. Below
    // 2^63 the views work in whole numbers and agree on every value, a random 17-digit one
    // included; above, they take the digits of the engine's printf, which agrees except within
    // about 1e-17 of a rounding tie, so the values there carry 12 digits.
    void formattedTotalsAgreeOverTheWholeRange()
    {
        // A fixed seed gives the same values on every run, so a failure repeats.
        QRandomGenerator random(20240115);
        QList<double> values;
        // Exponents run -12..18 in steps of 1, then 19..307 in steps of 3. That is 31 + 97 = 128
        // exponents with 6 values each, 768 in all.
        for (int exponent = -12; exponent <= 308; exponent += exponent < 19 ? 1 : 3)
            for (int i = 0; i < 6; ++i) {
                // The mantissa lies in [1, 10).
                double mantissa = 1.0 + random.generateDouble() * 9.0;
                if (exponent >= 19)
                    mantissa = std::round(mantissa * 1e11) / 1e11;
                // Odd i gives a negative value. The largest magnitude stays below 10 × 1e307 =
                // 1e308, under the largest finite double.
                values << (i % 2 ? -1.0 : 1.0) * mantissa * std::pow(10.0, exponent);
            }
        // All 1536 inserts go through ExecuteSqlTran as one batch, keyed h0, d0, h1, and so on.
        // Bill numbers are padded to five digits, so i = 6 gives rk-2401-00007 and every number is
        // distinct.
        KeyValue batch;
        for (int i = 0; i < values.size(); ++i) {
            batch.AddItem(QStringLiteral("h%1").arg(i), "insert into tb_rk_head (id,billNo,ispass) values (@id,@no,0)",
                          {{"@id", i + 1}, {"@no", QStringLiteral("rk-2401-%1").arg(i + 1, 5, 10, QLatin1Char('0'))}});
            batch.AddItem(QStringLiteral("d%1").arg(i),
                          "insert into tb_rk_detail (id,headId,goodsId,inPrice,packQty,qty) values (@id,@id,1,@price,1,1)",
                          {{"@id", i + 1}, {"@price", values[i]}});
        }
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        // Head and row ids are both i + 1, so ordering by id lines up index i with values[i].
        const QStringList heads = FirstColumn("select totalAmount from v_rk_head order by id");
        const QStringList rows = FirstColumn("select totalAmount from v_rk_detail order by id");
        QCOMPARE(heads.size(), int(values.size()));
        QCOMPARE(rows.size(), int(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            const QString v = QString::number(values[i], 'g', 17);
            // The input value is appended to both sides, so a failed comparison shows which amount
            // caused it.
            QCOMPARE(heads[i] + " for " + v, VbFormat::FormatNumber(values[i], "#0.0#") + " for " + v);
            QCOMPARE(rows[i] + " for " + v, VbFormat::FormatNumber(values[i], "#0.0##") + " for " + v);
        }
    }

    void dictionaryAndUserViews()
    {
        // Item 100 is top level, with children 101 (disabled) and 102 (enabled).
        exec("insert into tb_dictionary (id,utype,uname,parentId,orderBy,remark,isstart,isSystemSet) values "
             "(100,'goodsType','五金',0,0,'',1,0),(101,'goodsType','螺丝',100,0,'',0,0),"
             "(102,'goodsType','螺母',100,0,'',1,0)");
        // User 7 names department 999, which does not exist.
        exec("insert into tb_user (id,user,pw,usex,isStart,dictionaryId) values (7,'lost','x','女',0,999)");

        const RecordsetPtr d = sqlHelper::ExecuteSql(
            "select id,parentName,iCount,startName from v_dictionary where id in (100,101) order by id");
        QCOMPARE(d->RecordCount(), 2);
        // 2 counts both children of item 100, the disabled 101 included.
        QCOMPARE(d->Fields("iCount").toInt(), 2);
        QVERIFY(d->Fields("parentName").isNull());  // a top-level item has no parent
        d->MoveNext();
        QCOMPARE(d->Fields("iCount").toInt(), 0);
        QCOMPARE(d->Text("parentName"), QStringLiteral("五金"));
        // Item 101 has isstart 0, shown as 禁用.
        QCOMPARE(d->Text("startName"), QStringLiteral("禁用"));

        QCOMPARE(scalar("select department from v_user where id=1").toString(), QStringLiteral("系统管理部"));
        // a user whose department is gone is still listed, with an empty department
        QCOMPARE(scalar("select department from v_user where id=7").toString(), QString());
    }

    void billViews()
    {
        insertBillFixture();
        // Head 2 has account 999 and kind 998, neither in the dictionary, and no rows.
        exec("insert into tb_rk_head (id,accountId,billNo,utypeId,supplierName,ispass,createTime) values "
             "(2,999,'rk-2401-00002',998,'乙',1,'2024-01-16')");

        const RecordsetPtr h = sqlHelper::ExecuteSql(
            "select accountName,utype,passName,totalItemRow,rowsCount,totalQty,totalAmount from v_rk_head order by id");
        QCOMPARE(h->RecordCount(), 2);
        QCOMPARE(h->Text("accountName"), QStringLiteral("现金账"));
        QCOMPARE(h->Text("utype"), QStringLiteral("采购入库"));
        QCOMPARE(h->Text("passName"), QStringLiteral("未审核"));
        // One bill with two rows.
        QCOMPARE(h->Text("totalItemRow"), QStringLiteral("1单2项"));
        QCOMPARE(h->Fields("rowsCount").toInt(), 2);
        QCOMPARE(h->Fields("totalQty").toDouble(), 12.0);
        QCOMPARE(h->Text("totalAmount"), QStringLiteral("13.23"));  // 2 x 6 + 10 x 0.123456
        // a bill without rows whose account and kind are gone: kept, names empty, totals zero
        h->MoveNext();
        QCOMPARE(h->Text("accountName"), QString());
        QCOMPARE(h->Text("utype"), QString());
        QCOMPARE(h->Text("passName"), QStringLiteral("已审核"));
        QCOMPARE(h->Text("totalItemRow"), QStringLiteral("1单0项"));
        QCOMPARE(h->Fields("rowsCount").toInt(), 0);
        QCOMPARE(h->Fields("totalQty").toDouble(), 0.0);
        // The "#0.0#" pattern writes zero with one decimal.
        QCOMPARE(h->Text("totalAmount"), QStringLiteral("0.0"));

        const RecordsetPtr r = sqlHelper::ExecuteSql(
            "select billNo,totalQty,totalDefaultQty,totalWeight,totalAmount,locationCode from v_rk_detail order by id");
        QCOMPARE(r->RecordCount(), 2);
        QCOMPARE(r->Text("billNo"), QStringLiteral("rk-2401-00001"));
        // Row 1: 2 boxes × 12 pieces = 24; 24 / 6 = 4 default units; 2 × 1.5 = 3 weight; 2 × 6 =
        // 12 amount.
        QCOMPARE(r->Fields("totalQty").toDouble(), 24.0);
        QCOMPARE(r->Text("totalDefaultQty"), QStringLiteral("4.0"));  // 24 pieces in units of 6
        QCOMPARE(r->Fields("totalWeight").toDouble(), 3.0);
        QCOMPARE(r->Text("totalAmount"), QStringLiteral("12.0"));
        QCOMPARE(r->Text("locationCode"), QStringLiteral("A01"));
        r->MoveNext();
        // Row 2: 10 × 6 pieces / 6 = 10 default units; 10 × 0.123456 = 1.23456, written with at
        // most three decimals as 1.235.
        QCOMPARE(r->Text("totalDefaultQty"), QStringLiteral("10.0"));
        QCOMPARE(r->Text("totalAmount"), QStringLiteral("1.235"));
        QCOMPARE(r->Text("locationCode"), QString());  // location 77 does not exist: row kept

        // the stock-out twins price the rows at the sale price
        exec("insert into tb_ck_head (id,accountId,billNo,utypeId,customerName,ispass,createTime) values "
             "(1,4,'ck-2401-00001',7,'客户甲',0,'2024-01-20')");
        // Three boxes at sale price 9.5 give 28.5; the in price 6 would give 18. Account 4 and
        // kind 7 must be shipped dictionary items.
        exec("insert into tb_ck_detail (id,headId,rowNo,goodsId,goodsCode,unit,inPrice,salePrice,packQty,weight,qty) "
             "values (1,1,1,1,'G-001','盒',6,9.5,12,1.5,3)");
        QCOMPARE(scalar("select totalAmount from v_ck_head").toString(), QStringLiteral("28.5"));
        QCOMPARE(scalar("select accountName || '/' || utype from v_ck_head").toString(), QStringLiteral("月结账/销售出库"));
        // 3 boxes × 12 pieces / 6 = 6 default units.
        QCOMPARE(scalar("select totalDefaultQty from v_ck_detail").toString(), QStringLiteral("6.0"));
        QCOMPARE(scalar("select totalAmount from v_ck_detail").toString(), QStringLiteral("28.5"));
    }

    void goodsCodeLookupRows()
    {
        insertBillFixture();
        // per unit a row by the goods code; a row by the bar code only for the unit that has one
        QCOMPARE(textColumn("select utype || ':' || id || ':' || inputGoodsCode || ':' || rowNo "
                            "from v_goods_detail_input order by id, utype"),
                 QStringList({"barCode:1:6900001:0", "goodsCode:1:G-001:0", "goodsCode:2:G-001:2"}));
        // codes compare without regard to case, and the goods columns come along
        const RecordsetPtr rs = sqlHelper::ExecuteSql(
            "select goodsTypeName,goodsName,status,unit,packQty from v_goods_detail_input "
            "where status='启用' and inputGoodsCode=@code and id=2",
            {{"@code", "g-001"}});
        // "g-001" finds "G-001", so the code comparison ignores case.
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->Text("goodsTypeName"), QStringLiteral("五金"));
        QCOMPARE(rs->Text("unit"), QStringLiteral("盒"));
        QCOMPARE(rs->Fields("packQty").toDouble(), 12.0);
        // the default unit written without a row number reads 0 in the unit view
        QCOMPARE(scalar("select rowNo from v_goods_detail where id=1").toInt(), 0);
        // One row per unit of the fixture's only goods.
        QCOMPARE(scalar("select count(*) from v_goods_detail").toInt(), 2);
    }

    void shippedRows()
    {
        const RecordsetPtr admin = sqlHelper::ExecuteSql(
            "select u.pw,u.isStart,u.dictionaryId,d.utype,d.isSystemSet from tb_user u "
            "join tb_dictionary d on d.id=u.dictionaryId where u.user='admin'");
        QCOMPARE(admin->RecordCount(), 1);
        // The stored password must equal ToMd5::MD5 of "846", the same value the defaultPassword
        // setting holds below.
        QCOMPARE(admin->Text("pw"), ToMd5::MD5("846"));
        QCOMPARE(admin->Text("pw"), QStringLiteral("69dea92a925508f7"));
        QCOMPARE(admin->Fields("isStart").toInt(), 1);
        QCOMPARE(admin->Text("utype"), QStringLiteral("department"));
        QCOMPARE(admin->Fields("isSystemSet").toInt(), 1);
        // The admin's department id is reused by both grant checks.
        const Params dept{{"@dept", admin->Fields("dictionaryId").toInt()}};

        // the catalogue holds every code once, in the order of the code list
        QCOMPARE(textColumn("select funCode from tb_sys_fun order by id"), kFunctionCodes);
        // the administrators hold every code of the catalogue and every account mark
        QCOMPARE(textColumn("select funCode from tb_user_group_fun where departmentId=@dept order by funCode", dept),
                 textColumn("select funCode from tb_sys_fun order by funCode"));
        // Every accountType item of the dictionary must be granted to the administrators.
        QCOMPARE(textColumn("select accountId from tb_account_fun where departmentId=@dept order by accountId", dept),
                 textColumn("select id from tb_dictionary where utype='accountType' order by id"));

        // each tested code stands in the rights editor's tree: shown, with shown parents up to the top
        for (const QString& code : kTestedCodes) {
            // The recursive query walks from the code's row up through parentid and returns every
            // ancestor. A code missing from tb_sys_fun gives no rows.
            const RecordsetPtr chain = sqlHelper::ExecuteSql(
                "select type, parentid from (with recursive up(id, parentid, type) as ("
                " select id, parentid, type from tb_sys_fun where funCode=@code"
                " union all select f.id, f.parentid, f.type from tb_sys_fun f join up on f.id=up.parentid)"
                " select * from up)",
                {{"@code", code}});
            // The code stands in the tree only if some row of its chain is top level (parentid 0)
            // and no row of the chain has type -1.
            bool reachesTop = false;
            for (chain->MoveFirst(); !chain->Eof(); chain->MoveNext()) {
                QVERIFY2(chain->Fields("type").toInt() != -1, qPrintable(code));
                reachesTop = reachesTop || chain->Fields("parentid").toInt() == 0;
            }
            QVERIFY2(reachesTop, qPrintable(code));
        }

        // the system items the bill screens need
        for (const char* kind : {"department", "accountType", "importType", "exportType"})
            QVERIFY2(scalar("select count(*) from tb_dictionary where utype=@kind and isSystemSet=1 and isstart=1",
                            {{"@kind", QString::fromLatin1(kind)}})
                             .toInt() >= 1,
                     kind);

        // v_sys_goodsCode must give exactly one row on the shipped data.
        QCOMPARE(scalar("select count(*) from v_sys_goodsCode").toInt(), 1);
        QCOMPARE(scalar("select setValue from tb_setting where setKey='viewType'").toString(), QStringLiteral("列表显示"));
        QCOMPARE(scalar("select setValue from tb_setting where setKey='defaultPassword'").toString(),
                 QStringLiteral("846"));
    }

    // Bill and partner numbers are unique; names and codes compare without case, function codes
    // with case.
    void keysAndComparisons()
    {
        exec("insert into tb_rk_head (id,billNo) values (1,'rk-2401-00001')");
        // This number differs from the first only in case and is still rejected, so uniqueness of
        // billNo ignores case.
        QVERIFY_THROWS_EXCEPTION(DbError, exec("insert into tb_rk_head (id,billNo) values (2,'RK-2401-00001')"));
        exec("insert into tb_customer (id,customerCode) values (1,'ct-2401-00001')");
        QVERIFY_THROWS_EXCEPTION(DbError, exec("insert into tb_customer (id,customerCode) values (2,'ct-2401-00001')"));
        // "ADMIN" finds the shipped admin, so user names compare without case.
        QCOMPARE(scalar("select count(*) from v_user where user='ADMIN'").toInt(), 1);
        // Function codes compare with case: "MODIFYPW" matches no grant, while "modifyPW" matches
        // exactly one.
        QCOMPARE(scalar("select count(*) from tb_user_group_fun where funCode='MODIFYPW'").toInt(), 0);
        QCOMPARE(scalar("select count(*) from tb_user_group_fun where funCode='modifyPW'").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
