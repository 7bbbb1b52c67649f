// The function codes: every property returns its own name, in the order of the class,
// and every code that a screen tests can be granted through the shipped catalogue tb_sys_fun.
#include "TestSupport.h"
#include "m_funCode.h"
#include "sqlHelper.h"

#include <QHash>
#include <QSet>
#include <QTest>

using namespace TestSupport;

// Checks two things about the function codes: each m_funCode getter returns its own name, in the
// class's order, and each code a screen tests can be reached in tb_sys_fun through a chain of rows
// that the rights editor shows.
class TstFunCode : public QObject {
    Q_OBJECT

private slots:
    // Reads all 97 getters into one list and compares it with the literal names, so both the value
    // and the position of every code are checked at once.
    void everyPropertyReturnsItsName()
    {
        const m_funCode f;
        // The order must match the names list entry for entry, because QStringList comparison is
        // positional; two swapped getters fail even when every value is right.
        const QStringList properties = {
            f.SysMenu(), f.customer(), f.ckmg(), f.reportCenter(), f.rcmg(), f.basicInfor(), f.system(),
            f.import(), f.export_(), f.rpt_kctz(), f.rpt_kczz(), f.rpt_kwjk(), f.rpt_hpjk(), f.rpt_fckc(),
            f.rpt_rkbill(), f.rpt_rk_detail_bill(), f.rpt_rksum(), f.rpt_ckbill(), f.rpt_ck_detail_bill(),
            f.rpt_cksum(), f.goodsInfor(), f.locationInfor(), f.dictionary(), f.limited(), f.optionset(),
            f.user(), f.modifyPW(), f.customer_save(), f.customer_update(), f.customer_delete(),
            f.customer_export(), f.import_save(), f.import_update(), f.import_delete(), f.import_pass(),
            f.import_nopass(), f.import_print(), f.import_searchBill(), f.export_save(), f.export_update(),
            f.export_delete(), f.export_pass(), f.export_nopass(), f.export_print(), f.export_searchBill(),
            f.goodsInfor_save(), f.goodsInfor_update(), f.goodsInfor_delete(), f.goodsInfor_export(),
            f.locationInfor_save(), f.locationInfor_update(), f.locationInfor_delete(),
            f.locationInfor_export(), f.dictionary_save(), f.dictionary_update(), f.dictionary_delete(),
            f.dictionary_export(), f.user_save(), f.user_update(), f.user_delete(), f.user_export(),
            f.rpt_kctz_print(), f.rpt_kctz_export(), f.rpt_kczz_print(), f.rpt_kczz_export(),
            f.rpt_kwjk_print(), f.rpt_kwjk_export(), f.rpt_hpjk_print(), f.rpt_hpjk_export(),
            f.rpt_fckc_print(), f.rpt_fckc_export(), f.rpt_rkbill_print(), f.rpt_rkbill_export(),
            f.rpt_rkbill_browse(), f.rpt_rkbill_delete(), f.rpt_rkbill_pass(), f.rpt_rkbill_nopass(),
            f.rpt_rkbill_add(), f.rpt_rk_detail_bill_print(), f.rpt_rk_detail_bill_export(),
            f.rpt_rk_detail_bill_browse(), f.rpt_rk_detail_bill_delete(), f.rpt_rksum_print(),
            f.rpt_rksum_export(), f.rpt_ckbill_print(), f.rpt_ckbill_export(), f.rpt_ckbill_browse(),
            f.rpt_ckbill_delete(), f.rpt_ckbill_pass(), f.rpt_ckbill_nopass(), f.rpt_ckbill_add(),
            f.rpt_ck_detail_bill_print(), f.rpt_ck_detail_bill_export(), f.rpt_ck_detail_bill_browse(),
            f.rpt_ck_detail_bill_delete(), f.rpt_cksum_print(), f.rpt_cksum_export(),
        };
        // The getter export_() carries an underscore because export is a C++ keyword, but the code
        // it returns is plain "export".
        const QStringList names = {
            "SysMenu", "customer", "ckmg", "reportCenter", "rcmg", "basicInfor", "system", "import",
            "export", "rpt_kctz", "rpt_kczz", "rpt_kwjk", "rpt_hpjk", "rpt_fckc", "rpt_rkbill",
            "rpt_rk_detail_bill", "rpt_rksum", "rpt_ckbill", "rpt_ck_detail_bill", "rpt_cksum",
            "goodsInfor", "locationInfor", "dictionary", "limited", "optionset", "user", "modifyPW",
            "customer_save", "customer_update", "customer_delete", "customer_export", "import_save",
            "import_update", "import_delete", "import_pass", "import_nopass", "import_print",
            "import_searchBill", "export_save", "export_update", "export_delete", "export_pass",
            "export_nopass", "export_print", "export_searchBill", "goodsInfor_save", "goodsInfor_update",
            "goodsInfor_delete", "goodsInfor_export", "locationInfor_save", "locationInfor_update",
            "locationInfor_delete", "locationInfor_export", "dictionary_save", "dictionary_update",
            "dictionary_delete", "dictionary_export", "user_save", "user_update", "user_delete",
            "user_export", "rpt_kctz_print", "rpt_kctz_export", "rpt_kczz_print", "rpt_kczz_export",
            "rpt_kwjk_print", "rpt_kwjk_export", "rpt_hpjk_print", "rpt_hpjk_export", "rpt_fckc_print",
            "rpt_fckc_export", "rpt_rkbill_print", "rpt_rkbill_export", "rpt_rkbill_browse",
            "rpt_rkbill_delete", "rpt_rkbill_pass", "rpt_rkbill_nopass", "rpt_rkbill_add",
            "rpt_rk_detail_bill_print", "rpt_rk_detail_bill_export", "rpt_rk_detail_bill_browse",
            "rpt_rk_detail_bill_delete", "rpt_rksum_print", "rpt_rksum_export", "rpt_ckbill_print",
            "rpt_ckbill_export", "rpt_ckbill_browse", "rpt_ckbill_delete", "rpt_ckbill_pass",
            "rpt_ckbill_nopass", "rpt_ckbill_add", "rpt_ck_detail_bill_print", "rpt_ck_detail_bill_export",
            "rpt_ck_detail_bill_browse", "rpt_ck_detail_bill_delete", "rpt_cksum_print",
            "rpt_cksum_export",
        };
        // Pins the length, so an entry dropped from both lists at once is still noticed; the next
        // comparison alone would pass in that case.
        QCOMPARE(names.size(), 97);
        // On a mismatch QCOMPARE reports the first differing entry, which names the wrong or
        // misplaced getter.
        QCOMPARE(properties, names);
        // Spot checks of the shared FunCode object at the first and last parts of the list, so a
        // global built differently from a fresh instance is caught.
        QCOMPARE(FunCode.modifyPW(), QStringLiteral("modifyPW"));
        QCOMPARE(FunCode.rpt_ck_detail_bill_browse(), QStringLiteral("rpt_ck_detail_bill_browse"));
    }

