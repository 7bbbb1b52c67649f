// The Excel export: a recordset as a table of texts, and the workbook written from it, read back
// from the .xlsx package by the tests' small zip reader (QuaZip cannot share a process with
// libxlsxwriter: both bring minizip's symbols, and libxlsxwriter then calls QuaZip's).
#include "DesktopFiles.h"
#include "DesktopStandIn.h"
#include "ExcelExport.h"
#include "HostileTexts.h"
#include "PrintHandoffBase.h"
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "XlsxWriterLib.h"
#include "XlsxCells.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace TestSupport;

namespace {

// One cell as read back from the sheet XML: its text, and whether it was stored as a plain number,
// meaning it has no "t" attribute and a non-empty v. The tests use that flag to tell numbers from
// codes kept as text.
struct Cell {
    QString text;
    bool isNumber = false;
};

// The cells of the first sheet by address ("B3"), shared strings resolved.
QMap<QString, Cell> readCells(const QString& path)
{
    // Shared strings are gathered in document order, so a cell whose type is "s" finds its text at
    // shared.value(index). An index past the list gives an empty text rather than a failure.
    QStringList shared;
    QDomDocument sst;
    sst.setContent(ReadZipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
    for (QDomElement si = sst.documentElement().firstChildElement(QStringLiteral("si")); !si.isNull();
         si = si.nextSiblingElement(QStringLiteral("si")))
        shared << si.text();
    QDomDocument sheet;
    sheet.setContent(ReadZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QMap<QString, Cell> cells;
    // elementsByTagName walks the whole sheet document, so every c element of every row is taken,
    // in document order.
    const QDomNodeList list = sheet.elementsByTagName(QStringLiteral("c"));
    for (int i = 0; i < list.size(); ++i) {
        const QDomElement c = list.at(i).toElement();
        const QString v = c.firstChildElement(QStringLiteral("v")).text();
        Cell cell;
        // The "t" attribute chooses how the text is read: "s" holds a shared-string index and
        // "inlineStr" keeps the text inside is. Anything else with a value is a number. A c
        // element with neither, such as an empty caption, still gets an entry with empty text and
        // isNumber false.
        if (c.attribute(QStringLiteral("t")) == QStringLiteral("s"))
            cell.text = shared.value(v.toInt());
        else if (c.attribute(QStringLiteral("t")) == QStringLiteral("inlineStr"))
            cell.text = c.firstChildElement(QStringLiteral("is")).text();
        else if (!v.isEmpty()) {
            cell.text = v;
            cell.isNumber = true;
        }
        // Keyed by the r address. QMap keeps keys sorted as strings, so "A10" sorts before "A2".
        // Comparing two maps' keys() therefore compares the same ordering on both sides.
        cells.insert(c.attribute(QStringLiteral("r")), cell);
    }
    return cells;
}

// The values are chosen to test the conversions: "00123" has a leading zero, and the 16-digit code
// is longer than a double holds exactly. "24.0" is a text, 0.1 + 0.2 is expected as "0.3", the
// null QVariant as "", and " a " keeps its spaces.
Recordset sampleRecordset()
{
    // three rows, five fields: code, name, quantity, price, remark
    return Recordset({QStringLiteral("goodsCode"), QStringLiteral("goodsName"), QStringLiteral("qty"),
                      QStringLiteral("inPrice"), QStringLiteral("remark")},
                     {{QStringLiteral("00123"), QStringLiteral("螺丝"), qint64(10), 2.5, QVariant()},
                      {QStringLiteral("G-2"), QStringLiteral("垫片"), QStringLiteral("24.0"), 0.1 + 0.2, QStringLiteral(" a ")},
                      {QStringLiteral("6901234567890123"), QStringLiteral("螺母"), qint64(-3), 1e3, QStringLiteral("x")}});
}

// Names of plain files only, sorted by name. A folder that does not exist gives an empty list,
// which the tests read as no workbook written.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class TstExcelExport : public QObject {
    Q_OBJECT

private slots:
    void recordsetToArray();
    void recordsetAtItsEndHasNoRecord();
    void exportWritesTitleCaptionsAndRows();
    void nothingToExport();
    void exportsOfOneSecondDoNotOverwrite();
    void failureIsReportedAndLeavesNoFile();
    void streamedExportWritesTheSameWorkbook();
    void streamedExportWithoutRowsOrWithAFailingSource();
    void anyTextReadsBackAsTheRecordHoldsIt_data();
    void anyTextReadsBackAsTheRecordHoldsIt();
    void cutCellsAreNamedOnce();
    void missingLibraryIsReportedAndLeavesNoFile();
    void exportTellsWhereTheDesktopCannotShowIt_data();
    void exportTellsWhereTheDesktopCannotShowIt();
    void desktopTypeQueryAsksXdgMime();
};

// qint64 10 becomes "10", 2.5 becomes "2.5" and 1e3 becomes "1000". The conversion reads the
// recordset through its cursor and leaves it at Eof.
void TstExcelExport::recordsetToArray()
{
    Recordset rs = sampleRecordset();
    const RecordArray a = GetvalueFunction::RecordsetToArray(rs);
    QVERIFY(a.isHasRecord);
    QCOMPARE(a.int_Count, 3);
    QCOMPARE(a.arr_Data.size(), 3);
    QCOMPARE(a.arr_Data[0], QStringList({"00123", "螺丝", "10", "2.5", ""}));
    QCOMPARE(a.arr_Data[1], QStringList({"G-2", "垫片", "24.0", "0.3", " a "}));
    QCOMPARE(a.arr_Data[2], QStringList({"6901234567890123", "螺母", "-3", "1000", "x"}));
    QVERIFY(rs.Eof());
}

// A recordset whose cursor is already past its last row converts like an empty one. MoveLast then
// MoveNext leaves the three rows unread, so the result has no record. A null RecordsetPtr gives
// the same.
void TstExcelExport::recordsetAtItsEndHasNoRecord()
{
    Recordset empty({QStringLiteral("a")}, {});
    RecordArray a = GetvalueFunction::RecordsetToArray(empty);
    QVERIFY(!a.isHasRecord);
    QCOMPARE(a.int_Count, 0);
    Recordset read = sampleRecordset();
    read.MoveLast();
    read.MoveNext();
    a = GetvalueFunction::RecordsetToArray(read);
    QVERIFY(!a.isHasRecord);
    QCOMPARE(a.int_Count, 0);
    QVERIFY(!GetvalueFunction::RecordsetToArray(RecordsetPtr()).isHasRecord);
}

void TstExcelExport::exportWritesTitleCaptionsAndRows()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    QStringList opened;
    // The handler records each path it is given and reports success. The test can then check that
    // the export asks to show exactly the file it returned, and only once.
    GetvalueFunction::SetOpenFileHandler([&opened](const QString& p) {
        opened << p;
        return true;
    });
    Recordset rs = sampleRecordset();
    const QString path = GetvalueFunction::ExportToExcel(GetvalueFunction::RecordsetToArray(rs), QStringLiteral("货品信息"),
                                                         QStringLiteral("货品编码,货品名称,数量,价格,备注,"));
    // Cleared before any check, because a failing QVERIFY returns early. Otherwise a later export
    // would call a lambda that refers to this test's local list.
    GetvalueFunction::SetOpenFileHandler(nullptr);

    // Workbooks are written under qvPrint/generateXls/ in the program folder; this export must
    // leave exactly one file there.
    const QString xls = folder.path() + QStringLiteral("qvPrint/generateXls/");
    QCOMPARE(filesIn(xls).size(), 1);
    QCOMPARE(path, xls + filesIn(xls).first());
    // The name is the time stamp, eight digits, a dash and six digits, plus ".xlsx".
    // IsGeneratedFileName must accept it as one of the program's own.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{8}-[0-9]{6}\\.xlsx$")).match(filesIn(xls).first()).hasMatch(),
             qPrintable(path));
    QVERIFY(ProcessFuntion::IsGeneratedFileName(filesIn(xls).first()));
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.lastText(), QStringLiteral("导出完成！"));
    QCOMPARE(messages.messages[0].icon, MsgBox::Information);
    QCOMPARE(messages.messages[0].title, QStringLiteral("System"));
    QCOMPARE(opened, QStringList({path}));

    // Row 1 holds the title and row 2 the captions, split on commas. Data rows start at row 3.
    const QMap<QString, Cell> cells = readCells(path);
    QCOMPARE(cells.value(QStringLiteral("A1")).text, QStringLiteral("货品信息"));
    QStringList captions;
    for (const char* c : {"A2", "B2", "C2", "D2", "E2"})
        captions << cells.value(QLatin1String(c)).text;
    QCOMPARE(captions, QStringList({"货品编码", "货品名称", "数量", "价格", "备注"}));
    QVERIFY(cells.contains(QStringLiteral("F2")));  // the trailing comma's empty caption
    QCOMPARE(cells.value(QStringLiteral("F2")).text, QString());

    // Rows 3 to 5, columns A to E; plain decimal numbers are numbers, codes stay text.
    QCOMPARE(cells.value(QStringLiteral("A3")).text, QStringLiteral("00123"));
    // Kept as a text, so the leading zeros of "00123" survive in the workbook.
    QVERIFY(!cells.value(QStringLiteral("A3")).isNumber);
    QCOMPARE(cells.value(QStringLiteral("B3")).text, QStringLiteral("螺丝"));
    QCOMPARE(cells.value(QStringLiteral("C3")).text.toDouble(), 10.0);
    QVERIFY(cells.value(QStringLiteral("C3")).isNumber);
    QCOMPARE(cells.value(QStringLiteral("D3")).text.toDouble(), 2.5);
    QCOMPARE(cells.value(QStringLiteral("E3")).text, QString());
    QCOMPARE(cells.value(QStringLiteral("C4")).text.toDouble(), 24.0);
    QCOMPARE(cells.value(QStringLiteral("D4")).text.toDouble(), 0.3);
    QCOMPARE(cells.value(QStringLiteral("E4")).text, QStringLiteral(" a "));
    QCOMPARE(cells.value(QStringLiteral("A5")).text, QStringLiteral("6901234567890123"));
    // Sixteen digits would lose their last digits as a double, so the code must stay a text.
    QVERIFY(!cells.value(QStringLiteral("A5")).isNumber);
    QCOMPARE(cells.value(QStringLiteral("C5")).text.toDouble(), -3.0);
    QCOMPARE(cells.value(QStringLiteral("D5")).text.toDouble(), 1000.0);
    // No cell may be written beyond the data: rows 1 to 5, and columns A to E outside row 2. Row 2
    // may reach F because of the trailing empty caption.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([A-Z]+)([0-9]+)$")).match(it.key());
        QVERIFY(m.hasMatch());
        QVERIFY2(m.captured(2).toInt() <= 5, qPrintable(it.key()));
        QVERIFY2(m.captured(2).toInt() == 2 || m.captured(1) <= QStringLiteral("E"), qPrintable(it.key()));
    }

    // "24.0" keeps its one decimal on screen; every cell is in size 10.
    const QByteArray styles = ReadZipEntry(path, QStringLiteral("xl/styles.xml"));
    // The "0.0" number format is what makes the number 24 from "24.0" show as 24.0.
    QVERIFY(styles.contains("formatCode=\"0.0\""));
    QVERIFY(styles.contains("<sz val=\"10\"/>"));
    const QByteArray sheet = ReadZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY(sheet.contains("max=\"16384\""));  // the size-10 format reaches every column
}

