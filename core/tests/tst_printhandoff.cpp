// The print hand-off: the data-row rule, the data file written from a bill code's template, the
// command read by key, the purge of earlier days' files and the start of the print program.
#include "CMoney.h"
#include "PrintHandoff.h"
#include "PrintHandoffDom.h"
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "sqlHelper.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

using namespace TestSupport;

namespace {

// Thirty-two lower-case hex characters. This is the form the data-file name pattern expects after
// the time stamp. Names built from it are ones the purge treats as written by the system.
const QString kGuid = QStringLiteral("0123456789abcdef0123456789abcdef");

// The source columns for qv_stock_bill. Every BindField of that template's DataDetail is among
// them, so BuildDataRecord succeeds wherever oneRow(kStock) is the source.
const QString kStock = QStringLiteral(
    "id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,isDefault,unit,"
    "totalImportQty,totalImportDefaultQty,totalImportWeight,totalExportQty,totalExportDefaultQty,totalExportWeight,"
    "totalBlanceQty,totalBlanceDefaultQty,totalBlanceWeight");

// One row of "v<column>" texts over the columns.
Recordset oneRow(const QString& columns)
{
    // For example, "id,goodsCode" gives the columns id and goodsCode and one row holding "vid" and
    // "vgoodsCode". Every column then has a distinct, non-blank text.
    const QStringList cols = columns.split(QLatin1Char(','));
    QList<QVariant> row;
    for (const QString& c : cols)
        row << QVariant(QStringLiteral("v") + c);
    return Recordset(cols, {row});
}

void copyTemplates(const ProgramFolder& folder)
{
    // BuildDataRecord and CreatePrintXml read the template by bill code from this folder. Without
    // the copy they throw PrintError, as failuresAreReported shows.
    const QString to = folder.path() + QStringLiteral("qvPrint/templeteXml/");
    QVERIFY(QDir().mkpath(to));
    QDir from(ShippedDir() + QStringLiteral("qvPrint/templeteXml"));
    const QStringList names = from.entryList({QStringLiteral("*.xml")}, QDir::Files);
    // Guards against an empty shipped folder. Without it, every later template lookup would fail
    // for a reason unrelated to the code under test. A failing QVERIFY returns only from this
    // helper, not from the calling test.
    QVERIFY(!names.isEmpty());
    for (const QString& n : names)
        QVERIFY(QFile::copy(from.filePath(n), to + n));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // WriteOnly truncates an existing file. The file is closed when f leaves scope, so the bytes
    // are on disk before the caller reads them.
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Only direct child elements, in document order; text and comment nodes are skipped. Tests compare
// a DataRow's list with its DataCols list to check that one element is written per column, in
// column order.
QStringList childNames(const QDomElement& e)
{
    QStringList names;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << c.tagName();
    return names;
}

// Direct children only, so a DataRow nested deeper is not counted.
QList<QDomElement> elementsNamed(const QDomElement& e, const QString& name)
{
    QList<QDomElement> list;
    for (QDomElement c = e.firstChildElement(name); !c.isNull(); c = c.nextSiblingElement(name))
        list << c;
    return list;
}

// The element as a reader sees it: name, attributes (sorted: their order carries no meaning),
// texts (CDATA included) and child elements in order; comments left out.
QString canonical(const QDomElement& e)
{
    // For example, <a z="1" a="2">t</a> becomes "<a a=2 z=1>t</a>". Nodes that are neither
    // elements nor text add nothing.
    QStringList attributes;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes << map.item(i).toAttr().name() + QLatin1Char('=') + map.item(i).toAttr().value();
    // Sorting makes two trees that differ only in attribute order give the same string.
    attributes.sort();
    QString text = QLatin1Char('<') + e.tagName() + QLatin1Char(' ') + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            text += canonical(n.toElement());
        else if (n.isText())
            text += n.toText().data();
    }
    return text + QStringLiteral("</") + e.tagName() + QLatin1Char('>');
}

// Returns a null document when the file cannot be opened. The parse result is ignored, so a bad
// file also yields a null document element, and the comparisons that follow then fail.
QDomDocument loadXml(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QDomDocument();
    QDomDocument doc;
    doc.setContent(&f);
    return doc;
}

}  // namespace

// Each slot is a test. A slot ending in _data supplies the rows for the slot of the same name
// without that suffix.
class TstPrintHandoff : public QObject {
    Q_OBJECT

private slots:
    void commandByKey_data();
    void commandByKey();
    void shippedTemplatesHoldWhatThePrintProgramReads_data();
    void shippedTemplatesHoldWhatThePrintProgramReads();
    void dataFileOfStockInBill();
    void dataRowRule_data();
    void dataRowRule();
    void noSourceRowGivesNoNode();
    void failuresAreReported();
    void placeholderBeforeParamsEndsLast();
    void dataFileKeepsTheTemplateAsQDomReadsIt();
    void twoPrintsInOneSecondWriteTwoFiles();
    void purgeDeletesOnlyEarlierDaysFilesOfTheSystem();
    void printProgramGetsTheCommandAsOneArgument();
    void missingPrintProgramIsReported();
};

