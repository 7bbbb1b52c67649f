// The workbook editor on the generated fixtures, each change read back from the saved package;
// the generated templates of the nine bill codes; the print runner without LibreOffice.
#include "BillFill.h"
#include "HostileTexts.h"
#include "PrintRunner.h"
#include "PrintTests.h"
#include "WorkbookEditor.h"
#include "XlsxCells.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace PrintTests;

namespace {
// Fixtures are looked up in a "fixtures" folder beside the test executable, so the result depends
// on where the binary lies, not on the working directory.
QString fixture(const QString& name) { return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/") + name; }

// Saves the editor's package and opens it again, as the next reader of the file would.
void reopen(const WorkbookEditor& from, WorkbookEditor& to) { to.OpenBytes(from.SaveBytes()); }

// The page count of a PDF: the /Count of its page tree's root, the /Pages object with the largest
// count (an inner /Pages node counts only its own leaves; an outline's /Count is no page count).
// 0 when the file holds no page tree in plain text.
int pdfPageCount(const QByteArray& pdf)
{
    // Both patterns are static, so they are compiled once for all calls; the \b keeps a longer
    // name that merely starts with "/Pages" from counting as a page tree node.
    static const QRegularExpression pagesRe(QStringLiteral("/Type\\s*/Pages\\b"));
    static const QRegularExpression countRe(QStringLiteral("/Count\\s+(\\d+)"));
    int pages = 0;
    // Latin-1 maps every byte to one character, so binary stream data cannot break the decoding;
    // each piece between "endobj" markers is then treated as one object.
    for (const QString& object : QString::fromLatin1(pdf).split(QStringLiteral("endobj"))) {
        if (!pagesRe.match(object).hasMatch())
            continue;
        // Every /Count in a matching object is weighed and the largest kept: a root /Count 3
        // beside an inner /Pages node with /Count 2 yields 3.
        for (auto it = countRe.globalMatch(object); it.hasNext();)
            pages = std::max(pages, it.next().captured(1).toInt());
    }
    return pages;
}

// The number format and vertical alignment of a cell's style, from the package's styles part.
struct CellStyle {
    QString format;    // the format code ("@", "#,##0.00"), "General" for the built-in 0
    QString vertical;  // "top", or "" for the default (bottom)
    QString horizontal;  // "center", or "" for the default (text left, numbers right)
};
// StyleOf gives the cell's index into cellXfs; that xf's numFmtId names the format, and a custom
// numFmt with the same id replaces the built-in name. An index past the list yields a null
// element, whose empty attributes read as id 0, "General" and no alignment.
CellStyle styleOf(const WorkbookEditor& e, const QString& address)
{
    QDomDocument styles;
    styles.setContent(e.Part(QStringLiteral("xl/styles.xml")));
    const QDomElement root = styles.documentElement();
    const QDomElement xf = root.firstChildElement(QStringLiteral("cellXfs"))
                               .elementsByTagName(QStringLiteral("xf"))
                               .item(e.StyleOf(address))
                               .toElement();
    // A missing numFmtId attribute converts to 0, so an xf without one reports "General".
    const int id = xf.attribute(QStringLiteral("numFmtId")).toInt();
    CellStyle out;
    // Built-in ids other than 0 and 49 come out as their bare number, e.g. id 4 gives "4", unless
    // a numFmt below defines that id.
    out.format = id == 0 ? QStringLiteral("General") : id == 49 ? QStringLiteral("@") : QString::number(id);
    // The search runs over the whole styles document; when several numFmt elements share the id,
    // the last one wins.
    const QDomNodeList formats = root.elementsByTagName(QStringLiteral("numFmt"));
    for (int i = 0; i < formats.size(); ++i)
        if (formats.item(i).toElement().attribute(QStringLiteral("numFmtId")).toInt() == id)
            out.format = formats.item(i).toElement().attribute(QStringLiteral("formatCode"));
    // An xf without an alignment child gives empty strings, which the CellStyle fields read as the
    // defaults.
    out.vertical = xf.firstChildElement(QStringLiteral("alignment")).attribute(QStringLiteral("vertical"));
    out.horizontal = xf.firstChildElement(QStringLiteral("alignment")).attribute(QStringLiteral("horizontal"));
    return out;
}

}  // namespace

// Each private slot is one QTest case; a slot ending in _data fills the table its namesake fetches
// row by row.
class TstWorkbookEditor : public QObject {
    Q_OBJECT
private slots:
    // The addresses are written in lower case, with $ marks, and beyond the template's filled
    // range (H50), so each form of address and a newly created cell are checked in one round trip.
    void setValueKeepsTheStyle()
    {
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        // The fixture's cells hold their own address as text, which makes a moved or copied value
        // easy to trace.
        QCOMPARE(e.Value(QStringLiteral("A8")), QStringLiteral("A8"));  // a shared string of the template
        const int numberStyle = e.StyleOf(QStringLiteral("F11"));
        const int cellStyle = e.StyleOf(QStringLiteral("B11"));
        // Two distinct non-default styles are required first, so a style reset to 0 or swapped
        // between the cells would show after the save.
        QVERIFY(numberStyle != 0 && cellStyle != 0 && numberStyle != cellStyle);
        // The CRLF inside the text must come back unchanged, the carriage return included.
        e.SetText(QStringLiteral("b11"), QStringLiteral("名称\r\n第二行"));
        e.SetNumber(QStringLiteral("$F$11"), 2.5);
        e.SetText(QStringLiteral("H50"), QStringLiteral("new"));
        WorkbookEditor back;
        reopen(e, back);
        QCOMPARE(back.Value(QStringLiteral("B11")), QStringLiteral("名称\r\n第二行"));
        // The number reads back in its shortest form, "2.5".
        QCOMPARE(back.Value(QStringLiteral("F11")), QStringLiteral("2.5"));
        QCOMPARE(back.Value(QStringLiteral("H50")), QStringLiteral("new"));
        QCOMPARE(back.StyleOf(QStringLiteral("B11")), cellStyle);
        QCOMPARE(back.StyleOf(QStringLiteral("F11")), numberStyle);
        QCOMPARE(back.Value(QStringLiteral("A8")), QStringLiteral("A8"));
    }

