// The grouped bill fill (TypeId 1003) on the generated fixture (block rows 1 to 30, count 30,
// RowBegin 6, pageSize 10), read from the placement and from the saved workbook; the failures that
// leave generateXls/ as it was; a stock-in and a stock-out bill into the shipped templates.
#include "BillFill.h"
#include "Develop_Tool.h"
#include "GroupFill.h"
#include "PrintRunner.h"
#include "PrintTests.h"
#include "SubMain.h"
#include "WorkbookEditor.h"
#include "frm_print_bill.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace PrintTests;

namespace {

// The generated workbook sits in a fixtures folder beside the test binary, so the path follows the
// executable and not the working directory.
QString fixture() { return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/fixture_grouped.xlsx"); }

// Groups with their counts (as texts); details numbered across groups.
QByteArray groupData(const QStringList& counts, int details = -1, const QString& rowBegin = QStringLiteral("<RowBegin>6</RowBegin>"))
{
    // Head records carry billNo "billN", total "sumN" and the count text exactly as given. Detail
    // rows carry codes r1, r2 and so on, numbered in one run across all groups, and each holds a
    // hidden value "h" that must never reach the sheet.
    QString groups, rows;
    int total = 0;
    for (int g = 0; g < counts.size(); ++g) {
        groups += QStringLiteral("<DataRow><billNo>bill%1</billNo><total>sum%1</total><rowsCount>%2</rowsCount></DataRow>")
                      .arg(g + 1).arg(counts[g]);
        // Only counts that parse to a positive number add to the default detail total, rounded by
        // nearbyint. So {"3","12"} yields 15 details, while "abc", "" or "0" add nothing.
        total += counts[g].trimmed().toDouble() > 0 ? int(std::nearbyint(counts[g].trimmed().toDouble())) : 0;
    }
    // A negative details argument means as many rows as the counts sum to. The failure rows pass
    // an explicit number so that counts and details can disagree.
    if (details < 0)
        details = total;
    for (int i = 1; i <= details; ++i)
        rows += QStringLiteral("<DataRow><code>r%1</code><hidden>h</hidden></DataRow>").arg(i);
    // The configuration repeats a 30-row template block (rows 1 to 30) per page, writes the blank
    // marker in column B and turns sheet locking on. billNo goes to B3 on every page, and total
    // goes to F26 only on the group's last page. rowsCount and hidden map to "-" and stay
    // unwritten. Details start at RowBegin 6, ten per page, with code in column A.
    return (QStringLiteral("<Content><PrintConfig><templateRowCount>30</templateRowCount><templateRowBegin>1</templateRowBegin>"
                           "<templateRowEnd>30</templateRowEnd><blankColFlg>B</blankColFlg><blankColFlgContent>以下空白</blankColFlgContent>"
                           "<lockFlg>true</lockFlg></PrintConfig><DataGroupHead><DataCols>"
                           "<billNo colName=\"B\" RowAddress=\"3\"/><total colName=\"F\" RowAddress=\"26\" FillType=\"LastPage\"/>"
                           "<rowsCount colName=\"-\"/></DataCols><DataRecord>")
            + groups
            + QStringLiteral("</DataRecord></DataGroupHead><DataDetail><params><pageSize>10</pageSize>") + rowBegin
            + QStringLiteral("</params><DataCols><code colName=\"A\"/><hidden colName=\"-\"/></DataCols><DataRecord>") + rows
            + QStringLiteral("</DataRecord></DataDetail></Content>"))
        .toUtf8();
}

// Settings, placement and Apply run in that order, because Apply takes the placement and the
// settings read from the same document. The result is saved to bytes and reopened into back, so
// assertions see what the saved file holds. A failing QVERIFY here returns only from this helper.
void fill(const QByteArray& data, WorkbookEditor& back, GroupFill::Placement* placement = nullptr)
{
    QDomDocument doc;
    QVERIFY(Develop_Tool::ParseXml(doc, data));
    const GroupFill::Settings s = GroupFill::ReadSettings(doc);
    const GroupFill::Placement p = GroupFill::Place(doc, s);
    if (placement)
        *placement = p;
    WorkbookEditor sheet;
    sheet.Open(fixture());
    // "kelpmur" is the password used when lockFlg asks for sheet protection.
    GroupFill::Apply(p, s, sheet, QStringLiteral("kelpmur"));
    back.OpenBytes(sheet.SaveBytes());
}

// Rows 1 to 120 cover four 30-row blocks, more than any case here produces. A record row is one
// whose A cell begins with 'r'.
QList<int> recordRows(const WorkbookEditor& e)
{
    QList<int> rows;
    for (int r = 1; r <= 120; ++r)
        if (e.Value(QStringLiteral("A%1").arg(r)).startsWith(QLatin1Char('r')))
            rows << r;
    return rows;
}

// Collects every row from 1 to 120 whose cell in the given column equals the text exactly.
QList<int> rowsHolding(const WorkbookEditor& e, const QString& column, const QString& text)
{
    QList<int> rows;
    for (int r = 1; r <= 120; ++r)
        if (e.Value(column + QString::number(r)) == text)
            rows << r;
    return rows;
}

// Inclusive at both ends, so range(6, 8) is {6, 7, 8}.
QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

// Maps each file name to its bytes, so comparing two snapshots catches files added, removed or
// rewritten. Names are appended directly, so folder must end with a separator.
QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        state.insert(f, ReadFile(folder + f));
    return state;
}

}  // namespace