// Each row holds the command text, the key asked for and the value expected. Together the rows
// show that the key and scheme match in any case, values come back lower-cased, the first pair
// wins, and a missing or empty value gives an empty string.
void TstPrintHandoff::commandByKey_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QString example = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=ABC.xml");
    QTest::newRow("example TypeId") << example << "TypeId" << "1002";
    QTest::newRow("example BillCode") << example << "BillCode" << "qv_stock_bill";
    QTest::newRow("example FileName lower-cased") << example << "FileName" << "abc.xml";
    QTest::newRow("all capitals") << "OBRPRINT:TYPEID=1002&BILLCODE=QV_STOCK_BILL" << "billcode" << "qv_stock_bill";
    QTest::newRow("no TypeId: labels") << "obrPrint:BillCode=x&FileName=a.xml" << "TypeId" << "";
    QTest::newRow("empty TypeId: labels") << "obrPrint:TypeId=&FileName=a.xml" << "TypeId" << "";
    QTest::newRow("pairs in any order") << "obrPrint:FileName=a.xml&TypeId=1003" << "TypeId" << "1003";
    QTest::newRow("without the scheme") << "TypeId=1002&BillCode=b" << "TypeId" << "1002";
    QTest::newRow("first of two wins") << "obrPrint:TypeId=1003&TypeId=1002" << "TypeId" << "1003";
    // Only the first '=' of a pair splits key from value, so "FileName=a=b.xml" yields "a=b.xml".
    QTest::newRow("value keeps its =") << "obrPrint:TypeId=1002&FileName=a=b.xml" << "FileName" << "a=b.xml";
    // The key must match a whole pair name: MyTypeId=9 is skipped and the later TypeId=1003 is
    // found.
    QTest::newRow("key inside another key is no key") << "obrPrint:MyTypeId=9&TypeId=1003" << "TypeId" << "1003";
    QTest::newRow("blank command") << "   " << "TypeId" << "";
}

// One lookup per data row; all the cases live in commandByKey_data.
void TstPrintHandoff::commandByKey()
{
    QFETCH(QString, command);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(Develop_Tool::GetCommandValue(command, key), value);
}

void TstPrintHandoff::shippedTemplatesHoldWhatThePrintProgramReads_data()
{
    // The scratch tables of the shipped database whose rows each template prints.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("headTable");  // empty: a paged report (TypeId 1002)
    QTest::addColumn<QString>("detailTable");
    // Bills with a head table have both a DataGroupHead and a DataDetail section. The report rows
    // below have only DataDetail.
    QTest::newRow("qv_import_bill") << "qv_import_bill" << "temp_rk_head" << "temp_rk_detail";
    QTest::newRow("qv_export_bill") << "qv_export_bill" << "temp_ck_head" << "temp_ck_detail";
    QTest::newRow("qv_stock_bill") << "qv_stock_bill" << "" << "temp_rpt_stock";
    QTest::newRow("qv_rpt_rkSum") << "qv_rpt_rkSum" << "" << "temp_rpt_rkSum";
    QTest::newRow("qv_rpt_ckSum") << "qv_rpt_ckSum" << "" << "temp_rpt_ckSum";
    QTest::newRow("qv_rpt_rkList") << "qv_rpt_rkList" << "" << "temp_rpt_rkHead";
    QTest::newRow("qv_rpt_ckList") << "qv_rpt_ckList" << "" << "temp_rpt_ckHead";
    QTest::newRow("qv_rpt_rkDetail") << "qv_rpt_rkDetail" << "" << "temp_rpt_rkDetail";
    QTest::newRow("qv_rpt_ckDetail") << "qv_rpt_ckDetail" << "" << "temp_rpt_ckDetail";
}