    // The codes the screens test before they open or act.
    void testedCodesCanBeGranted_data()
    {
        // Each row names the same code as its tag, so a failure report shows which code has no
        // visible catalogue row.
        QTest::addColumn<QString>("code");
        // Only the codes listed here are checked. Some getters, such as SysMenu, import_searchBill
        // and most report print codes, are never looked up in the catalogue by this test.
        QTest::newRow("customer") << QStringLiteral("customer");
        QTest::newRow("rcmg") << QStringLiteral("rcmg");
        QTest::newRow("import") << QStringLiteral("import");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("rpt_kczz") << QStringLiteral("rpt_kczz");
        QTest::newRow("rpt_rkbill") << QStringLiteral("rpt_rkbill");
        QTest::newRow("rpt_rk_detail_bill") << QStringLiteral("rpt_rk_detail_bill");
        QTest::newRow("rpt_rksum") << QStringLiteral("rpt_rksum");
        QTest::newRow("rpt_ckbill") << QStringLiteral("rpt_ckbill");
        QTest::newRow("rpt_ck_detail_bill") << QStringLiteral("rpt_ck_detail_bill");
        QTest::newRow("rpt_cksum") << QStringLiteral("rpt_cksum");
        QTest::newRow("goodsInfor") << QStringLiteral("goodsInfor");
        QTest::newRow("locationInfor") << QStringLiteral("locationInfor");
        QTest::newRow("dictionary") << QStringLiteral("dictionary");
        QTest::newRow("limited") << QStringLiteral("limited");
        QTest::newRow("optionset") << QStringLiteral("optionset");
        QTest::newRow("user") << QStringLiteral("user");
        QTest::newRow("modifyPW") << QStringLiteral("modifyPW");
        QTest::newRow("customer_save") << QStringLiteral("customer_save");
        QTest::newRow("customer_update") << QStringLiteral("customer_update");
        QTest::newRow("customer_delete") << QStringLiteral("customer_delete");
        QTest::newRow("customer_export") << QStringLiteral("customer_export");
        QTest::newRow("import_save") << QStringLiteral("import_save");
        QTest::newRow("import_update") << QStringLiteral("import_update");
        QTest::newRow("import_delete") << QStringLiteral("import_delete");
        QTest::newRow("import_pass") << QStringLiteral("import_pass");
        QTest::newRow("import_nopass") << QStringLiteral("import_nopass");
        QTest::newRow("import_print") << QStringLiteral("import_print");
        QTest::newRow("export_save") << QStringLiteral("export_save");
        QTest::newRow("export_update") << QStringLiteral("export_update");
        QTest::newRow("export_delete") << QStringLiteral("export_delete");
        QTest::newRow("export_pass") << QStringLiteral("export_pass");
        QTest::newRow("export_nopass") << QStringLiteral("export_nopass");
        QTest::newRow("export_print") << QStringLiteral("export_print");
        QTest::newRow("export_searchBill") << QStringLiteral("export_searchBill");
        QTest::newRow("goodsInfor_save") << QStringLiteral("goodsInfor_save");
        QTest::newRow("goodsInfor_update") << QStringLiteral("goodsInfor_update");
        QTest::newRow("goodsInfor_delete") << QStringLiteral("goodsInfor_delete");
        QTest::newRow("goodsInfor_export") << QStringLiteral("goodsInfor_export");
        QTest::newRow("locationInfor_save") << QStringLiteral("locationInfor_save");
        QTest::newRow("locationInfor_update") << QStringLiteral("locationInfor_update");
        QTest::newRow("locationInfor_delete") << QStringLiteral("locationInfor_delete");
        QTest::newRow("dictionary_save") << QStringLiteral("dictionary_save");
        QTest::newRow("dictionary_update") << QStringLiteral("dictionary_update");
        QTest::newRow("dictionary_delete") << QStringLiteral("dictionary_delete");
        QTest::newRow("user_save") << QStringLiteral("user_save");
        QTest::newRow("user_update") << QStringLiteral("user_update");
        QTest::newRow("user_delete") << QStringLiteral("user_delete");
        QTest::newRow("rpt_kczz_print") << QStringLiteral("rpt_kczz_print");
        QTest::newRow("rpt_kczz_export") << QStringLiteral("rpt_kczz_export");
        QTest::newRow("rpt_rkbill_export") << QStringLiteral("rpt_rkbill_export");
        QTest::newRow("rpt_rkbill_browse") << QStringLiteral("rpt_rkbill_browse");
        QTest::newRow("rpt_rkbill_delete") << QStringLiteral("rpt_rkbill_delete");
        QTest::newRow("rpt_rkbill_pass") << QStringLiteral("rpt_rkbill_pass");
        QTest::newRow("rpt_rkbill_nopass") << QStringLiteral("rpt_rkbill_nopass");
        QTest::newRow("rpt_rkbill_add") << QStringLiteral("rpt_rkbill_add");
        QTest::newRow("rpt_rk_detail_bill_export") << QStringLiteral("rpt_rk_detail_bill_export");
        QTest::newRow("rpt_rk_detail_bill_browse") << QStringLiteral("rpt_rk_detail_bill_browse");
        QTest::newRow("rpt_rk_detail_bill_delete") << QStringLiteral("rpt_rk_detail_bill_delete");
        QTest::newRow("rpt_rksum_export") << QStringLiteral("rpt_rksum_export");
        QTest::newRow("rpt_ckbill_export") << QStringLiteral("rpt_ckbill_export");
        QTest::newRow("rpt_ckbill_browse") << QStringLiteral("rpt_ckbill_browse");
        QTest::newRow("rpt_ckbill_delete") << QStringLiteral("rpt_ckbill_delete");
        QTest::newRow("rpt_ckbill_pass") << QStringLiteral("rpt_ckbill_pass");
        QTest::newRow("rpt_ckbill_nopass") << QStringLiteral("rpt_ckbill_nopass");
        QTest::newRow("rpt_ckbill_add") << QStringLiteral("rpt_ckbill_add");
        QTest::newRow("rpt_ck_detail_bill_export") << QStringLiteral("rpt_ck_detail_bill_export");
        QTest::newRow("rpt_ck_detail_bill_browse") << QStringLiteral("rpt_ck_detail_bill_browse");
        QTest::newRow("rpt_ck_detail_bill_delete") << QStringLiteral("rpt_ck_detail_bill_delete");
        QTest::newRow("rpt_cksum_export") << QStringLiteral("rpt_cksum_export");
    }
    // Runs once per data row. It loads the whole catalogue, finds every row carrying the code, and
    // passes if at least one of them climbs to the top without meeting a hidden row.
    void testedCodesCanBeGranted()
    {
        QFETCH(QString, code);
        // Each row gets a fresh program folder, so nothing one row does to the database reaches
        // the next.
        ProgramFolder folder;
        QVERIFY(folder.isValid());
        // the catalogue as the rights editor shows it: rows of type -1 and everything below them
        // are left out; a row shows when its parent chain reaches the top (parentid 0)
        struct Row {
            // The id of the row above, where 0 means the top.
            int parentId;
            // The value -1 hides the row and every row beneath it.
            int type;
        };
        // Keyed by id so the walk can jump to a parent in constant time. If two rows share an id,
        // the later one replaces the earlier.
        QHash<int, Row> rows;
        // A code may sit in several rows; one visible row is enough.
        QList<int> carrying;
        // The query has no filter: parents that carry other codes are needed for the walk as well.
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select id,funCode,parentid,type from tb_sys_fun");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const int id = rs->Fields("id").toInt();
            rows.insert(id, {rs->Fields("parentid").toInt(), rs->Fields("type").toInt()});
            // QString equality, so "Import" would not count as "import".
            if (rs->Text("funCode") == code)  // exactly, case included
                carrying << id;
        }
        // A code missing from the catalogue fails here, before any walk starts.
        QVERIFY2(!carrying.isEmpty(), "no catalogue row offers the code");
        bool shown = false;
        for (int id : carrying) {
            // Kept per start row. A parentid cycle brings the walk back to a visited id and ends
            // it with the row still hidden.
            QSet<int> walked;
            int at = id;
            // The walk stops on a parent id missing from the table, on a row of type -1 (the start
            // row itself or any ancestor), or on a cycle. In each of these cases the row counts as
            // hidden.
            while (rows.contains(at) && rows.value(at).type != -1 && !walked.contains(at)) {
                walked.insert(at);
                // The type is tested before this check, so a top row of type -1 stays hidden.
                // Example: row 12 has parent 3 and type 1, and row 3 has parent 0 and type 0. The
                // walk goes from 12 to 3, sees parent 0, and the code is shown. If row 3 had type
                // -1, the loop would stop at 3 and the code would be hidden.
                if (rows.value(at).parentId == 0) {
                    shown = true;
                    break;
                }
                // Moves one level up; the loop condition then checks the parent row.
                at = rows.value(at).parentId;
            }
        }
        QVERIFY2(shown, "the code's catalogue row is hidden from the rights editor");
    }
};

// Runs without a widget application, since these tests open no window.
QTEST_GUILESS_MAIN(TstFunCode)
#include "tst_funcode.moc"