    // Whatever a record holds, the saved workbook is whole: every XML part parses, the cell reads
    // back (the format's escapes decoded) as the text written, cut at the cell's limit where it is
    // longer and marked so (where the table names it, written as named), and the next row is there.
    void anyTextReadsBackAsTheRecordHoldsIt_data()
    {
        // text is what is written; readBack what must come out after decoding; cut whether the
        // editor shortened it; written the raw cell text, checked only where the table gives one.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("written");
        // One row per hostile text, named by its tag.
        for (const TestSupport::HostileText& t : TestSupport::HostileTexts())
            QTest::newRow(t.tag) << t.text << t.readBack << t.cut << t.written;
    }
    void anyTextReadsBackAsTheRecordHoldsIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        QFETCH(bool, cut);
        QFETCH(QString, written);
        // The temporary folder and the saved workbook in it are removed when the test returns.
        QTemporaryDir dir;
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        e.SetText(QStringLiteral("B11"), text);
        // B12 is written after the hostile text so that damage spilling past B11 would show on the
        // next row.
        e.SetText(QStringLiteral("B12"), QStringLiteral("下一行"));
        // Only B11 can carry a cut mark; B12's short text must never be marked.
        QCOMPARE(e.CutCells().size(), cut ? 1 : 0);
        if (cut)
            QCOMPARE(e.CutCells().first().ToString(), QStringLiteral("B11"));
        const QString workbook = dir.path() + QStringLiteral("/filled.xlsx");
        e.Save(workbook);
        // An empty list means every XML part of the saved package parsed.
        QCOMPARE(TestSupport::XlsxPartErrors(workbook), QStringList());
        const QMap<QString, QString> cells = TestSupport::ReadXlsxCells(workbook);
        // ReadXlsxCells gives each cell's text as stored, with the format's escapes;
        // DecodeXlsxText turns them back into the characters written.
        const QString back = TestSupport::DecodeXlsxText(cells.value(QStringLiteral("B11")));
        // The lengths are compared first, so a mismatch reports two numbers instead of two very
        // long strings.
        QCOMPARE(back.size(), readBack.size());
        QVERIFY(back == readBack);  // compared whole; QCOMPARE would print 32,767 characters
        // A null written value means the table leaves the stored form open; an empty but non-null
        // one still has to match.
        if (!written.isNull())
            QCOMPARE(cells.value(QStringLiteral("B11")), written);
        QCOMPARE(cells.value(QStringLiteral("B12")), QStringLiteral("下一行"));
        // F35 is untouched template text, so it shows that the rest of the sheet survived the
        // write.
        QCOMPARE(cells.value(QStringLiteral("F35")), QStringLiteral("F35"));  // the template's own text
        WorkbookEditor again;
        // Opening the saved file in a fresh editor checks the editor's own reader against the same
        // expected text.
        again.Open(workbook);
        QVERIFY(again.Value(QStringLiteral("B11")) == readBack);
    }