void TstPrintHandoff::shippedTemplatesHoldWhatThePrintProgramReads()
{
    QFETCH(QString, code);
    QFETCH(QString, headTable);
    QFETCH(QString, detailTable);

    // The build made the empty data and workbook folders in the program folder, and the templates
    // that go beside them.
    QVERIFY(QFileInfo(BuiltProgramDir() + QStringLiteral("qvPrint/generateXml")).isDir());
    QVERIFY(QFileInfo(BuiltProgramDir() + QStringLiteral("qvPrint/generateXls")).isDir());

    const QDomDocument doc = loadXml(ShippedDir() + QStringLiteral("qvPrint/templeteXml/") + code
                                     + QStringLiteral(".xml"));
    const QDomElement content = doc.documentElement();
    // The data file's root is Content, so a template with any other root would not be what the
    // print program reads.
    QCOMPARE(content.tagName(), QStringLiteral("Content"));
    const QDomElement config = content.firstChildElement(QStringLiteral("PrintConfig"));
    // All six PrintConfig children must exist, whatever their values.
    for (const char* child : {"templateRowCount", "templateRowBegin", "templateRowEnd", "blankColFlg",
                              "blankColFlgContent", "lockFlg"})
        QVERIFY2(!config.firstChildElement(QLatin1String(child)).isNull(), child);
    // A row count of zero or non-numeric text gives toInt() 0 and fails here.
    QVERIFY(config.firstChildElement(QStringLiteral("templateRowCount")).text().toInt() > 0);
    // The path is looked up from Content, so it starts at DataDetail rather than Content.
    QVERIFY(ProcessFuntion::SelectSingleElement(content, QStringLiteral("DataDetail/params/pageSize")).text().toInt() > 0);

    struct Section {
        QString name;
        QString table;
    };
    // DataDetail is checked for every template. DataGroupHead is added only for bills, which carry
    // a head table.
    QList<Section> sections{{QStringLiteral("DataDetail"), detailTable}};
    if (!headTable.isEmpty()) {
        sections << Section{QStringLiteral("DataGroupHead"), headTable};
        // Bills must also give a positive RowBegin in DataDetail's params.
        QVERIFY(ProcessFuntion::SelectSingleElement(content, QStringLiteral("DataDetail/params/RowBegin")).text().toInt() > 0);
        // In bills, rowsCount is bound to the column of the same name and has the colName "-".
        const QDomElement count = ProcessFuntion::SelectSingleElement(content, QStringLiteral("DataGroupHead/DataCols/rowsCount"));
        QCOMPARE(count.attribute(QStringLiteral("BindField")), QStringLiteral("rowsCount"));
        QCOMPARE(count.attribute(QStringLiteral("colName")), QStringLiteral("-"));
    }
    for (const Section& s : sections) {
        // A blank colName, or one of spaces only, fails and names the offending element.
        const QDomElement cols = ProcessFuntion::SelectSingleElement(content, s.name + QStringLiteral("/DataCols"));
        QVERIFY(!childNames(cols).isEmpty());
        for (QDomElement c = cols.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            QVERIFY2(!c.attribute(QStringLiteral("colName")).trimmed().isEmpty(), qPrintable(c.tagName()));
        // The placeholder is an empty DataRecord; BuildDataRecord's node replaces it in the data
        // file.
        const QDomElement placeholder = ProcessFuntion::SelectSingleElement(content, s.name + QStringLiteral("/DataRecord"));
        QVERIFY(!placeholder.isNull());
        QVERIFY(!placeholder.hasChildNodes());

        // Every BindField names a column of the section's scratch table: the rule builds a row from it.
        ProgramFolder folder;
        copyTemplates(folder);
        // Only id gets a value, but select * returns every column of the table. This lets each
        // BindField be checked against the table's real columns.
        sqlHelper::ExecuteSql(QStringLiteral("insert into ") + s.table + QStringLiteral(" (id) values (1)"));
        const RecordsetPtr rs = sqlHelper::ExecuteSql(QStringLiteral("select * from ") + s.table);
        const DataRecordNode node = ProcessFuntion::BuildDataRecord(*rs, code, s.name);
        QVERIFY(!node.IsNothing());
        const QDomDocument record = DomOf(node.Element());
        // The built DataRow has one child per DataCols child, with the same tag names, in the same
        // order.
        QCOMPARE(childNames(record.documentElement().firstChildElement(QStringLiteral("DataRow"))), childNames(cols));
    }
}

// Writes a data file for qv_import_bill from its head and detail rows. It then checks the file's
// name, the purge of older files and each written value.
void TstPrintHandoff::dataFileOfStockInBill()
{
    ProgramFolder folder;
    copyTemplates(folder);
    const QString dataFolder = folder.path() + QStringLiteral("qvPrint/generateXml/");
    QVERIFY(QDir().mkpath(dataFolder));
    // Yesterday's date with a full time stamp and the GUID forms a name the purge removes. The
    // user's file has no date at its start, so it must survive.
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    const QString oldFile = yesterday + QStringLiteral("-093000") + kGuid + QStringLiteral(".xml");
    writeFile(dataFolder + oldFile, "<Content/>");
    writeFile(dataFolder + QStringLiteral("readme-of-the-user.xml"), "<x/>");

    // The bill as the print's scratch tables hold it: rows stored in the order 3, 1, 2.
    sqlHelper::ExecuteSql(
        QStringLiteral("insert into temp_rk_head (id,billNo,createTime,accountName,supplierName,remark,rowsCount,"
                       "totalQty,totalAmount) values (12,'rk-2401-00007','2024-01-15','公司账','东方供应','   ',3,24.5,"
                       "'2045.5')"));
    sqlHelper::ExecuteSql(QStringLiteral(
        "insert into temp_rk_detail (headId,rowNo,goodsCode,goodsName,qty,inPrice,lotNo,remark) values "
        "(12,3,'G3','螺丝',0,1.5,'L3','x'),(12,1,'G1','螺母',10,2.25,NULL,' a b '),(12,2,'G2','垫片',14.5,3,'L2','')"));
    // Ordering by headId and rowNo brings the rows back as 1, 2, 3 even though they were stored 3,
    // 1, 2. The data file keeps this recordset order, as the rowNos check below shows.
    RecordsetPtr rows = sqlHelper::ExecuteSql(QStringLiteral("select * from temp_rk_detail order by headId,rowNo"));
    const DataRecordNode rowNode = ProcessFuntion::BuildDataRecord(*rows, QStringLiteral("qv_import_bill"),
                                                                   QStringLiteral("DataDetail"));
    RecordsetPtr head = sqlHelper::ExecuteSql(QStringLiteral("select * from temp_rk_head order by id"));
    const DataRecordNode headNode = ProcessFuntion::BuildDataRecord(*head, QStringLiteral("qv_import_bill"),
                                                                    QStringLiteral("DataGroupHead"));
    // Each node is keyed by the path of the placeholder it replaces in the template.
    PrintNodes nodes;
    nodes.AddItem(QStringLiteral("Content/DataGroupHead/DataRecord"), headNode);
    nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"), rowNode);
    // CreatePrintXml purges earlier days' files, writes the data file into qvPrint/generateXml/
    // and returns only the file name.
    const QString name = ProcessFuntion::CreatePrintXml(QStringLiteral("qv_import_bill"), nodes);

    // The name: time stamp, lower-case GUID, ".xml", 51 characters; the command carries it intact.
    QCOMPARE(name.size(), 51);
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{8}-[0-9]{6}[0-9a-f]{32}\\.xml$")).match(name).hasMatch(),
             qPrintable(name));
    const QString command = QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_import_bill&FileName=") + name;
    // GetCommandValue lower-cases values. The name holds only digits, a dash, lower-case hex and
    // ".xml", so it comes back unchanged.
    QCOMPARE(Develop_Tool::GetCommandValue(command, QStringLiteral("FileName")), name);
    QCOMPARE(Develop_Tool::GetCommandValue(command, QStringLiteral("TypeId")), QStringLiteral("1003"));

    // Earlier days' data files went; the user's own file stayed.
    QVERIFY(!QFile::exists(dataFolder + oldFile));
    QVERIFY(QFile::exists(dataFolder + QStringLiteral("readme-of-the-user.xml")));

    QFile file(dataFolder + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The declaration uses single quotes and lower-case utf-8; the check shows the first 60 bytes
    // on failure.
    QVERIFY2(bytes.startsWith("<?xml version='1.0' encoding='utf-8'?>"), bytes.left(60).constData());
    QDomDocument doc;
    QVERIFY(doc.setContent(bytes));
    // QDom reads the declaration as a processing instruction named xml, ahead of Content.
    QCOMPARE(doc.firstChild().nodeName(), QStringLiteral("xml"));
    const QDomElement content = doc.documentElement();
    QCOMPARE(content.tagName(), QStringLiteral("Content"));
    // The value 30 comes from the template's PrintConfig, which is carried into the data file
    // unchanged.
    QCOMPARE(ProcessFuntion::SelectSingleElement(content, QStringLiteral("PrintConfig/templateRowCount")).text(),
             QStringLiteral("30"));

    const QDomElement headRecord = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataGroupHead/DataRecord"));
    const QList<QDomElement> headRows = elementsNamed(headRecord, QStringLiteral("DataRow"));
    QCOMPARE(headRows.size(), 1);
    const QDomElement headCols = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataGroupHead/DataCols"));
    QCOMPARE(childNames(headRows[0]), childNames(headCols));
    QCOMPARE(headRows[0].firstChildElement(QStringLiteral("billNo")).text(), QStringLiteral("rk-2401-00007"));
    QCOMPARE(headRows[0].firstChildElement(QStringLiteral("rowsCount")).text(), QStringLiteral("3"));
    QCOMPARE(headRows[0].firstChildElement(QStringLiteral("totalQty")).text(), QStringLiteral("24.5"));
    // A remark stored as three blanks is written as empty text.
    QCOMPARE(headRows[0].firstChildElement(QStringLiteral("remark")).text(), QString());
    // ubillNo got no value in the insert, so its element is empty.
    QCOMPARE(headRows[0].firstChildElement(QStringLiteral("ubillNo")).text(), QString());
    // totalAmountWord is bound through the $CMoneyToWord$ marker to totalAmount. The stored text
    // '2045.5' is turned into money words by CMoney.
    const QString words = headRows[0].firstChildElement(QStringLiteral("totalAmountWord")).text();
    QCOMPARE(words, CMoney::ToChineseMoney(QStringLiteral("2045.5")));
    QVERIFY2(words.contains(QStringLiteral("贰仟")), qPrintable(words));

    const QDomElement detailRecord = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail/DataRecord"));
    const QList<QDomElement> detailRows = elementsNamed(detailRecord, QStringLiteral("DataRow"));
    QCOMPARE(detailRows.size(), 3);
    const QDomElement detailCols = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail/DataCols"));
    QStringList rowNos, qtys, lots, remarks;
    for (const QDomElement& r : detailRows) {
        QCOMPARE(childNames(r), childNames(detailCols));
        rowNos << r.firstChildElement(QStringLiteral("rowNo")).text();
        qtys << r.firstChildElement(QStringLiteral("qty")).text();
        lots << r.firstChildElement(QStringLiteral("lotNo")).text();
        remarks << r.firstChildElement(QStringLiteral("remark")).text();
    }
    QCOMPARE(rowNos, QStringList({"1", "2", "3"}));
    // The quantity 10 is written without a fraction, and 0 stays "0" rather than becoming blank.
    QCOMPARE(qtys, QStringList({"10", "14.5", "0"}));
    // The NULL lot of row 1 is written as empty text.
    QCOMPARE(lots, QStringList({"", "L2", "L3"}));
    // " a b " keeps its outer and inner blanks, because only a text of blanks alone is emptied.
    QCOMPARE(remarks, QStringList({" a b ", "", "x"}));
    // Each DataRecord stands where the template put its placeholder's parent's last child.
    QCOMPARE(headRecord.parentNode().lastChild().toElement().tagName(), QStringLiteral("DataRecord"));
    // Exactly one DataRecord remains in each section: the placeholder was replaced, not kept
    // beside the new node.
    QCOMPARE(elementsNamed(headRecord.parentNode().toElement(), QStringLiteral("DataRecord")).size(), 1);
    QCOMPARE(elementsNamed(detailRecord.parentNode().toElement(), QStringLiteral("DataRecord")).size(), 1);
}

// Each row gives the BindField, the source value and the text expected in both bound elements.
void TstPrintHandoff::dataRowRule_data()
{
    QTest::addColumn<QString>("bindField");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("text as stored") << "remark" << QVariant(QStringLiteral(" a ")) << " a ";
    QTest::newRow("blanks only") << "remark" << QVariant(QStringLiteral("   ")) << "";
    QTest::newRow("null") << "remark" << QVariant() << "";
    // The literal is split so that \x01 is not read together with the following b as the single
    // escape \x01b. The control character is dropped and the tab kept.
    QTest::newRow("no control character in XML") << "remark" << QVariant(QStringLiteral("a\x01" "b\tc")) << "ab\tc";
    QTest::newRow("zero is no blank") << "qty" << QVariant(0.0) << "0";
    QTest::newRow("integer") << "qty" << QVariant(qint64(42)) << "42";
    // 0.1 + 0.2 is 0.30000000000000004 as a double, and the rule writes it as "0.3".
    QTest::newRow("double in plain form") << "qty" << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("money 2045.5") << "$CMoneyToWord$:totalAmount" << QVariant(2045.5) << CMoney::ToChineseMoney(QStringLiteral("2045.5"));
    // A whole amount is formatted with one decimal, 2045.0, before conversion to money words.
    QTest::newRow("money 2045 as 2045.0") << "$CMoneyToWord$:totalAmount" << QVariant(2045.0) << CMoney::ToChineseMoney(QStringLiteral("2045.0"));
    // Amounts are rounded to two decimals before conversion: 2045.678 becomes 2045.68.
    QTest::newRow("money 2045.678 as 2045.68") << "$CMoneyToWord$:totalAmount" << QVariant(2045.678) << CMoney::ToChineseMoney(QStringLiteral("2045.68"));
    QTest::newRow("money from text") << "$CMoneyToWord$:totalAmount" << QVariant(QStringLiteral("56.5")) << CMoney::ToChineseMoney(QStringLiteral("56.5"));
    // The marker is removed wherever it stands, so the source column is totalAmount.
    QTest::newRow("marker inside the name") << "total$CMoneyToWord$:Amount" << QVariant(12.0) << CMoney::ToChineseMoney(QStringLiteral("12.0"));
    // A null amount is converted as an empty string.
    QTest::newRow("money of null") << "$CMoneyToWord$:totalAmount" << QVariant() << CMoney::ToChineseMoney(QString());
}

void TstPrintHandoff::dataRowRule()
{
    QFETCH(QString, bindField);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // The template is written by hand in this test, so no shipped template is copied.
    ProgramFolder folder(false);
    QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("qvPrint/templeteXml")));
    // Two fields bound to one column both carry its value; an element the rule writes keeps the
    // name of its DataCols child.
    writeFile(folder.path() + QStringLiteral("qvPrint/templeteXml/t_rule.xml"),
              QStringLiteral("<Content><DataDetail><DataCols><f BindField=\"%1\" colName=\"A\"/>"
                             "<g BindField=\"%1\" colName=\"B\"/></DataCols><DataRecord/></DataDetail></Content>")
                  .arg(bindField.toHtmlEscaped())
                  .toUtf8());
    // Removing the marker gives the source column name. For example, "total$CMoneyToWord$:Amount"
    // becomes "totalAmount".
    const QString column = QString(bindField).remove(QStringLiteral("$CMoneyToWord$:"));
    // An id column comes first, so the rule must pick the bound column, not simply the first one.
    const Recordset rs({QStringLiteral("id"), column}, {{1, value}});
    const DataRecordNode node = ProcessFuntion::BuildDataRecord(rs, QStringLiteral("t_rule"), QStringLiteral("DataDetail"));
    QVERIFY(!node.IsNothing());
    const QDomDocument record = DomOf(node.Element());
    // The node's own document has DataRecord at its root and one DataRow per source row.
    QCOMPARE(record.documentElement().tagName(), QStringLiteral("DataRecord"));
    const QDomElement row = record.documentElement().firstChildElement(QStringLiteral("DataRow"));
    QCOMPARE(childNames(row), QStringList({"f", "g"}));
    QCOMPARE(row.firstChildElement(QStringLiteral("f")).text(), text);
    QCOMPARE(row.firstChildElement(QStringLiteral("g")).text(), text);
    // Written elements carry only text; BindField and colName stay in DataCols.
    QVERIFY(row.firstChildElement(QStringLiteral("f")).attributes().isEmpty());
}

