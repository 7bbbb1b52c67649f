// Saving, approving and deleting bills on the stock-in and stock-out screens, driven by their
// controls: the checks in their order, the row walk, numbering, re-saves, approval and deletion,
// screens gone stale under another writer, one bill edited on two workstations, numbers and texts
// that must come back as typed, and what a save names that is gone or changed elsewhere (an
// account or bill type of the dictionary, a goods item without category, a goods item, location or
// partner deleted or made anew under its id). The workstations are programs of their own on one
// database file: this test started again with --workstation, or --delete-and-enter-anew for the
// goods screen of another workstation.
#include "BillsScreens.h"
#include "Ini.h"
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "dal_ck_head.h"
#include "dal_goods_head.h"
#include "dal_rk_head.h"
#include "frmExport.h"
#include "frmImport.h"
#include "frm_dictionary.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace TestSupport;

namespace {

struct Names {
    const char* grid;
    const char* partnerName;
    const char* partnerId;
    const char* partnerButton;
    const char* billType;
    const char* head;
    const char* rows;
    const char* prefix;
};
const Names kIn = {"vs_import", "txt_supplierName", "txt_supplierId", "btn_searchSupplier", "cobo_importType",
                   "tb_rk_head", "tb_rk_detail", "import"};
const Names kOut = {"vs_export", "txt_customerName", "txt_customerId", "btn_searchCustomer", "cobo_exportType",
                    "tb_ck_head", "tb_ck_detail", "export"};

const QString kAllRights = QStringLiteral(
    "import_save,import_update,import_pass,import_nopass,import_delete,"
    "export_save,export_update,export_pass,export_nopass,export_delete,0");

const QString kChanged = QStringLiteral("当前单据已被其他用户修改,请重新打开后再保存!");

// The login every screen of these tests works under: all the bill rights, accounts 3 and 4,
// locations 7 and 8.
void actAsAdmin()
{
    ActAsDepartment(1, 1);
    CurrentUser.user = QStringLiteral("admin");
    CurrentUser.id = 1;
    SysVar.Sys_accountJoinId = QStringLiteral("3,4,0");
    SysVar.Sys_locationJoinId = QStringLiteral("7,8,0");
    SysVar.Sys_funJoinCode = kAllRights;
    SysVar.Sys_DateFormat = QStringLiteral("yyyy-MM-dd");
}

void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteNonQuery(sql, params); }
QString value(const QString& sql)
{
    const QStringList v = FirstColumn(sql);
    return v.isEmpty() ? QStringLiteral("<none>") : v.first();
}
int count(const QString& table) { return value(QStringLiteral("select count(*) from ") + table).toInt(); }

std::unique_ptr<frmBill> newScreen(bool out)
{
    std::unique_ptr<frmBill> form;
    if (out)
        form = std::make_unique<frmExport>();
    else
        form = std::make_unique<frmImport>();
    form->show();
    return form;
}

QLineEdit* box(QWidget* form, const char* name) { return Child<QLineEdit>(form, QString::fromLatin1(name)); }
QAction* passButton(QWidget* form) { return Child<QAction>(form, QStringLiteral("pass")); }
VSFlexGrid* gridOf(QWidget* form, const Names& n) { return Child<VSFlexGrid>(form, QString::fromLatin1(n.grid)); }
void press(QWidget* form, const char* key) { Child<QAction>(form, QString::fromLatin1(key))->trigger(); }

// The records the lines name, as the screens' entry reads them: goods 1 G1 货品 and 2 B200 电机
// (bar code 690002), locations 7 A-01 一号 and 8 B-01 二号, partners 11 华联商行 and 12 新供应商甲.
void recordsFixture()
{
    exec(QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,status) values "
                        "(1,2,'G1','货品','','hp','启用'),(2,2,'B200','电机','','dj','启用')"));
    exec(QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,"
                        "inPrice,salePrice) values (11,1,1,1,'','箱',1,0,2.5,2.5),(21,2,1,1,'690002','台',1,0,3,4)"));
    exec(QStringLiteral("insert into tb_location (id,locationCode,uname,state,orderby) values "
                        "(7,'A-01','一号',1,1),(8,'B-01','二号',1,2)"));
    exec(QStringLiteral("insert into tb_customer (id,utype,customerCode,uname,status) values "
                        "(11,2,'ct-2405-00001','华联商行',1),(12,2,'ct-2405-00002','新供应商甲',1)"));
}

// A grid row of goods as entry leaves it, goods 1 at location 7 unless told; blank goodsId makes it
// incomplete. The hidden columns beside the ids hold what entry read of the goods item (its own
// code and name) and of the location.
struct Line {
    QString no, goodsId = QStringLiteral("1"), goodsTypeId = QStringLiteral("2"), code = QStringLiteral("G1"),
                name = QStringLiteral("货品"), location = QStringLiteral("A-01"), qty = QStringLiteral("3");
    QString chosenCode = QStringLiteral("G1"), chosenName = QStringLiteral("货品");
};

// Writes the line into row r of the screen's grid.
void writeLine(frmBill* form, VSFlexGrid* g, int r, const Line& l)
{
    const frmBill::DgCol& c = form->dgCol();
    for (int col = 1; col < g->Cols(); ++col)
        g->SetTextMatrix(r, col, QString());
    g->SetTextMatrix(r, c.col_no, l.no.isEmpty() ? QString::number(r) : l.no);
    g->SetTextMatrix(r, c.col_goodsId, l.goodsId);
    if (!l.goodsId.isEmpty()) {
        g->SetTextMatrix(r, c.col_goodsChosenCode, l.chosenCode);
        g->SetTextMatrix(r, c.col_goodsChosenName, l.chosenName);
    }
    if (!l.location.isEmpty()) {
        g->SetTextMatrix(r, c.col_locationChosenCode, l.location);
        g->SetTextMatrix(r, c.col_locationChosenName, QStringLiteral("一号"));
    }
    g->SetTextMatrix(r, c.col_goodsTypeId, l.goodsTypeId);
    g->SetTextMatrix(r, c.col_goodsCode, l.code);
    g->SetTextMatrix(r, c.col_goodsName, l.name);
    g->SetTextMatrix(r, c.col_unit, QStringLiteral("箱"));
    g->SetTextMatrix(r, c.col_locationCode, l.location);
    g->SetTextMatrix(r, c.col_locationId, QStringLiteral("7"));
    g->SetTextMatrix(r, c.col_qty, l.qty);
    g->SetTextMatrix(r, c.col_price, QStringLiteral("2.5"));
}

void setRows(frmBill* form, const Names& n, const QList<Line>& lines)
{
    VSFlexGrid* g = gridOf(form, n);
    g->SetRows(1 + int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        writeLine(form, g, i + 1, lines[i]);
}

// Types a goods line of this code into a new last row of the grid, below the rows it holds.
void addLine(frmBill* form, const QString& code)
{
    VSFlexGrid* g = Child<VSFlexGrid>(form, QString::fromLatin1(form->kind().gridName));
    Line line;
    line.code = code;
    g->SetRows(g->Rows() + 1);
    writeLine(form, g, g->Rows() - 1, line);
}

// The goods codes on the screen's grid, top to bottom, blank rows left out.
QStringList gridCodes(frmBill* form)
{
    VSFlexGrid* g = Child<VSFlexGrid>(form, QString::fromLatin1(form->kind().gridName));
    QStringList codes;
    for (int r = 1; r < g->Rows(); ++r)
        if (!g->TextMatrix(r, form->dgCol().col_goodsCode).isEmpty())
            codes << g->TextMatrix(r, form->dgCol().col_goodsCode);
    return codes;
}

// The stored bill's goods codes in row order.
QStringList storedCodes(const Names& n, int id)
{
    return FirstColumn(QStringLiteral("select goodsCode from ") + QString::fromLatin1(n.rows)
                           + QStringLiteral(" where headId=@h order by id"),
                       {{QStringLiteral("@h"), id}});
}

// A screen holding a valid new bill for partner 11 with `lines`.
std::unique_ptr<frmBill> filledScreen(bool out, const QList<Line>& lines, const QDate& date = QDate(2024, 5, 20))
{
    const Names& n = out ? kOut : kIn;
    auto form = newScreen(out);
    form->Bill_Add(11, QStringLiteral("华联商行"));
    Child<QDateEdit>(form.get(), QStringLiteral("dt_createDate"))->setDate(date);
    setRows(form.get(), n, lines);
    return form;
}

// A new bill of one row of each code, saved from a screen; its id.
int saveNewBill(bool out, const QStringList& codes)
{
    QList<Line> lines;
    for (const QString& code : codes) {
        lines << Line();
        lines.last().code = code;
    }
    auto form = filledScreen(out, lines);
    MessageRecorder msgs;
    press(form.get(), "save");
    if (msgs.lastText() != QStringLiteral("保存成功!"))
        qWarning("the bill was not saved: %s", qPrintable(msgs.lastText()));
    return box(form.get(), "txt_id")->text().toInt();
}

// A workstation: opens the bill on its screen, says "loaded", then follows the lines it is given
// on its input: "add <code>" types a goods line below the grid's rows; "remark <text>" types the
// remark; "state" tells "state <txt_id>|<caption of pass>|<remark>"; any other line presses that
// toolbar key, every question answered Yes. After each it tells the messages shown, each as
// "message <title>|<text>", then "grid <codes>" and "done". The end of its input ends it.
int runWorkstation(const QString& folder, bool out, int id)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    actAsAdmin();
    MessageRecorder msgs;
    auto form = newScreen(out);
    form->OpenBill(id);
    if (box(form.get(), "txt_id")->text() != QString::number(id)) {
        fprintf(stderr, "workstation: the bill was not loaded: %s\n", qPrintable(msgs.lastText()));
        return 1;
    }
    const auto say = [](const QString& line) {
        fputs(qPrintable(line + QLatin1Char('\n')), stdout);
        fflush(stdout);
    };
    say(QStringLiteral("loaded"));
    char buffer[256];
    while (fgets(buffer, sizeof buffer, stdin)) {
        const QString command = QString::fromUtf8(buffer).trimmed();
        msgs.clear();
        auto* remark = Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"));
        if (command.startsWith(QLatin1String("add ")))
            addLine(form.get(), command.mid(4));
        else if (command.startsWith(QLatin1String("remark ")))
            remark->setPlainText(command.mid(7));
        else if (command == QLatin1String("state"))
            say(QStringLiteral("state ") + box(form.get(), "txt_id")->text() + QLatin1Char('|')
                + passButton(form.get())->text() + QLatin1Char('|') + remark->toPlainText());
        else
            press(form.get(), command.toLatin1().constData());
        for (const Message& m : msgs.messages)
            say(QStringLiteral("message ") + m.title + QLatin1Char('|') + m.text);
        say(QStringLiteral("grid ") + gridCodes(form.get()).join(QLatin1Char(',')));
        say(QStringLiteral("done"));
    }
    return 0;
}