    // The marks of cut cells go where their cells go: copied with their rows, moved by inserted
    // rows, gone with cleared contents or a value written whole.
    void cutMarksMoveWithTheirRows()
    {
        // 33000 characters is longer than the 32,767 a cell may hold, so each write of this text
        // is cut and marked.
        const QString longText(33000, QLatin1Char('x'));
        auto cutCells = [](const WorkbookEditor& e) {
            QStringList out;
            for (const CellAddress& a : e.CutCells())
                out << a.ToString();
            return out;
        };
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        e.SetText(QStringLiteral("B9"), longText);
        e.SetText(QStringLiteral("F40"), longText);
        // Rows 8 to 37 land at 38 to 67, a shift of 30: B9's mark is copied to B39, and F40's mark
        // goes because the copy of F10 overwrites that cell.
        e.CopyRows(8, 37, 38, true);  // row 40 holds the copy of row 10 now
        QCOMPARE(cutCells(e), (QStringList{"B9", "B39"}));
        // Rows 9 and 10 are inserted, so everything from row 9 down moves by 2: B9 becomes B11 and
        // B39 becomes B41.
        e.InsertRows(9, 10);
        QCOMPARE(cutCells(e), (QStringList{"B11", "B41"}));
        // Clearing row 11 takes B11's mark with it, leaving only B41.
        e.ClearContents(11, 11);
        QCOMPARE(cutCells(e), QStringList{"B41"});
        // A text that fits is written whole, which removes the cell's mark.
        e.SetText(QStringLiteral("B41"), QStringLiteral("short"));
        QCOMPARE(cutCells(e), QStringList());
        // Writing a number over a cut cell drops its mark too, so the list ends empty.
        e.SetText(QStringLiteral("C5"), longText);
        e.SetNumber(QStringLiteral("C5"), 1);
        QCOMPARE(cutCells(e), QStringList());
    }

    // Two pastes of the 30-row block give three blocks: rows 8 to 37, 38 to 67 and 68 to 97.
    void copyRowsRepeatsTheBlock()
    {
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        e.SetText(QStringLiteral("D20"), QStringLiteral("d"));
        e.CopyRows(8, 37, 38, true);
        e.CopyRows(8, 37, 68, true);
        WorkbookEditor back;
        reopen(e, back);
        // The first pairs check the first paste (offset 30); D20 to D80 and F10 to F70 check the
        // second (offset 60), D20 being written before either paste.
        const struct { const char* from; const char* to; } cells[] = {
            {"A8", "A38"}, {"F10", "F40"}, {"F35", "F65"}, {"D20", "D80"}, {"F10", "F70"}};
        for (const auto& c : cells) {
            QCOMPARE(back.Value(QLatin1String(c.to)), back.Value(QLatin1String(c.from)));
            QCOMPARE(back.StyleOf(QLatin1String(c.to)), back.StyleOf(QLatin1String(c.from)));
        }
        // F40 must hold something, so the loop above did not merely compare two empty cells.
        QVERIFY(!back.Value(QStringLiteral("F40")).isEmpty());
        // Row 39 is the copy of row 9, whose height the fixture sets to 25.
        QCOMPARE(back.RowHeight(39), back.RowHeight(9));
        QCOMPARE(back.RowHeight(9), 25.0);
        QVERIFY(back.Merges().contains(QStringLiteral("B9:C9")));
        QVERIFY(back.Merges().contains(QStringLiteral("B39:C39")));
        QVERIFY(back.Merges().contains(QStringLiteral("B69:C69")));
        // Each merge is copied once only, not once per paste.
        QCOMPARE(back.Merges().count(QStringLiteral("B39:C39")), 1);
        // The template's only break is at 38 (see insertRowsMovesWhatLiesBelow), so 68 can only
        // come from the second paste made with the last argument true.
        QVERIFY(back.RowBreaks().contains(38));
        QVERIFY(back.RowBreaks().contains(68));
        // The print area grows with the pasted blocks, else only the first page would print.
        const QString workbook = QString::fromUtf8(back.Part(QStringLiteral("xl/workbook.xml")));
        // The template's print area ends at row 37; two pastes of 30 rows take it to 97.
        QVERIFY2(workbook.contains(QLatin1String(">Sheet1!$A$1:$F$97<")), qPrintable(workbook));
    }

