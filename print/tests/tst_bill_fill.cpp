// The paged bill fill (TypeId 1002) on the generated fixture (block rows 8 to 37, count 30,
// pageSize 10), each case read back from the saved workbook; and the window's run: the size
// question, the failures that leave generateXls/ as it was, the purge and the output names.
#include "BillFill.h"
#include "BoxWatch.h"
#include "DesktopFiles.h"
#include "DesktopStandIn.h"
#include "Develop_Tool.h"
#include "PrintMessages.h"
#include "PrintRunner.h"
#include "PrintTests.h"
#include "SubMain.h"
#include "WorkbookEditor.h"
#include "XlsxCells.h"
#include "frm_print_bill.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QThread>

using namespace PrintTests;

namespace {

// The fixture workbook is looked up beside the test binary, so every case finds it whatever the
// working directory is.
QString fixture() { return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/fixture_paged.xlsx"); }

// Builds a TypeId 1002 data file from a few knobs. The failure cases fill it by aggregate
// initialisation in field order (n, pageSize, rowSpace, printType, extraConfig, billParams,
// lockFlg, cols, config), with title keeping its default. Reordering or inserting a field would
// silently shift every one of those rows.
struct Data {
    // Number of DataRow records. Record i carries code "r<i>" and qty "<i>", so record rows can be
    // found by a leading 'r' in column A.
    int n = 25;
    QString pageSize = QStringLiteral("10");
    // Only written as a <rowSpace> element when non-empty. With 2, each record takes every second
    // row.
    QString rowSpace;             // absent when empty
    QString printType = QStringLiteral("PageFooter");
    // Inserted verbatim after <printType> inside PrintConfig, for settings such as
    // minDetailRowCount.
    QString extraConfig;          // more PrintConfig children
    // Default last-page cell: "last" bound to F35, which on a later page lands at F35 plus 30 rows
    // per page.
    QString billParams = QStringLiteral("<total BindRange=\"F35\" FillType=\"LastPage\">last</total>");
    QString lockFlg = QStringLiteral("false");
    // Maps field code to column A and qty to column F. Leaving out qty makes the "unmapped field"
    // failure.
    QString cols = QStringLiteral("<code colName=\"A\"/><qty colName=\"F\"/>");
    // Holds templateRowCount. An empty string drops the node entirely, which the "no
    // templateRowCount" case relies on.
    QString config = QStringLiteral("<templateRowCount>30</templateRowCount>");
    // Bound to A1 in PageHead. runFiller puts the program tag and bill number here so each saved
    // workbook can be traced to its bill.
    QString title = QStringLiteral("标题");
    // The block rows 8 to 37 and the blank marker (column A, text 以下空白) are fixed; everything else
    // comes from the fields.
    QByteArray build() const
    {
        QString rows;
        // Records are numbered from 1, so the first DataRow is r1 with qty 1.
        for (int i = 1; i <= n; ++i)
            rows += QStringLiteral("<DataRow><code>r%1</code><qty>%1</qty></DataRow>").arg(i);
        // Produces UTF-8 bytes because the fill and the window both read data files as bytes.
        return (QStringLiteral("<Content><PrintConfig>") + config
                + QStringLiteral("<templateRowBegin>8</templateRowBegin><templateRowEnd>37</templateRowEnd>"
                                 "<blankColFlg>A</blankColFlg><blankColFlgContent>以下空白</blankColFlgContent><lockFlg>")
                + lockFlg + QStringLiteral("</lockFlg><printType>") + printType + QStringLiteral("</printType>") + extraConfig
                + QStringLiteral("</PrintConfig><PageHead><DataBind><title BindRange=\"A1\">")
                + title + QStringLiteral("</title></DataBind></PageHead><BillParams>")
                + billParams + QStringLiteral("</BillParams><DataDetail><params><pageSize>") + pageSize
                + QStringLiteral("</pageSize>") + (rowSpace.isEmpty() ? QString() : QStringLiteral("<rowSpace>") + rowSpace + QStringLiteral("</rowSpace>"))
                + QStringLiteral("</params><DataCols>") + cols + QStringLiteral("</DataCols><DataRecord>") + rows
                + QStringLiteral("</DataRecord></DataDetail></Content>"))
            .toUtf8();
    }
};

// Fills the fixture in memory and reads it back from the saved package.
void fill(const Data& data, WorkbookEditor& back, const QString& password = QString())
{
    QDomDocument doc;
    QVERIFY(Develop_Tool::ParseXml(doc, data.build()));
    WorkbookEditor sheet;
    // A fresh editor opened on the fixture each time, so no case sees another's changes.
    sheet.Open(fixture());
    // The settings are read from the same parsed document that is filled.
    BillFill::Fill(doc, BillFill::ReadSettings(doc), sheet, password);
    // Round-tripping through SaveBytes and OpenBytes makes every assertion check what a saved
    // package holds.
    back.OpenBytes(sheet.SaveBytes());
}

// Rows, in order, of the first n cells in column A (rows 1 to 200) starting with 'r'. Template
// texts such as "A8" and the marker never match. With the default 25 records this gives 8–17,
// 38–47 and 68–72.
QList<int> rowsOfRecords(const WorkbookEditor& e, int n)
{
    QList<int> rows;
    for (int r = 1; r <= 200 && rows.size() < n; ++r)
        if (e.Value(QStringLiteral("A%1").arg(r)).startsWith(QLatin1Char('r')))
            rows << r;
    return rows;
}

// Inclusive at both ends. For example, range(8, 26, 2) is 8, 10, …, 26, ten rows.
QList<int> range(int from, int to, int step = 1)
{
    QList<int> r;
    for (int i = from; i <= to; i += step)
        r << i;
    return r;
}

// First row in 1 to 200 whose A cell is the blank marker, or 0 when the marker was never written.
int markerRow(const WorkbookEditor& e)
{
    for (int r = 1; r <= 200; ++r)
        if (e.Value(QStringLiteral("A%1").arg(r)) == QStringLiteral("以下空白"))
            return r;
    return 0;
}

// Maps each plain file's name to its bytes; subfolders are ignored. `folder` must end in '/' since
// names are appended to it. Two snapshots are compared to prove a run wrote, removed or changed
// nothing.
QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        state.insert(f, ReadFile(folder + f));
    return state;
}

// A qvPrint of its own, for the runs of two programs at once: waits until the moment given (ms
// since the epoch), then fills `count` bills one after the other in the folder, each from a data
// file of its own whose title is the tag and the bill's number, and answers No to "是否直接打印?".
// Writes a line "title<TAB>workbook" for each bill shown.
int runFiller(const QString& folder, const QString& tag, int count, qint64 start)
{
    // Both child programs point at the same folder, so their workbooks land in one generateXls/
    // and any name clash would show.
    ProcessFuntion::SetAppFolder(folder);
    // Boxes offering only Ok are acknowledged, and every question is answered No. This sends
    // "是否直接打印?" down the show path, which records the workbook.
    MsgBox::SetHandler([](const QString&, MsgBox::Icon, MsgBox::Buttons buttons, const QString&) {
        return buttons == MsgBox::Ok ? int(MsgBox::AnsOk) : int(MsgBox::AnsNo);
    });
    // Each bill's ending is handed to an empty handler instead of the default one.
    PrintLauncher::SetEndHandler([](int) {});
    QStringList shown;
    // The first handler (print) reports no error text. The second (show) collects the workbook
    // path so it can be written out per bill.
    PrintRunner::SetHandlers({[](const QString&) { return QString(); }, [&shown](const QString& w) { shown << w; }});
    QTextStream out(stdout);
    QList<QByteArray> data;
    // Data files are built before the wait, so the shared start moment is spent only on fills.
    for (int i = 0; i < count; ++i) {
        Data d;
        d.n = 3;
        d.title = tag + QString::number(i);
        data << d.build();
    }
    // Waits in 200 µs steps so both programs begin within a fraction of a millisecond of the
    // moment given.
    while (QDateTime::currentMSecsSinceEpoch() < start)
        QThread::usleep(200);
    for (int i = 0; i < count; ++i) {
        // Names carry tag and index, so the two programs never overwrite each other's data file.
        const QString name = tag + QString::number(i) + QStringLiteral(".xml");
        WriteFile(folder + QStringLiteral("generateXml/") + name, data[i]);
        // Set before the window is built, as in every case here: the window takes its command when
        // it is constructed.
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_fixture&FileName=") + name;
        frm_print_bill w;
        w.btn_Ok->click();
        // Exactly one more workbook must have been shown per bill. Otherwise the status text goes
        // to stderr and the exit code 1 fails the parent's QVERIFY2.
        if (shown.size() != i + 1) {
            qWarning("bill %d not shown: %s", i, qPrintable(w.lab_status->text()));
            return 1;
        }
        // One line per bill: title, a tab, then the workbook path. The parent splits it at the
        // tab.
        out << tag << i << '\t' << shown.last() << '\n';
    }
    return 0;
}

}  // namespace

