// qvPrint's start: which window a command opens, how the data file is found and loaded from the
// folder "File_Url.xml" names, which names are refused, and how a field finds its cell.
#include "Develop_Tool.h"
#include "PrintFiles.h"
#include "PrintTests.h"
#include "SubMain.h"

#include <QElapsedTimer>
#include <QTest>

using namespace PrintTests;
using Choice = SubMain::Choice;
// Registers SubMain::Choice with the meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(SubMain::Choice)

namespace {
// Every loading and field test uses this data document. Its DataCols entry for goodsCode has only
// a column, qty has RowAddress 3 and a FillType, half has the fractional RowAddress 2.5, and blank
// has a colName of one space. Its single DataRow also carries an "other" child that has no
// DataCols entry.
const QByteArray kData =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Content>\n  <DataDetail>\n    <DataCols>\n"
    "      <goodsCode colName=\"B\"/>\n      <qty colName=\"F\" RowAddress=\"3\" FillType=\"LastPage\"/>\n"
    "      <half colName=\"C\" RowAddress=\"2.5\"/>\n      <blank colName=\" \"/>\n    </DataCols>\n"
    "    <DataRecord><DataRow><goodsCode>A01</goodsCode><qty>2</qty><other>x</other></DataRow></DataRecord>\n"
    "  </DataDetail>\n</Content>\n";

// Builds a File_Url.xml whose root is spelled "Conifg", with the given FileURL and the NewLine
// value "##". A null argument gives an empty FileURL element.
QByteArray fileUrl(const QByteArray& url)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Conifg>\n  <FileURL>" + url
           + "</FileURL>\n  <NewLine>##</NewLine>\n</Conifg>\n";
}
}  // namespace