    void insertRowsMovesWhatLiesBelow()
    {
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        const QList<int> breaksBefore = e.RowBreaks();
        // The fixture's single break at 38 is the starting point for the shift checked below.
        QCOMPARE(breaksBefore, QList<int>{38});
        // Rows 9 to 12 are inserted, four rows, so row 9 and everything below moves by 4 while row
        // 8 stays.
        e.InsertRows(9, 12);
        WorkbookEditor back;
        reopen(e, back);
        // The text first in F10 now stands in F14, and F10 is an empty inserted cell.
        QCOMPARE(back.Value(QStringLiteral("F14")), QStringLiteral("F10"));
        QCOMPARE(back.Value(QStringLiteral("F10")), QString());
        QCOMPARE(back.Value(QStringLiteral("A8")), QStringLiteral("A8"));
        // A1:F1 lies above the insert and stays; the merge on row 9 moves to row 13.
        QCOMPARE(back.Merges(), QStringList{QStringLiteral("A1:F1")} + QStringList{QStringLiteral("B13:C13")});
        // The page break moves with its row, 38 + 4 = 42.
        QCOMPARE(back.RowBreaks(), QList<int>{42});
        const QString sheet = QString::fromUtf8(back.Part(back.SheetPart()));
        // Data validations, conditional formats and hyperlinks hold their own row ranges, and each
        // must be moved by the same 4 rows.
        QVERIFY2(sheet.contains(QLatin1String("sqref=\"E14:E16\"")), "data validation");
        QVERIFY2(sheet.contains(QLatin1String("sqref=\"F14:F25\"")), "conditional format");
        QVERIFY2(sheet.contains(QLatin1String("ref=\"A45\"")), "hyperlink");
        const QString workbook = QString::fromUtf8(back.Part(QStringLiteral("xl/workbook.xml")));
        // The print area's last row moves from 37 to 41.
        QVERIFY2(workbook.contains(QLatin1String("$A$1:$F$41")), qPrintable(workbook));
        // Print titles on rows 6 and 7 lie above the insert, so they must stay as they were.
        QVERIFY2(workbook.contains(QLatin1String("$6:$7")), "print titles above the insert stay");
    }

    void pasteThenClearLeavesTheStyles()
    {
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        // Row 8 is copied onto row 9 alone, with the last argument false, so no page break is
        // added.
        e.CopyRows(8, 8, 9, false);
        QCOMPARE(e.Value(QStringLiteral("A9")), QStringLiteral("A8"));
        // Clearing contents takes the values only, so the pasted styles of row 9 must remain equal
        // to row 8's.
        e.ClearContents(9, 9);
        WorkbookEditor back;
        reopen(e, back);
        for (const char* col : {"A", "B", "F"}) {
            QCOMPARE(back.Value(QLatin1String(col) + QStringLiteral("9")), QString());
            QCOMPARE(back.StyleOf(QLatin1String(col) + QStringLiteral("9")), back.StyleOf(QLatin1String(col) + QStringLiteral("8")));
        }
        QCOMPARE(back.Value(QStringLiteral("A8")), QStringLiteral("A8"));
        QCOMPARE(back.RowBreaks(), QList<int>{38});  // a pasted record row is no page block
    }