class TstBillFill : public QObject {
    Q_OBJECT
private slots:
    // NewLineMark is process-wide, and markerBecomesLineBreakAndNumbersStayNumbers sets it to
    // "##". Clearing it here keeps every other case on the default.
    void init() { NewLineMark().clear(); }

    // Pages are 30 rows (8 to 37) with 10 records each. The 25 records run 8–17, then 38–47 (8 +
    // 30), then 68–72 (8 + 60). The marker follows at 73, the last-page cell F35 moves to F95 (35
    // + 60), and page breaks fall at 38 and 68.
    void pageFooter()
    {
        WorkbookEditor e;
        fill(Data{}, e);
        QCOMPARE(rowsOfRecords(e, 25), range(8, 17) + range(38, 47) + range(68, 72));
        QCOMPARE(e.Value(QStringLiteral("F72")), QStringLiteral("25"));
        QCOMPARE(markerRow(e), 73);
        QCOMPARE(e.Value(QStringLiteral("F95")), QStringLiteral("last"));
        // Page 1 is not the last page, so F35 keeps the fixture's own text.
        QCOMPARE(e.Value(QStringLiteral("F35")), QStringLiteral("F35"));  // the template's own text stays
        // Page footer copies the block, merges included, onto each new page.
        QVERIFY(e.Merges().contains(QStringLiteral("B39:C39")));
        QVERIFY(e.Merges().contains(QStringLiteral("B69:C69")));
        QCOMPARE(e.Value(QStringLiteral("A1")), QStringLiteral("标题"));
        QCOMPARE(e.RowBreaks(), (QList<int>{38, 68}));
    }