void TstPrintHandoff::noSourceRowGivesNoNode()
{
    ProgramFolder folder(false);  // no template anywhere: none is read for an empty source
    // The recordset has a column but no rows.
    const Recordset empty({QStringLiteral("billNo")}, {});
    QVERIFY(ProcessFuntion::BuildDataRecord(empty, QStringLiteral("qv_import_bill"), QStringLiteral("DataDetail")).IsNothing());
    PrintNodes nodes;
    // AddItem rejects an empty node with std::logic_error, so a PrintNodes never holds a node that
    // IsNothing.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"), DataRecordNode()));
}

void TstPrintHandoff::failuresAreReported()
{
    ProgramFolder folder(false);
    const Recordset rs({QStringLiteral("billNo")}, {{QStringLiteral("rk-1")}});
    // No template.
    QVERIFY_THROWS_EXCEPTION(PrintError, ProcessFuntion::BuildDataRecord(rs, QStringLiteral("qv_import_bill"), QStringLiteral("DataDetail")));
    // With no template, CreatePrintXml throws even when it is given no nodes.
    QVERIFY_THROWS_EXCEPTION(PrintError, ProcessFuntion::CreatePrintXml(QStringLiteral("qv_import_bill"), PrintNodes()));
    copyTemplates(folder);
    // A BindField that names no column of the source.
    QVERIFY_THROWS_EXCEPTION(PrintError, ProcessFuntion::BuildDataRecord(rs, QStringLiteral("qv_import_bill"), QStringLiteral("DataDetail")));
    // A section the template lacks.
    QVERIFY_THROWS_EXCEPTION(PrintError, ProcessFuntion::BuildDataRecord(oneRow(kStock), QStringLiteral("qv_stock_bill"), QStringLiteral("DataGroupHead")));
    // A path the template lacks: no file is written.
    PrintNodes nodes;
    // A node built for DataDetail is placed at a head path that the stock template lacks.
    nodes.AddItem(QStringLiteral("Content/DataGroupHead/DataRecord"),
                  ProcessFuntion::BuildDataRecord(oneRow(kStock), QStringLiteral("qv_stock_bill"), QStringLiteral("DataDetail")));
    QVERIFY_THROWS_EXCEPTION(PrintError, ProcessFuntion::CreatePrintXml(QStringLiteral("qv_stock_bill"), nodes));
    QCOMPARE(QDir(folder.path() + QStringLiteral("qvPrint/generateXml")).entryList(QDir::Files).size(), 0);
}