    void protectAndSelect()
    {
        // PasswordHash is a static function, checked here against a fixed value before it is used
        // as the reference below.
        QCOMPARE(WorkbookEditor::PasswordHash(QStringLiteral("password")), QStringLiteral("83AF"));
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        e.SelectA1();
        // The sheet stores the hash of this password, never the password itself.
        e.Protect(QStringLiteral("kelpmur"));
        WorkbookEditor back;
        reopen(e, back);
        QDomDocument sheet;
        QVERIFY(sheet.setContent(back.Part(back.SheetPart())));
        const QDomElement p = sheet.documentElement().firstChildElement(QStringLiteral("sheetProtection"));
        QCOMPARE(p.attribute(QStringLiteral("password")), WorkbookEditor::PasswordHash(QStringLiteral("kelpmur")));
        QCOMPARE(p.attribute(QStringLiteral("sheet")), QStringLiteral("1"));
        QCOMPARE(p.attribute(QStringLiteral("objects")), QStringLiteral("1"));
        // The scenarios attribute must be absent, leaving that part of the protection at the
        // format's default.
        QVERIFY(!p.hasAttribute(QStringLiteral("scenarios")));
        // The protection stands right after the sheet data, where the format wants it.
        QCOMPARE(p.previousSiblingElement().tagName(), QStringLiteral("sheetData"));
        // The selection is read from the first sheet view; SelectA1 must put the active cell at
        // A1.
        const QDomElement sel = sheet.documentElement().firstChildElement(QStringLiteral("sheetViews"))
                                    .firstChildElement(QStringLiteral("sheetView")).firstChildElement(QStringLiteral("selection"));
        QCOMPARE(sel.attribute(QStringLiteral("activeCell")), QStringLiteral("A1"));
    }

    // A second editor opened on the same fixture serves as the reference for every part that no
    // edit should touch.
    void untouchedPartsStayByteForByte()
    {
        WorkbookEditor original;
        original.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        e.SetText(QStringLiteral("A9"), QStringLiteral("x"));
        e.CopyRows(8, 37, 38, true);
        WorkbookEditor back;
        reopen(e, back);
        // The edits must neither add nor remove any part of the package.
        QCOMPARE(back.PartNames(), original.PartNames());
        int compared = 0;
        for (const QString& name : original.PartNames()) {
            // The sheet part is skipped, being the one part the edits rewrite.
            if (name == original.SheetPart())
                continue;
            QByteArray expected = original.Part(name);
            if (name == QLatin1String("xl/workbook.xml"))  // only the print area grows with the pasted block
                expected.replace("!$A$1:$F$37<", "!$A$1:$F$67<");
            QCOMPARE(back.Part(name), expected);
            ++compared;
        }
        // At least six parts must have been compared, so a shrunken package cannot pass the loop
        // with nothing checked.
        QVERIFY(compared >= 6);  // styles, theme, shared strings, workbook, content types, rels ...
    }

    void addresses_data()
    {
        // A column of 0 in a row marks an address that must be refused.
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("plain") << "B3" << 2 << 3;
        // Column XFD is 16384 and row 1048576 the last of a sheet; $ marks and lower case letters
        // are accepted.
        QTest::newRow("marks, lower case") << "$xfd$1048576" << 16384 << 1048576;
        QTest::newRow("dash") << "-" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("no column") << "12" << 0 << 0;
        QTest::newRow("row 0") << "A0" << 0 << 0;
        // One column or one row past the sheet's limits is refused like any other bad address.
        QTest::newRow("beyond XFD") << "XFE1" << 0 << 0;
        QTest::newRow("beyond the last row") << "A1048577" << 0 << 0;
        QTest::newRow("column dash") << "-5" << 0 << 0;
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(int, col);
        QFETCH(int, row);
        // Refused addresses are checked twice: CellAddress::Parse must throw, and SetText must
        // throw rather than write.
        if (col == 0) {
            try {
                CellAddress::Parse(address);
                QFAIL("accepted");
            } catch (const PrintError& e) {
                // The error text ends with the address given, so the user sees what was refused;
                // for the empty address this check holds trivially.
                QVERIFY(e.description().endsWith(address));
            }
            WorkbookEditor ed;
            ed.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
            QVERIFY_THROWS_EXCEPTION(PrintError, ed.SetText(address, QStringLiteral("x")));
            return;
        }
        const CellAddress a = CellAddress::Parse(address);
        QCOMPARE(a.col, col);
        QCOMPARE(a.row, row);
    }

    void notAWorkbook()
    {
        WorkbookEditor e;
        // Bytes that are no zip package and a path that does not exist each raise PrintError
        // rather than leaving an empty editor.
        QVERIFY_THROWS_EXCEPTION(PrintError, e.OpenBytes("not a zip"));
        QVERIFY_THROWS_EXCEPTION(PrintError, e.Open(QStringLiteral("/nonexistent/x.xlsx")));
    }

