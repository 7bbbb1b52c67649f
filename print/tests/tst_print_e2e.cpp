// End to end: Mostrel's data-file code (a writer program of its own, since it links the data layer
// and libxlsxwriter) writes a print data file into a program folder's qvPrint/generateXml/; the
// print command's window fills the bill code's workbook from it; the workbook is read back here
// with the editor only and converted to PDF by LibreOffice.
#include "E2eRows.h"
#include "PrintRunner.h"
#include "PrintTests.h"
#include "SubMain.h"
#include "WorkbookEditor.h"
#include "frm_print_bill.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QPair>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using namespace PrintTests;

namespace {

QString sourceDir() { return qEnvironmentVariable("LINDARO_SOURCE_DIR") + QLatin1Char('/'); }
bool haveLibreOffice() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }
bool havePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The text of a PDF as pdftotext lays it out (the printed page as a clerk reads it).
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page count of a PDF: the largest /Count of its /Type /Pages objects (the page tree's root).
int pdfPageCount(const QByteArray& pdf)
{
    static const QRegularExpression pagesRe(QStringLiteral("/Type\\s*/Pages\\b"));
    static const QRegularExpression countRe(QStringLiteral("/Count\\s+(\\d+)"));
    int pages = 0;
    for (const QString& object : QString::fromLatin1(pdf).split(QStringLiteral("endobj"))) {
        if (!pagesRe.match(object).hasMatch())
            continue;
        for (auto it = countRe.globalMatch(object); it.hasNext();)
            pages = std::max(pages, it.next().captured(1).toInt());
    }
    return pages;
}

// The words on the PDF's first page with their boxes (in points), as pdftotext places them, in
// its reading order.
QList<QPair<QString, QRectF>> pageWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    QList<QPair<QString, QRectF>> words;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return words;
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\" yMax=\"([^\"]*)\">([^<]*)</word>"));
    for (auto it = wordRe.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The box of the first word of that text on the PDF's first page, level with `level` when that is
// given (within 4 points); a null box when there is none.
QRectF wordBox(const QList<QPair<QString, QRectF>>& words, const QString& word, const QRectF& level = QRectF())
{
    for (const auto& w : words)
        if (w.first == word && (level.isNull() || qAbs(w.second.top() - level.top()) < 4))
            return w.second;
    return QRectF();
}

// The top (in points) of the first word of that text on the PDF's first page, as pdftotext places
// its words; -1 when there is none. Text cut off by its cell stays in a PDF: only where a line
// stands tells whether the cell shows it.
double wordTop(const QString& pdf, const QString& word)
{
    const QRectF box = wordBox(pageWords(pdf), word);
    return box.isNull() ? -1 : box.top();
}

// A program folder of Mostrel with qvPrint beside it: the shipped XML templates, the built
// workbook templates and the shipped settings file.
class ProgramFolder {
public:
    ProgramFolder()
    {
        for (const char* sub : {"generateXml", "generateXls", "templeteXls", "templeteXml"})
            QDir().mkpath(qvPrint() + QLatin1String(sub));
        const QDir xml(sourceDir() + QStringLiteral("print/templeteXml"));
        for (const QString& n : xml.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::copy(xml.filePath(n), qvPrint() + QStringLiteral("templeteXml/") + n);
        const QDir xls(ShippedQvPrintDir() + QStringLiteral("templeteXls"));
        for (const QString& n : xls.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            QFile::copy(xls.filePath(n), qvPrint() + QStringLiteral("templeteXls/") + n);
        QFile::copy(sourceDir() + QStringLiteral("print/File_Url.xml"), qvPrint() + QStringLiteral("File_Url.xml"));
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString qvPrint() const { return path() + QStringLiteral("qvPrint/"); }
    QString scratch() const { return path() + QStringLiteral("scratch"); }

private:
    QTemporaryDir m_dir;
};

// The writer program: Mostrel's data file of `rows` detail rows (a clerk's rows with `clerk`); its
// bare name.
QString writeDataFile(const ProgramFolder& folder, const QString& code, int rows, bool clerk = false)
{
    QProcess p;
    QStringList args{folder.path(), code, QString::number(rows)};
    if (clerk)
        args << QStringLiteral("clerk");
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qvprint_e2e_writer"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("writer failed: %s", p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// qvPrint's run of a command in this process: the start-up's choice, the window, "生成单据", No to
// the print question; the workbook it shows (empty when the fill failed, the status in `status`).
QString runCommand(const ProgramFolder& folder, const QString& command, QString* status)
{
    ProcessFuntion::SetAppFolder(folder.qvPrint());
    MessageRecorder messages;
    messages.answers << MsgBox::AnsNo;
    LaunchRecorder launches;
    QStringList shown;
    PrintRunner::SetHandlers({[](const QString&) { return QString(); }, [&](const QString& w) { shown << w; }});
    PrintCommand().clear();
    std::unique_ptr<frm_print_bill> window;
    switch (SubMain::Start({command})) {
    case SubMain::Choice::Bill:
        window = std::make_unique<frm_print_bill>();
        break;
    case SubMain::Choice::BillGroup:
        window = std::make_unique<frm_print_bill_Group>();
        break;
    default:
        break;
    }
    if (window) {
        window->show();
        QTest::mouseClick(window->btn_Ok, Qt::LeftButton);
        *status = window->lab_status->text();
    }
    PrintRunner::SetHandlers({});
    if (messages.texts() != QStringList{QStringLiteral("是否直接打印?")})
        qWarning("messages: %s", qPrintable(messages.texts().join(QLatin1Char('|'))));
    return shown.value(0);
}

// The section's columns of a shipped template: element name -> (source column, column letter,
// RowAddress, FillType).
struct Col {
    QString field, letter, fillType;
    int row = 0;
};
QList<Col> templateCols(const QString& code, const QString& section)
{
    QFile f(sourceDir() + QStringLiteral("print/templeteXml/") + code + QStringLiteral(".xml"));
    f.open(QIODevice::ReadOnly);
    QDomDocument doc;
    doc.setContent(&f);
    QList<Col> cols;
    const QDomElement parent = doc.documentElement().firstChildElement(section).firstChildElement(QStringLiteral("DataCols"));
    for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        cols.append({c.attribute(QStringLiteral("BindField")).remove(QStringLiteral("$CMoneyToWord$:")), c.attribute(QStringLiteral("colName")),
                     c.attribute(QStringLiteral("FillType")), c.attribute(QStringLiteral("RowAddress")).toInt()});
    return cols;
}

QString cell(const QString& letter, int row) { return letter + QString::number(row); }

// The ledger (qv_stock_bill): 40 records a page in the block of rows 4 to 43.
void checkLedger(const WorkbookEditor& e, int rows)
{
    QCOMPARE(e.Value(QStringLiteral("A1")), QStringLiteral("库存总账"));
    const QList<Col> cols = templateCols(QStringLiteral("qv_stock_bill"), QStringLiteral("DataDetail"));
    QCOMPARE(cols.size(), 14);
    for (int i = 1; i <= rows; ++i) {
        const int row = 4 + (i - 1) / 40 * 40 + (i - 1) % 40;
        for (const Col& c : cols)
            QCOMPARE(e.Value(cell(c.letter, row)), E2eRows::DetailText(c.field, i));
    }
    const int after = 4 + (rows - 1) / 40 * 40 + (rows - 1) % 40 + 1;
    QCOMPARE(e.Value(cell(QStringLiteral("A"), after)), QStringLiteral("以下空白"));
}

// A stock-in or stock-out bill of 25 rows: 20 records a page in the block of rows 1 to 30 from
// row 6, the head on both pages, the last-page fields on the second only, the sheet protected.
void checkBill(const WorkbookEditor& e, const QString& code)
{
    // The head on both pages, the last-page fields on the second only, the rowsCount nowhere.
    QCOMPARE(e.Value(QStringLiteral("B3")), QStringLiteral("billNo-h"));
    QCOMPARE(e.Value(QStringLiteral("B33")), QStringLiteral("billNo-h"));
    for (const Col& c : templateCols(code, QStringLiteral("DataGroupHead"))) {
        if (c.letter == QLatin1String("-"))
            continue;
        const bool lastPage = c.fillType == QLatin1String("LastPage");
        if (c.letter + QString::number(c.row) == QLatin1String("B27"))
            continue;  // the amount in words, below
        QCOMPARE(e.Value(cell(c.letter, c.row + 30)), E2eRows::HeadText(c.field, 25));
        if (lastPage)
            QVERIFY2(e.Value(cell(c.letter, c.row)).isEmpty(), qPrintable(cell(c.letter, c.row)));
        else
            QCOMPARE(e.Value(cell(c.letter, c.row)), E2eRows::HeadText(c.field, 25));
    }
    QCOMPARE(e.Value(QStringLiteral("H56")), QStringLiteral("487.5"));
    QVERIFY2(e.Value(QStringLiteral("B57")).startsWith(QStringLiteral("肆佰捌拾柒")), qPrintable(e.Value(QStringLiteral("B57"))));
    QVERIFY(e.Value(QStringLiteral("B27")).isEmpty());
    const QByteArray sheet = e.Part(e.SheetPart());
    // Records at rows 6 to 25 and 36 to 40, the marker below them.
    const QList<Col> detail = templateCols(code, QStringLiteral("DataDetail"));
    QCOMPARE(detail.size(), 11);
    for (int i = 1; i <= 25; ++i) {
        const int row = i <= 20 ? 5 + i : 15 + i;
        for (const Col& c : detail)
            QCOMPARE(e.Value(cell(c.letter, row)), E2eRows::DetailText(c.field, i));
    }
    QCOMPARE(e.Value(QStringLiteral("B41")), QStringLiteral("以下空白"));
    QVERIFY(sheet.contains("<sheetProtection"));
}

}  // namespace

class TstPrintE2e : public QObject {
    Q_OBJECT
private slots:
    void ledgerOfAHundredRows()
    {
        ProgramFolder folder;
        const QString file = writeDataFile(folder, QStringLiteral("qv_stock_bill"), 100);
        QVERIFY(!file.isEmpty());
        QVERIFY(QFile::exists(folder.qvPrint() + QStringLiteral("generateXml/") + file));
        QString status;
        const QString workbook = runCommand(folder, QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=") + file, &status);
        QVERIFY2(!workbook.isEmpty(), qPrintable(status));
        QVERIFY(workbook.startsWith(folder.qvPrint() + QStringLiteral("generateXls/")));
        WorkbookEditor e;
        e.Open(workbook);
        checkLedger(e, 100);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!e.Part(e.SheetPart()).contains("<sheetProtection"));
        if (!haveLibreOffice())
            QSKIP("LibreOffice is not installed here");
        QCOMPARE(PrintRunner::ConvertToPdf(workbook, folder.scratch()), QString());
        QCOMPARE(pdfPageCount(ReadFile(PrintRunner::PdfOf(workbook, folder.scratch()))), 3);
    }

    void billOfTwentyFiveRows_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("stock-in") << QStringLiteral("qv_import_bill");
        QTest::newRow("stock-out") << QStringLiteral("qv_export_bill");
    }

    void billOfTwentyFiveRows()
    {
        QFETCH(QString, code);
        ProgramFolder folder;
        const QString file = writeDataFile(folder, code, 25);
        QVERIFY(!file.isEmpty());
        QString status;
        const QString workbook = runCommand(folder, QStringLiteral("obrPrint:TypeId=1003&BillCode=") + code + QStringLiteral("&FileName=") + file, &status);
        QVERIFY2(!workbook.isEmpty(), qPrintable(status));
        WorkbookEditor e;
        e.Open(workbook);
        checkBill(e, code);
        if (QTest::currentTestFailed())
            return;
        if (!haveLibreOffice())
            QSKIP("LibreOffice is not installed here");
        QCOMPARE(PrintRunner::ConvertToPdf(workbook, folder.scratch()), QString());
        QCOMPARE(pdfPageCount(ReadFile(PrintRunner::PdfOf(workbook, folder.scratch()))), 2);
    }

    // A clerk's bill printed from the generated templates, read from the PDF: a bar code, a lot
    // number and a user's bill number of digits print as typed (their cells are text), a long goods
    // name and a remark of two lines print from their beginning (text cells align to the top), and
    // the totals print in the rows' number formats.
    void clerkBillPrintsAsTyped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typeId");
        QTest::newRow("入库单") << QStringLiteral("qv_import_bill") << QStringLiteral("1003");
        QTest::newRow("出库单") << QStringLiteral("qv_export_bill") << QStringLiteral("1003");
        QTest::newRow("入库明细") << QStringLiteral("qv_rpt_rkDetail") << QStringLiteral("1002");
    }
    void clerkBillPrintsAsTyped()
    {
        QFETCH(QString, code);
        QFETCH(QString, typeId);
        if (!haveLibreOffice() || !havePdfToText())
            QSKIP("LibreOffice or pdftotext is not installed here");
        ProgramFolder folder;
        const QString file = writeDataFile(folder, code, 3, true);
        QVERIFY(!file.isEmpty());
        QString status;
        const QString workbook = runCommand(folder, QStringLiteral("obrPrint:TypeId=") + typeId + QStringLiteral("&BillCode=") + code
                                                        + QStringLiteral("&FileName=") + file, &status);
        QVERIFY2(!workbook.isEmpty(), qPrintable(status));
        QCOMPARE(PrintRunner::ConvertToPdf(workbook, folder.scratch()), QString());
        const QString text = pdfText(PrintRunner::PdfOf(workbook, folder.scratch()));
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        const QString shown = QStringLiteral("\n--- the printed page ---\n") + text;
        for (const QString& typed : {QStringLiteral("6901234567890"), QStringLiteral("20261214000001")})
            QVERIFY2(text.contains(typed), qPrintable(typed + shown));
        QVERIFY2(!text.contains(QStringLiteral("E+")), qPrintable(shown));
        // The first lines of the long name and of the remark stand level with the row's one-line
        // cells (its unit), inside the row, rather than above it where the cell cuts them off.
        const QString pdf = PrintRunner::PdfOf(workbook, folder.scratch());
        const double rowTop = wordTop(pdf, QStringLiteral("unit-1"));
        QVERIFY(rowTop > 0);
        QList<QString> firstLines{QStringLiteral("drop")};
        if (code.contains(QLatin1String("bill")))
            firstLines << QStringLiteral("首行备注");
        for (const QString& word : firstLines) {
            const double top = wordTop(pdf, word);
            QVERIFY2(top > 0 && qAbs(top - rowTop) < 4,
                     qPrintable(QStringLiteral("%1 at %2 pt, the row's unit at %3 pt").arg(word).arg(top).arg(rowTop)));
        }
        if (code.contains(QLatin1String("bill"))) {
            // Each row number stands in the middle of its column, under its caption, well apart
            // from the goods code that follows it.
            const QList<QPair<QString, QRectF>> words = pageWords(pdf);
            const QRectF caption = wordBox(words, QStringLiteral("行号"));
            QVERIFY(!caption.isNull());
            for (int row = 1; row <= 3; ++row) {
                const QRectF unit = wordBox(words, QStringLiteral("unit-%1").arg(row));
                const QRectF number = wordBox(words, QString::number(row), unit);
                const QRectF goods = wordBox(words, QStringLiteral("6901234567890"), unit);
                QVERIFY2(!unit.isNull() && !number.isNull() && !goods.isNull(), qPrintable(shown));
                QVERIFY2(qAbs(number.center().x() - caption.center().x()) < 2,
                         qPrintable(QStringLiteral("row number %1 centred at %2 pt, its caption at %3 pt")
                                        .arg(row).arg(number.center().x()).arg(caption.center().x())));
                QVERIFY2(goods.left() - number.right() > 10,
                         qPrintable(QStringLiteral("row number %1 ends at %2 pt, the goods code begins at %3 pt")
                                        .arg(row).arg(number.right()).arg(goods.left())));
            }
            QVERIFY2(text.contains(QStringLiteral("88002612140001")), qPrintable(shown));
            // rows 1.50, 3.00, 4.50 and quantities 1.0, 2.0, 3.0; their totals in the same forms
            static const QRegularExpression amount(QStringLiteral("(^|\\s)9\\.00(\\s|$)"));
            static const QRegularExpression qty(QStringLiteral("(^|\\s)6\\.0(\\s|$)"));
            QVERIFY2(text.contains(QStringLiteral("4.50")), qPrintable(shown));
            QVERIFY2(amount.match(text).hasMatch(), qPrintable(shown));
            QVERIFY2(qty.match(text).hasMatch(), qPrintable(shown));
        }
    }

    // A template saved again by LibreOffice (its own package layout, shared strings and styles)
    // still fills and saves.
    void templateRoundTrippedThroughLibreOffice_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("ledger") << QStringLiteral("qv_stock_bill") << QStringLiteral("1002") << 100 << 3;
        QTest::newRow("stock-in") << QStringLiteral("qv_import_bill") << QStringLiteral("1003") << 25 << 2;
    }

    void templateRoundTrippedThroughLibreOffice()
    {
        QFETCH(QString, code);
        QFETCH(QString, typeId);
        QFETCH(int, rows);
        QFETCH(int, pages);
        if (!haveLibreOffice())
            QSKIP("LibreOffice is not installed here");
        ProgramFolder folder;
        const QString scratch = folder.scratch();
        QVERIFY(QDir().mkpath(scratch + QStringLiteral("/out")));
        const QString templ = folder.qvPrint() + QStringLiteral("templeteXls/") + code + QStringLiteral(".xlsx");
        const QByteArray before = ReadFile(templ);
        QProcess office;
        office.start(QStringLiteral("soffice"),
                     {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(scratch + QStringLiteral("/profile")).toString(),
                      QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), scratch + QStringLiteral("/out"), templ});
        QVERIFY(office.waitForFinished(180000));
        const QString converted = scratch + QStringLiteral("/out/") + code + QStringLiteral(".xlsx");
        QVERIFY2(QFile::exists(converted), office.readAllStandardError().constData());
        QVERIFY(ReadFile(converted) != before);
        QVERIFY(QFile::remove(templ));
        QVERIFY(QFile::copy(converted, templ));

        const QString file = writeDataFile(folder, code, rows);
        QVERIFY(!file.isEmpty());
        QString status;
        const QString workbook = runCommand(folder, QStringLiteral("obrPrint:TypeId=") + typeId + QStringLiteral("&BillCode=") + code + QStringLiteral("&FileName=") + file, &status);
        QVERIFY2(!workbook.isEmpty(), qPrintable(status));
        WorkbookEditor e;
        e.Open(workbook);
        if (typeId == QLatin1String("1002"))
            checkLedger(e, rows);
        else
            checkBill(e, code);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(PrintRunner::ConvertToPdf(workbook, scratch), QString());
        QCOMPARE(pdfPageCount(ReadFile(PrintRunner::PdfOf(workbook, scratch))), pages);
    }
};

QTEST_MAIN(TstPrintE2e)
#include "tst_print_e2e.moc"