class TstGroupFill : public QObject {
    Q_OBJECT
private slots:
    // Qt calls init before every test function, and clearing what NewLineMark() returns keeps one
    // case's marks out of the next.
    void init() { NewLineMark().clear(); }

    // 25 details at 10 per page need three pages: rows 6–15, then 36–45 after the block copy at
    // 31, then 66–70 after the copy at 61. billNo repeats at 3, 33 and 63. The LastPage total
    // lands only at 26 + 60 = 86. The blank marker follows the last record at B71, the page breaks
    // sit at the block copies, and the sheet ends up protected.
    void oneGroupOfTwentyFive()
    {
        WorkbookEditor e;
        GroupFill::Placement p;
        fill(groupData({QStringLiteral("25")}), e, &p);
        QCOMPARE(p.blockCopies, (QList<int>{31, 61}));
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("bill1")), (QList<int>{3, 33, 63}));
        QCOMPARE(rowsHolding(e, QStringLiteral("F"), QStringLiteral("sum1")), QList<int>{86});
        QCOMPARE(recordRows(e), range(6, 15) + range(36, 45) + range(66, 70));
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("以下空白")), QList<int>{71});
        QCOMPARE(e.RowBreaks(), (QList<int>{31, 61}));
        QVERIFY(e.Part(e.SheetPart()).contains("sheetProtection"));
        // No write may target the "-" column or carry the hidden field's value.
        for (const GroupFill::Write& w : p.writes)
            QVERIFY2(w.column != QLatin1String("-") && w.text != QLatin1String("h"), qPrintable(w.column + w.text));
    }

    // Each group starts on a fresh page. Group one's 3 rows fill 6–8, with the marker at B9 and
    // its total at F26. Group two's 12 rows fill page two (36–45) and two rows of page three
    // (66–67), with the marker at B68 and the total at F86. Page two is full, so it gets no
    // marker.
    void groupsOfThreeAndTwelve()
    {
        WorkbookEditor e;
        fill(groupData({QStringLiteral("3"), QStringLiteral("12")}), e);
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("bill1")), QList<int>{3});
        QCOMPARE(rowsHolding(e, QStringLiteral("F"), QStringLiteral("sum1")), QList<int>{26});
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("bill2")), (QList<int>{33, 63}));
        QCOMPARE(rowsHolding(e, QStringLiteral("F"), QStringLiteral("sum2")), QList<int>{86});
        QCOMPARE(recordRows(e), range(6, 8) + range(36, 45) + range(66, 67));
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("以下空白")), (QList<int>{9, 68}));
    }

    // 20 rows fill pages one and two exactly, so no blank marker follows group one. Group two
    // opens page three with bill2 at B63, its one row at 66 and the marker at 67.
    void fullGroupThenNext()
    {
        WorkbookEditor e;
        fill(groupData({QStringLiteral("20"), QStringLiteral("1")}), e);
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("bill1")), (QList<int>{3, 33}));
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("bill2")), QList<int>{63});
        QCOMPARE(recordRows(e), range(6, 15) + range(36, 45) + QList<int>{66});
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("以下空白")), QList<int>{67});
    }

    // Counts are trimmed and rounded half to even: 12.5 gives 12 and 13.5 gives 14. Text that is
    // not a number, and the empty string, throw PrintError.
    void strictCounts()
    {
        QCOMPARE(GroupFill::StrictCount(QStringLiteral(" 12 ")), 12);
        QCOMPARE(GroupFill::StrictCount(QStringLiteral("12.5")), 12);
        QCOMPARE(GroupFill::StrictCount(QStringLiteral("13.5")), 14);
        QVERIFY_THROWS_EXCEPTION(PrintError, GroupFill::StrictCount(QStringLiteral("abc")));
        QVERIFY_THROWS_EXCEPTION(PrintError, GroupFill::StrictCount(QString()));
    }

    // Each row breaks one rule: a non-numeric count, an empty count, a missing rowsCount node, a
    // missing RowBegin node, counts summing to 3 with 4 details, a zero count even though 0 + 3
    // matches the 3 details, and no group records at all.
    void failuresWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("status");
        QTest::newRow("abc") << groupData({QStringLiteral("abc")}, 3) << "类型不匹配: rowsCount = abc";
        QTest::newRow("empty") << groupData({QString()}, 3) << "类型不匹配: rowsCount = ";
        // Removing the element itself, not just its text, gives the missing-node status rather
        // than the type mismatch.
        QTest::newRow("no rowsCount") << groupData({QStringLiteral("3")}).replace("<rowsCount>3</rowsCount>", "")
                                      << "缺少节点: DataRow/rowsCount";
        // An empty rowBegin argument leaves no RowBegin element inside params.
        QTest::newRow("no RowBegin") << groupData({QStringLiteral("3")}, -1, QString()) << "缺少节点: Content/DataDetail/params/RowBegin";
        QTest::newRow("detail count") << groupData({QStringLiteral("3")}, 4) << "分组信息与明细记录数不符!";
        QTest::newRow("zero count") << groupData({QStringLiteral("0"), QStringLiteral("3")}, 3) << "分组信息与明细记录数不符!";
        QTest::newRow("no groups") << groupData({}, 3) << "分组信息无记录!";
    }
    // Drives the whole window. It sets up a print folder with an existing generated workbook,
    // copies the fixture in as template qv_grouped, writes the data file and sets a print command
    // naming both. After OK, the status label must show the expected text in red, generateXls/
    // must match its earlier snapshot byte for byte, and no program end may be recorded.
    void failuresWriteNothing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, status);
        PrintFolder folder;
        const QString xls = folder.path() + QStringLiteral("generateXls/");
        // A file that is already present lets the snapshot comparison catch an overwrite or a
        // deletion, not only a new file.
        WriteFile(xls + QStringLiteral("20200101-101010.xlsx"), "old");
        QVERIFY(QFile::copy(fixture(), folder.path() + QStringLiteral("templeteXls/qv_grouped.xlsx")));
        WriteFile(folder.dataFolder() + QStringLiteral("g.xml"), data);
        const auto before = folderState(xls);
        MessageRecorder messages;
        LaunchRecorder launches;
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_grouped&FileName=g.xml");
        frm_print_bill_Group w;
        w.show();
        QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
        QCOMPARE(w.lab_status->text(), status);
        QCOMPARE(w.lab_status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(folderState(xls), before);
        QVERIFY(launches.endings.isEmpty());
    }

    // A stock-in and a stock-out bill of 25 rows, in the shipped XML templates' shape, into the
    // shipped workbooks.
    void shippedBills_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("stock-in") << "qv_import_bill";
        QTest::newRow("stock-out") << "qv_export_bill";
    }
    // Builds data in the shape of a shipped XML template: one group whose head fields hold "H-"
    // plus their tag (rowsCount is 25), and 25 detail rows whose goodsCode is G1 to G25 and every
    // other field "x".
    void shippedBills()
    {
        QFETCH(QString, code);
        QDomDocument doc;
        QFile xml(qEnvironmentVariable("LINDARO_SOURCE_DIR") + QStringLiteral("/print/templeteXml/") + code + QStringLiteral(".xml"));
        QVERIFY(xml.open(QIODevice::ReadOnly) && doc.setContent(&xml));
        const QDomElement heads = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataGroupHead/DataCols"));
        QDomElement group = doc.createElement(QStringLiteral("DataRow"));
        for (QDomElement c = heads.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            QDomElement f = doc.createElement(c.tagName());
            f.appendChild(doc.createTextNode(c.tagName() == QLatin1String("rowsCount") ? QStringLiteral("25") : QStringLiteral("H-") + c.tagName()));
            group.appendChild(f);
        }
        ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataGroupHead/DataRecord")).appendChild(group);
        const QDomElement cols = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail/DataCols"));
        QDomElement record = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail/DataRecord"));
        for (int i = 1; i <= 25; ++i) {
            QDomElement row = doc.createElement(QStringLiteral("DataRow"));
            for (QDomElement c = cols.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                QDomElement f = doc.createElement(c.tagName());
                f.appendChild(doc.createTextNode(c.tagName() == QLatin1String("goodsCode") ? QStringLiteral("G%1").arg(i) : QStringLiteral("x")));
                row.appendChild(f);
            }
            record.appendChild(row);
        }
        QDomDocument data;
        // Serialising and reparsing sends the built document through the same ParseXml path a data
        // file takes.
        QVERIFY(Develop_Tool::ParseXml(data, doc.toByteArray()));
        const GroupFill::Settings s = GroupFill::ReadSettings(data);
        WorkbookEditor sheet;
        sheet.Open(ShippedQvPrintDir() + QStringLiteral("templeteXls/") + code + QStringLiteral(".xlsx"));
        GroupFill::Apply(GroupFill::Place(data, s), s, sheet, QStringLiteral("kelpmur"));
        WorkbookEditor e;
        e.OpenBytes(sheet.SaveBytes());
        // billNo appears on pages one and two only, so 25 rows take two pages in the shipped
        // workbooks.
        QCOMPARE(rowsHolding(e, QStringLiteral("B"), QStringLiteral("H-billNo")), (QList<int>{3, 33}));
        // Head fields whose tags begin with total appear only on the last page, at rows 56 and 57
        // (26 and 27 plus one 30-row block).
        for (const char* cell : {"B56", "F56", "H56", "B57"})
            QVERIFY2(e.Value(QLatin1String(cell)).startsWith(QLatin1String("H-total")), cell);
        for (const char* cell : {"B26", "F26", "H26", "B27"})
            QVERIFY2(e.Value(QLatin1String(cell)).isEmpty(), cell);
        QCOMPARE(e.Value(QStringLiteral("A26")), QStringLiteral("合计:"));  // the template's label stays
        QList<int> rows;
        for (int r = 1; r <= 60; ++r)
            if (e.Value(QStringLiteral("B%1").arg(r)).startsWith(QLatin1Char('G')))
                rows << r;
        // goodsCode lands in column B at 20 rows per page, 6–25 then 36–40, and the blank marker
        // follows at B41.
        QCOMPARE(rows, range(6, 25) + range(36, 40));
        QCOMPARE(e.Value(QStringLiteral("B41")), QStringLiteral("以下空白"));
        // The protection element carries PasswordHash of the same password that was handed to
        // Apply.
        QVERIFY(e.Part(e.SheetPart()).contains("password=\"" + WorkbookEditor::PasswordHash(QStringLiteral("kelpmur")).toLatin1() + "\""));
        QCOMPARE(e.RowBreaks(), QList<int>{31});  // two pages: one block copy
    }
};

QTEST_MAIN(TstGroupFill)
#include "tst_group_fill.moc"
