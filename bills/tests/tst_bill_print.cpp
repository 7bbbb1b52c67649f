// The print of a bill screen: a stored bill written as a print data file from its template and
// handed to a stand-in print program that writes down the command it got; on a copy of the
// shipped database, with the shipped templates in the test's program folder. The programs
// printing at the same time, and the other workstation that deletes a bill and enters another
// under its id, are the test itself started again.
#include "BillPrint.h"
#include "CMoney.h"
#include "PrintHandoff.h"
#include "PrintHandoffDom.h"
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "dal_ck_head.h"
#include "dal_rk_detail.h"
#include "dal_rk_head.h"
#include "frmExport.h"
#include "frmImport.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <memory>

using namespace TestSupport;
using BillPrint::Side;

// Registers Side as a metatype so QTest data columns can be declared with addColumn<Side> and read
// back with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(BillPrint::Side)

namespace {

// A stock-in print must hand the print program exactly this prefix followed by the data file's
// bare name. The tests compare args.log against prefix + name, and the two-program test strips the
// prefix with mid(kImportPrefix.size()) to find the file.
const QString kImportPrefix = QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_import_bill&FileName=");
// The stock-out counterpart; only BillCode differs, naming the export template qv_export_bill.
const QString kExportPrefix = QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_export_bill&FileName=");

// The caption passed to Form_Print. The tests expect it back as the title of the refusal messages,
// while template and database faults come titled "System" instead.
QString caption(Side side) { return side == Side::StockIn ? QStringLiteral("入库业务") : QStringLiteral("出库业务"); }
// The infix of the tables each side uses (tb_rk_head, temp_ck_detail and so on). It is also the
// side argument of --make-anew, which main maps back: "rk" to StockIn, anything else to StockOut.
QString sideName(Side side) { return side == Side::StockIn ? QStringLiteral("rk") : QStringLiteral("ck"); }

// One bill row as a test stores it.
struct RowSpec {
    // The row's number, which the print orders rows by. Tests store rows out of that order on
    // purpose, e.g. 3, 1, 2.
    int rowNo;
    QString goodsCode;
    double qty;
    // Stored as inPrice for a stock-in row. For a stock-out row it becomes salePrice, and inPrice
    // is fixed at 1 (see saveBill).
    double price;
    QString remark;
};

// Fills every BillRowFields member with fixed values except the four taken from the spec. goodsId
// is 100 + rowNo and lotNo is "L" + rowNo, so rowNo 3 gives goods 103 and lot "L3", keeping rows
// of one bill apart.
template <class Row>
Row makeRow(const RowSpec& s)
{
    Row r;
    r.rowNo = s.rowNo;
    r.goodsTypeId = 2;
    r.goodsTypeName = QStringLiteral("饮料");
    r.goodsId = 100 + s.rowNo;
    r.goodsCode = s.goodsCode;
    r.goodsName = QStringLiteral("货品") + s.goodsCode;
    r.goodsDesc = QStringLiteral("500ml");
    r.unit = QStringLiteral("箱");
    r.inPrice = s.price;
    r.packQty = 12;
    r.weight = 1;
    r.qty = s.qty;
    r.locationId = 1;
    r.lotNo = QStringLiteral("L") + QString::number(s.rowNo);
    r.remark = s.remark;
    return r;
}

// Fixed head fields shared by both sides. The partner fields differ by class and are left to
// saveBill, which also replaces utypeId 5 with 7 for stock-out.
template <class Head>
Head makeHead(const QString& ubillNo)
{
    Head h;
    h.accountId = 3;
    h.ubillNo = ubillNo;
    h.utypeId = 5;
    h.remark = QStringLiteral("单据备注");
    h.creator = QStringLiteral("admin");
    h.createTime = QStringLiteral("2024-05-20");
    h.updateLastUser = QStringLiteral("admin");
    h.updateLastTime = QStringLiteral("2024-05-20 10:00:00");
    h.userId = 1;
    return h;
}

// Stores a new bill with its rows (in the order given) and returns its id.
int saveBill(Side side, const QString& ubillNo, const QList<RowSpec>& specs)
{
    // Holds whichever side's Add result, so one lookup on the last line reads the new id from it.
    m_DBresult r;
    if (side == Side::StockIn) {
        m_rk_head h = makeHead<m_rk_head>(ubillNo);
        h.supplierId = 11;
        h.supplierName = QStringLiteral("华联商行");
        QList<m_rk_detail> rows;
        for (const RowSpec& s : specs)
            rows << makeRow<m_rk_detail>(s);
        // Add stores the head and its rows together; its result's drawn map carries the new head
        // id under the head table's name.
        r = dal_rk_head().Add(h, rows);
    } else {
        m_ck_head h = makeHead<m_ck_head>(ubillNo);
        h.utypeId = 7;  // 销售出库
        h.customerId = 12;
        h.customerName = QStringLiteral("东方超市");
        QList<m_ck_detail> rows;
        for (const RowSpec& s : specs) {
            m_ck_detail row = makeRow<m_ck_detail>(s);
            // The purchase price is pinned to 1 so the spec's price lands only in salePrice. That
            // is the field the stock-out print and amounts use, as
            // storedBillIsHandedToThePrintProgram expects.
            row.inPrice = 1;
            row.salePrice = s.price;
            rows << row;
        }
        r = dal_ck_head().Add(h, rows);
    }
    // A failed save only warns. drawn then has no id, and toInt() of the missing value gives 0,
    // which tests that depend on a stored bill check with id > 0.
    if (!r.isResult)
        qWarning("save failed: %s", qPrintable(r.str_MsgBox));
    return r.drawn.value(side == Side::StockIn ? QStringLiteral("tb_rk_head") : QStringLiteral("tb_ck_head")).toInt();
}

// QVERIFY2 inside a void helper fails the running test and leaves only the helper. The caller
// continues, so a failed write shows up as a test failure rather than a crash.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate makes an edited template wholly replace the copied one instead of overlaying its
    // start.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

// A missing or unreadable file yields an empty array. Before the print program has run,
// startedCommands is therefore empty and loadDataFile parses nothing.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The shipped templates into the program folder's qvPrint/templeteXml/.
void copyTemplates(const ProgramFolder& folder)
{
    // The trailing slash lets file names be appended directly below.
    const QString to = folder.path() + QStringLiteral("qvPrint/templeteXml/");
    QVERIFY(QDir().mkpath(to));
    const QDir from(ShippedDir() + QStringLiteral("qvPrint/templeteXml"));
    for (const QString& code : {QStringLiteral("qv_import_bill.xml"), QStringLiteral("qv_export_bill.xml")})
        QVERIFY(QFile::copy(from.filePath(code), to + code));
}

// A stand-in for qvPrint that appends the command it got (its one argument) to qvPrint/args.log.
void installStandIn(const ProgramFolder& folder)
{
    // The program sits at qvPrint/qvPrint in the test's folder, where the print looks for it.
    const QString program = folder.path() + QStringLiteral("qvPrint/qvPrint");
    // A shell script that appends its first argument as one line to args.log beside itself. printf
    // '%s\n' writes the argument literally, and appending lets the forty prints of the two-program
    // test pile up one line each.
    writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/args.log\"\n");
    // Owner execute permission is needed for the script to be started at all.
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// Lines of args.log. SkipEmptyParts drops the piece after the final newline, so one run gives one
// entry.
QStringList startedCommands(const ProgramFolder& folder)
{
    return QString::fromUtf8(readFile(folder.path() + QStringLiteral("qvPrint/args.log")))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Bare file names only, no paths, from qvPrint/generateXml. A directory that was never created
// gives an empty list, which is what refused prints are compared to.
QStringList dataFiles(const ProgramFolder& folder)
{
    return QDir(folder.path() + QStringLiteral("qvPrint/generateXml")).entryList(QDir::Files);
}

// The setContent result is ignored: an absent or unparsable file leaves an empty document whose
// dataRows come out empty.
QDomDocument loadDataFile(const ProgramFolder& folder, const QString& name)
{
    QDomDocument doc;
    doc.setContent(readFile(folder.path() + QStringLiteral("qvPrint/generateXml/") + name));
    return doc;
}

// section is DataGroupHead or DataDetail. Finds Content/<section>/DataRecord and gathers its
// DataRow children in document order, e.g. three rows for the bill U7.
QList<QDomElement> dataRows(const QDomDocument& doc, const QString& section)
{
    QList<QDomElement> rows;
    const QDomElement record =
        ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/") + section + QStringLiteral("/DataRecord"));
    for (QDomElement r = record.firstChildElement(QStringLiteral("DataRow")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("DataRow")))
        rows << r;
    return rows;
}

// A missing child also reads as empty text, which is why the blank remark is checked separately
// with isNull.
QString field(const QDomElement& row, const QString& name) { return row.firstChildElement(name).text(); }

QStringList column(const QList<QDomElement>& rows, const QString& name)
{
    QStringList values;
    for (const QDomElement& r : rows)
        values << field(r, name);
    return values;
}

// The first column of every row, joined by "," (the scratch tables' contents in a test's eye).
QString rowsOf(const QString& sql) { return FirstColumn(sql).join(QLatin1Char(',')); }

// Another print's copies, left in the four scratch tables: the bill 900 with two rows.
void leaveAnotherPrint()
{
    // The same bill 900 goes into both sides' scratch tables. A refused print must leave 900, 901,
    // 902 in place, and a completed one must leave only its own bill there.
    for (const QString& side : {QStringLiteral("rk"), QStringLiteral("ck")}) {
        // rowsCount 2 agrees with the two detail rows inserted next.
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into temp_%1_head (id,billNo,rowsCount) values (900,'old-900',2)").arg(side));
        sqlHelper::ExecuteNonQuery(
            QStringLiteral("insert into temp_%1_detail (id,headId,rowNo,goodsCode) values (901,900,1,'OLD1'),(902,900,2,'OLD2')")
                .arg(side));
    }
}

// The first program of the concurrency test: prints bills first..last, `rounds` times over, then
// leaves the file "printed" in the folder.
int runPrinter(const QString& folder, int first, int last, int rounds)
{
    // Points this separate process at the test's folder, its database copy and its qvPrint
    // directory.
    ProcessFuntion::SetAppFolder(folder);
    // Department 1 holds the print right; department 99 does not (printRightIsTested).
    ActAsDepartment(1);
    int messages = 0;
    // Replaces message boxes so nothing blocks. Each message is echoed to stderr and counted, and
    // answered Ok; any message at all makes the program exit with 1.
    MsgBox::SetHandler([&messages](const QString& text, MsgBox::Icon, MsgBox::Buttons, const QString& title) {
        fprintf(stderr, "printer: [%s] %s\n", qPrintable(title), qPrintable(text));
        ++messages;
        return int(MsgBox::AnsOk);
    });
    // With ten bills and four rounds this makes forty prints, the 10 * rounds data files the
    // parent expects.
    for (int round = 0; round < rounds; ++round)
        for (int id = first; id <= last; ++id)
            BillPrint::Form_Print(Side::StockIn, QString::number(id), QStringLiteral("入库业务"));
    // Creating the file "printed" is the signal runBuilder polls for; opening it for writing
    // creates it.
    QFile done(folder + QStringLiteral("printed"));
    done.open(QIODevice::WriteOnly);
    return messages == 0 ? 0 : 1;
}

// The second program: prints bills first..last one after another (the scratch fills and their
// records, without data files) until the first program has printed, and checks that every record
// holds its own bill: the head's ubillNo "P<n>" and rows whose codes are "P<n>-1", "P<n>-2" ...
int runBuilder(const QString& folder, int first, int last)
{
    // No department is set here: the builder calls the scratch fills through the dal classes
    // directly, without Form_Print, so it needs no right and writes no data file.
    ProcessFuntion::SetAppFolder(folder);
    dal_rk_head heads;
    dal_rk_detail rows;
    int builds = 0;
    int wrong = 0;
    QElapsedTimer clock;
    clock.start();
    // Runs until "printed" appears or 120000 ms (two minutes) pass, whichever comes first.
    while (!QFile::exists(folder + QStringLiteral("printed")) && clock.elapsed() < 120000) {
        for (int id = first; id <= last; ++id) {
            try {
                // The head record as the qv_import_bill template would take it, for the bill with
                // this id.
                const DataRecordNode head = heads.GetGroupHeadRowNode(
                    {m_condition(QStringLiteral("id"), QStringLiteral("="), id)}, QStringLiteral("qv_import_bill"));
                // The bill's rows as a record for the same template, selected by headId.
                const DataRecordNode detail = rows.GetDetailRowNode(
                    {m_condition(QStringLiteral("headId"), QStringLiteral("="), id)}, QStringLiteral("qv_import_bill"));
                // When no head came back the document is empty. headRow and ubillNo then read as
                // empty, and the check below counts the bill as wrong.
                const QDomDocument headRecord = head.IsNothing() ? QDomDocument() : DomOf(head.Element());
                const QDomElement headRow = headRecord.documentElement().firstChildElement();
                const QString ubillNo = headRow.firstChildElement(QStringLiteral("ubillNo")).text();
                QStringList codes;
                const QDomDocument detailRecord = detail.IsNothing() ? QDomDocument() : DomOf(detail.Element());
                for (QDomElement r = detailRecord.documentElement().firstChildElement(); !r.isNull(); r = r.nextSiblingElement())
                    codes << r.firstChildElement(QStringLiteral("goodsCode")).text();
                // Built from the head's own ubillNo and the number of rows found. E.g. "P13" with
                // four rows expects P13-1 to P13-4, so rows of another bill cannot match.
                QStringList expected;
                for (int k = 1; k <= codes.size(); ++k)
                    expected << ubillNo + QStringLiteral("-") + QString::number(k);
                // Wrong if the head is missing, more than one head row came back, there are no
                // rows, the codes are not this bill's in order, or rowsCount differs from the row
                // count.
                if (head.IsNothing() || headRow.nextSiblingElement().isElement() || codes.isEmpty() || codes != expected
                    || headRow.firstChildElement(QStringLiteral("rowsCount")).text() != QString::number(codes.size())) {
                    fprintf(stderr, "builder: bill %d printed as %s with %s\n", id, qPrintable(ubillNo),
                            qPrintable(codes.join(QLatin1Char(','))));
                    ++wrong;
                }
                ++builds;
            } catch (const std::exception& e) {
                fprintf(stderr, "builder: %s\n", e.what());
                return 1;
            }
            // Another workstation's prints come one after another, not in a loop that never lets
            // go of the write lock: a pause of a few milliseconds between bills, so that the
            // printer's wait for the lock ends in time on a loaded machine too.
            QThread::msleep(2);
        }
    }
    fprintf(stderr, "builder: %d builds\n", builds);
    // Success also needs at least one build, so a builder that never got a turn fails too.
    return wrong == 0 && builds > 0 ? 0 : 1;
}

// The other workstation, a program of its own: deletes the bill and saves another of one row,
// B200 x 9, which takes the highest id plus one and the month's next number. Tells the new id.
int runMakeAnew(const QString& folder, Side side, int id)
{
    // Runs as its own process so the delete and the new save come from outside the test's screen
    // and connection.
    ProcessFuntion::SetAppFolder(folder);
    // Delete removes the bill; its failure message goes to stderr and the exit code becomes 1.
    const m_DBresult deleted = side == Side::StockIn ? dal_rk_head().Delete(id) : dal_ck_head().Delete(id);
    if (!deleted.isResult) {
        fprintf(stderr, "make anew: %s\n", qPrintable(deleted.str_MsgBox));
        return 1;
    }
    // The new id goes to stdout. printFromTheScreen reads it back and expects the deleted bill's
    // id, i.e. the id was taken again.
    printf("%d\n", saveBill(side, QStringLiteral("NEW"), {{1, QStringLiteral("B200"), 9, 2, QString()}}));
    return 0;
}

// The text of every row's cell in the column, top to bottom.
QStringList gridColumn(VSFlexGrid* grid, int col)
{
    // Starts below the fixed header rows and reads every data row down to Rows() - 1.
    QStringList values;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        values << grid->TextMatrix(r, col);
    return values;
}

}  // namespace

class TstBillPrint : public QObject {
    Q_OBJECT

private slots:
    // Id texts that name no stored bill: empty, 0, non-numeric, a fraction below 1 with a leading
    // blank, and negative.
    void unsavedBillPrintsNothing_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("idText");
        QTest::newRow("stock-in, new bill") << Side::StockIn << "";
        QTest::newRow("stock-in, 0") << Side::StockIn << "0";
        QTest::newRow("stock-in, no number") << Side::StockIn << "abc";
        QTest::newRow("stock-in, below 1") << Side::StockIn << " 0.5";
        QTest::newRow("stock-out, new bill") << Side::StockOut << "";
        QTest::newRow("stock-out, negative") << Side::StockOut << "-3";
    }
    void unsavedBillPrintsNothing()
    {
        QFETCH(Side, side);
        QFETCH(QString, idText);
        ProgramFolder folder;
        ActAsDepartment(1);
        copyTemplates(folder);
        leaveAnotherPrint();
        // No print program in the folder: starting one would be reported, so silence beyond the
        // one message means nothing was started.
        MessageRecorder messages;
        BillPrint::Form_Print(side, idText, caption(side));
        // Exactly one message, the missing-record text, as an exclamation under the screen's
        // caption.
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("当前记录不存在!"));
        QCOMPARE(messages.messages[0].icon, MsgBox::Exclamation);
        QCOMPARE(messages.messages[0].title, caption(side));
        QCOMPARE(dataFiles(folder), QStringList());
        const QString s = sideName(side);
        // The scratch tables still hold the other print's 900, 901 and 902, so the id is rejected
        // before any scratch fill.
        QCOMPARE(rowsOf(QStringLiteral("select id from temp_%1_head").arg(s)), QStringLiteral("900"));
        QCOMPARE(rowsOf(QStringLiteral("select id from temp_%1_detail order by id").arg(s)), QStringLiteral("901,902"));
    }

    void printRightIsTested_data()
    {
        QTest::addColumn<Side>("side");
        QTest::newRow("stock-in") << Side::StockIn;
        QTest::newRow("stock-out") << Side::StockOut;
    }
    void printRightIsTested()
    {
        QFETCH(Side, side);
        ProgramFolder folder;
        copyTemplates(folder);
        installStandIn(folder);
        // The bill is saved before switching department, so only the print itself meets the
        // missing right.
        const int id = saveBill(side, QStringLiteral("R"), {{1, QStringLiteral("C1"), 1, 2, QString()}});
        leaveAnotherPrint();
        ActAsDepartment(99);  // a department without rights
        MessageRecorder messages;
        // The refusal comes before any data file is written or scratch table filled: head 900 is
        // still there.
        BillPrint::Form_Print(side, QString::number(id), caption(side));
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QCOMPARE(dataFiles(folder), QStringList());
        QCOMPARE(rowsOf(QStringLiteral("select id from temp_%1_head").arg(sideName(side))), QStringLiteral("900"));

        // The same print with the right goes through.
        ActAsDepartment(1);
        BillPrint::Form_Print(side, QString::number(id), caption(side));
        // The same recorder still holds one message, so the permitted print added none; one data
        // file was written.
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(dataFiles(folder).size(), 1);
    }

    void billWithoutRowsPrintsNothing_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock-in") << Side::StockIn << "当前入库明细信息不存在!";
        QTest::newRow("stock-out") << Side::StockOut << "当前出库明细信息不存在!";
    }
    void billWithoutRowsPrintsNothing()
    {
        QFETCH(Side, side);
        QFETCH(QString, message);
        ProgramFolder folder;
        ActAsDepartment(1);
        copyTemplates(folder);
        // A head with no rows; id > 0 confirms the head itself was stored.
        const int id = saveBill(side, QStringLiteral("U1"), {});
        QVERIFY(id > 0);
        leaveAnotherPrint();
        MessageRecorder messages;
        BillPrint::Form_Print(side, QString::number(id), caption(side));
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.messages[0].icon, MsgBox::Exclamation);
        QCOMPARE(messages.messages[0].title, caption(side));
        QCOMPARE(dataFiles(folder), QStringList());
        // The rows were copied (none), the head was never reached: its copy is the earlier print's.
        const QString s = sideName(side);
        // The detail copy went from the old two rows to "0", so the row fill ran and replaced
        // them.
        QCOMPARE(rowsOf(QStringLiteral("select count(*) from temp_%1_detail").arg(s)), QStringLiteral("0"));
        QCOMPARE(rowsOf(QStringLiteral("select billNo from temp_%1_head").arg(s)), QStringLiteral("old-900"));
    }

    void storedBillIsHandedToThePrintProgram_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("priceField");
        // The price column printed per side: inPrice for stock-in rows, salePrice for stock-out
        // rows.
        QTest::newRow("stock-in") << Side::StockIn << kImportPrefix << "inPrice";
        QTest::newRow("stock-out") << Side::StockOut << kExportPrefix << "salePrice";
    }
    void storedBillIsHandedToThePrintProgram()
    {
        QFETCH(Side, side);
        QFETCH(QString, prefix);
        QFETCH(QString, priceField);
        ProgramFolder folder;
        ActAsDepartment(1);
        copyTemplates(folder);
        installStandIn(folder);
        // A second bill in the tables, so the print must pick the right one and not just the only
        // one.
        saveBill(side, QStringLiteral("OTHER"), {{1, QStringLiteral("X1"), 5, 2, QString()}});
        // Stored in the order 3, 1, 2; a quantity of 0; a remark of blanks and one with blanks
        // around words.
        const int id = saveBill(side, QStringLiteral("U7"),
                                {{3, QStringLiteral("C3"), 2, 1.25, QStringLiteral(" a b ")},
                                 {1, QStringLiteral("C1"), 0, 4, QStringLiteral("   ")},
                                 {2, QStringLiteral("C2"), 10, 0.5, QStringLiteral("x")}});
        QVERIFY(id > 0);
        leaveAnotherPrint();

        MessageRecorder messages;
        // Trailing letters after the id still print the bill; the test expects the leading number
        // to be taken.
        BillPrint::Form_Print(side, QString::number(id) + QStringLiteral("xyz"), caption(side));
        QCOMPARE(messages.messages.size(), 0);  // success says nothing

        const QStringList files = dataFiles(folder);
        QCOMPARE(files.size(), 1);
        const QString name = files[0];
        // 51 = 8 digits + "-" + 6 digits + 32 hex digits + ".xml" (8 + 1 + 6 + 32 + 4), as the
        // pattern spells out.
        QCOMPARE(name.size(), 51);
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{8}-[0-9]{6}[0-9a-f]{32}\\.xml$")).match(name).hasMatch(),
                 qPrintable(name));
        // The script runs as a separate process, so args.log is polled for up to 10 s until it
        // holds exactly prefix + name.
        QTRY_COMPARE_WITH_TIMEOUT(startedCommands(folder), QStringList({prefix + name}), 10000);

        const QDomDocument doc = loadDataFile(folder, name);
        const QList<QDomElement> heads = dataRows(doc, QStringLiteral("DataGroupHead"));
        QCOMPARE(heads.size(), 1);
        // billNo is assigned on save, so it is read from the stored head rather than chosen by the
        // test.
        const QString billNo = rowsOf(QStringLiteral("select billNo from tb_%1_head where id=%2").arg(sideName(side)).arg(id));
        QCOMPARE(field(heads[0], QStringLiteral("billNo")), billNo);
        QCOMPARE(field(heads[0], QStringLiteral("ubillNo")), QStringLiteral("U7"));
        QCOMPARE(field(heads[0], QStringLiteral("rowsCount")), QStringLiteral("3"));
        // One bill of three items, counted from the three stored rows.
        QCOMPARE(field(heads[0], QStringLiteral("totalItemRow")), QStringLiteral("1单3项"));
        QCOMPARE(field(heads[0], QStringLiteral("passName")), QStringLiteral("未审核"));
        // 0 × 4 + 10 × 0.5 + 2 × 1.25 = 0 + 5 + 2.5 = 7.5.
        QCOMPARE(field(heads[0], QStringLiteral("totalAmount")), QStringLiteral("7.5"));

        const QList<QDomElement> rows = dataRows(doc, QStringLiteral("DataDetail"));
        // Printed in rowNo order 1, 2, 3, though stored as 3, 1, 2.
        QCOMPARE(column(rows, QStringLiteral("rowNo")), QStringList({"1", "2", "3"}));
        QCOMPARE(column(rows, QStringLiteral("goodsCode")), QStringList({"C1", "C2", "C3"}));
        // Whole quantities print without decimals: 0, 10, 2.
        QCOMPARE(column(rows, QStringLiteral("qty")), QStringList({"0", "10", "2"}));
        QCOMPARE(column(rows, priceField), QStringList({"4", "0.5", "1.25"}));
        // The all-blank remark prints as empty, while " a b " keeps its surrounding blanks.
        QCOMPARE(column(rows, QStringLiteral("remark")), QStringList({"", "x", " a b "}));
        // The blank remark is still there, as an empty element.
        QVERIFY(!rows[0].firstChildElement(QStringLiteral("remark")).isNull());

        // The scratch tables keep this print: the bill's head and its rows, nothing else.
        const QString s = sideName(side);
        // The scratch head now holds only this bill; the earlier 900 is gone.
        QCOMPARE(rowsOf(QStringLiteral("select id from temp_%1_head").arg(s)), QString::number(id));
        QCOMPARE(rowsOf(QStringLiteral("select goodsCode from temp_%1_detail order by rowNo").arg(s)),
                 QStringLiteral("C1,C2,C3"));
    }

    // 打印 on the bill screen prints the bill the screen shows, opened or saved there, and nothing
    // else: a bill changed elsewhere since, or deleted by another workstation and entered anew
    // under its id and number, is refused with nothing handed over; one deleted is told that its
    // rows are missing, as before. A change that lands while the print waits to make its copy is
    // refused too.
    void printFromTheScreen_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<bool>("savedHere");     // the bill opened, its remark changed and saved here
        QTest::addColumn<QString>("elsewhere");  // what another workstation does before 打印
        QTest::addColumn<QString>("message");    // "": printed
        const QString changed = QStringLiteral("当前单据已被其他用户修改,请重新打开后再打印!");
        // Data rows combine the side, whether the screen saved the bill itself, what happens
        // elsewhere, and the expected message.
        QTest::newRow("in, opened") << Side::StockIn << false << ""
                                    << "";
        QTest::newRow("in, saved here") << Side::StockIn << true << ""
                                        << "";
        QTest::newRow("out, saved here") << Side::StockOut << true << ""
                                         << "";
        QTest::newRow("in, saved here, made anew") << Side::StockIn << true << "made anew" << changed;
        QTest::newRow("out, opened, made anew") << Side::StockOut << false << "made anew" << changed;
        QTest::newRow("in, opened, a quantity") << Side::StockIn << false << "quantity" << changed;
        QTest::newRow("out, saved here, a quantity") << Side::StockOut << true << "quantity" << changed;
        QTest::newRow("in, opened, a quantity while it waits") << Side::StockIn << false << "while it waits" << changed;
        QTest::newRow("in, opened, deleted") << Side::StockIn << false << "deleted"
                                             << "当前入库明细信息不存在!";
    }
    void printFromTheScreen()
    {
        QFETCH(Side, side);
        QFETCH(bool, savedHere);
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        ProgramFolder folder;
        ActAsDepartment(1);
        copyTemplates(folder);
        installStandIn(folder);
        // Rows saved by makeRow use locationId 1; this gives that id a location row before the
        // screen loads them.
        ExecEach(QStringLiteral(
                     "insert into tb_location (id,locationCode,uname,state,orderby) values (1,'A-01','一号',1,1)"),
                 Params());
        const QString s = sideName(side);
        // Another bill first, so the screen's bill is not the lone one in the tables.
        saveBill(side, QStringLiteral("OTHER"), {{1, QStringLiteral("X1"), 5, 2, QString()}});
        const int id =
            saveBill(side, QStringLiteral("U7"),
                     {{1, QStringLiteral("C1"), 5, 4, QString()}, {2, QStringLiteral("C2"), 10, 0.5, QString()}});
        // Either screen held as its frmBill base; both differ only in the screen kind they pass to
        // frmBill.
        std::unique_ptr<frmBill> form;
        if (side == Side::StockIn)
            form = std::make_unique<frmImport>();
        else
            form = std::make_unique<frmExport>();
        form->show();
        MessageRecorder messages;
        // Opening the stored bill must raise no message.
        form->OpenBill(id);
        QCOMPARE(messages.texts(), QStringList());
        if (savedHere) {
            Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"))->setPlainText(QStringLiteral("改过"));
            // The save is triggered by its action name, and its success message is cleared so
            // later checks see only what the print says.
            Trigger(form.get(), "save");
            QCOMPARE(messages.lastText(), QStringLiteral("保存成功!"));
            messages.clear();
        }
        // Left after the screen's own work, so a refused print can be seen to leave these rows
        // untouched.
        leaveAnotherPrint();

        const Params bill{{QStringLiteral("@id"), id}};
        std::unique_ptr<WriteBeforeNextWrite> waiting;
        if (elsewhere == QLatin1String("made anew")) {
            // This same executable in --make-anew mode stands for the other workstation; the test
            // waits up to 60 s for it.
            QProcess other;
            other.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--make-anew"), folder.path(), s, QString::number(id)});
            QVERIFY(other.waitForFinished(60000));
            QCOMPARE(other.exitCode(), 0);
            // The printed id equals the deleted one, so the new bill took the same id.
            QCOMPARE(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QString::number(id));
            // the same id and number, another bill
            QCOMPARE(
                FirstColumn(QStringLiteral("select billNo||'|'||ubillNo from tb_%1_head where id=@id").arg(s), bill),
                QStringList{Child<QLineEdit>(form.get(), QStringLiteral("txt_billNo"))->text()
                            + QStringLiteral("|NEW")});
        } else if (elsewhere == QLatin1String("quantity")) {
            // Changes the first row's quantity straight in the database, behind the screen's back.
            ExecEach(QStringLiteral("update tb_%1_detail set qty=6 where headId=@id and rowNo=1").arg(s), bill);
        } else if (elsewhere == QLatin1String("deleted")) {
            // Removes rows and head. The expected message is the missing-rows one, as for a bill
            // without rows.
            ExecEach(
                QStringLiteral("delete from tb_%1_detail where headId=@id;delete from tb_%1_head where id=@id").arg(s),
                bill);
        } else if (elsewhere == QLatin1String("while it waits")) {
            // Holds the database so this update lands just before the print's next write, matching
            // the case where the change arrives while the print waits to copy; after the print its
            // outcome text is expected to be empty.
            waiting = std::make_unique<WriteBeforeNextWrite>(
                folder.dbPath(), QStringLiteral("update tb_%1_detail set qty=6 where headId=@id and rowNo=1").arg(s),
                id);
            QVERIFY(waiting->isHeld());
        }

        // The print is triggered through the screen's action named "print".
        Trigger(form.get(), "print");
        if (waiting)
            QCOMPARE(waiting->outcome(), QString());
        if (!message.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{message});
            QCOMPARE(messages.messages[0].title, caption(side));
            QCOMPARE(messages.messages[0].icon, MsgBox::Exclamation);
            QCOMPARE(dataFiles(folder), QStringList());
            QCOMPARE(startedCommands(folder), QStringList());
            // Except when the bill was deleted, the old rows 901 and 902 remain, so the refusal
            // came before the row fill. A deleted bill still reaches the row fill, which empties
            // the copy.
            if (elsewhere != QLatin1String("deleted"))
                QCOMPARE(rowsOf(QStringLiteral("select id from temp_%1_detail order by id").arg(s)),
                         QStringLiteral("901,902"));
            // In every refused case the scratch head is still the other print's 900.
            QCOMPARE(rowsOf(QStringLiteral("select id from temp_%1_head").arg(s)), QStringLiteral("900"));
            return;
        }

        // printed: exactly the bill on screen, its rows in their order
        QCOMPARE(messages.texts(), QStringList());
        const QStringList files = dataFiles(folder);
        QCOMPARE(files.size(), 1);
        // Polled up to 10 s, since the script runs in its own process.
        QTRY_COMPARE_WITH_TIMEOUT(startedCommands(folder).size(), 1, 10000);
        const QDomDocument doc = loadDataFile(folder, files[0]);
        const QList<QDomElement> heads = dataRows(doc, QStringLiteral("DataGroupHead"));
        QCOMPARE(heads.size(), 1);
        QCOMPARE(field(heads[0], QStringLiteral("billNo")),
                 Child<QLineEdit>(form.get(), QStringLiteral("txt_billNo"))->text());
        // The printed remark is the screen's current text, "改过" in the cases saved here.
        QCOMPARE(field(heads[0], QStringLiteral("remark")),
                 Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"))->toPlainText());
        // The grid's object name comes from the screen kind, and its column indexes from dgCol().
        auto* grid = Child<VSFlexGrid>(form.get(), QString::fromLatin1(form->kind().gridName));
        const QList<QDomElement> rows = dataRows(doc, QStringLiteral("DataDetail"));
        // Printed codes and quantities must equal the grid's columns top to bottom, which also
        // checks the row order.
        QCOMPARE(column(rows, QStringLiteral("goodsCode")), gridColumn(grid, form->dgCol().col_goodsCode));
        QCOMPARE(column(rows, QStringLiteral("goodsCode")), QStringList({"C1", "C2"}));
        QCOMPARE(column(rows, QStringLiteral("qty")), gridColumn(grid, form->dgCol().col_qty));
    }

    void amountInWordsOfTheHeadTotal_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("total");
        // One row of quantity 1, so the head total is the price: 2045 shows as "2045.0", and
        // 2045.678 rounds to two decimals as "2045.68".
        QTest::newRow("2045") << 2045.0 << "2045.0";
        QTest::newRow("2045.5") << 2045.5 << "2045.5";
        QTest::newRow("2045.678") << 2045.678 << "2045.68";
    }
    void amountInWordsOfTheHeadTotal()
    {
        QFETCH(double, price);
        QFETCH(QString, total);
        ProgramFolder folder;
        ActAsDepartment(1);
        copyTemplates(folder);
        installStandIn(folder);
        const int id = saveBill(Side::StockIn, QStringLiteral("M"), {{1, QStringLiteral("C1"), 1, price, QString()}});
        MessageRecorder messages;
        BillPrint::Form_Print(Side::StockIn, QString::number(id), caption(Side::StockIn));
        QCOMPARE(messages.messages.size(), 0);
        const QStringList files = dataFiles(folder);
        QCOMPARE(files.size(), 1);
        const QList<QDomElement> heads = dataRows(loadDataFile(folder, files[0]), QStringLiteral("DataGroupHead"));
        QCOMPARE(heads.size(), 1);
        QCOMPARE(field(heads[0], QStringLiteral("totalAmount")), total);
        const QString words = field(heads[0], QStringLiteral("totalAmountWord"));
        // The amount in words is CMoney::ToChineseMoney of the printed total text, and all three
        // cases begin with the same words for 2045.
        QCOMPARE(words, CMoney::ToChineseMoney(total));
        QVERIFY2(words.startsWith(QStringLiteral("贰仟零肆拾伍")), qPrintable(words));
        QTRY_COMPARE_WITH_TIMEOUT(startedCommands(folder).size(), 1, 10000);
    }

    void faultsEndThePrintWithTheirText_data()
    {
        // What is done to the stock-in template (or the database) before the print.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");  // the message holds it
        // Each fault names a template edit or database change, paired with text the single message
        // must contain.
        QTest::newRow("rows' DataCols missing") << "noDetailCols" << "打印模板缺少节点 Content/DataDetail/DataCols";
        QTest::newRow("head's DataCols missing") << "noHeadCols" << "打印模板缺少节点 Content/DataGroupHead/DataCols";
        QTest::newRow("BindField naming no column") << "unknownColumn" << "打印数据中没有字段 lotNumber";
        QTest::newRow("DataRecord placeholder missing") << "noPlaceholder" << "打印模板缺少节点 Content/DataGroupHead/DataRecord";
        QTest::newRow("template is no XML") << "broken" << "打印模板格式错误";
        QTest::newRow("template missing") << "missing" << "打印模板不存在";
        QTest::newRow("head fill fails") << "noHeadTable" << "no such table: temp_rk_head";
    }
    void faultsEndThePrintWithTheirText()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        ProgramFolder folder;
        ActAsDepartment(1);
        copyTemplates(folder);
        const int id = saveBill(Side::StockIn, QStringLiteral("F"), {{1, QStringLiteral("C1"), 1, 2, QString()}});
        const QString path = folder.path() + QStringLiteral("qvPrint/templeteXml/qv_import_bill.xml");
        QString xml = QString::fromUtf8(readFile(path));
        // Non-greedy and across lines: drops the first DataCols after <DataDetail> and keeps the
        // text before it through \1.
        const QRegularExpression detailCols(QStringLiteral("(<DataDetail>.*?)<DataCols>.*?</DataCols>"),
                                            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression headCols(QStringLiteral("(<DataGroupHead>.*?)<DataCols>.*?</DataCols>"),
                                          QRegularExpression::DotMatchesEverythingOption);
        if (fault == QLatin1String("noDetailCols"))
            xml.replace(detailCols, QStringLiteral("\\1"));
        else if (fault == QLatin1String("noHeadCols"))
            xml.replace(headCols, QStringLiteral("\\1"));
        else if (fault == QLatin1String("unknownColumn"))
            xml.replace(QStringLiteral("BindField=\"lotNo\""), QStringLiteral("BindField=\"lotNumber\""));
        else if (fault == QLatin1String("noPlaceholder"))
            xml.remove(QStringLiteral("<DataRecord/>"));
        else if (fault == QLatin1String("broken"))
            xml.truncate(xml.indexOf(QStringLiteral("</DataGroupHead>")));
        else if (fault == QLatin1String("noHeadTable"))
            sqlHelper::ExecuteNonQuery(QStringLiteral("drop table temp_rk_head"));
        // "missing" deletes the template instead of rewriting it.
        if (fault == QLatin1String("missing"))
            QVERIFY(QFile::remove(path));
        else
            writeFile(path, xml.toUtf8());

        // No print program in the folder: starting one would be reported as a second message.
        MessageRecorder messages;
        BillPrint::Form_Print(Side::StockIn, QString::number(id), caption(Side::StockIn));
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.lastText().contains(text), qPrintable(messages.lastText()));
        QCOMPARE(messages.messages[0].icon, MsgBox::Exclamation);
        // Faults are titled "System" rather than with the screen's caption, and no data file is
        // left behind.
        QCOMPARE(messages.messages[0].title, QStringLiteral("System"));
        QCOMPARE(dataFiles(folder), QStringList());
    }

    void scratchFillsCopyTheBillAlone()
    {
        ProgramFolder folder;
        ActAsDepartment(1);
        const int first = saveBill(Side::StockIn, QStringLiteral("A"), {{1, QStringLiteral("A1"), 1, 1, QString()}});
        // Rows stored as 2, 1 to check that the copy is read back in rowNo order.
        const int second = saveBill(Side::StockIn, QStringLiteral("B"),
                                    {{2, QStringLiteral("B2"), 1, 1, QString()}, {1, QStringLiteral("B1"), 1, 1, QString()}});
        leaveAnotherPrint();
        ConditionList heads{m_condition(QStringLiteral("id"), QStringLiteral("="), second)};
        // The head fill with an id condition copies only the second bill; the other print's 900
        // goes too.
        QVERIFY(dal_rk_head().insert_Temp_rk_head(heads).isResult);
        // Two rows of 1 × 1 each give rowsCount 2 and total 2.0.
        QCOMPARE(rowsOf(QStringLiteral("select ubillNo||':'||rowsCount||':'||totalAmount from temp_rk_head")),
                 QStringLiteral("B:2:2.0"));
        ConditionList rows{m_condition(QStringLiteral("headId"), QStringLiteral("="), second)};
        QVERIFY(dal_rk_detail().insert_Temp_rk_detail(rows).isResult);
        QCOMPARE(rowsOf(QStringLiteral("select goodsCode from temp_rk_detail order by rowNo")), QStringLiteral("B1,B2"));
        // Every head that meets the conditions: an empty list copies them all.
        QVERIFY(dal_rk_head().insert_Temp_rk_head(ConditionList()).isResult);
        // The unconditioned fill copies both stored heads, and 900 is no longer there.
        QCOMPARE(rowsOf(QStringLiteral("select id from temp_rk_head order by id")),
                 QStringLiteral("%1,%2").arg(first).arg(second));
    }

    void twoProgramsPrintingAtOnceEachPrintTheirOwnBill()
    {
        ProgramFolder folder;
        ActAsDepartment(1);
        copyTemplates(folder);
        installStandIn(folder);
        // Twenty bills of 1 to 5 rows; the bill "P<n>" has the rows "P<n>-1", "P<n>-2" ...
        QMap<QString, QStringList> codesOf;  // ubillNo -> goods codes in rowNo order
        QList<int> ids;
        for (int n = 1; n <= 20; ++n) {
            const QString ubillNo = QStringLiteral("P%1").arg(n);
            QList<RowSpec> rows;
            // Row count is n % 5 + 1, e.g. n = 1 gives 2 rows, n = 4 gives 5, n = 5 gives 1. Rows
            // are built from the highest down and prepended, so the list ends in rowNo order.
            for (int r = n % 5 + 1; r >= 1; --r)
                rows.prepend({r, ubillNo + QStringLiteral("-") + QString::number(r), double(r), 1, QString()});
            ids << saveBill(Side::StockIn, ubillNo, rows);
            for (const RowSpec& r : rows)
                codesOf[ubillNo] << r.goodsCode;
        }
        // The twenty ids must be consecutive, because both programs walk id ranges first..last.
        QCOMPARE(ids.first(), ids.last() - 19);
        // Closes this process's connection before the two programs open the same database file.
        sqlHelper::CloseConnection();

        // The first program prints bills 1 to 10 four times over, while the second refills the
        // same scratch tables with bills 11 to 20 one after another.
        const int rounds = 4;
        // Starts the printer over ids 1 to 10 and the builder over 11 to 20, both on the same
        // folder and scratch tables.
        const QList<ProcessRun> programs = RunTogether(
            QCoreApplication::applicationFilePath(),
            {{"--printer", folder.path(), QString::number(ids[0]), QString::number(ids[9]), QString::number(rounds)},
             {"--builder", folder.path(), QString::number(ids[10]), QString::number(ids[19])}});
        for (const ProcessRun& program : programs) {
            QVERIFY(program.finished);
            QVERIFY2(program.exitCode == 0, program.errors.constData());
        }
        // Logs the builder's stderr, which ends with its number of builds.
        qInfo("%s", programs[1].errors.trimmed().constData());

        const QStringList files = dataFiles(folder);
        // Ten bills times four rounds: forty data files and forty commands.
        QCOMPARE(files.size(), 10 * rounds);
        QTRY_COMPARE_WITH_TIMEOUT(startedCommands(folder).size(), 10 * rounds, 30000);
        QMap<QString, int> printsOf;
        for (const QString& command : startedCommands(folder)) {
            // Each command must name one of the written files, whose head is a stored bill and
            // whose rows are exactly that bill's codes in order.
            QVERIFY2(command.startsWith(kImportPrefix), qPrintable(command));
            const QString name = command.mid(kImportPrefix.size());
            QVERIFY2(files.contains(name), qPrintable(name));
            const QDomDocument doc = loadDataFile(folder, name);
            const QList<QDomElement> heads = dataRows(doc, QStringLiteral("DataGroupHead"));
            QCOMPARE(heads.size(), 1);
            const QString ubillNo = field(heads[0], QStringLiteral("ubillNo"));
            QVERIFY2(codesOf.contains(ubillNo), qPrintable(ubillNo));
            const QList<QDomElement> rows = dataRows(doc, QStringLiteral("DataDetail"));
            QCOMPARE(column(rows, QStringLiteral("goodsCode")), codesOf.value(ubillNo));
            QCOMPARE(field(heads[0], QStringLiteral("rowsCount")), QString::number(rows.size()));
            ++printsOf[ubillNo];
        }
        // Exactly ten distinct bills, each among P1 to P10 and each printed four times. None of
        // the builder's bills 11 to 20 got into a file.
        QCOMPARE(printsOf.size(), 10);
        for (auto it = printsOf.cbegin(); it != printsOf.cend(); ++it) {
            QVERIFY2(it.key().mid(1).toInt() <= 10, qPrintable(it.key()));
            QCOMPARE(it.value(), rounds);
        }
    }
};

// One executable plays every part: "--make-anew folder side id" (5 arguments), "--printer folder
// first last rounds" (6), "--builder folder first last" (5); anything else runs the tests.
// QApplication is needed because printFromTheScreen shows the bill screens.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--make-anew")
        return runMakeAnew(QString::fromLocal8Bit(argv[2]),
                           QByteArray(argv[3]) == "rk" ? Side::StockIn : Side::StockOut, QByteArray(argv[4]).toInt());
    if (argc == 6 && QByteArray(argv[1]) == "--printer")
        return runPrinter(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt(),
                          QByteArray(argv[5]).toInt());
    if (argc == 5 && QByteArray(argv[1]) == "--builder")
        return runBuilder(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    // Without a mode argument the arguments go to QTest, so a test function can still be chosen on
    // the command line.
    TstBillPrint t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_bill_print.moc"