    // 20 records fill both pages exactly, so no row is left for the marker. The last page is page
    // 2, putting F35 at F65.
    void fullLastPageHasNoMarker()
    {
        Data d;
        d.n = 20;
        WorkbookEditor e;
        fill(d, e);
        QCOMPARE(rowsOfRecords(e, 20), range(8, 17) + range(38, 47));
        QCOMPARE(markerRow(e), 0);
        QCOMPARE(e.Value(QStringLiteral("F65")), QStringLiteral("last"));
    }

    // With rowSpace 2, page 1 holds 10 records at 8, 10, …, 26. Records 11 and 12 go to 38 and 40
    // on page 2, and the marker takes the next row, 41.
    void rowSpaceTwo()
    {
        Data d;
        d.n = 12;
        d.rowSpace = QStringLiteral("2");
        WorkbookEditor e;
        fill(d, e);
        QCOMPARE(rowsOfRecords(e, 12), range(8, 26, 2) + (QList<int>{38, 40}));
        QCOMPARE(markerRow(e), 41);
    }

    // Report footer keeps everything on one page. Five records use rows 8 to 12, and the last-page
    // value bound to F10 reads back at F14.
    void reportFooter()
    {
        Data d;
        d.n = 5;
        d.printType = QStringLiteral("ReportFooter");
        d.billParams = QStringLiteral("<total BindRange=\"F10\" FillType=\"LastPage\">last</total>");
        WorkbookEditor e;
        fill(d, e);
        QCOMPARE(rowsOfRecords(e, 5), range(8, 12));
        QCOMPARE(e.Value(QStringLiteral("F14")), QStringLiteral("last"));
        // B10 sits among the record rows. It keeps the record row's style but no value, since no
        // field maps to column B.
        QCOMPARE(e.StyleOf(QStringLiteral("B10")), e.StyleOf(QStringLiteral("B8")));
        QCOMPARE(e.Value(QStringLiteral("B10")), QString());
        // Only the title merge and one footer merge remain; no page copies are made.
        QCOMPARE(e.Merges(), (QStringList{QStringLiteral("A1:F1"), QStringLiteral("B13:C13")}));
    }