void TstPrintHandoff::placeholderBeforeParamsEndsLast()
{
    ProgramFolder folder(false);
    QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("qvPrint/templeteXml")));
    // The placeholder comes before params and DataCols, and a comment stands before Content.
    writeFile(folder.path() + QStringLiteral("qvPrint/templeteXml/t_order.xml"),
              "<?xml version=\"1.0\"?><!-- not carried --><Content><PrintConfig><lockFlg>false</lockFlg></PrintConfig>"
              "<DataDetail><DataRecord/><params><pageSize>5</pageSize></params>"
              "<DataCols><code BindField=\"goodsCode\" colName=\"A\"/></DataCols></DataDetail></Content>");
    const Recordset rs({QStringLiteral("goodsCode")}, {{QStringLiteral("G1")}, {QStringLiteral("G2")}});
    PrintNodes nodes;
    nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"),
                  ProcessFuntion::BuildDataRecord(rs, QStringLiteral("t_order"), QStringLiteral("DataDetail")));
    const QString name = ProcessFuntion::CreatePrintXml(QStringLiteral("t_order"), nodes);
    const QDomDocument doc = loadXml(folder.path() + QStringLiteral("qvPrint/generateXml/") + name);
    // The new DataRecord is appended as the parent's last child, not put where the placeholder
    // was. The order therefore becomes params, DataCols, DataRecord.
    QCOMPARE(childNames(ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail"))),
             QStringList({"params", "DataCols", "DataRecord"}));
    QCOMPARE(ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/PrintConfig/lockFlg")).text(), QStringLiteral("false"));
    QCOMPARE(doc.childNodes().size(), 2);  // the declaration and Content: the template's comment stays behind
    const QList<QDomElement> rows = elementsNamed(ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail/DataRecord")),
                                             QStringLiteral("DataRow"));
    // Both source rows are written, in recordset order.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].firstChildElement(QStringLiteral("code")).text(), QStringLiteral("G2"));
}

void TstPrintHandoff::dataFileKeepsTheTemplateAsQDomReadsIt()
{
    // Attributes with characters to escape, a text with a carriage return, CDATA and a comment, a
    // text of blanks only, and a first DataDetail without the path's end: the data file read by
    // QDom equals QDom's own reading of the template with the placeholder replaced, the node found
    // by QDom's path lookup.
    ProgramFolder folder(false);
    QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("qvPrint/templeteXml")));
    // &#13; is a character reference, so the carriage return survives parsing. A literal one would
    // be folded into the following newline.
    const QByteArray tpl =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Content>\n"
        " <PrintConfig title=\"A &amp; B &lt;1&gt; &quot;q&quot; 'x'\" z=\"1\" a=\"2\">\n"
        "  <note>line1&#13;\nline2 &amp; <![CDATA[<raw>]]></note><!-- left out -->\n"
        "  <blank>   </blank><empty/>\n"
        " </PrintConfig>\n"
        " <DataDetail><params><pageSize>5</pageSize></params></DataDetail>\n"
        " <DataDetail><DataRecord/><DataCols><code BindField=\"goodsCode\" colName=\"A\"/></DataCols></DataDetail>\n"
        "</Content>\n";
    writeFile(folder.path() + QStringLiteral("qvPrint/templeteXml/t_tree.xml"), tpl);
    // The second value holds every character XML must escape; it must come back exactly as stored.
    const Recordset rs({QStringLiteral("goodsCode")}, {{QStringLiteral("G1")}, {QStringLiteral("A&<B>\"'")}});
    const DataRecordNode node = ProcessFuntion::BuildDataRecord(rs, QStringLiteral("t_tree"), QStringLiteral("DataDetail"));
    PrintNodes nodes;
    nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"), node);
    const QString name = ProcessFuntion::CreatePrintXml(QStringLiteral("t_tree"), nodes);

    QDomDocument expected;
    QVERIFY(expected.setContent(tpl));
    // The lookup skips the first DataDetail, which has no DataRecord, and finds the one in the
    // second.
    QDomElement old = ProcessFuntion::SelectSingleElement(expected, QStringLiteral("Content/DataDetail/DataRecord"));
    QDomNode parent = old.parentNode();
    parent.removeChild(old);
    // importNode is needed because the node's element belongs to another document; the import is
    // deep, so its rows come along.
    parent.appendChild(expected.importNode(DomOf(node.Element()).documentElement(), true));

    const QDomDocument written = loadXml(folder.path() + QStringLiteral("qvPrint/generateXml/") + name);
    // canonical ignores attribute order and comments, so only what a reader sees is compared.
    QCOMPARE(canonical(written.documentElement()), canonical(expected.documentElement()));
    // The reference becomes \r, &amp; becomes &, and the CDATA text joins the rest.
    QCOMPARE(ProcessFuntion::SelectSingleElement(written, QStringLiteral("Content/PrintConfig/note")).text(),
             QStringLiteral("line1\r\nline2 & <raw>"));
    QCOMPARE(ProcessFuntion::SelectSingleElement(written, QStringLiteral("Content/DataDetail/DataRecord")).lastChildElement().text(),
             QStringLiteral("A&<B>\"'"));
}