// An empty recordset gives an empty path and one exclamation message titled System. Nothing is
// shown and no file is written; filesIn reads a missing folder as zero files too.
void TstExcelExport::nothingToExport()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    bool opened = false;
    GetvalueFunction::SetOpenFileHandler([&opened](const QString&) {
        opened = true;
        return true;
    });
    Recordset empty({QStringLiteral("a")}, {});
    const QString path = GetvalueFunction::ExportToExcel(GetvalueFunction::RecordsetToArray(empty), QStringLiteral("t"),
                                                         QStringLiteral("a"));
    GetvalueFunction::SetOpenFileHandler(nullptr);
    QVERIFY(path.isEmpty());
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.lastText(), QStringLiteral("无记录导出!"));
    QCOMPARE(messages.messages[0].icon, MsgBox::Exclamation);
    QCOMPARE(messages.messages[0].title, QStringLiteral("System"));
    QVERIFY(!opened);
    QCOMPARE(filesIn(folder.path() + QStringLiteral("qvPrint/generateXls")).size(), 0);
}

void TstExcelExport::exportsOfOneSecondDoNotOverwrite()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    const QString xls = folder.path() + QStringLiteral("qvPrint/generateXls/");
    QVERIFY(QDir().mkpath(xls));
    // Another export holds the names of this second and the next ones already.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s < 3; ++s) {
        const QString name = ProcessFuntion::FileTimeStamp(now.addSecs(s)) + QStringLiteral(".xlsx");
        QFile f(xls + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("theirs");
        taken << name;
    }
    Recordset rs = sampleRecordset();
    const RecordArray data = GetvalueFunction::RecordsetToArray(rs);
    const QString first = GetvalueFunction::ExportToExcel(data, QStringLiteral("a"), QStringLiteral("x"));
    const QString second = GetvalueFunction::ExportToExcel(data, QStringLiteral("b"), QStringLiteral("x"));
    QVERIFY(!first.isEmpty() && !second.isEmpty() && first != second);
    // The first export's plain stamp is taken, so it falls back to the same stamp with "-2" added.
    QVERIFY2(first.endsWith(QStringLiteral("-2.xlsx")), qPrintable(first));
    QCOMPARE(readCells(first).value(QStringLiteral("A1")).text, QStringLiteral("a"));
    QCOMPARE(readCells(second).value(QStringLiteral("A1")).text, QStringLiteral("b"));
    // Each of the three earlier files still holds its own bytes, so neither export wrote over
    // them.
    for (const QString& name : taken) {
        QFile f(xls + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("theirs"));
    }
    // Three earlier files plus the two new workbooks make five.
    QCOMPARE(filesIn(xls).size(), 5);
}