// The test's side of one workstation program.
class Workstation {
public:
    Workstation(const QString& folder, bool out, int id)
    {
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--workstation"), folder, out ? QStringLiteral("out") : QStringLiteral("in"),
                         QString::number(id)});
    }
    ~Workstation()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    // The next line the workstation says; "" when it ends or falls silent for a minute.
    QString nextLine()
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(60000)) {
                qWarning("workstation: %s", m_process.readAllStandardError().constData());
                return QString();
            }
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Gives one command; returns what the workstation said up to "done".
    QStringList run(const QString& command)
    {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        QStringList said;
        for (QString line = nextLine(); !line.isEmpty() && line != QLatin1String("done"); line = nextLine())
            said << line;
        return said;
    }

private:
    QProcess m_process;
};

// Enters goods on the screen as a clerk does: the location chosen in the input strip's list, the
// quantity typed, the goods code or a bar code typed and Enter.
void enterGoods(frmBill* form, const QString& code, const QString& qty, const QString& location)
{
    auto* locations = Child<QComboBox>(form, QStringLiteral("cobo_location"));
    locations->setCurrentIndex(locations->findText(location));
    box(form, "txt_Qty")->setText(qty);
    box(form, "txt_GoodsCode")->setText(code);
    QTest::keyClick(box(form, "txt_GoodsCode"), Qt::Key_Return);
}

// The stock-in rows of a file, each as its goods code and quantity.
const QString kStockInRows = QStringLiteral("select group_concat(goodsCode||' '||qty) from tb_rk_detail");

// A new stock-in bill for partner 11 on the screen: B200 电机 entered at A-01, `qty` of it.
std::unique_ptr<frmBill> billOfB200(const QString& qty)
{
    auto form = newScreen(false);
    form->Bill_Add(11, QStringLiteral("华联商行"));
    enterGoods(form.get(), QStringLiteral("B200"), qty, QStringLiteral("A-01"));
    return form;
}

// A workstation started afterwards: a new bill of B200 entered and saved on its stock-in screen;
// tells the messages shown, one a line.
int runNewBill(const QString& folder, const QString& qty)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    actAsAdmin();
    MessageRecorder msgs;
    auto form = billOfB200(qty);
    press(form.get(), "save");
    for (const Message& m : msgs.messages)
        printf("%s\n", qPrintable(m.text));
    return 0;
}

// A clerk's stock-in screen, a program of its own, holding a new bill of B200 entered after reads
// only when a backup is put in the place of the database file (the file that had the name kept as
// "replaced.db"); then 保存. Tells each message shown ("message <title>|<text>"), and "ended" where
// the program ends, as it ends, unwinding nothing of the screen that called it; else "went on".
int runSaveOnReplacedFile(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    actAsAdmin();
    static MessageRecorder msgs;
    const auto tell = [] {
        for (const Message& m : msgs.messages)
            printf("message %s\n", qPrintable(m.title + QLatin1Char('|') + m.text));
    };
    ProcessFuntion::SetEndProgramHandler([tell](int) {
        tell();
        printf("ended\n");
        fflush(stdout);
    });
    auto form = billOfB200(QStringLiteral("7"));
    if (!PutBackupInPlace(folder + QStringLiteral("zdx.db"), folder + QStringLiteral("replaced.db"))) {
        printf("no backup put in place\n");
        return 2;
    }
    press(form.get(), "save");
    tell();
    printf("went on\n");
    return 0;
}

// The other workstation's goods screen, a program of its own: the goods item deleted as its 删除
// deletes it (the delete guards asked first), then C300 纸箱 entered, which takes the highest id plus
// one. Tells each failure, and then "goods <id of C300>".
int runDeleteAndEnterAnew(const QString& folder, int goodsId)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    dal_goods_head goods;
    const RefCheckResult guard = sqlHelper::CheckReference(goods.DeleteGuards(goodsId));
    if (!guard.isResult || guard.int_Count > 0) {
        printf("guard %s\n", qPrintable(guard.str_MsgBox));
        return 0;
    }
    const m_DBresult deleted = goods.Delete(goodsId, dal_goods_head::Seen(goodsId));
    if (!deleted.isResult)
        printf("delete %s\n", qPrintable(deleted.str_MsgBox));
    m_goods_head item;
    item.goodsTypeId = 2;
    item.goodsCode = QStringLiteral("C300");
    item.goodsName = QStringLiteral("纸箱");
    item.status = QStringLiteral("启用");
    m_goods_detail unit;
    unit.unit = QStringLiteral("个");
    unit.packQty = 1;
    const m_DBresult added = goods.Add(item, unit);
    if (!added.isResult)
        printf("add %s\n", qPrintable(added.str_MsgBox));
    printf("goods %d\n", added.drawn.value(QStringLiteral("tb_goods_head")).toInt());
    return 0;
}

}  // namespace