// Both files are written within one second, so their time stamps can match. The GUID part keeps
// the two names apart.
void TstPrintHandoff::twoPrintsInOneSecondWriteTwoFiles()
{
    ProgramFolder folder(false);
    copyTemplates(folder);
    PrintNodes nodes;
    nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"),
                  ProcessFuntion::BuildDataRecord(oneRow(kStock), QStringLiteral("qv_stock_bill"), QStringLiteral("DataDetail")));
    const QString first = ProcessFuntion::CreatePrintXml(QStringLiteral("qv_stock_bill"), nodes);
    const QString second = ProcessFuntion::CreatePrintXml(QStringLiteral("qv_stock_bill"), nodes);
    QVERIFY(first != second);
    const QString dataFolder = folder.path() + QStringLiteral("qvPrint/generateXml/");
    QVERIFY(QFile::exists(dataFolder + first));
    QVERIFY(QFile::exists(dataFolder + second));
}

void TstPrintHandoff::purgeDeletesOnlyEarlierDaysFilesOfTheSystem()
{
    QTemporaryDir dir;
    const QString f = dir.path() + QLatin1Char('/');
    // A fixed date makes the outcome independent of the clock.
    const QDate today(2024, 1, 15);
    struct Case {
        QString name;
        bool deleted;
    };
    // With days 1 and today 2024-01-15, files dated 20240114 or earlier go, while today's and
    // later ones stay. Only names of the system's form count.
    const QList<Case> xmlCases{
        {QStringLiteral("20240114-235959") + kGuid + QStringLiteral(".xml"), true},    // yesterday
        {QStringLiteral("20231201-080000") + kGuid + QStringLiteral(".xml"), true},    // weeks ago
        {QStringLiteral("20240115-000001") + kGuid + QStringLiteral(".xml"), false},   // today
        {QStringLiteral("20240116-000001") + kGuid + QStringLiteral(".xml"), false},   // a later day
        {QStringLiteral("20240114-2359") + QStringLiteral(".xml"), false},             // no full time stamp
        {QStringLiteral("short.xml"), false},                                          // 12 characters or fewer
        {QStringLiteral("notes-about-printing.xml"), false},                           // no date at its start
        {QStringLiteral("20240114-235959-my-notes.xml"), false},                       // not a name the system writes
        {QStringLiteral("20240114-235959") + kGuid + QStringLiteral(".txt"), false},   // another pattern
    };
    for (const Case& c : xmlCases)
        writeFile(f + c.name, "x");
    // A file readable by its owner only is still deleted.
    const QString readOnly = QStringLiteral("20240110-101010") + kGuid + QStringLiteral(".xml");
    writeFile(f + readOnly, "x");
    QFile::setPermissions(f + readOnly, QFileDevice::ReadOwner);
    // A folder with a system-like name is left in place, since only files are deleted.
    QVERIFY(QDir().mkpath(f + QStringLiteral("20240101-101010") + kGuid + QStringLiteral(".xml")));  // a folder

    ProcessFuntion::DeleteOldFiles(f, QStringLiteral("*.xml"), 1, today);
    for (const Case& c : xmlCases)
        QVERIFY2(QFile::exists(f + c.name) != c.deleted, qPrintable(c.name));
    QVERIFY(!QFile::exists(f + readOnly));
    QVERIFY(QFileInfo(f + QStringLiteral("20240101-101010") + kGuid + QStringLiteral(".xml")).isDir());

    // Workbooks of the output folder: exports and fills, also a second one of the same second.
    const QList<Case> xlsCases{
        {QStringLiteral("20240114-101010.xlsx"), true},
        {QStringLiteral("20240114-101010-2.xlsx"), true},
        {QStringLiteral("20240115-101010.xlsx"), false},
        {QStringLiteral("20240114-budget.xlsx"), false},
        {QStringLiteral("budget-of-2023.xlsx"), false},
    };
    for (const Case& c : xlsCases)
        writeFile(f + c.name, "x");
    ProcessFuntion::DeleteOldFiles(f, QStringLiteral("*.xlsx"), 1, today);
    for (const Case& c : xlsCases)
        QVERIFY2(QFile::exists(f + c.name) != c.deleted, qPrintable(c.name));

    // days = -1: every file of the pattern that the system wrote, today's too; nothing else.
    ProcessFuntion::DeleteOldFiles(f, QStringLiteral("*.xml"), -1, today);
    // xmlCases[2] is today's file and xmlCases[3] is the later day's.
    QVERIFY(!QFile::exists(f + xmlCases[2].name));
    QVERIFY(!QFile::exists(f + xmlCases[3].name));
    QVERIFY(QFile::exists(f + QStringLiteral("notes-about-printing.xml")));
    // Today's workbook stays because this call's pattern is *.xml.
    QVERIFY(QFile::exists(f + QStringLiteral("20240115-101010.xlsx")));
}