void TstExcelExport::failureIsReportedAndLeavesNoFile()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    bool opened = false;
    GetvalueFunction::SetOpenFileHandler([&opened](const QString&) {
        opened = true;
        return true;
    });
    // The output folder's name is taken by a file: the folder cannot be made.
    QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("qvPrint")));
    // A plain file sits at qvPrint/generateXls, so making that folder fails before any workbook is
    // begun.
    QFile blocker(folder.path() + QStringLiteral("qvPrint/generateXls"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Recordset rs = sampleRecordset();
    const QString path = GetvalueFunction::ExportToExcel(GetvalueFunction::RecordsetToArray(rs), QStringLiteral("t"),
                                                         QStringLiteral("a"));
    GetvalueFunction::SetOpenFileHandler(nullptr);
    QVERIFY(path.isEmpty());
    QVERIFY(!opened);
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages[0].icon, MsgBox::Critical);
    QCOMPARE(messages.messages[0].title, QStringLiteral("Error"));
    // Only a critical message titled Error is required; its wording is left free.
    QVERIFY(!messages.lastText().isEmpty());

    // A failure inside the writer (a caption beyond the sheet's last column, XFD): the half-made
    // workbook is removed.
    QVERIFY(blocker.remove());
    messages.clear();
    Recordset again = sampleRecordset();
    const RecordArray data = GetvalueFunction::RecordsetToArray(again);
    // 16384 commas split into 16385 captions, one more than the sheet's 16384 columns. The writer
    // fails after the file was begun, and that file must be gone.
    QVERIFY(GetvalueFunction::ExportToExcel(data, QStringLiteral("t"), QString(16384, QLatin1Char(','))).isEmpty());
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages[0].icon, MsgBox::Critical);
    QCOMPARE(messages.messages[0].title, QStringLiteral("Error"));
    QCOMPARE(filesIn(folder.path() + QStringLiteral("qvPrint/generateXls")).size(), 0);
}