class TstPrintStart : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init before every test function. Clearing the global command and newline marker
    // here keeps one test's leftovers out of the next.
    void init() { PrintCommand().clear(); NewLineMark().clear(); }

    // Taken together, the rows show several rules. The scheme and the keys match in any case, the
    // scheme may be missing and key order does not matter. A missing or empty TypeId, or TypeId
    // 1001, gives Labels, while an unknown number gives WrongType. A repeated key keeps its first
    // value, and only the first "=" splits a pair.
    void commandChoosesWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Choice>("choice");
        QTest::newRow("capitals") << "OBRPRINT:TYPEID=1002&BILLCODE=QV_STOCK_BILL&FILENAME=X.XML" << Choice::Bill;
        QTest::newRow("filename first") << "obrPrint:FileName=a.xml&TypeId=1003&BillCode=qv_import_bill" << Choice::BillGroup;
        QTest::newRow("no scheme") << "TypeId=1002&BillCode=qv_stock_bill&FileName=a.xml" << Choice::Bill;
        QTest::newRow("no TypeId") << "obrPrint:BillCode=x&FileName=a.xml" << Choice::Labels;
        QTest::newRow("empty TypeId") << "obrPrint:TypeId=&FileName=a.xml" << Choice::Labels;
        QTest::newRow("1001") << "obrPrint:TypeId=1001&FileName=a.xml" << Choice::Labels;
        QTest::newRow("1004") << "obrPrint:TypeId=1004&FileName=a.xml" << Choice::WrongType;
        QTest::newRow("blanks only") << "   " << Choice::EmptyCommand;
        QTest::newRow("two TypeIds") << "obrPrint:TypeId=1003&TypeId=1002" << Choice::BillGroup;
        QTest::newRow("value with =") << "obrPrint:TypeId=1002&FileName=a=b.xml" << Choice::Bill;
        // A TypeId whose value is "obrPrint:1002" is still expected to choose the bill window.
        QTest::newRow("scheme inside") << "TypeId=obrPrint:1002" << Choice::Bill;
    }
    // Each command is checked twice: the pure choice from Choose, then the full start-up through
    // Start with its message boxes.
    void commandChoosesWindow()
    {
        QFETCH(QString, command);
        QFETCH(Choice, choice);
        QCOMPARE(SubMain::Choose(command), choice);

        // Started from its arguments, the program shows the start-up messages and nothing else.
        MessageRecorder recorder;
        PrintCommand().clear();
        // Start gets the command split on single spaces, as program arguments. "   " therefore
        // arrives as four empty strings.
        QCOMPARE(SubMain::Start(command.split(QLatin1Char(' '))), choice);
        // PrintCommand must hold the arguments joined again with single spaces. The
        // split-then-join on the expected side rebuilds the original text, blanks included.
        QCOMPARE(PrintCommand(), command.split(QLatin1Char(' ')).join(QLatin1Char(' ')));
        // Only the two error choices show a box, exactly one, Critical and titled "Error", with a
        // text that differs between them. Every other choice shows nothing.
        if (choice == Choice::EmptyCommand || choice == Choice::WrongType) {
            QCOMPARE(recorder.messages.size(), 1);
            QCOMPARE(recorder.messages[0].text, choice == Choice::EmptyCommand ? QStringLiteral("指令不能为空!")
                                                                               : QStringLiteral("FrmMain:操作指令错误!"));
            QCOMPARE(recorder.messages[0].icon, MsgBox::Critical);
            QCOMPARE(recorder.messages[0].title, QStringLiteral("Error"));
        } else {
            QVERIFY(recorder.messages.isEmpty());
        }
    }

    // A key is found whatever its case, and its value comes back lower-cased ("QV_STOCK_BILL"
    // gives "qv_stock_bill"). The value keeps everything after the first "=", and a repeated key
    // returns its first value.
    void commandValues()
    {
        const QString capitals = QStringLiteral("OBRPRINT:TYPEID=1002&BILLCODE=QV_STOCK_BILL&FILENAME=A.XML");
        QCOMPARE(Develop_Tool::GetCommandValue(capitals, QStringLiteral("BillCode")), QStringLiteral("qv_stock_bill"));
        QCOMPARE(Develop_Tool::GetCommandValue(QStringLiteral("FileName=a=b.xml"), QStringLiteral("FileName")),
                 QStringLiteral("a=b.xml"));
        QCOMPARE(Develop_Tool::GetCommandValue(QStringLiteral("TypeId=1003&TypeId=1002"), QStringLiteral("TypeId")),
                 QStringLiteral("1003"));
    }

    // Each row writes kData under nameOnDisk in the data folder. It then loads with a command
    // whose FileName may differ from that name.
    void loadFindsTheDataFile_data()
    {
        QTest::addColumn<QByteArray>("fileUrl");     // null: no File_Url.xml
        QTest::addColumn<QString>("fileName");       // the FileName of the command
        QTest::addColumn<QString>("nameOnDisk");     // in generateXml/
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("boxes");              // "GetNodeValue: 数据未加载..." shown
        const QString done = QStringLiteral("加载完成...");
        const QString none = QStringLiteral("未加载数据...");
        QTest::newRow("app path") << fileUrl("$App_path$") << "d1.xml" << "d1.xml" << true << done << 0;
        // The data file name matches without regard to case, so "D1.XML" finds "D1.Xml".
        QTest::newRow("capitals on disk") << fileUrl("$App_path$") << "D1.XML" << "D1.Xml" << true << done << 0;
        // The $App_path$ marker matches only in this exact case. "$APP_PATH$" is not replaced, and
        // the file is not found.
        QTest::newRow("marker other case") << fileUrl("$APP_PATH$") << "d1.xml" << "d1.xml" << false << none << 0;
        QTest::newRow("missing file") << fileUrl("$App_path$") << "d2.xml" << "d1.xml" << false << none << 0;
        // A FileURL of only blanks counts as unset.
        QTest::newRow("blank url") << fileUrl("  ") << "d1.xml" << "d1.xml" << false << "服务器URL未设置..." << 0;
        // With no settings file, or one that does not parse, the result is the same "URL not set"
        // message. Two "GetNodeValue" boxes are shown as well.
        QTest::newRow("no File_Url.xml") << QByteArray() << "d1.xml" << "d1.xml" << false << "服务器URL未设置..." << 2;
        QTest::newRow("broken File_Url.xml") << QByteArray("<Conifg>") << "d1.xml" << "d1.xml" << false
                                             << "服务器URL未设置..." << 2;
        // An http FileURL does not lead to a download. The load simply reports that no data was
        // loaded.
        QTest::newRow("url is not fetched") << fileUrl("http://localhost/") << "d1.xml" << "d1.xml" << false << none << 0;
        QTest::newRow("no file name") << fileUrl("$App_path$") << "" << "d1.xml" << false
                                      << "服务器XML数据文件名不能为空..." << 0;
    }
    void loadFindsTheDataFile()
    {
        QFETCH(QByteArray, fileUrl);
        QFETCH(QString, fileName);
        QFETCH(QString, nameOnDisk);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(int, boxes);
        PrintFolder folder(fileUrl);
        WriteFile(folder.dataFolder() + nameOnDisk, kData);
        MessageRecorder recorder;
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=") + fileName;
        QDomDocument doc;
        // The document starts with a stale root. A failed load must leave it with no root, and a
        // good one must replace it with Content.
        doc.setContent(QByteArray("<stale/>"));
        const XmlLoadResult r = Develop_Tool::LoadXmlData(doc);
        QCOMPARE(r.message, message);
        QCOMPARE(r.isOk, ok);
        QCOMPARE(doc.documentElement().isNull(), !ok);
        if (ok)
            QCOMPARE(doc.documentElement().tagName(), QStringLiteral("Content"));
        // Only the missing or broken settings rows expect boxes, and each box must be the
        // "GetNodeValue" one titled "System".
        QCOMPARE(recorder.messages.size(), boxes);
        for (const Message& m : recorder.messages) {
            QCOMPARE(m.text, QStringLiteral("GetNodeValue: 数据未加载..."));
            QCOMPARE(m.title, QStringLiteral("System"));
        }
        // The command is left lower-cased once the name has been read.
        QCOMPARE(PrintCommand(), PrintCommand().toLower());
    }

    // The settings file is first written with an empty FileURL and then overwritten with real
    // paths. This test sets that path itself, so it does not depend on the $App_path$ marker.
    void folderWithoutSeparatorAndEmptyCommand()
    {
        PrintFolder folder(fileUrl(QByteArray()));
        WriteFile(folder.dataFolder() + QStringLiteral("d1.xml"), kData);
        // The data folder without its final "/" does not lead to d1.xml. The load must therefore
        // report that no data was loaded.
        WriteFile(folder.path() + QStringLiteral("File_Url.xml"), fileUrl(folder.dataFolder().chopped(1).toUtf8()));
        PrintCommand() = QStringLiteral("FileName=d1.xml");
        QDomDocument doc;
        QCOMPARE(Develop_Tool::LoadXmlData(doc).message, QStringLiteral("未加载数据..."));
        // The same folder with its "/" loads, and NewLine becomes the marker.
        WriteFile(folder.path() + QStringLiteral("File_Url.xml"), fileUrl(folder.dataFolder().toUtf8()));
        QCOMPARE(Develop_Tool::LoadXmlData(doc).message, QStringLiteral("加载完成..."));
        QCOMPARE(NewLineMark(), QStringLiteral("##"));

        // A blank command gets its own message. It also clears the root that the previous call
        // loaded into the same document.
        PrintCommand() = QStringLiteral("  ");
        const XmlLoadResult r = Develop_Tool::LoadXmlData(doc);
        QCOMPARE(r.message, QStringLiteral("指令不能为空..."));
        QVERIFY(doc.documentElement().isNull());
    }

    // Each name points outside the data folder, into a subfolder, or holds a control character.
    // All of them must be refused before any file is touched.
    void refusedNamesReadNothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("target");  // where a valid data file waits ("" for none)
        QTemporaryDir outside;
        QTest::newRow("parent") << "../x.xml" << "x.xml";
        QTest::newRow("absolute") << "@ABS@" << "";
        QTest::newRow("sub folder") << "a/b.xml" << "";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("backslash") << "..\\x.xml" << "";
        // link.xml is made in the test as a symbolic link inside the data folder whose target lies
        // in another temporary folder.
        QTest::newRow("link out") << "link.xml" << "";
        QTest::newRow("control character") << "a\x01.xml" << "";
    }
    void refusedNamesReadNothing()
    {
        QFETCH(QString, fileName);
        PrintFolder folder;
        // A valid data file at every place a refused name could lead to.
        WriteFile(folder.path() + QStringLiteral("x.xml"), kData);
        WriteFile(folder.dataFolder() + QStringLiteral("a/b.xml"), kData);
        QTemporaryDir outside;
        WriteFile(outside.path() + QStringLiteral("/out.xml"), kData);
        QVERIFY(QFile::link(outside.path() + QStringLiteral("/out.xml"), folder.dataFolder() + QStringLiteral("link.xml")));
        // The absolute path is only known at run time, so it is built here, lower-cased to match
        // the lower-casing the command undergoes when read.
        if (fileName == QLatin1String("@ABS@"))
            fileName = outside.path().toLower() + QStringLiteral("/out.xml");
        MessageRecorder recorder;
        PrintCommand() = QStringLiteral("TypeId=1002&FileName=") + fileName;
        // Comparing the read counter before and after shows that a refused name causes no file
        // read at all. A read followed by a parse failure would not pass.
        const int reads = PrintFiles::ReadsSoFar();
        QDomDocument doc;
        const XmlLoadResult r = Develop_Tool::LoadXmlData(doc);
        QCOMPARE(r.message, QStringLiteral("服务器XML数据文件名不正确..."));
        QVERIFY(!r.isOk);
        QVERIFY(doc.documentElement().isNull());
        QCOMPARE(PrintFiles::ReadsSoFar(), reads);
    }

    // This is the counterpart of "link out": a symbolic link whose target stays inside the data
    // folder is accepted and loads.
    void linkInsideTheFolderLoads()
    {
        PrintFolder folder;
        WriteFile(folder.dataFolder() + QStringLiteral("real.xml"), kData);
        QVERIFY(QFile::link(folder.dataFolder() + QStringLiteral("real.xml"), folder.dataFolder() + QStringLiteral("alias.xml")));
        PrintCommand() = QStringLiteral("FileName=alias.xml");
        QDomDocument doc;
        QVERIFY(Develop_Tool::LoadXmlData(doc).isOk);
    }

    void namesAndBillCodes()
    {
        // A bare name may be up to 255 characters; the next line shows that 256 is refused.
        QVERIFY(PrintFiles::IsBareFileName(QStringLiteral("20240101-120000abc.xml")));
        QVERIFY(!PrintFiles::IsBareFileName(QString(256, QLatin1Char('a'))));
        QVERIFY(PrintFiles::IsBareFileName(QString(255, QLatin1Char('a'))));
        QVERIFY(PrintFiles::IsBillCode(QStringLiteral("qv_stock_bill")));
        // The bill code checks refuse empty text, path parts, upper case, dots and spaces. A
        // length of 65 is refused as well.
        for (const char* bad : {"", "../x", "QV_STOCK", "a.b", "a b"})
            QVERIFY2(!PrintFiles::IsBillCode(QString::fromLatin1(bad)), bad);
        QVERIFY(!PrintFiles::IsBillCode(QString(65, QLatin1Char('a'))));
        PrintFolder folder;
        // The template lookup ignores case in both the name and the extension. It returns the path
        // with the spelling found on disk.
        WriteFile(folder.path() + QStringLiteral("templeteXls/QV_Stock_Bill.XLSX"), "zip");
        QCOMPARE(PrintFiles::FindTemplateWorkbook(QStringLiteral("qv_stock_bill")),
                 folder.path() + QStringLiteral("templeteXls/QV_Stock_Bill.XLSX"));
        // A code without a workbook gives an empty string, not an error.
        QCOMPARE(PrintFiles::FindTemplateWorkbook(QStringLiteral("qv_rpt_rksum")), QString());
        // Two names that differ only in case: neither is taken for the other.
        WriteFile(folder.path() + QStringLiteral("templeteXls/qv_STOCK_bill.xlsx"), "zip");
        QCOMPARE(PrintFiles::FindTemplateWorkbook(QStringLiteral("qv_stock_bill")), QString());
    }

    void xmlFetchesNothingAndStaysBounded()
    {
        QTemporaryDir dir;
        WriteFile(dir.path() + QStringLiteral("/secret.txt"), "SECRET");
        // The DOCTYPE declares an external entity that points at secret.txt. The parsed document
        // must not contain that file's text.
        const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE Content [<!ENTITY x SYSTEM \"file://"
                                    + dir.path().toUtf8() + "/secret.txt\">]>\n<Content><a>&x;</a></Content>";
        QDomDocument doc;
        // The return value is not checked; only what ends up in the document matters.
        Develop_Tool::ParseXml(doc, external);
        QVERIFY(!doc.toString().contains(QLatin1String("SECRET")));
        // l0 holds 20 characters and each of l1 to l9 holds ten references to the one before it.
        // Full expansion of &l9 would be 20 × 10^9 characters, yet parsing must stay under 2
        // seconds and the text under a million characters.
        QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Content [<!ENTITY l0 \"hahahahahahahahahaha\">";
        for (int i = 1; i < 10; ++i)
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        laughs += "]>\n<Content><a>&l9;</a></Content>";
        QElapsedTimer t;
        t.start();
        Develop_Tool::ParseXml(doc, laughs);
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(doc.toString().size() < 1000000);
    }

    // The expected row follows row = currentRow + RowAddress − 1, with a missing RowAddress
    // counting as 1. For qty, 10 + 3 − 1 = 12. For half, 11.5 and 12.5 both round half to even to
    // 12.
    void fieldFindsItsCell_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<QString>("colName");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("fillType");
        QTest::addColumn<QString>("box");
        QTest::newRow("no RowAddress") << "goodsCode" << 10 << "B" << 10 << "" << "";
        QTest::newRow("RowAddress 3") << "qty" << 10 << "F" << 12 << "LastPage" << "";
        QTest::newRow("half to even 11.5") << "half" << 10 << "C" << 12 << "" << "";
        QTest::newRow("half to even 12.5") << "half" << 11 << "C" << 12 << "" << "";
        // "other" has no DataCols entry. The result is an empty column, row 0 and an empty value,
        // with an Error box naming the field.
        QTest::newRow("unmapped") << "other" << 10 << "" << 0 << "" << "DataCols子节点名称 other 不符.";
        // A colName of one space keeps its column and row and still returns the value. It also
        // raises the same Error box.
        QTest::newRow("blank colName") << "blank" << 10 << " " << 10 << "" << "DataCols子节点名称 blank 不符.";
    }
    void fieldFindsItsCell()
    {
        QFETCH(QString, field);
        QFETCH(int, currentRow);
        QFETCH(QString, colName);
        QFETCH(int, row);
        QFETCH(QString, fillType);
        QFETCH(QString, box);
        QDomDocument doc;
        QVERIFY(Develop_Tool::ParseXml(doc, kData + QByteArray()));
        // The element is created but never inserted. Only its tag name and text are used for the
        // lookup.
        QDomElement e = doc.createElement(field);
        e.appendChild(doc.createTextNode(QStringLiteral("v")));
        MessageRecorder recorder;
        const DataRowValue v = Develop_Tool::GetDataRowValue(doc, e, currentRow, QStringLiteral("DataDetail"));
        QCOMPARE(v.colName, colName);
        QCOMPARE(v.row, row);
        QCOMPARE(v.FillType, fillType);
        // The value is the element's text whenever a column was found, and empty otherwise.
        QCOMPARE(v.value, colName.isEmpty() ? QString() : QStringLiteral("v"));
        QCOMPARE(recorder.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        if (!box.isEmpty())
            QCOMPARE(recorder.messages[0].title, QStringLiteral("Error"));
    }

    void fieldWithoutColumnMapFails()
    {
        QDomDocument doc;
        QVERIFY(Develop_Tool::ParseXml(doc, kData));
        QDomElement e = doc.createElement(QStringLiteral("goodsCode"));
        // A section name with no column map in the document throws PrintError instead of showing a
        // box.
        QVERIFY_THROWS_EXCEPTION(PrintError, Develop_Tool::GetDataRowValue(doc, e, 1, QStringLiteral("DataGroupHead")));
        MessageRecorder recorder;
        // An empty document gives row 0 and one "GetDataRowValue" box, with no exception.
        const DataRowValue v = Develop_Tool::GetDataRowValue(QDomDocument(), e, 5, QStringLiteral("DataDetail"));
        QCOMPARE(v.row, 0);
        QCOMPARE(recorder.texts(), QStringList{QStringLiteral("GetDataRowValue: 数据未加载...")});
    }
};

// Only the non-widget parts are tested here, so QTest runs without a GUI application.
QTEST_GUILESS_MAIN(TstPrintStart)
#include "tst_print_start.moc"
