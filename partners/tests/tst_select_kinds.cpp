// The lookup dialog over the kinds of the basic records and the trading partners, driven by its
// controls on a small fixture.
#include "PartnersScreens.h"
#include "RecordsScreens.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "dal_customer.h"
#include "dal_goods_head.h"
#include "dal_location.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace TestSupport;

namespace {

// Writes the partner row with raw SQL, so each column is set as given; customType is always 0,
// creator and userId are fixed, and an empty code is stored as NULL through nullif rather than as
// an empty string.
void addPartner(int id, int utype, int status, const QString& name, const QString& pinyin, const QString& code)
{
    sqlHelper::ExecuteNonQuery(
        "insert into tb_customer (id,utype,customType,customerCode,uname,pinyin,status,creator,createTime,userId)"
        " values (@id,@utype,0,nullif(@code,''),@uname,@pinyin,@status,'admin','2024-01-01 00:00:00',1)",
        {{"@id", id}, {"@utype", utype}, {"@status", status}, {"@uname", name}, {"@pinyin", pinyin}, {"@code", code}});
}

// Returns the result of dal_location().Add, which the fixture then uses as the location's id in
// the session list; the name is "名" plus the code, so "L-1" is named "名L-1".
int addLocation(const QString& code, int state)
{
    m_location m;
    m.locationCode = code;
    m.uname = QStringLiteral("名") + code;
    m.state = state;
    return dal_location().Add(m);
}

void addGoods(const QString& code, const QString& barCode, const QString& status)
{
    m_goods_head h;
    h.goodsCode = code;
    h.goodsName = QStringLiteral("货") + code;
    h.status = status;
    m_goods_detail d;
    d.isDefault = 1;
    d.goodsDetailCode = barCode;
    d.unit = QStringLiteral("箱");
    d.inPrice = 2.5;
    d.salePrice = 3.5;
    if (!dal_goods_head().Add(h, d).isResult)
        qFatal("goods not added");
}

}  // namespace

class TstSelectKinds : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    // Ids of the three fixture locations: inList and offInList go into the session's location
    // list, while outOfList is left out of it.
    int inList = 0, offInList = 0, outOfList = 0;