// Rows handed one by one make the same cells (texts, numbers as numbers) as the table of texts.
void TstExcelExport::streamedExportWritesTheSameWorkbook()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    Recordset rs = sampleRecordset();
    const RecordArray table = GetvalueFunction::RecordsetToArray(rs);
    const QString whole = GetvalueFunction::ExportToExcel(table, QStringLiteral("货品信息"), QStringLiteral("货品编码,货品名称"));
    const QString streamed = GetvalueFunction::ExportRowsToExcel(
        [&table](const std::function<void(const QStringList&)>& row) {
            for (const QStringList& cells : table.arr_Data)
                row(cells);
        },
        QStringLiteral("货品信息"), QStringLiteral("货品编码,货品名称"));
    QVERIFY(!streamed.isEmpty());
    // Both exports run within the same second, yet they get different names.
    QVERIFY(streamed != whole);
    // Each export shows its own completion message, two in all.
    QCOMPARE(messages.messages.size(), 2);
    QCOMPARE(messages.lastText(), QStringLiteral("导出完成！"));
    const QMap<QString, Cell> a = readCells(whole);
    const QMap<QString, Cell> b = readCells(streamed);
    // The same set of addresses, each with the same text and numeric flag. So rows handed in as
    // texts are typed as numbers or codes just as the whole table is.
    QCOMPARE(b.keys(), a.keys());
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        QCOMPARE(b.value(it.key()).text, it.value().text);
        QCOMPARE(b.value(it.key()).isNumber, it.value().isNumber);
    }
}