class TstBillSave : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    static void directions()
    {
        QTest::addColumn<bool>("out");
        QTest::newRow("stock-in") << false;
        QTest::newRow("stock-out") << true;
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        actAsAdmin();
        // The file grants the session's accounts and locations to its department, as at a login.
        SetSessionList(QStringLiteral("a"), SysVar.Sys_accountJoinId);
        SetSessionList(QStringLiteral("l"), SysVar.Sys_locationJoinId);
        recordsFixture();
    }
    void cleanup() { folder.reset(); }

    // The head checks in their order: the first message and where the focus goes.
    void headChecks_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        for (bool out : {false, true}) {
            const Names& n = out ? kOut : kIn;
            const char* dir = out ? "out " : "in ";
            QTest::newRow(QByteArray(dir).append("no partner").constData())
                << out << "partner" << (out ? "客户不能为空!" : "供应商不能为空!") << n.partnerButton;
            QTest::newRow(QByteArray(dir).append("no account").constData())
                << out << "account" << "请选择账目标识!" << "cobo_accountType";
            QTest::newRow(QByteArray(dir).append("no type").constData())
                << out << "type" << (out ? "请选择出库类型!" : "请选择入库类型!") << n.billType;
            QTest::newRow(QByteArray(dir).append("approved").constData())
                << out << "approved" << "当前单据已审核,不能保存!" << "";
            QTest::newRow(QByteArray(dir).append("partner before approved").constData())
                << out << "partner approved" << (out ? "客户不能为空!" : "供应商不能为空!") << n.partnerButton;
        }
    }
    void headChecks()
    {
        QFETCH(bool, out);
        QFETCH(QString, state);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const Names& n = out ? kOut : kIn;
        auto form = filledScreen(out, {Line()});
        if (state.contains(QLatin1String("partner")))
            box(form.get(), n.partnerName)->clear();
        if (state == QLatin1String("account"))
            Child<QComboBox>(form.get(), QStringLiteral("cobo_accountType"))->setCurrentIndex(-1);
        if (state == QLatin1String("type"))
            Child<QComboBox>(form.get(), QString::fromLatin1(n.billType))->setCurrentIndex(-1);
        if (state.contains(QLatin1String("approved")))
            passButton(form.get())->setText(QStringLiteral("反审"));
        Child<QWidget>(form.get(), QString::fromLatin1(n.grid))->setFocus();
        MessageRecorder msgs;
        press(form.get(), "save");
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), message);
        QCOMPARE(msgs.messages.first().title, out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"));
        if (!focus.isEmpty())
            QCOMPARE(form->focusWidget()->objectName(), focus);
        QCOMPARE(count(QString::fromLatin1(n.head)), 0);
    }

    // The row walk from the bottom: incomplete rows go silently, the lowest complete row without a
    // location stops the save with the cursor on it; kept rows keep their numbers.
    void rowWalk_data() { directions(); }
    void rowWalk()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        Line incomplete;
        incomplete.goodsId = QString();
        Line noLocation;
        noLocation.location = QString();
        auto form = filledScreen(out, {incomplete, noLocation, incomplete});
        MessageRecorder msgs;
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), out ? QStringLiteral("取货库位不能为空,可以单击【鼠标右键】去批量预设!")
                                      : QStringLiteral("存放库位不能为空,可以单击【鼠标右键】去批量预设!"));
        VSFlexGrid* g = gridOf(form.get(), n);
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), form->dgCol().col_locationCode);
        QCOMPARE(g->TextMatrix(1, form->dgCol().col_goodsId), QString());
        QCOMPARE(count(QString::fromLatin1(n.head)), 0);

        // Rows numbered 1 to 4 with row 3 incomplete: stored as 1, 2, 4; No first keeps the removal.
        setRows(form.get(), n, {Line(), Line(), incomplete, Line()});
        msgs.clear();
        msgs.answers << MsgBox::AnsNo;
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("确定保存当前单据吗?"));
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(count(QString::fromLatin1(n.head)), 0);
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(FirstColumn(QStringLiteral("select rowNo from ") + QString::fromLatin1(n.rows) + QStringLiteral(" order by id")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));

        // A grid of incomplete rows only: a bill without rows replaces the stored rows.
        setRows(form.get(), n, {incomplete});
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(count(QString::fromLatin1(n.rows)), 0);
        QCOMPARE(count(QString::fromLatin1(n.head)), 1);
        QCOMPARE(g->Rows(), 2);
    }

    // A new bill's id and number come from the stored ones of its month; the screen shows them.
    void numbering()
    {
        exec(QStringLiteral("insert into tb_rk_head (id,accountId,billNo,utypeId,supplierId,ispass,createTime) values "
                            "(9,3,'rk-2405-00007',5,11,0,'2024-05-07'),(4,3,'rk-2404-00120',5,11,0,'2024-04-10')"));
        MessageRecorder msgs;
        auto may = filledScreen(false, {Line()}, QDate(2024, 5, 20));
        int key = VbUi::vbKeyS;  // Ctrl+S saves as the key "save" does
        QVERIFY(may->Form_KeyDown(key, VbUi::vbCtrlMask, box(may.get(), "txt_ubillNo")));
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(box(may.get(), "txt_id")->text(), QStringLiteral("10"));
        QCOMPARE(box(may.get(), "txt_billNo")->text(), QStringLiteral("rk-2405-00008"));
        QVERIFY(!Child<QDateEdit>(may.get(), QStringLiteral("dt_createDate"))->isEnabled());
        QCOMPARE(value(QStringLiteral("select billNo||' '||createTime||' '||headId from tb_rk_head h join tb_rk_detail d on d.headId=h.id where h.id=10")),
                 QStringLiteral("rk-2405-00008 2024-05-20 10"));

        auto april = filledScreen(false, {Line()}, QDate(2024, 4, 30));
        press(april.get(), "save");
        QCOMPARE(box(april.get(), "txt_billNo")->text(), QStringLiteral("rk-2404-00121"));
        QCOMPARE(box(april.get(), "txt_id")->text(), QStringLiteral("11"));

        auto out = filledScreen(true, {Line()}, QDate(2024, 5, 20));
        press(out.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(box(out.get(), "txt_billNo")->text(), QStringLiteral("ck-2405-00001"));
        QCOMPARE(box(out.get(), "txt_id")->text(), QStringLiteral("1"));
        QVERIFY(!Child<QDateEdit>(out.get(), QStringLiteral("dt_createDate"))->isEnabled());
    }

    // A re-save changes the editable head fields and replaces the rows; number, creator, date,
    // user and approval stay as first stored.
    void resave_data() { directions(); }
    void resave()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const QString head = QString::fromLatin1(n.head);
        auto form = filledScreen(out, {Line(), Line()});
        MessageRecorder msgs;
        press(form.get(), "save");
        const QString id = box(form.get(), "txt_id")->text();
        const QString kept = QStringLiteral("select billNo||'|'||creator||'|'||createTime||'|'||userId||'|'||ispass from ") + head;
        const QString before = value(kept);
        QCOMPARE(before, box(form.get(), "txt_billNo")->text() + QStringLiteral("|admin|2024-05-20|1|0"));

        CurrentUser.user = QStringLiteral("clerk");
        CurrentUser.id = 2;
        box(form.get(), "txt_ubillNo")->setText(QStringLiteral("U-7"));
        Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"))->setPlainText(QStringLiteral("改过"));
        Child<QComboBox>(form.get(), QStringLiteral("cobo_accountType"))->setCurrentText(QStringLiteral("月结账"));
        Line changed;
        changed.qty = QStringLiteral("9");
        setRows(form.get(), n, {changed});
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(box(form.get(), "txt_id")->text(), id);
        QCOMPARE(value(kept), before);
        QCOMPARE(value(QStringLiteral("select ubillNo||'|'||remark||'|'||accountId||'|'||updateLastUser from ") + head),
                 QStringLiteral("U-7|改过|4|clerk"));
        QCOMPARE(FirstColumn(QStringLiteral("select qty||'|'||headId from ") + QString::fromLatin1(n.rows)),
                 QStringList{QStringLiteral("9.0|") + id});
    }

    // Approval and deletion from each screen state, and the rights that guard them.
    void approvalAndDeletion_data() { directions(); }
    void approvalAndDeletion()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const QString head = QString::fromLatin1(n.head);
        const QString title = out ? QStringLiteral("出库业务") : QStringLiteral("入库业务");
        auto form = filledScreen(out, {Line()});
        MessageRecorder msgs;
        // a new bill
        press(form.get(), "pass");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前记录不存在!"));
        press(form.get(), "delete");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前记录不存在!"));
        press(form.get(), "save");
        const QString firstNo = box(form.get(), "txt_billNo")->text();
        // unapproved: approve, refused deletion, take back
        msgs.clear();
        press(form.get(), "pass");
        QCOMPARE(msgs.messages.first().text, QStringLiteral("是否 [审核] 当前单据?"));
        QCOMPARE(msgs.lastText(), QStringLiteral("审核成功!"));
        QCOMPARE(msgs.messages.last().title, title);
        QCOMPARE(passButton(form.get())->text(), QStringLiteral("反审"));
        QCOMPARE(value(QStringLiteral("select ispass from ") + head), QStringLiteral("1"));
        press(form.get(), "delete");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前单据已审核,不能删除!"));
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前单据已审核,不能保存!"));
        QCOMPARE(count(head), 1);
        msgs.clear();
        press(form.get(), "pass");
        QCOMPARE(msgs.messages.first().text, QStringLiteral("是否 [反审] 当前单据?"));
        QCOMPARE(msgs.lastText(), QStringLiteral("反审成功!"));
        QCOMPARE(value(QStringLiteral("select ispass from ") + head), QStringLiteral("0"));
        // No changes nothing
        msgs.answers << MsgBox::AnsNo;
        press(form.get(), "delete");
        QCOMPARE(count(head), 1);
        // a user holding only the approval right approves but cannot take back
        SysVar.Sys_funJoinCode = QString::fromLatin1(n.prefix) + QStringLiteral("_pass,0");
        press(form.get(), "pass");
        QCOMPARE(msgs.lastText(), QStringLiteral("审核成功!"));
        msgs.clear();
        press(form.get(), "pass");
        QCOMPARE(msgs.lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QCOMPARE(value(QStringLiteral("select ispass from ") + head), QStringLiteral("1"));
        SysVar.Sys_funJoinCode = kAllRights;
        press(form.get(), "pass");
        // deletion: a new bill on screen, which the next save numbers anew
        msgs.clear();
        press(form.get(), "delete");
        QCOMPARE(msgs.messages.first().text, QStringLiteral("是否删除当前单据?"));
        QCOMPARE(msgs.lastText(), QStringLiteral("删除成功!"));
        QCOMPARE(count(head), 0);
        QCOMPARE(count(QString::fromLatin1(n.rows)), 0);
        QCOMPARE(box(form.get(), "txt_id")->text(), QString());
        QCOMPARE(box(form.get(), "txt_billNo")->text(), QString());
        QCOMPARE(gridOf(form.get(), n)->Rows(), 2);
        QVERIFY(Child<QDateEdit>(form.get(), QStringLiteral("dt_createDate"))->isEnabled());
        Child<QDateEdit>(form.get(), QStringLiteral("dt_createDate"))->setDate(QDate(2024, 5, 20));
        box(form.get(), n.partnerId)->setText(QStringLiteral("11"));
        box(form.get(), n.partnerName)->setText(QStringLiteral("华联商行"));
        setRows(form.get(), n, {Line()});
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(box(form.get(), "txt_billNo")->text(), firstNo);
        QCOMPARE(box(form.get(), "txt_id")->text(), QStringLiteral("1"));
    }

    // Another writer approved, deleted or guarded the bill after it was loaded here.
    void staleScreens_data() { directions(); }
    void staleScreens()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const QString head = QString::fromLatin1(n.head);
        const QString rows = QString::fromLatin1(n.rows);
        auto form = filledScreen(out, {Line(), Line()});
        MessageRecorder msgs;
        press(form.get(), "save");
        const QString stored = value(QStringLiteral("select group_concat(id||qty) from ") + rows);
        setRows(form.get(), n, {Line()});

        // approved elsewhere
        exec(QStringLiteral("update ") + head + QStringLiteral(" set ispass=1"));
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前单据已审核,不能保存!"));
        QCOMPARE(passButton(form.get())->text(), QStringLiteral("反审"));
        QCOMPARE(value(QStringLiteral("select group_concat(id||qty) from ") + rows), stored);
        // a deletion from a screen that still shows it unapproved
        passButton(form.get())->setText(QStringLiteral("审核"));
        press(form.get(), "delete");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前单据已审核,不能删除!"));
        QCOMPARE(count(head), 1);
        QVERIFY(!box(form.get(), "txt_id")->text().isEmpty());

        // made undeletable
        exec(QStringLiteral("update ") + head + QStringLiteral(" set ispass=0"));
        exec(QStringLiteral("create trigger keep_bill before delete on ") + head
             + QStringLiteral(" begin select raise(abort,'单据被保护'); end"));
        press(form.get(), "delete");
        QVERIFY2(msgs.lastText().contains(QStringLiteral("单据被保护")), qPrintable(msgs.lastText()));
        QCOMPARE(count(head), 1);
        QCOMPARE(value(QStringLiteral("select group_concat(id||qty) from ") + rows), stored);
        QVERIFY(!box(form.get(), "txt_id")->text().isEmpty());
        exec(QStringLiteral("drop trigger keep_bill"));

        // deleted elsewhere
        exec(QStringLiteral("delete from ") + rows);
        exec(QStringLiteral("delete from ") + head);
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前记录不存在!"));
        QCOMPARE(count(head), 0);
        QCOMPARE(count(rows), 0);
        QVERIFY(!box(form.get(), "txt_id")->text().isEmpty());
        press(form.get(), "pass");
        QCOMPARE(msgs.lastText(), QStringLiteral("当前记录不存在!"));
        QCOMPARE(passButton(form.get())->text(), QStringLiteral("审核"));
        QCOMPARE(count(head), 0);
        press(form.get(), "delete");
        QCOMPARE(msgs.lastText(), QStringLiteral("删除成功!"));
        QCOMPARE(box(form.get(), "txt_id")->text(), QString());
    }

    // Two workstations open one unapproved bill; A adds a row and saves; B, which loaded the bill
    // before A's save, adds another row and saves: B is refused, its screen stays as it was, and
    // the stored bill is A's. Reopened, B's row goes in beside A's, and A is behind in its turn.
    void secondEditOfOneBill_data() { directions(); }
    void secondEditOfOneBill()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const QString title = QStringLiteral("message ") + (out ? QStringLiteral("出库业务|") : QStringLiteral("入库业务|"));
        const int id = saveNewBill(out, {QStringLiteral("G1")});
        QVERIFY(id > 0);
        Workstation a(folder->path(), out, id);
        Workstation b(folder->path(), out, id);
        QCOMPARE(a.nextLine(), QStringLiteral("loaded"));
        QCOMPARE(b.nextLine(), QStringLiteral("loaded"));

        a.run(QStringLiteral("add GA"));
        QCOMPARE(a.run(QStringLiteral("save")),
                 (QStringList{title + QStringLiteral("确定保存当前单据吗?"), title + QStringLiteral("保存成功!"),
                              QStringLiteral("grid G1,GA")}));
        QCOMPARE(storedCodes(n, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA")}));

        b.run(QStringLiteral("add GB"));
        QCOMPARE(b.run(QStringLiteral("save")),
                 (QStringList{title + QStringLiteral("确定保存当前单据吗?"), title + kChanged, QStringLiteral("grid G1,GB")}));
        QCOMPARE(storedCodes(n, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA")}));
        QCOMPARE(value(QStringLiteral("select ispass from ") + QString::fromLatin1(n.head)), QStringLiteral("0"));

        QCOMPARE(b.run(QStringLiteral("refresh")), QStringList{QStringLiteral("grid G1,GA")});
        b.run(QStringLiteral("add GB"));
        QCOMPARE(b.run(QStringLiteral("save")).value(1), title + QStringLiteral("保存成功!"));
        QCOMPARE(storedCodes(n, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA"), QStringLiteral("GB")}));
        a.run(QStringLiteral("add GC"));
        QCOMPARE(a.run(QStringLiteral("save")).value(1), title + kChanged);
        QCOMPARE(storedCodes(n, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA"), QStringLiteral("GB")}));
    }

    // Two workstations open one unapproved bill; B adds a row and saves. A, which loaded the bill
    // before, is refused 审核 and 删除: nothing is written and A's screen stays as it was. Once B
    // has approved the bill, taken it back, changed its remark and approved it again, A's 反审 of
    // the approved bill it loaded in between is refused too. What a screen wrote itself never
    // stands in its way: A's 反审 of the bill it just opened, its 审核 after its own save, its 反审
    // after its own 审核; B's 删除 of the bill it just opened; and A's 删除 of the bill B deleted.
    void staleScreenNeitherApprovesNorDeletes_data() { directions(); }
    void staleScreenNeitherApprovesNorDeletes()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const QString title = QStringLiteral("message ") + (out ? QStringLiteral("出库业务|") : QStringLiteral("入库业务|"));
        const QString changed = title + QStringLiteral("当前单据已被其他用户修改,请重新打开后再");
        const QString approve = title + QStringLiteral("是否 [审核] 当前单据?");
        const QString withdraw = title + QStringLiteral("是否 [反审] 当前单据?");
        const QString remove = title + QStringLiteral("是否删除当前单据?");
        const QString head = QString::fromLatin1(n.head);
        const int id = saveNewBill(out, {QStringLiteral("G1")});
        QVERIFY(id > 0);
        const QString stateOf = QStringLiteral("select ispass||'|'||remark||'|'||updateLastTime from ") + head;
        Workstation a(folder->path(), out, id);
        Workstation b(folder->path(), out, id);
        QCOMPARE(a.nextLine(), QStringLiteral("loaded"));
        QCOMPARE(b.nextLine(), QStringLiteral("loaded"));

        b.run(QStringLiteral("add GB"));
        QCOMPARE(b.run(QStringLiteral("save")).value(1), title + QStringLiteral("保存成功!"));
        const QString saved = value(stateOf);
        QCOMPARE(a.run(QStringLiteral("pass")),
                 (QStringList{approve, changed + QStringLiteral("审核!"), QStringLiteral("grid G1")}));
        QCOMPARE(a.run(QStringLiteral("delete")),
                 (QStringList{remove, changed + QStringLiteral("删除!"), QStringLiteral("grid G1")}));
        QCOMPARE(a.run(QStringLiteral("state")),
                 (QStringList{QStringLiteral("state %1|审核|").arg(id), QStringLiteral("grid G1")}));
        QCOMPARE(value(stateOf), saved);
        QCOMPARE(storedCodes(n, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GB")}));

        // approved, changed while taken back, approved again: A's 反审 of what it loaded is refused
        QCOMPARE(b.run(QStringLiteral("pass")).value(1), title + QStringLiteral("审核成功!"));
        QCOMPARE(a.run(QStringLiteral("refresh")), QStringList{QStringLiteral("grid G1,GB")});
        QCOMPARE(b.run(QStringLiteral("pass")).value(1), title + QStringLiteral("反审成功!"));
        b.run(QStringLiteral("remark 改过"));
        QCOMPARE(b.run(QStringLiteral("save")).value(1), title + QStringLiteral("保存成功!"));
        QCOMPARE(b.run(QStringLiteral("pass")).value(1), title + QStringLiteral("审核成功!"));
        const QString approved = value(stateOf);
        QVERIFY2(approved.startsWith(QStringLiteral("1|改过|")), qPrintable(approved));
        QCOMPARE(a.run(QStringLiteral("pass")),
                 (QStringList{withdraw, changed + QStringLiteral("反审!"), QStringLiteral("grid G1,GB")}));
        QCOMPARE(a.run(QStringLiteral("state")),
                 (QStringList{QStringLiteral("state %1|反审|").arg(id), QStringLiteral("grid G1,GB")}));
        QCOMPARE(value(stateOf), approved);

        // A's own writes
        QCOMPARE(a.run(QStringLiteral("refresh")), QStringList{QStringLiteral("grid G1,GB")});
        QCOMPARE(a.run(QStringLiteral("pass")).value(1), title + QStringLiteral("反审成功!"));
        a.run(QStringLiteral("add GC"));
        QCOMPARE(a.run(QStringLiteral("save")).value(1), title + QStringLiteral("保存成功!"));
        QCOMPARE(a.run(QStringLiteral("pass")).value(1), title + QStringLiteral("审核成功!"));
        QCOMPARE(a.run(QStringLiteral("pass")).value(1), title + QStringLiteral("反审成功!"));
        QCOMPARE(storedCodes(n, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GB"), QStringLiteral("GC")}));
        QVERIFY(value(stateOf).startsWith(QStringLiteral("0|改过|")));

        // B deletes the bill it has just opened; A's deletion of the bill gone meanwhile succeeds
        QCOMPARE(b.run(QStringLiteral("refresh")), QStringList{QStringLiteral("grid G1,GB,GC")});
        QCOMPARE(b.run(QStringLiteral("delete")), (QStringList{remove, title + QStringLiteral("删除成功!"), QStringLiteral("grid")}));
        QCOMPARE(value(QStringLiteral("select count(*) from ") + head), QStringLiteral("0"));
        QCOMPARE(a.run(QStringLiteral("delete")), (QStringList{remove, title + QStringLiteral("删除成功!"), QStringLiteral("grid")}));
        QCOMPARE(a.run(QStringLiteral("state")), (QStringList{QStringLiteral("state |审核|"), QStringLiteral("grid")}));
    }

    // The screen's own writes never make its next save refused: each case presses its keys on one
    // screen, then saves once more with a row added; every save succeeds and the stored rows are
    // the screen's.
    void ownWritesAreNoChange_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("start");  // "open": a stored bill opened; "new": a new bill typed in
        QTest::addColumn<QStringList>("keys");
        for (bool out : {false, true}) {
            const QByteArray dir = out ? "out " : "in ";
            QTest::newRow((dir + "a stored bill saved twice").constData()) << out << "open" << QStringList{"save"};
            QTest::newRow((dir + "a new bill saved twice").constData()) << out << "new" << QStringList{"save"};
            QTest::newRow((dir + "after its own approval and withdrawal").constData())
                << out << "open" << QStringList{"pass", "pass"};
            QTest::newRow((dir + "saved, approved, withdrawn").constData())
                << out << "new" << QStringList{"save", "pass", "pass"};
            QTest::newRow((dir + "after a failed approval").constData())
                << out << "open" << QStringList{"failing pass"};
        }
    }
    void ownWritesAreNoChange()
    {
        QFETCH(bool, out);
        QFETCH(QString, start);
        QFETCH(QStringList, keys);
        const Names& n = out ? kOut : kIn;
        std::unique_ptr<frmBill> form;
        if (start == QLatin1String("open")) {
            form = newScreen(out);
            form->OpenBill(saveNewBill(out, {QStringLiteral("G1")}));
        } else {
            form = filledScreen(out, {Line()});
        }
        QStringList expected{QStringLiteral("G1")};
        MessageRecorder msgs;
        for (const QString& key : keys) {
            msgs.clear();
            if (key == QLatin1String("failing pass")) {
                exec(QStringLiteral("create trigger no_pass before update of ispass on ") + QString::fromLatin1(n.head)
                     + QStringLiteral(" begin select raise(abort,'审核被拒'); end"));
                press(form.get(), "pass");
                exec(QStringLiteral("drop trigger no_pass"));
                QVERIFY2(msgs.lastText().contains(QStringLiteral("审核被拒")), qPrintable(msgs.lastText()));
                QCOMPARE(passButton(form.get())->text(), QStringLiteral("审核"));
                continue;
            }
            press(form.get(), key.toLatin1().constData());
            QVERIFY2(msgs.lastText().endsWith(QStringLiteral("成功!")),
                     qPrintable(key + QLatin1Char(' ') + msgs.lastText()));
            if (key == QLatin1String("save")) {
                // a row more for each save, so that each one stores something new
                expected << QStringLiteral("S%1").arg(expected.size());
                addLine(form.get(), expected.last());
            }
        }
        QCOMPARE(passButton(form.get())->text(), QStringLiteral("审核"));
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(msgs.messages.last().title, out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"));
        QCOMPARE(storedCodes(n, box(form.get(), "txt_id")->text().toInt()), expected);
    }

    // A screen that fell behind does not catch up by approving: the approval of a bill it does not
    // show is refused, nothing is written and the screen stays as it was, still behind, so its
    // save is refused too. 新建 then starts a new bill that saves as such.
    void approvalDoesNotCatchUp_data() { directions(); }
    void approvalDoesNotCatchUp()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const QString title = out ? QStringLiteral("出库业务") : QStringLiteral("入库业务");
        const int id = saveNewBill(out, {QStringLiteral("G1")});
        auto behind = newScreen(out);
        behind->OpenBill(id);
        auto other = newScreen(out);
        other->OpenBill(id);
        addLine(other.get(), QStringLiteral("GA"));
        MessageRecorder msgs;
        press(other.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        const QString stored = value(QStringLiteral("select ispass||'|'||updateLastTime from ") + QString::fromLatin1(n.head));

        msgs.clear();
        press(behind.get(), "pass");
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("是否 [审核] 当前单据?"),
                                            QStringLiteral("当前单据已被其他用户修改,请重新打开后再审核!")}));
        QCOMPARE(msgs.messages.last().title, title);
        QCOMPARE(msgs.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(passButton(behind.get())->text(), QStringLiteral("审核"));
        QCOMPARE(value(QStringLiteral("select ispass||'|'||updateLastTime from ") + QString::fromLatin1(n.head)), stored);
        QCOMPARE(gridCodes(behind.get()), QStringList{QStringLiteral("G1")});
        addLine(behind.get(), QStringLiteral("GB"));
        msgs.clear();
        press(behind.get(), "save");
        QCOMPARE(msgs.lastText(), kChanged);
        QCOMPARE(msgs.messages.last().title, out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"));
        QCOMPARE(storedCodes(n, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA")}));
        QCOMPARE(gridCodes(behind.get()), (QStringList{QStringLiteral("G1"), QStringLiteral("GB")}));
        QCOMPARE(box(behind.get(), "txt_id")->text(), QString::number(id));

        press(behind.get(), "add");
        box(behind.get(), n.partnerId)->setText(QStringLiteral("11"));
        box(behind.get(), n.partnerName)->setText(QStringLiteral("华联商行"));
        setRows(behind.get(), n, {Line()});
        press(behind.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QVERIFY(box(behind.get(), "txt_id")->text().toInt() != id);
        QCOMPARE(storedCodes(n, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA")}));
    }

    // Numbers keep what was typed or are refused; texts save and reload exactly.
    void numbersAndTexts_data() { directions(); }
    void numbersAndTexts()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const QString rows = QString::fromLatin1(n.rows);
        Line huge;
        huge.qty = QStringLiteral("1234567890123456789");
        auto form = filledScreen(out, {Line(), huge});
        MessageRecorder msgs;
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("[数量]的数字超过15位有效数字,不能保存!"));
        QCOMPARE(gridOf(form.get(), n)->Row(), 2);
        QCOMPARE(count(QString::fromLatin1(n.head)), 0);

        Line big;
        big.qty = QStringLiteral("98765432101");
        setRows(form.get(), n, {big});
        gridOf(form.get(), n)->SetTextMatrix(1, form->dgCol().col_packQty, QStringLiteral("-0"));
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        const int id = box(form.get(), "txt_id")->text().toInt();
        QCOMPARE(value(QStringLiteral("select printf('%.0f',qty) from ") + rows), QStringLiteral("98765432101"));
        const RecordsetPtr pack = sqlHelper::ExecuteSql(QStringLiteral("select packQty from ") + rows);
        pack->MoveFirst();
        QVERIFY(!std::signbit(pack->Fields(0).toDouble()));
        auto reloaded = newScreen(out);
        reloaded->OpenBill(id);
        QCOMPARE(gridOf(reloaded.get(), n)->TextMatrix(1, reloaded->dgCol().col_qty), QStringLiteral("98765432101"));

        const QStringList texts = {QStringLiteral("O'Brien"), QStringLiteral("N:1) or (1=1"), QStringLiteral("@remark"),
                                   QStringLiteral("a|b"), QString(30, QChar(0x6C49))};
        for (const QString& text : texts) {
            auto screen = filledScreen(out, {Line()});
            const frmBill::DgCol& c = screen->dgCol();
            VSFlexGrid* g = gridOf(screen.get(), n);
            const QList<int> textCols = {c.col_goodsCode, c.col_goodsDetailCode, c.col_goodsName, c.col_goodsDesc,
                                         c.col_goodsTypeName, c.col_unit, c.col_lotNo, c.col_remark};
            for (int col : textCols)
                g->SetTextMatrix(1, col, text);
            box(screen.get(), "txt_ubillNo")->setText(text);
            Child<QPlainTextEdit>(screen.get(), QStringLiteral("txt_remark"))->setPlainText(text);
            msgs.clear();
            press(screen.get(), "save");
            QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
            auto again = newScreen(out);
            again->OpenBill(box(screen.get(), "txt_id")->text().toInt());
            QCOMPARE(box(again.get(), "txt_ubillNo")->text(), text);
            QCOMPARE(Child<QPlainTextEdit>(again.get(), QStringLiteral("txt_remark"))->toPlainText(), text);
            for (int col : textCols)
                QCOMPARE(gridOf(again.get(), n)->TextMatrix(1, col), text);
        }
    }

    // An open stored bill's user-added account renamed in 数据字典 in the same program: its save is
    // refused and writes nothing; the lists are read anew, the account box left without a choice
    // and the rest as typed. The account chosen under its new name saves, and the bill opens in a
    // new window.
    void accountRenamedInTheDictionary_data() { directions(); }
    void accountRenamedInTheDictionary()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const QString title = out ? QStringLiteral("出库业务") : QStringLiteral("入库业务");
        exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart,isSystemSet)"
                             " values (20,'accountType','项目账',0,3,1,0)"));
        SetSessionList(QStringLiteral("a"), QStringLiteral("3,4,20,0"));
        SysVar.Sys_funJoinCode = QStringLiteral("dictionary,dictionary_update,") + kAllRights;
        MessageRecorder msgs;
        int id = 0;
        {
            auto first = filledScreen(out, {Line()});
            Child<QComboBox>(first.get(), QStringLiteral("cobo_accountType"))->setCurrentText(QStringLiteral("项目账"));
            press(first.get(), "save");
            QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
            id = box(first.get(), "txt_id")->text().toInt();
        }
        auto form = newScreen(out);
        form->OpenBill(id);
        auto* accounts = Child<QComboBox>(form.get(), QStringLiteral("cobo_accountType"));
        auto* types = Child<QComboBox>(form.get(), QString::fromLatin1(n.billType));
        QCOMPARE(accounts->currentText(), QStringLiteral("项目账"));
        const QString typeShown = types->currentText();

        frm_dictionary dictionary;
        dictionary.show();
        dictionary.init(4);  // 账目标识
        auto* tree = Child<QTreeWidget>(&dictionary, QStringLiteral("tv_dictionary"));
        QVERIFY(ClickItem(tree, TreeNodes::Find(tree, QStringLiteral("key_20"))));
        Child<QLineEdit>(&dictionary, QStringLiteral("txt_name"))->setText(QStringLiteral("工程项目账"));
        msgs.clear();
        Trigger(&dictionary, "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));

        const QString stored = QStringLiteral("select accountId||'|'||remark||'|'||updateLastTime from ") + QString::fromLatin1(n.head);
        const QString before = value(stored);
        Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"))->setPlainText(QStringLiteral("补记"));
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("确定保存当前单据吗?"),
                                            QStringLiteral("账目标识[项目账]不存在,请重新打开后再保存!")}));
        QCOMPARE(msgs.messages.last().title, title);
        QCOMPARE(msgs.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(value(stored), before);
        QVERIFY(before.startsWith(QStringLiteral("20|")));
        QCOMPARE(accounts->currentIndex(), -1);
        QVERIFY(accounts->findText(QStringLiteral("工程项目账")) >= 0);
        QCOMPARE(accounts->findText(QStringLiteral("项目账")), -1);
        QCOMPARE(types->currentText(), typeShown);
        QCOMPARE(Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"))->toPlainText(), QStringLiteral("补记"));
        QCOMPARE(gridCodes(form.get()), QStringList{QStringLiteral("G1")});
        QCOMPARE(box(form.get(), "txt_id")->text(), QString::number(id));

        accounts->setCurrentText(QStringLiteral("工程项目账"));
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QVERIFY(value(stored).startsWith(QStringLiteral("20|补记|")));

        auto again = newScreen(out);
        msgs.clear();
        again->OpenBill(id);
        QVERIFY(msgs.messages.isEmpty());
        QCOMPARE(box(again.get(), "txt_id")->text(), QString::number(id));
        QCOMPARE(Child<QComboBox>(again.get(), QStringLiteral("cobo_accountType"))->currentText(), QStringLiteral("工程项目账"));
    }

    // A user-added bill type deleted elsewhere while a new bill that shows it is open: the save is
    // refused, nothing stored, the type box left without a choice and the account as chosen. With
    // the user-added account it shows deleted too, the account is refused first, and both boxes are
    // left without a choice.
    void billTypeDeletedElsewhere_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<bool>("accountToo");
        QTest::newRow("stock-in") << false << false;
        QTest::newRow("stock-out") << true << false;
        QTest::newRow("stock-in, the account too") << false << true;
        QTest::newRow("stock-out, the account too") << true << true;
    }
    void billTypeDeletedElsewhere()
    {
        QFETCH(bool, out);
        QFETCH(bool, accountToo);
        const Names& n = out ? kOut : kIn;
        const QString name = out ? QStringLiteral("调拨出库") : QStringLiteral("调拨入库");
        exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart,isSystemSet)"
                            " values (21,@t,@n,0,3,1,0),(22,'accountType','项目账',0,3,1,0)"),
             {{QStringLiteral("@t"), out ? QStringLiteral("exportType") : QStringLiteral("importType")},
              {QStringLiteral("@n"), name}});
        SetSessionList(QStringLiteral("a"), QStringLiteral("3,4,22,0"));
        const QString account = accountToo ? QStringLiteral("项目账") : QStringLiteral("月结账");
        auto form = filledScreen(out, {Line()});
        auto* types = Child<QComboBox>(form.get(), QString::fromLatin1(n.billType));
        auto* accounts = Child<QComboBox>(form.get(), QStringLiteral("cobo_accountType"));
        types->setCurrentText(name);
        QCOMPARE(types->currentText(), name);
        accounts->setCurrentText(account);
        QCOMPARE(accounts->currentText(), account);
        exec(QStringLiteral("delete from tb_dictionary where id=21"));
        if (accountToo)
            exec(QStringLiteral("delete from tb_dictionary where id=22"));
        MessageRecorder msgs;
        press(form.get(), "save");
        QCOMPARE(msgs.texts(),
                 (QStringList{QStringLiteral("确定保存当前单据吗?"),
                              accountToo ? QStringLiteral("账目标识[项目账]不存在,请重新打开后再保存!")
                                         : (out ? QStringLiteral("出库类别[") : QStringLiteral("入库类别[")) + name
                                               + QStringLiteral("]不存在,请重新打开后再保存!")}));
        QCOMPARE(msgs.messages.last().title, out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"));
        QCOMPARE(count(QString::fromLatin1(n.head)), 0);
        QCOMPARE(types->currentIndex(), -1);
        QCOMPARE(types->findText(name), -1);
        QCOMPARE(accounts->currentText(), accountToo ? QString() : account);
        QCOMPARE(accounts->findText(QStringLiteral("项目账")) >= 0, !accountToo);
        QCOMPARE(box(form.get(), "txt_id")->text(), QString());
    }

    // A goods item stored without category (an older file's) beside a normal row, entered by its
    // code or its bar code, or on a stored bill entered by its bar code: the save stops at its row,
    // which it names by the goods item's own code; nothing stored, both rows kept.
    void goodsWithoutCategory_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("entry");  // the code typed, or "stored": a stored bill opened
        for (bool out : {false, true}) {
            const QByteArray dir = out ? "out " : "in ";
            QTest::newRow((dir + "by its code").constData()) << out << "A100";
            QTest::newRow((dir + "by its bar code").constData()) << out << "690005";
            QTest::newRow((dir + "stored, by its bar code").constData()) << out << "stored";
        }
    }
    void goodsWithoutCategory()
    {
        QFETCH(bool, out);
        QFETCH(QString, entry);
        const Names& n = out ? kOut : kIn;
        exec(QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,status)"
                             " values (5,0,'A100','垫圈','','dq','启用')"));
        exec(
            QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,"
                           "inPrice,salePrice) values (51,5,1,1,'690005','个',1,0,1,1)"));
        std::unique_ptr<frmBill> form;
        MessageRecorder msgs;
        if (entry == QLatin1String("stored")) {
            // an older program's bill: its second row entered by the bar code, of a goods item
            // without category
            const QString head = QString::fromLatin1(n.head);
            exec(QStringLiteral("insert into ") + head + QStringLiteral(" (id,accountId,billNo,utypeId,")
                     + (out ? "customerId,customerName" : "supplierId,supplierName")
                     + QStringLiteral(",ispass,createTime) values (1,3,'B1',@t,11,'华联商行',0,'2024-05-20')"),
                 {{QStringLiteral("@t"), out ? 7 : 5}});
            exec(
                QStringLiteral("insert into ") + QString::fromLatin1(n.rows)
                + QStringLiteral(" (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsName,unit,packQty,"
                                 "qty,locationId) values (1,1,1,2,'饮料',1,'G1','货品','箱',1,3,7),"
                                 "(2,1,2,0,'',5,'690005','垫圈','个',1,2,7)"));
            form = newScreen(out);
            form->OpenBill(1);
            QCOMPARE(msgs.texts(), QStringList());
        } else {
            form = filledScreen(out, {Line()});
            enterGoods(form.get(), entry, QStringLiteral("2"), QStringLiteral("A-01"));
        }
        QCOMPARE(
            gridCodes(form.get()),
            (QStringList{QStringLiteral("G1"), entry == QLatin1String("stored") ? QStringLiteral("690005") : entry}));
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("第2行货品[A100]没有货品类别,请在货品信息中选择类别后重新录入!")});
        QCOMPARE(msgs.messages.last().title, out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"));
        QCOMPARE(msgs.messages.last().icon, MsgBox::Exclamation);
        VSFlexGrid* g = gridOf(form.get(), n);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), form->dgCol().col_goodsCode);
        QCOMPARE(gridCodes(form.get()).size(), 2);
        const bool stored = entry == QLatin1String("stored");
        QCOMPARE(count(QString::fromLatin1(n.head)), stored ? 1 : 0);
        QCOMPARE(FirstColumn(QStringLiteral("select goodsCode from ") + QString::fromLatin1(n.rows)
                             + QStringLiteral(" order by id")),
                 stored ? QStringList({QStringLiteral("G1"), QStringLiteral("690005")}) : QStringList());
    }

    // A goods item, location or partner chosen on the screen, then deleted or made anew under its id
    // elsewhere: the save is refused with the record named, nothing stored, and the screen as typed
    // with the focus on what to choose again; the entry bar's locations are read anew, its choice
    // kept while its code is still offered. Row 2 is B200 entered by its bar code at B-01 for the
    // partner 新供应商甲, whose new bill the partner list started.
    void recordsChangedElsewhere_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");  // "goods", "location" or the partner button
        QTest::addColumn<QStringList>("locations");  // the entry bar's list afterwards
        QTest::addColumn<QString>("choice");         // its choice ("": none)
        const QStringList both{QStringLiteral("A-01"), QStringLiteral("B-01")};
        const QStringList first{QStringLiteral("A-01")};
        const QString bar = QStringLiteral("B-01");
        for (bool out : {false, true}) {
            const QByteArray dir = out ? "out " : "in ";
            const QString goods = QStringLiteral("第2行货品[B200 电机]已被其他用户修改或删除,请重新录入!");
            const QString location = out ? QStringLiteral("第2行取货库位[B-01]已被其他用户修改或删除,请重新选择!")
                                         : QStringLiteral("第2行存放库位[B-01]已被其他用户修改或删除,请重新选择!");
            const QString partner = out ? QStringLiteral("客户[新供应商甲]已被其他用户修改或删除,请重新选择!")
                                        : QStringLiteral("供应商[新供应商甲]已被其他用户修改或删除,请重新选择!");
            const QString partnerButton =
                out ? QStringLiteral("btn_searchCustomer") : QStringLiteral("btn_searchSupplier");
            QTest::newRow((dir + "goods deleted").constData())
                << out << "delete from tb_goods_detail where headId=2;delete from tb_goods_head where id=2" << goods
                << "goods" << both << bar;
            QTest::newRow((dir + "goods made anew").constData())
                << out
                << "delete from tb_goods_detail where headId=2;delete from tb_goods_head where id=2;"
                   "insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,status) values "
                   "(2,2,'C300','纸箱','启用')"
                << goods << "goods" << both << bar;
            QTest::newRow((dir + "goods made anew, its name and another code").constData())
                << out
                << "delete from tb_goods_detail where headId=2;delete from tb_goods_head where id=2;"
                   "insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,status) values "
                   "(2,2,'B201','电机','启用')"
                << goods << "goods" << both << bar;
            QTest::newRow((dir + "goods renamed").constData())
                << out << "update tb_goods_head set goodsName='大电机' where id=2" << goods << "goods" << both << bar;
            QTest::newRow((dir + "goods deleted, the bar's location too").constData())
                << out
                << "delete from tb_goods_detail where headId=2;delete from tb_goods_head where id=2;"
                   "delete from tb_location where id=8"
                << goods << "goods" << first << "";
            QTest::newRow((dir + "location made anew").constData())
                << out
                << "delete from tb_location where id=8;"
                   "insert into tb_location (id,locationCode,uname,state,orderby) values (8,'B-09','新库位',1,2)"
                << location << "location" << QStringList{QStringLiteral("A-01"), QStringLiteral("B-09")} << "";
            QTest::newRow((dir + "location made anew under its code").constData())
                << out
                << "delete from tb_location where id=8;"
                   "insert into tb_location (id,locationCode,uname,state,orderby) values (8,'B-01','新库位',1,2)"
                << location << "location" << both << bar;
            QTest::newRow((dir + "partner made anew").constData())
                << out
                << "delete from tb_customer where id=12;"
                   "insert into tb_customer (id,utype,customerCode,uname,status) values "
                   "(12,2,'ct-2405-00003','另一家',1)"
                << partner << partnerButton << both << bar;
            QTest::newRow((dir + "partner made anew, the bar's location deleted").constData())
                << out
                << "delete from tb_customer where id=12;"
                   "insert into tb_customer (id,utype,customerCode,uname,status) values "
                   "(12,2,'ct-2405-00003','另一家',1);"
                   "delete from tb_location where id=8"
                << partner << partnerButton << first << "";
        }
    }
    void recordsChangedElsewhere()
    {
        QFETCH(bool, out);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QStringList, locations);
        QFETCH(QString, choice);
        const Names& n = out ? kOut : kIn;
        auto form = newScreen(out);
        form->Bill_Add(12, QStringLiteral("新供应商甲"));
        setRows(form.get(), n, {Line()});
        MessageRecorder msgs;
        enterGoods(form.get(), QStringLiteral("690002"), QStringLiteral("7"), QStringLiteral("B-01"));
        VSFlexGrid* g = gridOf(form.get(), n);
        const frmBill::DgCol& c = form->dgCol();
        QCOMPARE(g->TextMatrix(2, c.col_goodsCode), QStringLiteral("690002"));
        QCOMPARE(g->TextMatrix(2, c.col_locationCode), QStringLiteral("B-01"));
        for (const QString& statement : change.split(QLatin1Char(';')))
            exec(statement);
        g->Select(1, c.col_qty);
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("确定保存当前单据吗?"), message}));
        QCOMPARE(msgs.messages.last().title, out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"));
        QCOMPARE(msgs.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(count(QString::fromLatin1(n.head)), 0);
        QCOMPARE(count(QString::fromLatin1(n.rows)), 0);
        QCOMPARE(gridCodes(form.get()), (QStringList{QStringLiteral("G1"), QStringLiteral("690002")}));
        QCOMPARE(box(form.get(), n.partnerName)->text(), QStringLiteral("新供应商甲"));
        QCOMPARE(box(form.get(), "txt_id")->text(), QString());
        if (focus == QLatin1String("goods") || focus == QLatin1String("location")) {
            QCOMPARE(g->Row(), 2);
            QCOMPARE(g->Col(), focus == QLatin1String("goods") ? c.col_goodsCode : c.col_locationCode);
        } else {
            QCOMPARE(form->focusWidget()->objectName(), focus);
        }
        auto* bar = Child<QComboBox>(form.get(), QStringLiteral("cobo_location"));
        QCOMPARE(Items(bar), locations);
        QCOMPARE(bar->currentText(), choice);
        QCOMPARE(bar->currentIndex() < 0, choice.isEmpty());
    }

    // A stored bill changed elsewhere while a goods item entered on it here was deleted too: the
    // bill's own refusal comes first, nothing written.
    void billsOwnRefusalComesFirst_data() { directions(); }
    void billsOwnRefusalComesFirst()
    {
        QFETCH(bool, out);
        const Names& n = out ? kOut : kIn;
        const int id = saveNewBill(out, {QStringLiteral("G1")});
        auto form = newScreen(out);
        form->OpenBill(id);
        MessageRecorder msgs;
        enterGoods(form.get(), QStringLiteral("B200"), QStringLiteral("7"), QStringLiteral("B-01"));
        QCOMPARE(gridCodes(form.get()), (QStringList{QStringLiteral("G1"), QStringLiteral("B200")}));
        exec(QStringLiteral("update ") + QString::fromLatin1(n.head) + QStringLiteral(" set remark='改过'"));
        exec(QStringLiteral("delete from tb_goods_detail where headId=2"));
        exec(QStringLiteral("delete from tb_goods_head where id=2"));
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("确定保存当前单据吗?"), kChanged}));
        QCOMPARE(msgs.messages.last().title, out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"));
        QCOMPARE(storedCodes(n, id), QStringList{QStringLiteral("G1")});
    }

    // Changes elsewhere that refuse nothing: what the save does not compare (prices, description,
    // a location's remark, a partner's address), records the stored bill holds renamed since it was
    // loaded or last saved, even under a row entered again; and nothing changed at all.
    void changesThatRefuseNothing_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("how");
        for (bool out : {false, true}) {
            const QByteArray dir = out ? "out " : "in ";
            for (const char* how : {"nothing changed", "prices and remarks changed", "renamed, reopened",
                                    "renamed after its own save", "renamed, reopened, entered again"})
                QTest::newRow((dir + how).constData()) << out << QString::fromLatin1(how);
        }
    }
    void changesThatRefuseNothing()
    {
        QFETCH(bool, out);
        QFETCH(QString, how);
        const Names& n = out ? kOut : kIn;
        const QString renames = QStringLiteral(
            "update tb_goods_head set goodsName='大电机' where id=2;update tb_location set uname='二号库' where id=8;"
            "update tb_customer set uname='甲商行' where id=12");
        const auto run = [](const QString& statements) {
            for (const QString& statement : statements.split(QLatin1Char(';')))
                exec(statement);
        };
        auto form = newScreen(out);
        form->Bill_Add(12, QStringLiteral("新供应商甲"));
        setRows(form.get(), n, {Line()});
        MessageRecorder msgs;
        enterGoods(form.get(), QStringLiteral("B200"), QStringLiteral("7"), QStringLiteral("B-01"));
        if (how == QLatin1String("prices and remarks changed"))
            run(QStringLiteral("update tb_goods_detail set inPrice=9,salePrice=9,unit='件' where headId=2;"
                               "update tb_goods_head set goodsDesc='新规格' where id=2;"
                               "update tb_location set remark='改过' where id=8;"
                               "update tb_customer set address='新地址' where id=12"));
        if (how.startsWith(QLatin1String("renamed"))) {
            press(form.get(), "save");
            QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
            const int id = box(form.get(), "txt_id")->text().toInt();
            const bool enteredAgain = how.endsWith(QLatin1String("entered again"));
            if (!enteredAgain)
                run(renames);
            if (how != QLatin1String("renamed after its own save")) {
                form = newScreen(out);
                form->OpenBill(id);
            }
            if (enteredAgain) {
                // the row entered again chose the records by their old names
                enterGoods(form.get(), QStringLiteral("B200"), QStringLiteral("1"), QStringLiteral("B-01"));
                run(renames);
            }
            Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"))->setPlainText(QStringLiteral("改名后"));
        }
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        const QStringList expected = how.endsWith(QLatin1String("entered again"))
                                         ? QStringList{QStringLiteral("1|7"), QStringLiteral("2|8"), QStringLiteral("2|8")}
                                         : QStringList{QStringLiteral("1|7"), QStringLiteral("2|8")};
        QCOMPARE(FirstColumn(QStringLiteral("select goodsId||'|'||locationId from ") + QString::fromLatin1(n.rows)
                             + QStringLiteral(" order by id")),
                 expected);
        QCOMPARE(value(QStringLiteral("select ") + QString::fromLatin1(out ? "customerId" : "supplierId")
                       + QStringLiteral(" from ") + QString::fromLatin1(n.head)),
                 QStringLiteral("12"));
    }

    // A backup put in the place of the database file (a copy through the engine, renamed over it;
    // the file that had the name kept by a second name) while the stock-in screen, a program of its
    // own, holds a bill entered after reads only: 保存 ends the program with the message, and
    // neither file holds the bill. A workstation started afterwards saves its bill to the restored
    // file; both are sound.
    void saveAfterTheFileWasReplaced()
    {
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        sqlHelper::CloseConnection();  // the test's own program does not hold the file
        QProcess clerk;
        clerk.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-on-replaced"), folder->path()});
        QVERIFY(clerk.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(clerk.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("message 入库业务|确定保存当前单据吗?"),
                              QStringLiteral("message System|数据库文件已被替换,系统即将退出!"), QStringLiteral("ended")}));
        QCOMPARE(clerk.exitStatus(), QProcess::NormalExit);
        QCOMPARE(clerk.exitCode(), 1);
        for (const QString& file : {replaced, folder->dbPath()})
            QCOMPARE(ValueInFile(file, QStringLiteral("select count(*) from tb_rk_head")) + QLatin1Char(' ')
                         + ValueInFile(file, QStringLiteral("select count(*) from tb_rk_detail")),
                     QStringLiteral("0 0"));

        QProcess later;
        later.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--new-bill"), folder->path(), "9"});
        QVERIFY(later.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(later.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last(),
                 QStringLiteral("保存成功!"));
        QCOMPARE(ValueInFile(folder->dbPath(), kStockInRows), QStringLiteral("B200 9.0"));
        QCOMPARE(ValueInFile(replaced, QStringLiteral("select count(*) from tb_rk_head")), QStringLiteral("0"));
        QCOMPARE(ValueInFile(folder->dbPath(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(ValueInFile(replaced, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }

    // "linkDB.ini" naming another folder with a database file of its own, as Dabrel writes it: the
    // save goes to that file, whether the folder changed before the screen was opened or while it
    // was open.
    void changedFolderTakesTheSave_data()
    {
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("before the screen was opened") << false;
        QTest::newRow("while the screen was open") << true;
    }
    void changedFolderTakesTheSave()
    {
        QFETCH(bool, whileOpen);
        const QString other = folder->path() + QStringLiteral("other/");
        QVERIFY(QDir().mkpath(other));
        QVERIFY(CopyDatabase(folder->dbPath(), other + QStringLiteral("zdx.db")));
        const auto pointThere = [&] {
            const QString ini = folder->path() + QStringLiteral("linkDB.ini");
            QVERIFY(Ini::WriteProfileString(QStringLiteral("DB_Link"), QStringLiteral("LinkType"), "1", ini));
            QVERIFY(Ini::WriteProfileString(QStringLiteral("DB_Link"), QStringLiteral("DBPath"), other, ini));
        };
        if (!whileOpen)
            pointThere();
        auto form = billOfB200(QStringLiteral("7"));
        if (whileOpen)
            pointThere();
        MessageRecorder msgs;
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(ValueInFile(other + QStringLiteral("zdx.db"), kStockInRows), QStringLiteral("B200 7.0"));
        QCOMPARE(ValueInFile(folder->dbPath(), QStringLiteral("select count(*) from tb_rk_head")), QStringLiteral("0"));
    }

    // The other workstation a program of its own: its goods screen deletes the goods item entered
    // on this unsaved bill and enters another, which takes its id. This save is refused.
    void goodsMadeAnewByAnotherProgram()
    {
        auto form = filledScreen(false, {Line()});
        MessageRecorder msgs;
        enterGoods(form.get(), QStringLiteral("B200"), QStringLiteral("7"), QStringLiteral("A-01"));
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--delete-and-enter-anew"), folder->path(), QStringLiteral("2")});
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QStringLiteral("goods 2"));
        QCOMPARE(value(QStringLiteral("select goodsCode||' '||goodsName from tb_goods_head where id=2")),
                 QStringLiteral("C300 纸箱"));
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.texts(), (QStringList{QStringLiteral("确定保存当前单据吗?"),
                                            QStringLiteral("第2行货品[B200 电机]已被其他用户修改或删除,请重新录入!")}));
        QCOMPARE(count(QStringLiteral("tb_rk_head")), 0);
        QCOMPARE(count(QStringLiteral("tb_rk_detail")), 0);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--workstation")
        return runWorkstation(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "out",
                              QByteArray(argv[4]).toInt());
    if (argc == 4 && QByteArray(argv[1]) == "--new-bill")
        return runNewBill(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && QByteArray(argv[1]) == "--save-on-replaced")
        return runSaveOnReplacedFile(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--delete-and-enter-anew")
        return runDeleteAndEnterAnew(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TstBillSave t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_bill_save.moc"