private slots:
    // Runs once before all tests: the registered kinds are cleared first, so only the records and
    // partners screens' kinds are registered.
    void initTestCase()
    {
        frm_select::ClearKinds();
        RecordsScreens::Register();
        PartnersScreens::Register();
    }
    // Runs before each test and each data row, so every case starts from the same fixture in a
    // fresh ProgramFolder; goods details are deleted before their heads.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        sqlHelper::ExecuteNonQuery("delete from tb_customer");
        sqlHelper::ExecuteNonQuery("delete from tb_location");
        sqlHelper::ExecuteNonQuery("delete from tb_goods_detail");
        sqlHelper::ExecuteNonQuery("delete from tb_goods_head");
        // The partners cover utypes 0, 1 and 2 with status 1 or 0; the rows below expect suppliers
        // to list utypes 0 and 2 and customers utypes 1 and 2, each only while status is 1.
        addPartner(1, 0, 1, "供一", "GY", "ct-2401-00001");
        addPartner(2, 2, 1, "两二", "LE", "ct-2401-00002");
        addPartner(3, 1, 1, "客三", "KS", "ct-2401-00003");
        addPartner(4, 0, 0, "停四", "TS", "ct-2401-00004");
        addPartner(5, 1, 0, "停五", "TW", "ct-2401-00005");
        addPartner(6, 1, 1, "bee", "XA", "");  // pinyin ends in A, name begins with b, no number
        inList = addLocation("L-1", 1);
        offInList = addLocation("L-2", 0);
        outOfList = addLocation("L-3", 1);
        // Of the three locations, only L-1 is expected in the lookup: L-2 is in the list but has
        // state 0, and L-3 has state 1 but is not in the list.
        SetSessionList(QStringLiteral("l"), QStringLiteral("%1,%2,0").arg(inList).arg(offInList));
        // Only G-1 is expected; G-2 and G-3 carry other statuses.
        addGoods("G-1", "6901", QStringLiteral("启用"));
        addGoods("G-2", "", QStringLiteral("禁用"));
        addGoods("G-3", "", QStringLiteral("替代"));
    }
    void cleanup() { folder.reset(); }

    // Each row also names one header column and its title, so the headers are checked across many
    // columns, not only column 3.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("locations");   // the user's location list; "" keeps the fixture's
        QTest::addColumn<QStringList>("column3");  // what column 3 lists, sorted
        QTest::addColumn<int>("titledCol");
        QTest::addColumn<QString>("title");
        QTest::newRow("supplier") << "supplier" << "" << "" << QStringList{"两二", "供一"} << 7 << "类别";
        QTest::newRow("customer") << "customer" << "" << "" << QStringList{"bee", "两二", "客三"} << 4 << "往来单位编码";
        QTest::newRow("customer across the seam") << "customer" << "ab" << "" << QStringList{"bee"} << 3 << "往来单位名称";
        QTest::newRow("supplier by number") << "supplier" << "00002" << "" << QStringList{"两二"} << 5 << "联系人";
        QTest::newRow("blank keyword") << "supplier" << "   " << "" << QStringList{"两二", "供一"} << 6 << "公司名称";
        QTest::newRow("location") << "location" << "" << "" << QStringList{"L-1"} << 3 << "库位编码";
        QTest::newRow("location list 0") << "location" << "" << "0" << QStringList{} << 9 << "状态";
        QTest::newRow("location keyword") << "location" << "名L" << "" << QStringList{"L-1"} << 7 << "锁定";
        QTest::newRow("goods") << "inputGoods" << "" << "" << QStringList{"6901", "G-1"} << 10 << "进价";
        QTest::newRow("goods for export") << "inputGoodsForExport" << "" << "" << QStringList{"6901", "G-1"} << 10 << "销售价";
        QTest::newRow("goods by bar code") << "inputGoods" << "690" << "" << QStringList{"6901", "G-1"} << 3 << "货品编码或条码";
        QTest::newRow("goods by name") << "inputGoods" << "货G-1" << "" << QStringList{"6901", "G-1"} << 11 << "状态";
        // Both pasted strings are expected to list nothing and to raise no message.
        QTest::newRow("pasted injection") << "customer" << "N:1) or (1=1" << "" << QStringList{} << 3 << "往来单位名称";
        QTest::newRow("pasted quote") << "inputGoods" << "x' or '1'='1" << "" << QStringList{} << 3 << "货品编码或条码";
    }
    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keyword);
        QFETCH(QString, locations);
        QFETCH(QStringList, column3);
        QFETCH(int, titledCol);
        QFETCH(QString, title);
        // Replaces the user's location list for this row only when the row gives one; "0" lists no
        // location.
        if (!locations.isEmpty())
            SysVar.Sys_locationJoinId = locations;
        // Records the messages the dialog raises, so the search is expected to finish without a
        // message box, even for the pasted rows.
        MessageRecorder messages;
        frm_select dialog;
        dialog.utbName = kind;
        dialog.isHideCheckCol = true;
        Child<QLineEdit>(&dialog, "utxtkeyword")->setText(keyword);
        dialog.RunSearch();
        QCOMPARE(messages.messages.size(), 0);

        auto* grid = Child<VSFlexGrid>(&dialog, "vgInput");
        QStringList listed;
        // Row 0 is the header; rows with an empty column 1 are not counted as records.
        for (int r = 1; r < grid->Rows(); ++r)
            if (!grid->TextMatrix(r, 1).isEmpty())
                listed << grid->TextMatrix(r, 3);
        // Sorted because the expected lists are sorted and the grid order is not checked.
        listed.sort();
        QCOMPARE(listed, column3);
        QCOMPARE(Child<QLabel>(&dialog, "Lblinfor")->text(),
                 QStringLiteral("当前找到[ %1 ]条记录").arg(column3.size()));
        QCOMPARE(grid->TextMatrix(0, titledCol).trimmed(), title);
        // Columns 1 and 2 must stay hidden for every kind.
        QVERIFY(grid->ColHidden(1) && grid->ColHidden(2));

        // 确定 hands back the first row with only the kind's members set
        Child<QPushButton>(&dialog, "B_SelectInput")->click();
        // The test expects exactly one object back even when nothing is listed.
        QVERIFY(dialog.resultVal.isHasObject);
        QCOMPARE(dialog.resultVal.resultValue->size(), 1);
        const std::any& chosen = dialog.resultVal.resultValue->first();
        // With no rows listed, the text is expected to read as 0, which the check at the end
        // requires.
        const long id = grid->TextMatrix(1, 1).toLong();
        if (kind == "supplier" || kind == "customer") {
            const auto p = std::any_cast<m_customer>(chosen);
            QCOMPARE(p.id, int(id));
            QCOMPARE(p.uname, grid->TextMatrix(1, 3));
            QCOMPARE(p.customerCode, grid->TextMatrix(1, 4));
            // Clears the three fields that must be set, so the checks below expect every other
            // field to keep its default.
            m_customer rest = p;
            rest.id = 0;
            rest.uname.clear();
            rest.customerCode.clear();
            QCOMPARE(rest.pinyin, QString());
            QCOMPARE(rest.utypeName, QString());
            QCOMPARE(rest.utype + rest.status + rest.userId, 0);
        } else if (kind == "location") {
            const auto l = std::any_cast<m_location>(chosen);
            QCOMPARE(l.id, int(id));
            QCOMPARE(l.locationCode, grid->TextMatrix(1, 3));
            QCOMPARE(l.uname, grid->TextMatrix(1, 4));  // the bill screens keep the name as chosen
            QCOMPARE(l.state + l.parentId, 0);
        } else {
            const auto g = std::any_cast<m_goods_detail>(chosen);
            QCOMPARE(g.id, int(id));
            // For goods the chosen code is whatever column 3 shows, so a bar-code row hands back
            // the bar code.
            QCOMPARE(g.inputGoodsCode, grid->TextMatrix(1, 3));
            QCOMPARE(g.headId, 0);
            QCOMPARE(g.goodsCode, QString());
            QCOMPARE(g.unit, QString());
            QCOMPARE(g.inPrice, 0.0);
        }
        if (column3.isEmpty())
            QCOMPARE(id, 0L);
    }

    // The goods kinds show the unit's price of their side.
    void goodsPriceColumn()
    {
        // inputGoods shows the in price and inputGoodsForExport the sale price in column 10,
        // matching the 2.5 and 3.5 set by addGoods.
        for (const auto& [kind, price] : {std::pair{"inputGoods", "2.5"}, std::pair{"inputGoodsForExport", "3.5"}}) {
            frm_select dialog;
            dialog.utbName = kind;
            dialog.isHideCheckCol = true;
            dialog.RunSearch();
            auto* grid = Child<VSFlexGrid>(&dialog, "vgInput");
            QCOMPARE(grid->TextMatrix(1, 10), QString::fromLatin1(price));
        }
    }
};

// QTEST_MAIN builds the application object and runs the private slots, calling init and cleanup
// around each test.
QTEST_MAIN(TstSelectKinds)
#include "tst_select_kinds.moc"