void TstExcelExport::streamedExportWithoutRowsOrWithAFailingSource()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    const QString xls = folder.path() + QStringLiteral("qvPrint/generateXls");
    // A source that never calls row counts as no record: the same message as for an empty table,
    // and no file.
    QVERIFY(GetvalueFunction::ExportRowsToExcel([](const auto&) {}, QStringLiteral("t"), QStringLiteral("a")).isEmpty());
    QCOMPARE(messages.lastText(), QStringLiteral("无记录导出!"));
    QCOMPARE(filesIn(xls).size(), 0);

    // A source that fails half way (a database error) leaves no workbook; the caller hears it.
    messages.clear();
    // The source's exception reaches the caller unchanged. No message is shown, and the workbook
    // begun after the first row is removed.
    bool thrown = false;
    try {
        GetvalueFunction::ExportRowsToExcel(
            [](const std::function<void(const QStringList&)>& row) {
                row({QStringLiteral("x")});
                throw std::runtime_error("gone");
            },
            QStringLiteral("t"), QStringLiteral("a"));
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(messages.messages.isEmpty());
    QCOMPARE(filesIn(xls).size(), 0);
}

// Whatever a record holds, the workbook is whole: every XML part parses, the cell reads back (the
// format's escapes decoded) as the record's text, cut at the cell's limit where it is longer (where
// the table names it, written as named), and the next row is there. Both ways of writing: the
// table of texts (shared strings) and the streamed rows (texts in their cells).
void TstExcelExport::anyTextReadsBackAsTheRecordHoldsIt_data()
{
    // text is what the record holds and readBack the decoded cell. cut tells whether the length
    // limit applies. written, when not null, is the exact raw cell text expected.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("written");
    for (const HostileText& t : HostileTexts())
        QTest::newRow(t.tag) << t.text << (t.exportBack.isNull() ? t.readBack : t.exportBack) << t.cut << t.written;
}

void TstExcelExport::anyTextReadsBackAsTheRecordHoldsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    QFETCH(bool, cut);
    QFETCH(QString, written);
    ProgramFolder folder(false);
    // A second row follows, so checking A4 and B4 shows the hostile text did not spill into or
    // break the next row.
    const QList<QStringList> rows{{text, QStringLiteral("x")}, {QStringLiteral("下一行"), QStringLiteral("y")}};
    RecordArray table;
    table.isHasRecord = true;
    table.int_Count = int(rows.size());
    table.arr_Data = rows;
    // Each text goes through both writers. A fresh recorder per pass keeps each pass's messages
    // apart.
    for (const bool streamed : {false, true}) {
        MessageRecorder messages;
        const QString path =
            streamed ? GetvalueFunction::ExportRowsToExcel(
                [&rows](const std::function<void(const QStringList&)>& row) {
                    for (const QStringList& r : rows)
                        row(r);
                },
                QStringLiteral("货品信息"), QStringLiteral("备注,其他"))
                     : GetvalueFunction::ExportToExcel(table, QStringLiteral("货品信息"), QStringLiteral("备注,其他"));
        QVERIFY2(!path.isEmpty(), qPrintable(messages.lastText()));
        // An empty error list means every XML part of the package parses.
        QCOMPARE(XlsxPartErrors(path), QStringList());
        const QMap<QString, QString> cells = ReadXlsxCells(path);
        const QString back = DecodeXlsxText(cells.value(QStringLiteral("A3")));
        QCOMPARE(back.size(), readBack.size());
        QVERIFY(back == readBack);  // compared whole; QCOMPARE would print 32,767 characters
        if (!written.isNull())
            QCOMPARE(cells.value(QStringLiteral("A3")), written);
        QCOMPARE(cells.value(QStringLiteral("B3")), QStringLiteral("x"));
        QCOMPARE(cells.value(QStringLiteral("A4")), QStringLiteral("下一行"));
        QCOMPARE(cells.value(QStringLiteral("B4")), QStringLiteral("y"));
        QStringList expected{QStringLiteral("导出完成！")};
        // The warning names row 3, the first data row, by the caption of column A, and comes
        // before the completion message.
        if (cut)
            expected.prepend(QStringLiteral("第3行[备注]的内容超过32767个字符,已截断!"));
        QCOMPARE(messages.texts(), expected);
        // The first message is the warning when there is one, shown with the exclamation icon;
        // otherwise it is the completion message.
        QCOMPARE(messages.messages[0].icon, cut ? MsgBox::Exclamation : MsgBox::Information);
        QCOMPARE(messages.messages[0].title, QStringLiteral("System"));
    }
}