    // With a minimum of 3 detail rows and insertion at row 10, five records need two extra rows,
    // pasted at 11 and 12. Three records need none.
    void reportFooterWithMinimum_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("pasted");
        QTest::newRow("5 records") << 5 << QList<int>{11, 12};
        QTest::newRow("3 records") << 3 << QList<int>{};
    }
    void reportFooterWithMinimum()
    {
        QFETCH(int, n);
        QFETCH(QList<int>, pasted);
        Data d;
        d.n = n;
        // Lower case here shows the layout name is matched without regard to case.
        d.printType = QStringLiteral("reportfooter");
        // Records go to column B, so column A keeps the template text that marks pasted copies of
        // row 8.
        d.cols = QStringLiteral("<code colName=\"B\"/><qty colName=\"F\"/>");
        d.extraConfig = QStringLiteral("<minDetailRowCount>3</minDetailRowCount><insertDetailRowBegin>10</insertDetailRowBegin>"
                                       "<isClearTemplateRange>0</isClearTemplateRange>");
        d.billParams = QStringLiteral("<total BindRange=\"D10\" FillType=\"LastPage\">last</total>");
        WorkbookEditor e;
        fill(d, e);
        // Row 8's "A8" marks where the record rows were pasted (their contents kept here).
        QList<int> found;
        for (int r = 9; r <= 20; ++r)
            if (e.Value(QStringLiteral("A%1").arg(r)) == QStringLiteral("A8"))
                found << r;
        QCOMPARE(found, pasted);
        // The last-page cell lies above the inserted rows 11 and 12: it stays.
        QCOMPARE(e.Value(QStringLiteral("D10")), QStringLiteral("last"));
        // The fifth record lands on row 12 only when that row was pasted for it.
        QCOMPARE(e.Value(QStringLiteral("B12")), n == 5 ? QStringLiteral("r5") : QString());
    }

    // A single record on a report footer writes the last-page value at its bound cell F35 as
    // given. F10 keeps the fixture's text.
    void reportFooterOneRecord()
    {
        Data d;
        d.n = 1;
        d.printType = QStringLiteral("ReportFooter");
        d.billParams = QStringLiteral("<total BindRange=\"F35\" FillType=\"LastPage\">last</total>");
        WorkbookEditor e;
        fill(d, e);
        QCOMPARE(e.Value(QStringLiteral("F35")), QStringLiteral("last"));
        QCOMPARE(e.Value(QStringLiteral("F10")), QStringLiteral("F10"));
    }

    // Any other layout jumps to the same rows as the page footer but copies no merges onto the new
    // pages.
    void otherLayoutJumpsWithoutCopies()
    {
        Data d;
        d.printType = QStringLiteral("other");
        WorkbookEditor e;
        fill(d, e);
        QCOMPARE(rowsOfRecords(e, 25), range(8, 17) + range(38, 47) + range(68, 72));
        QVERIFY(!e.Merges().contains(QStringLiteral("B39:C39")));
        QCOMPARE(e.Value(QStringLiteral("F95")), QStringLiteral("last"));
    }

    // FillType is matched without case ("lastpage"), and a type other than LastPage writes
    // nothing, so C95 stays empty. lockFlg TRUE protects the sheet with the hash of the password
    // passed in, while "yes" here leaves it unprotected.
    void lastPageCellsAndLock()
    {
        Data d;
        d.billParams = QStringLiteral("<a BindRange=\"B35\" FillType=\"lastpage\">yes</a><b BindRange=\"C35\" FillType=\"Other\">no</b>");
        d.lockFlg = QStringLiteral("TRUE");
        WorkbookEditor e;
        fill(d, e, QStringLiteral("kelpmur"));
        QCOMPARE(e.Value(QStringLiteral("B95")), QStringLiteral("yes"));
        QCOMPARE(e.Value(QStringLiteral("C95")), QString());
        QVERIFY(e.Part(e.SheetPart()).contains("password=\"" + WorkbookEditor::PasswordHash(QStringLiteral("kelpmur")).toLatin1() + "\""));
        d.lockFlg = QStringLiteral("yes");
        WorkbookEditor open;
        fill(d, open, QStringLiteral("kelpmur"));
        QVERIFY(!open.Part(open.SheetPart()).contains("sheetProtection"));
    }

    // The mark "##" becomes CRLF inside a cell.
    void markerBecomesLineBreakAndNumbersStayNumbers()
    {
        NewLineMark() = QStringLiteral("##");
        Data d;
        d.n = 1;
        d.billParams = QStringLiteral("<a BindRange=\"B35\" FillType=\"LastPage\">一##二</a><c BindRange=\"C35\" FillType=\"LastPage\">00123</c>");
        WorkbookEditor e;
        fill(d, e);
        QCOMPARE(e.Value(QStringLiteral("B35")), QStringLiteral("一\r\n二"));
        // F8 must be written, but not as an inline string, so qty 1 stays a number.
        QVERIFY(e.Part(e.SheetPart()).contains("<c r=\"F8\" s=\""));
        QVERIFY(!e.Part(e.SheetPart()).contains("<c r=\"F8\" s=\"3\" t=\"inlineStr\""));
        QCOMPARE(e.Value(QStringLiteral("F8")), QStringLiteral("1"));
        // A leading-zero code written to a bill parameter reads back with its zeros intact.
        QCOMPARE(e.Value(QStringLiteral("C35")), QStringLiteral("00123"));
    }

    // TRUE is true; false and 0 are false; a non-zero number such as -2 is true; "yes" and the
    // empty text throw PrintError.
    void flags()
    {
        QVERIFY(BillFill::ReadFlag(QStringLiteral("TRUE"), QString()));
        QVERIFY(!BillFill::ReadFlag(QStringLiteral("false"), QString()));
        QVERIFY(!BillFill::ReadFlag(QStringLiteral("0"), QString()));
        QVERIFY(BillFill::ReadFlag(QStringLiteral("-2"), QString()));
        QVERIFY_THROWS_EXCEPTION(PrintError, BillFill::ReadFlag(QStringLiteral("yes"), QString()));
        QVERIFY_THROWS_EXCEPTION(PrintError, BillFill::ReadFlag(QString(), QString()));
    }

    // The window: failures leave generateXls/ exactly as it was, with the cause on the status line.
    void failuresWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("billCode");
        QTest::addColumn<bool>("brokenTemplate");
        QTest::addColumn<QString>("status");
        // Supplies the default billParams, cols and config for the positional rows below.
        Data d;
        // An empty config leaves templateRowCount out of PrintConfig.
        QTest::newRow("no templateRowCount") << Data{25, "10", "", "PageFooter", "", d.billParams, "false", d.cols, ""}.build()
                                             << "qv_fixture" << false << "缺少节点: Content/PrintConfig/templateRowCount";
        QTest::newRow("pageSize 0") << Data{25, "0", "", "PageFooter", "", d.billParams, "false", d.cols, d.config}.build()
                                    << "qv_fixture" << false << "除数为零: pageSize = 0";
        QTest::newRow("pageSize negative") << Data{25, "-3", "", "PageFooter", "", d.billParams, "false", d.cols, d.config}.build()
                                           << "qv_fixture" << false << "pageSize 无效: -3";
        QTest::newRow("pageSize negative, report footer")
            << Data{25, "-3", "", "ReportFooter", "", d.billParams, "false", d.cols, d.config}.build() << "qv_fixture" << false
            << "pageSize 无效: -3";
        QTest::newRow("no FillType") << Data{25, "10", "", "PageFooter", "", "<x BindRange=\"A2\">v</x>", "false", d.cols, d.config}.build()
                                     << "qv_fixture" << false << "缺少属性 FillType: x";
        // Without a qty column, the field has no cell. The status names address 0, and a message
        // box names the field first.
        QTest::newRow("unmapped field") << Data{25, "10", "", "PageFooter", "", d.billParams, "false", "<code colName=\"A\"/>", d.config}.build()
                                        << "qv_fixture" << false << "无效的单元格地址: 0";
        // The template is overwritten with plain text, so opening it as a zip fails.
        QTest::newRow("template not a zip") << d.build() << "qv_fixture" << true << "模板不是有效的工作簿 (zip)";
        // A bill code that climbs out of the folder is refused with the same text as a missing
        // template.
        QTest::newRow("refused bill code") << d.build() << "../x" << false << "单据模板不存在!";
        QTest::newRow("missing template") << d.build() << "qv_none" << false << "单据模板不存在!";
        // 40000 does not fit the setting's 16-bit range.
        QTest::newRow("16-bit setting") << Data{25, "10", "", "ReportFooter", "<minDetailRowCount>40000</minDetailRowCount>", d.billParams, "false", d.cols, d.config}.build()
                                        << "qv_fixture" << false << "溢出: minDetailRowCount = 40000";
        // A1048570 on page 3 moves 60 rows to 1048630, past the worksheet's last row 1048576.
        QTest::newRow("beyond the last row") << Data{25, "10", "", "PageFooter", "", "<x BindRange=\"A1048570\" FillType=\"LastPage\">v</x>", "false", d.cols, d.config}.build()
                                             << "qv_fixture" << false << "行号超出工作表的范围: x = 1048630";
    }
    void failuresWriteNothing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, billCode);
        QFETCH(bool, brokenTemplate);
        QFETCH(QString, status);
        PrintFolder folder;
        const QString xls = folder.path() + QStringLiteral("generateXls/");
        // An old-dated workbook and a foreign file are planted, so a purge or any stray write
        // would change the snapshot.
        WriteFile(xls + QStringLiteral("20200101-101010.xlsx"), "old");
        WriteFile(xls + QStringLiteral("mine.txt"), "keep");
        if (brokenTemplate)
            WriteFile(folder.path() + QStringLiteral("templeteXls/qv_fixture.xlsx"), "not a zip");
        else
            QVERIFY(QFile::copy(fixture(), folder.path() + QStringLiteral("templeteXls/qv_fixture.xlsx")));
        WriteFile(folder.dataFolder() + QStringLiteral("d.xml"), data);
        const auto before = folderState(xls);
        MessageRecorder messages;
        LaunchRecorder launches;
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=") + billCode + QStringLiteral("&FileName=d.xml");
        frm_print_bill w;
        w.show();
        QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
        QCOMPARE(w.lab_status->text(), status);
        // Only this case shows a message box before the status line.
        if (QTest::currentDataTag() == QLatin1String("unmapped field"))
            QCOMPARE(messages.texts().value(0), QStringLiteral("DataCols子节点名称 qty 不符."));
        // Failures are shown in red.
        QCOMPARE(w.lab_status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(folderState(xls), before);
        // The button text returns to "生成单据", ready for another try.
        QCOMPARE(w.btn_Ok->text(), QStringLiteral("生成单据"));
        // A failed run reports no program ending.
        QVERIFY(launches.endings.isEmpty());
    }

    void sizeQuestionAndPurge()
    {
        PrintFolder folder;
        const QString xls = folder.path() + QStringLiteral("generateXls/");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // Three names: an old stamp (purged later), today's stamp (kept), and a name outside the
        // stamp pattern (kept).
        WriteFile(xls + QStringLiteral("20200101-101010.xlsx"), "old");
        WriteFile(xls + today + QStringLiteral("-000000.xlsx"), "today");
        WriteFile(xls + QStringLiteral("20200101-notmine.xlsx"), "other name");
        QVERIFY(QFile::copy(fixture(), folder.path() + QStringLiteral("templeteXls/qv_fixture.xlsx")));
        Data big;
        // One record over 10,000 triggers the size question. pageSize 20000 keeps every record on
        // page 1.
        big.n = 10001;
        big.pageSize = QStringLiteral("20000");
        WriteFile(folder.dataFolder() + QStringLiteral("big.xml"), big.build());
        MessageRecorder messages;
        LaunchRecorder launches;
        QStringList shown, printed;
        PrintRunner::SetHandlers({[&](const QString& w) { printed << w; return QStringLiteral("没有默认打印机"); },
                                  [&](const QString& w) { shown << w; }});
        const auto before = folderState(xls);
        {
            PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_fixture&FileName=big.xml");
            frm_print_bill w;
            w.show();
            // The answer is queued before the click that asks the question.
            messages.answers << MsgBox::AnsNo;
            QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("记录大于10000条时,输出需要花费比较长的时间,是否继续输出?")});
            QCOMPARE(messages.messages[0].title, QStringLiteral("打印单据 (1002-Ver:20120724)"));
            // No to the size question stops quietly: empty status, button reset, folder untouched.
            QCOMPARE(w.lab_status->text(), QString());
            QCOMPARE(w.btn_Ok->text(), QStringLiteral("生成单据"));
            QCOMPARE(folderState(xls), before);
        }
        // 10,000 records ask nothing; Yes to "是否直接打印?" prints, its failure is shown, the program ends.
        Data exact = big;
        // Exactly 10,000 records ask nothing.
        exact.n = 10000;
        WriteFile(folder.dataFolder() + QStringLiteral("exact.xml"), exact.build());
        messages.messages.clear();
        // Yes prints. The print handler's text "没有默认打印机" is then shown as a message, and the run
        // still ends with 0.
        messages.answers = {MsgBox::AnsYes};
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_fixture&FileName=exact.xml");
        frm_print_bill w;
        w.show();
        QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("是否直接打印?"), QStringLiteral("没有默认打印机")}));
        QCOMPARE(messages.messages[0].icon, MsgBox::NoIcon);
        QCOMPARE(printed.size(), 1);
        QVERIFY(QFile::exists(printed[0]));
        QCOMPARE(launches.endings, QList<int>{0});
        const QStringList names = QDir(xls).entryList(QDir::Files, QDir::Name);
        // The successful fill purged the old-dated workbook but kept today's and the foreign name.
        QVERIFY(!names.contains(QStringLiteral("20200101-101010.xlsx")));
        QVERIFY(names.contains(today + QStringLiteral("-000000.xlsx")));
        QVERIFY(names.contains(QStringLiteral("20200101-notmine.xlsx")));
        QVERIFY(names.contains(QFileInfo(printed[0]).fileName()));
        WorkbookEditor e;
        e.Open(printed[0]);
        // All records are on page 1 starting at row 8, so record 10000 sits at 8 + 9999 = 10007.
        QCOMPARE(e.Value(QStringLiteral("A10007")), QStringLiteral("r10000"));

        // No shows the saved workbook, a second one beside the first.
        Data small;
        small.n = 3;
        WriteFile(folder.dataFolder() + QStringLiteral("small.xml"), small.build());
        messages.messages.clear();
        messages.answers = {MsgBox::AnsNo};
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_fixture&FileName=small.xml");
        // A second window in the same folder and second must pick a different name from the first.
        frm_print_bill second;
        second.show();
        QTest::mouseClick(second.btn_Ok, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("是否直接打印?")});
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0] != printed[0]);
        QVERIFY(QFile::exists(shown[0]));
        QCOMPARE(printed.size(), 1);
        QCOMPARE(launches.endings, (QList<int>{0, 0}));
        // Restores the default handlers for later cases.
        PrintRunner::SetHandlers({});
    }

    // "否" to "是否直接打印?" shows the workbook; where the desktop cannot (an opener that fails, no
    // program for workbooks), a second message says where it lies, titled as the window.
    void noTellsWhereTheDesktopCannotShowIt_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("shown");
        // An opener is there but fails to open the workbook.
        QTest::newRow("opener fails") << QStringLiteral("libreoffice-calc.desktop") << false << false;
        // No program is registered for workbooks, so nothing is opened.
        QTest::newRow("no program for workbooks") << QString() << true << false;
        QTest::newRow("shown") << QStringLiteral("libreoffice-calc.desktop") << true << true;
    }
    void noTellsWhereTheDesktopCannotShowIt()
    {
        QFETCH(QString, program);
        QFETCH(bool, opens);
        QFETCH(bool, shown);
        PrintFolder folder;
        QVERIFY(QFile::copy(fixture(), folder.path() + QStringLiteral("templeteXls/qv_fixture.xlsx")));
        Data small;
        small.n = 3;
        WriteFile(folder.dataFolder() + QStringLiteral("small.xml"), small.build());
        MessageRecorder messages;
        messages.answers = {MsgBox::AnsNo};
        QList<int> endings;
        PrintLauncher::SetEndHandler([&](int code) { endings << code; });
        DesktopStandIn desktop(program, opens);
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_fixture&FileName=small.xml");
        frm_print_bill w;
        w.show();
        QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
        // Reset right after the click, so the handler never outlives `endings`.
        PrintLauncher::SetEndHandler(nullptr);
        const QStringList asked = desktop.asked;
        const QList<QUrl> opened = desktop.opened;
        const QString xls = folder.path() + QStringLiteral("generateXls/");
        const QStringList made = QDir(xls).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        QCOMPARE(made.size(), 1);
        const QString workbook = xls + made[0];
        // The desktop is asked exactly once, for the xlsx MIME type.
        QCOMPARE(asked, QStringList{QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
        // An open is attempted only when a program was found.
        QCOMPARE(opened, program.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(workbook)});
        QStringList expected{QStringLiteral("是否直接打印?")};
        if (!shown)
            expected << QStringLiteral("无法打开文件,文件保存在:\n") + QDir::toNativeSeparators(workbook);
        QCOMPARE(messages.texts(), expected);
        if (!shown) {
            QCOMPARE(messages.messages[1].icon, MsgBox::Information);
            QCOMPARE(messages.messages[1].title, w.windowTitle());
            QCOMPARE(messages.messages[1].title, messages.messages[0].title);
        }
        // Whether or not the workbook could be shown, the run ends once with 0.
        QCOMPARE(endings, QList<int>{0});
    }

    // qvPrint's own boxes, as the clerk sees them: after 否 to the print question no window is
    // active, and the box that says where the bill lies still belongs to the bill window, which
    // stays on top of every other, so it stands in front of it rather than behind.
    void messagesStandInFrontOfTheWindow()
    {
        PrintFolder folder;
        QVERIFY(QFile::copy(fixture(), folder.path() + QStringLiteral("templeteXls/qv_fixture.xlsx")));
        Data small;
        small.n = 3;
        WriteFile(folder.dataFolder() + QStringLiteral("small.xml"), small.build());
        QList<int> endings;
        PrintLauncher::SetEndHandler([&](int code) { endings << code; });
        // No program for workbooks forces the second box, "无法打开文件…".
        DesktopStandIn desktop(QString(), true);  // no program for workbooks on this desktop
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_fixture&FileName=small.xml");
        frm_print_bill w;
        w.show();
        // The window must be active before the click, so the boxes' activeBefore flags mean
        // something.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Real message boxes replace the recorder, so BoxWatch sees actual windows.
        PrintMessages::Install();
        BoxWatch watch;
        QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
        // Real box handlers are removed after the click, so later cases do not show real boxes.
        MsgBox::SetHandler(nullptr);
        MsgBox::SetInputHandler(nullptr);
        PrintLauncher::SetEndHandler(nullptr);
        QCOMPARE(endings, QList<int>{0});
        QCOMPARE(watch.boxes.size(), 2);
        QCOMPARE(watch.boxes[0].text, QStringLiteral("是否直接打印?"));
        QVERIFY(watch.boxes[1].text.startsWith(QStringLiteral("无法打开文件,文件保存在:")));
        // After No to the print question, no window is active when the second box appears.
        QVERIFY(!watch.boxes[1].activeBefore);
        // Every box, the second included, is owned by the bill window.
        for (const BoxWatch::Box& box : std::as_const(watch.boxes))
            QCOMPARE(box.owner.data(), &w);
    }

    // A data file's text past a cell's limit is cut there, the fill goes on, and before "是否直接打印?"
    // one message, titled as the window, names the cut cell by its row in the sheet and its column;
    // a code that looks like the format's escape reads back as typed; every other cell is whole.
    void longTextIsCutAndNamed()
    {
        PrintFolder folder;
        QVERIFY(QFile::copy(fixture(), folder.path() + QStringLiteral("templeteXls/qv_fixture.xlsx")));
        Data d;
        d.n = 13;
        // 33,000 characters, 233 over the 32,767 a cell can hold.
        const QString longText(33000, QChar(0x957F));
        QByteArray data = d.build();
        // Page 1 holds records 1–10. Record 11 is at row 38 and record 12 at row 39 on page 2.
        data.replace("<qty>12</qty>", "<qty>" + longText.toUtf8() + "</qty>");  // record 12: row 39, page 2
        // Record 3, at row 10, gets a code shaped like the format's _xHHHH_ escape.
        data.replace("<code>r3</code>", "<code>_x0041_</code>");
        WriteFile(folder.dataFolder() + QStringLiteral("long.xml"), data);
        MessageRecorder messages;
        messages.answers = {MsgBox::AnsNo};
        LaunchRecorder launches;
        QStringList shown;
        PrintRunner::SetHandlers({[](const QString&) { return QString(); }, [&](const QString& w) { shown << w; }});
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_fixture&FileName=long.xml");
        frm_print_bill w;
        w.show();
        QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
        PrintRunner::SetHandlers({});
        // The cut message comes before the print question, naming row 39 and column F.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("第39行[F列]的内容超过32767个字符,已截断!"),
                                                QStringLiteral("是否直接打印?")}));
        QCOMPARE(messages.messages[0].icon, MsgBox::Exclamation);
        QCOMPARE(messages.messages[0].title, w.windowTitle());
        QCOMPARE(launches.endings, QList<int>{0});
        QCOMPARE(shown.size(), 1);
        // The saved package must still be well formed after the cut.
        QCOMPARE(TestSupport::XlsxPartErrors(shown[0]), QStringList());
        const QMap<QString, QString> cells = TestSupport::ReadXlsxCells(shown[0]);
        QVERIFY(cells.value(QStringLiteral("F39")) == longText.left(32767));
        QCOMPARE(cells.value(QStringLiteral("A39")), QStringLiteral("r12"));
        QCOMPARE(cells.value(QStringLiteral("F40")), QStringLiteral("13"));
        QCOMPARE(cells.value(QStringLiteral("A40")), QStringLiteral("r13"));
        // Decoding the stored text must give back the escape-looking code exactly as typed.
        QCOMPARE(TestSupport::DecodeXlsxText(cells.value(QStringLiteral("A10"))), QStringLiteral("_x0041_"));
        // Records 11–13 fill rows 38–40, so the marker is at 41 and the last-page value on page 2
        // at F65.
        QCOMPARE(cells.value(QStringLiteral("A41")), QStringLiteral("以下空白"));
        QCOMPARE(cells.value(QStringLiteral("F65")), QStringLiteral("last"));
    }

    // A name is claimed the moment it is chosen: a fill of the same second that chooses before the
    // first has saved gets the next name, and nothing is overwritten.
    void secondFillOfTheSameSecond()
    {
        PrintFolder folder;
        const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
        // OutputPath creates the file it names, so the name is taken before anything is written
        // there.
        const QString first = BillFill::OutputPath(moment);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("20240305-140709.xlsx"));
        QVERIFY(QFileInfo::exists(first));
        // The first name already exists, so the same moment gets the suffix -2.
        QCOMPARE(QFileInfo(BillFill::OutputPath(moment)).fileName(), QStringLiteral("20240305-140709-2.xlsx"));
        WriteFile(first, "first");
        // Both earlier names are claimed, so the next is -3, and the first file's contents are
        // untouched.
        QCOMPARE(QFileInfo(BillFill::OutputPath(moment)).fileName(), QStringLiteral("20240305-140709-3.xlsx"));
        QCOMPARE(ReadFile(first), QByteArray("first"));
    }

    // Two qvPrint programs filling in the same second keep every workbook, each holding its own bill.
    void twoProgramsInTheSameSecond()
    {
        PrintFolder folder;
        QVERIFY(QFile::copy(fixture(), folder.path() + QStringLiteral("templeteXls/qv_fixture.xlsx")));
        const int count = 8;
        // Both start at the same moment, early in a second.
        const qint64 start = (QDateTime::currentMSecsSinceEpoch() / 1000 + 3) * 1000 + 50;
        QList<QProcess*> runs;
        for (const char* tag : {"a", "b"}) {
            auto* run = new QProcess(this);
            // The child is this same binary. main sends the "--fill" arguments to runFiller.
            run->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--fill"), folder.path(), QString::fromLatin1(tag), QString::number(count), QString::number(start)});
            runs << run;
        }
        QMap<QString, QString> workbookOf;  // bill title -> the workbook shown for it
        for (QProcess* run : runs) {
            // Sixteen fills of three records each get up to 120 s.
            QVERIFY(run->waitForFinished(120000));
            QVERIFY2(run->exitCode() == 0, run->readAllStandardError().constData());
            for (const QString& line : QString::fromUtf8(run->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                workbookOf.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1));
        }
        // Sixteen distinct titles, one per bill from each program.
        QCOMPARE(workbookOf.size(), 2 * count);
        const QStringList saved = QDir(folder.path() + QStringLiteral("generateXls/")).entryList(QDir::Files);
        // Sixteen files: no workbook was overwritten by the other program.
        QCOMPARE(saved.size(), 2 * count);
        QStringList stamps;
        for (auto it = workbookOf.cbegin(); it != workbookOf.cend(); ++it) {
            WorkbookEditor e;
            e.Open(it.value());
            // Each workbook shown for a bill must hold that bill's own title.
            QCOMPARE(e.Value(QStringLiteral("A1")), it.key());
            // The first 15 characters are the yyyyMMdd-hhmmss stamp.
            stamps << QFileInfo(it.value()).fileName().left(15);
        }
        // At least the first bills of the two came within one second.
        QVERIFY(stamps.removeDuplicates() > 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Exactly five arguments after the program, starting with "--fill", make this process a child
    // filler instead of the test run.
    if (argc == 6 && QByteArray(argv[1]) == "--fill")
        return runFiller(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt(),
                         QByteArray(argv[5]).toLongLong());
    TstBillFill t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_bill_fill.moc"