void TstPrintHandoff::printProgramGetsTheCommandAsOneArgument()
{
    ProgramFolder folder(false);
    // RunPrintProgram looks for an executable named qvPrint in this folder.
    const QString programFolder = folder.path() + QStringLiteral("qvPrint/");
    QVERIFY(QDir().mkpath(programFolder));
    // A stand-in for the print program that writes down how many arguments it got, and the first.
    writeFile(programFolder + QStringLiteral("qvPrint"),
              "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.tmp\"\n"
              "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    // Without the owner execute bit the program could not be started.
    QVERIFY(QFile::setPermissions(programFolder + QStringLiteral("qvPrint"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    MessageRecorder messages;
    // The space, semicolon, quotes and $(x) would be split or expanded if a shell read the
    // command. The script recording one argument shows it arrives whole.
    const QString command = QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_import_bill&FileName=a b;'c'$(x).xml");
    ProcessFuntion::RunPrintProgram(command);
    // A successful start shows no message.
    QVERIFY(messages.messages.isEmpty());
    // The program runs apart from the caller, so the test waits up to 10 seconds for its output.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programFolder + QStringLiteral("args.txt")), 10000);
    QFile args(programFolder + QStringLiteral("args.txt"));
    QVERIFY(args.open(QIODevice::ReadOnly));
    // The script records the argument count and then the first argument, each on its own line.
    QCOMPARE(QString::fromUtf8(args.readAll()), QStringLiteral("1\n") + command + QLatin1Char('\n'));
}

void TstPrintHandoff::missingPrintProgramIsReported()
{
    ProgramFolder folder(false);
    MessageRecorder messages;
    // No qvPrint exists in this folder.
    ProcessFuntion::RunPrintProgram(QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=a.xml"));
    // Exactly one message appears, with an exclamation icon, the title "System" and text starting
    // with the fixed phrase.
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY(messages.lastText().startsWith(QStringLiteral("打印程序不存在")));
    QCOMPARE(messages.messages[0].icon, MsgBox::Exclamation);
    QCOMPARE(messages.messages[0].title, QStringLiteral("System"));
}

// Runs every slot under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TstPrintHandoff)
#include "tst_printhandoff.moc"