// Many cut cells make one message: the first ten by row and caption (a column without one by its
// letters), then how many there were; every other cell is written whole.
void TstExcelExport::cutCellsAreNamedOnce()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    // 33000 characters is over the 32767 limit, so columns A and B are cut in each of the 12 rows:
    // 24 cut cells.
    const QString longText(33000, QLatin1Char('x'));
    RecordArray table;
    table.isHasRecord = true;
    for (int r = 0; r < 12; ++r)
        table.arr_Data << QStringList({longText, longText, QStringLiteral("第%1条").arg(r + 1)});
    table.int_Count = int(table.arr_Data.size());
    const QString path =
        GetvalueFunction::ExportToExcel(table, QStringLiteral("货品信息"), QStringLiteral("备注,,名称"));
    QVERIFY(!path.isEmpty());
    // The first ten cut cells in row order, A before B: rows 3 to 7. Then the total of 24, all in
    // one warning ahead of the completion message.
    QCOMPARE(
        messages.texts(),
        (QStringList{
            QStringLiteral("第3行[备注]、第3行[B列]、第4行[备注]、第4行[B列]、第5行[备注]、第5行[B列]、"
                           "第6行[备注]、第6行[B列]、第7行[备注]、第7行[B列]等24个单元格的内容超过32767个字符,已截断!"),
            QStringLiteral("导出完成！")}));
    const QMap<QString, QString> cells = ReadXlsxCells(path);
    // Data rows 3 to 14 hold the cut cells at exactly 32767 characters. Column C is short and
    // stays whole; its number is the row minus 2.
    for (int r = 3; r <= 14; ++r) {
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(r)).size(), 32767);
        QCOMPARE(cells.value(QStringLiteral("B%1").arg(r)).size(), 32767);
        QCOMPARE(cells.value(QStringLiteral("C%1").arg(r)), QStringLiteral("第%1条").arg(r - 2));
    }
}

// libxlsxwriter is loaded at the first export: when it cannot be, the user is told why and the
// export makes no file.
void TstExcelExport::missingLibraryIsReportedAndLeavesNoFile()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    // Points the loader at a library name that does not exist. The name is reset to empty before
    // any check, since a failing check returns early.
    XlsxWriterLib::SetLibraryNameForTests("libxlsxwriter-missing.so.0");
    Recordset rs = sampleRecordset();
    const QString path = GetvalueFunction::ExportToExcel(GetvalueFunction::RecordsetToArray(rs), QStringLiteral("t"),
                                                         QStringLiteral("a"));
    XlsxWriterLib::SetLibraryNameForTests(QByteArray());
    QVERIFY(path.isEmpty());
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages[0].icon, MsgBox::Critical);
    QCOMPARE(messages.messages[0].title, QStringLiteral("Error"));
    // The message begins with the fixed wording and names the library that could not be loaded.
    QVERIFY2(messages.lastText().startsWith(QStringLiteral("无法加载导出 Excel 所需的库: ")), qPrintable(messages.lastText()));
    QVERIFY2(messages.lastText().contains(QStringLiteral("libxlsxwriter-missing.so.0")), qPrintable(messages.lastText()));
    QCOMPARE(filesIn(folder.path() + QStringLiteral("qvPrint/generateXls")).size(), 0);
}

// Where no desktop program shows the workbook, "导出完成！" keeps its words and a second message
// tells where the workbook lies, with its full path.
void TstExcelExport::exportTellsWhereTheDesktopCannotShowIt_data()
{
    QTest::addColumn<QString>("program");  // the desktop's answer for workbooks
    QTest::addColumn<bool>("opens");       // the opener's answer
    // Whether the workbook ends up shown; when it is not, a second message gives its location.
    QTest::addColumn<bool>("shown");
    QTest::newRow("opener fails") << QStringLiteral("libreoffice-calc.desktop") << false << false;
    QTest::newRow("no program for workbooks") << QString() << true << false;
    QTest::newRow("shown") << QStringLiteral("libreoffice-calc.desktop") << true << true;
}