    void generatedTemplatesCarryTitleAndCaptions()
    {
        // The source folder comes from LINDARO_SOURCE_DIR; each XML file there describes one
        // generated template.
        const QString xmlFolder = qEnvironmentVariable("LINDARO_SOURCE_DIR") + QStringLiteral("/print/templeteXml/");
        const QStringList names = QDir(xmlFolder).entryList({QStringLiteral("*.xml")}, QDir::Files);
        // Exactly nine descriptions are expected, one per bill code.
        QCOMPARE(names.size(), 9);
        // A line like "    D  Amount Price unitPrice" gives column D and the caption words
        // {Amount, Price}; with more than one word D3 must read "Price", with a single word row 2
        // must hold it.
        static const QRegularExpression colRe(QStringLiteral("^\\s{4}([A-Z]{1,2})\\s{2}(.+)\\s(\\w+)\\s*$"));
        // Matches an address followed by its quoted label, such as B5 "Label", anywhere in the
        // comment.
        static const QRegularExpression labelRe(QStringLiteral("\\b([A-Z]{1,2}\\d+) \"([^\"]+)\""));
        for (const QString& name : names) {
            QDomDocument xml;
            QFile f(xmlFolder + name);
            QVERIFY(f.open(QIODevice::ReadOnly) && xml.setContent(&f));
            // The values of the document's first two top-level nodes are joined, so the
            // description comment is read whether or not another node stands before it.
            const QString comment = xml.firstChild().nextSibling().nodeValue() + xml.firstChild().nodeValue();
            // Each description's workbook has the XML file's base name in lower case with .xlsx,
            // in the shipped templeteXls folder.
            const QString workbook = ShippedQvPrintDir() + QStringLiteral("templeteXls/") + QFileInfo(name).completeBaseName().toLower() + QStringLiteral(".xlsx");
            WorkbookEditor e;
            e.Open(workbook);
            int checked = 0;
            const QString title = xml.elementsByTagName(QStringLiteral("reportTitle")).item(0).toElement().text();
            // Templates with a report title are checked by their title in A1 and their column
            // captions; the others by the labels their comment names.
            if (!title.isEmpty()) {
                QCOMPARE(e.Value(QStringLiteral("A1")), title);
                for (const QString& line : comment.split(QLatin1Char('\n'))) {
                    const auto m = colRe.match(line);
                    if (!m.hasMatch())
                        continue;
                    const QStringList words = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    // A single caption in row 2; a group caption's own captions in row 3.
                    QCOMPARE(e.Value(m.captured(1) + (words.size() > 1 ? QStringLiteral("3") : QStringLiteral("2"))), words.last());
                    ++checked;
                }
            } else {
                for (auto it = labelRe.globalMatch(comment); it.hasNext();) {
                    const auto m = it.next();
                    QCOMPARE(e.Value(m.captured(1)), m.captured(2));
                    ++checked;
                }
                QCOMPARE(e.Value(QStringLiteral("B5")), QStringLiteral("货品编码"));
                QVERIFY(e.Merges().contains(QStringLiteral("A1:K1")));
            }
            // At least five checks per template, so a comment that no longer matches the patterns
            // fails instead of passing unchecked.
            QVERIFY2(checked >= 5, qPrintable(name));
            // Every generated template must carry at least one page break.
            QVERIFY2(!e.RowBreaks().isEmpty(), qPrintable(name));
        }
        WorkbookEditor stock;
        stock.Open(ShippedQvPrintDir() + QStringLiteral("templeteXls/qv_stock_bill.xlsx"));
        QCOMPARE(stock.Value(QStringLiteral("F2")), QStringLiteral("小件汇总"));
        QCOMPARE(stock.RowBreaks(), QList<int>{44});
        WorkbookEditor bill;
        bill.Open(ShippedQvPrintDir() + QStringLiteral("templeteXls/qv_import_bill.xlsx"));
        QCOMPARE(bill.Value(QStringLiteral("A1")), QStringLiteral("入库单"));
        QCOMPARE(bill.RowBreaks(), QList<int>{31});
        // The grouped bills repeat nothing as print titles: their heads lie inside the block.
        QVERIFY(!QString::fromUtf8(bill.Part(QStringLiteral("xl/workbook.xml"))).contains(QLatin1String("Print_Titles")));
        // The stock bill does carry print titles, unlike the grouped import bill.
        QVERIFY(QString::fromUtf8(stock.Part(QStringLiteral("xl/workbook.xml"))).contains(QLatin1String("Print_Titles")));
    }