void TstExcelExport::exportTellsWhereTheDesktopCannotShowIt()
{
    QFETCH(QString, program);
    QFETCH(bool, opens);
    QFETCH(bool, shown);
    ProgramFolder folder(false);
    MessageRecorder messages;
    // DesktopStandIn answers the query for a type with program and the open request with opens. It
    // records queries in asked and URLs in opened.
    DesktopStandIn desktop(program, opens);
    // With DesktopFiles::Show as the handler, the export goes through the program's own decision
    // about showing the file.
    GetvalueFunction::SetOpenFileHandler(DesktopFiles::Show);
    Recordset rs = sampleRecordset();
    const QString path = GetvalueFunction::ExportToExcel(GetvalueFunction::RecordsetToArray(rs), QStringLiteral("货品信息"),
                                                         QStringLiteral("a,b,c,d,e"));
    GetvalueFunction::SetOpenFileHandler(nullptr);
    const QStringList asked = desktop.asked;
    const QList<QUrl> opened = desktop.opened;

    // The path must be absolute, so the location message gives a full path.
    QVERIFY(QFileInfo(path).isAbsolute());
    QVERIFY(QFile::exists(path));
    QCOMPARE(asked, QStringList{QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
    // The opener is not asked when the desktop has no program for workbooks.
    QCOMPARE(opened, program.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(path)});
    QStringList expected{QStringLiteral("导出完成！")};
    // The location is written with the platform's native separators after a newline.
    if (!shown)
        expected << QStringLiteral("无法打开文件,文件保存在:\n") + QDir::toNativeSeparators(path);
    QCOMPARE(messages.texts(), expected);
    // Both messages use the information icon and the System title, unlike failures, which are
    // critical and titled Error.
    for (const Message& m : std::as_const(messages.messages)) {
        QCOMPARE(m.icon, MsgBox::Information);
        QCOMPARE(m.title, QStringLiteral("System"));
    }
}

// The desktop's answer comes from "xdg-mime query default <type>": a stand-in on the PATH answers
// once with a program and once with nothing; no xdg-mime at all reads as no program.
void TstExcelExport::desktopTypeQueryAsksXdgMime()
{
    QTemporaryDir bin;
    const QString log = bin.path() + QStringLiteral("/args");
    const QString answer = bin.path() + QStringLiteral("/answer");
    QFile script(bin.path() + QStringLiteral("/xdg-mime"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes its arguments to the args file and prints the answer file. The test sets
    // the reply and then sees what was asked.
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\ncat '%2'\n").arg(log, answer).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    auto answerWith = [&](const QByteArray& text) {
        QFile f(answer);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QByteArray oldPath = qgetenv("PATH");
    // The script's folder comes first. /usr/bin and /bin stay on PATH so sh and cat can still be
    // found.
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    answerWith("libreoffice-calc.desktop\n");
    const QString found = DesktopFiles::DefaultProgram(QStringLiteral("/tmp/x.xlsx"));
    // An empty reply must read as no program for the type.
    answerWith("");
    const QString none = DesktopFiles::DefaultProgram(QStringLiteral("/tmp/x.txt"));
    QFile args(log);
    QVERIFY(args.open(QIODevice::ReadOnly));
    // The args file keeps only the last call: the query for the .txt file, which asks for
    // text/plain.
    const QString lastArgs = QString::fromUtf8(args.readAll()).trimmed();
    // PATH now names a folder that does not exist, so no xdg-mime can be found at all.
    qputenv("PATH", QFile::encodeName(bin.path() + QStringLiteral("/nothing")));
    const QString missing = DesktopFiles::DefaultProgram(QStringLiteral("/tmp/x.xlsx"));
    // PATH is restored before the checks, because a failing QCOMPARE returns and would otherwise
    // leave it changed.
    qputenv("PATH", oldPath);
    QCOMPARE(found, QStringLiteral("libreoffice-calc.desktop"));
    QCOMPARE(none, QString());
    QCOMPARE(lastArgs, QStringLiteral("query default text/plain"));
    QCOMPARE(missing, QString());
    // Without a program for the type the file is not shown, whatever the opener would say.
    DesktopStandIn desktop(QString(), true);
    // With no program for the type, Show reports false and never asks to open, although the open
    // would have succeeded.
    QVERIFY(!DesktopFiles::Show(QStringLiteral("/tmp/x.xlsx")));
    QVERIFY(desktop.opened.isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(TstExcelExport)
#include "tst_excelexport.moc"