    // The generated bills: code columns and the head's bill numbers formatted as text, text columns
    // aligned to the top, the totals in their rows' number formats; a value written into a text
    // cell stays text, into another cell a plain number goes in as a number.
    void generatedBillFormatsAndTextCells_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("入库单") << QStringLiteral("qv_import_bill");
        QTest::newRow("出库单") << QStringLiteral("qv_export_bill");
    }
    void generatedBillFormatsAndTextCells()
    {
        QFETCH(QString, code);
        WorkbookEditor e;
        e.Open(ShippedQvPrintDir() + QStringLiteral("templeteXls/") + code + QStringLiteral(".xlsx"));
        // B goods code, J lot number, B3 bill number, I4 the user's bill number
        for (const char* text : {"B6", "J6", "B25", "B3", "I4"}) {
            // A text cell must both report itself as text and carry the "@" format.
            QVERIFY2(e.IsTextCell(QLatin1String(text)), text);
            QCOMPARE(styleOf(e, QLatin1String(text)).format, QStringLiteral("@"));
        }
        // Record row cells outside the code columns, the totals row and F3 must not be taken for
        // text cells.
        for (const char* other : {"A6", "C6", "F6", "H6", "K6", "F26", "H26", "B26", "F3"})
            QVERIFY2(!e.IsTextCell(QLatin1String(other)), other);
        for (const char* top : {"B6", "C6", "D6", "F6", "H6", "K6"})
            QCOMPARE(styleOf(e, QLatin1String(top)).vertical, QStringLiteral("top"));
        // The row number stands in the middle of its column, apart from the goods code beside it.
        for (int row = 6; row <= 25; ++row) {
            const QString number = QStringLiteral("A%1").arg(row);
            QCOMPARE(styleOf(e, number).horizontal, QStringLiteral("center"));
            QCOMPARE(styleOf(e, number).vertical, QStringLiteral("top"));
        }
        // An empty horizontal alignment leaves these cells at the default, unlike the centred row
        // number.
        for (const char* other : {"B6", "C6", "F6", "H6"})
            QCOMPARE(styleOf(e, QLatin1String(other)).horizontal, QString());
        QCOMPARE(styleOf(e, QStringLiteral("H6")).format, QStringLiteral("#,##0.00"));
        // The totals in row 26 must share the record rows' number formats.
        QCOMPARE(styleOf(e, QStringLiteral("H26")).format, styleOf(e, QStringLiteral("H6")).format);
        QCOMPARE(styleOf(e, QStringLiteral("F6")).format, QStringLiteral("0.0##"));
        QCOMPARE(styleOf(e, QStringLiteral("F26")).format, styleOf(e, QStringLiteral("F6")).format);

        // A digit string into a text cell must stay text; a digit string into a number cell goes
        // in as a number.
        BillFill::WriteCell(e, QStringLiteral("B6"), QStringLiteral("6901234567890"));
        BillFill::WriteCell(e, QStringLiteral("I4"), QStringLiteral("20261214"));
        BillFill::WriteCell(e, QStringLiteral("F6"), QStringLiteral("12"));
        BillFill::WriteCell(e, QStringLiteral("H26"), QStringLiteral("487.5"));
        WorkbookEditor back;
        reopen(e, back);
        const QString sheet = QString::fromUtf8(back.Part(back.SheetPart()));
        // Picks a cell's XML by its exact r attribute, either self-closing or up to the nearest
        // closing tag, matched lazily.
        auto cellXml = [&sheet](const QString& address) {
            const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(address));
            return re.match(sheet).captured(0);
        };
        QVERIFY2(cellXml(QStringLiteral("B6")).contains(QLatin1String("t=\"inlineStr\"")), qPrintable(cellXml(QStringLiteral("B6"))));
        QCOMPARE(back.Value(QStringLiteral("B6")), QStringLiteral("6901234567890"));
        QVERIFY2(cellXml(QStringLiteral("I4")).contains(QLatin1String("t=\"inlineStr\"")), qPrintable(cellXml(QStringLiteral("I4"))));
        QVERIFY2(cellXml(QStringLiteral("F6")).contains(QLatin1String("<v>12</v>")), qPrintable(cellXml(QStringLiteral("F6"))));
        QVERIFY2(cellXml(QStringLiteral("H26")).contains(QLatin1String("<v>487.5</v>")), qPrintable(cellXml(QStringLiteral("H26"))));
        // Writing a number into H26 must keep the cell's number format.
        QCOMPARE(styleOf(back, QStringLiteral("H26")).format, QStringLiteral("#,##0.00"));
    }

    void printWithoutLibreOffice()
    {
        QTemporaryDir dir;
        // The workbook is copied under its own name in the temporary folder; the message below
        // must name that path.
        const QString workbook = dir.path() + QStringLiteral("/20240101-120000.xlsx");
        QVERIFY(QFile::copy(fixture(QStringLiteral("fixture_paged.xlsx")), workbook));
        const QByteArray path = qgetenv("PATH");
        // With PATH pointing only at an empty folder, no LibreOffice executable can be found; PATH
        // is restored before any check, so a failing check cannot leave it changed.
        qputenv("PATH", dir.path().toUtf8());
        const QString message = PrintRunner::Print(workbook);
        qputenv("PATH", path);
        QVERIFY2(message.contains(QLatin1String("LibreOffice")), qPrintable(message));
        QVERIFY(message.contains(workbook));
        // The workbook must remain on disk when printing fails.
        QVERIFY(QFile::exists(workbook));
    }

    void convertCommandAndReplacedRunner()
    {
        // The user profile lies under the given folder, keeping each conversion apart from any
        // running instance.
        const QStringList args = PrintRunner::ConvertArguments(QStringLiteral("/p/a.xlsx"), QStringLiteral("/t"));
        QCOMPARE(args, (QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                    QStringLiteral("-env:UserInstallation=file:///t/profile"), QStringLiteral("--convert-to"),
                                    QStringLiteral("pdf"), QStringLiteral("--outdir"), QStringLiteral("/t"), QStringLiteral("/p/a.xlsx")}));
        // The PDF takes the workbook's base name inside the output folder.
        QCOMPARE(PrintRunner::PdfOf(QStringLiteral("/p/a.xlsx"), QStringLiteral("/t")), QStringLiteral("/t/a.pdf"));
        QStringList printed, shown;
        // The first handler stands in for printing and returns the message, empty here for
        // success; the second stands in for showing.
        PrintRunner::SetHandlers({[&](const QString& w) { printed << w; return QString(); }, [&](const QString& w) { shown << w; }});
        QCOMPARE(PrintRunner::Print(QStringLiteral("/p/a.xlsx")), QString());
        PrintRunner::Show(QStringLiteral("/p/b.xlsx"));
        // Clearing the handlers sends Show back to the launch path, which LaunchRecorder captures
        // below.
        PrintRunner::SetHandlers({});
        QCOMPARE(printed, QStringList{QStringLiteral("/p/a.xlsx")});
        QCOMPARE(shown, QStringList{QStringLiteral("/p/b.xlsx")});
        LaunchRecorder launches;
        PrintRunner::Show(QStringLiteral("/p/c.xlsx"));
        QCOMPARE(launches.opened, QStringList{QStringLiteral("/p/c.xlsx")});
    }

    void libreOfficeConvertsOnePagePerBlock()
    {
        // Without soffice on PATH the test is skipped instead of failing.
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice is not installed here; the print path is checked without it above");
        QTemporaryDir dir;
        WorkbookEditor e;
        e.Open(fixture(QStringLiteral("fixture_paged.xlsx")));
        // Two pastes make three 30-row blocks, each starting on a new page.
        e.CopyRows(8, 37, 38, true);
        e.CopyRows(8, 37, 68, true);
        // Text in the third block makes sure that block is printed.
        e.SetText(QStringLiteral("A70"), QStringLiteral("last"));
        const QString workbook = dir.path() + QStringLiteral("/filled.xlsx");
        e.Save(workbook);
        // An empty string from ConvertToPdf means the conversion succeeded.
        QCOMPARE(PrintRunner::ConvertToPdf(workbook, dir.path()), QString());
        const QByteArray pdf = ReadFile(PrintRunner::PdfOf(workbook, dir.path()));
        // One page per block: three blocks give three pages.
        QCOMPARE(pdfPageCount(pdf), 3);
    }
};

// The tests run under a QCoreApplication without a GUI; the moc include builds the meta-object of
// the class declared in this file.
QTEST_GUILESS_MAIN(TstWorkbookEditor)
#include "tst_workbook_editor.moc"
