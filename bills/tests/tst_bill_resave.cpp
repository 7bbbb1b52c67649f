// One bill edited on two workstations: the second re-save of a bill loaded before the first one's
// save is refused and the stored bill stays the first one's; the screen's own writes (saves,
// approval, withdrawal, a failed approval) never make its next save refused. The workstations
// are programs of their own on one database file: this test started again with --workstation.
#include "BillsScreens.h"
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "frmExport.h"
#include "frmImport.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <memory>

using namespace TestSupport;

namespace {

const QString kChanged = QStringLiteral("当前单据已被其他用户修改,请重新打开后再保存!");

QString headTable(bool out) { return out ? QStringLiteral("tb_ck_head") : QStringLiteral("tb_rk_head"); }
QString rowTable(bool out) { return out ? QStringLiteral("tb_ck_detail") : QStringLiteral("tb_rk_detail"); }
QString caption(bool out) { return out ? QStringLiteral("出库业务") : QStringLiteral("入库业务"); }

// The login and the shipped data every workstation of these tests works with.
void actAsAdmin()
{
    ActAsDepartment(1, 1);
    CurrentUser.user = QStringLiteral("admin");
    CurrentUser.id = 1;
    SysVar.Sys_accountJoinId = QStringLiteral("3,4,0");
    SysVar.Sys_locationJoinId = QStringLiteral("7,0");
    SysVar.Sys_funJoinCode = QStringLiteral(
        "import_save,import_update,import_pass,import_nopass,import_delete,"
        "export_save,export_update,export_pass,export_nopass,export_delete,0");
    SysVar.Sys_DateFormat = QStringLiteral("yyyy-MM-dd");
}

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

VSFlexGrid* gridOf(frmBill* form)
{
    return Child<VSFlexGrid>(form, QString::fromLatin1(form->kind().gridName));
}
void press(frmBill* form, const char* key) { Child<QAction>(form, QString::fromLatin1(key))->trigger(); }
QString idOf(frmBill* form) { return Child<QLineEdit>(form, QStringLiteral("txt_id"))->text(); }

// Types a goods line with this code into a new last row of the grid, as goods entry leaves it.
void addLine(frmBill* form, const QString& code)
{
    VSFlexGrid* g = gridOf(form);
    const frmBill::DgCol& c = form->dgCol();
    const int r = g->Rows();
    g->SetRows(r + 1);
    g->SetTextMatrix(r, c.col_no, QString::number(r));
    g->SetTextMatrix(r, c.col_goodsId, QStringLiteral("1"));
    g->SetTextMatrix(r, c.col_goodsTypeId, QStringLiteral("2"));
    g->SetTextMatrix(r, c.col_goodsCode, code);
    g->SetTextMatrix(r, c.col_goodsName, QStringLiteral("货品"));
    g->SetTextMatrix(r, c.col_unit, QStringLiteral("箱"));
    g->SetTextMatrix(r, c.col_locationCode, QStringLiteral("A-01"));
    g->SetTextMatrix(r, c.col_locationId, QStringLiteral("7"));
    g->SetTextMatrix(r, c.col_qty, QStringLiteral("3"));
    g->SetTextMatrix(r, c.col_price, QStringLiteral("2.5"));
}

// The goods codes on the screen's grid, top to bottom (blank rows left out).
QStringList gridCodes(frmBill* form)
{
    QStringList codes;
    VSFlexGrid* g = gridOf(form);
    for (int r = 1; r < g->Rows(); ++r)
        if (!g->TextMatrix(r, form->dgCol().col_goodsCode).isEmpty())
            codes << g->TextMatrix(r, form->dgCol().col_goodsCode);
    return codes;
}

// The stored bill's goods codes in row order.
QStringList storedCodes(bool out, int id)
{
    return FirstColumn(QStringLiteral("select goodsCode from ") + rowTable(out) + QStringLiteral(" where headId=@h order by id"),
                       {{QStringLiteral("@h"), id}});
}

// A new bill for partner 11 with one row of each code, saved from a screen; its id.
int saveNewBill(bool out, const QStringList& codes)
{
    auto form = newScreen(out);
    form->Bill_Add(11, QStringLiteral("华联商行"));
    Child<QDateEdit>(form.get(), QStringLiteral("dt_createDate"))->setDate(QDate(2024, 5, 20));
    gridOf(form.get())->SetRows(1);
    for (const QString& code : codes)
        addLine(form.get(), code);
    MessageRecorder msgs;
    press(form.get(), "save");
    if (msgs.lastText() != QStringLiteral("保存成功!"))
        qWarning("the bill was not saved: %s", qPrintable(msgs.lastText()));
    return idOf(form.get()).toInt();
}

// A workstation: opens the bill on its screen, says "loaded", then follows the lines it is given
// on its input: "add <code>" types a goods line, "save" / "pass" / "refresh" press the toolbar
// key and answer every question Yes. After each key it tells the messages shown, each as
// "message <title>|<text>", then "grid <codes>" and "done". The input's end ends it.
int runWorkstation(const QString& folder, bool out, int id)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    actAsAdmin();
    MessageRecorder msgs;
    auto form = newScreen(out);
    form->OpenBill(id);
    if (idOf(form.get()) != QString::number(id)) {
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
        if (command.startsWith(QLatin1String("add ")))
            addLine(form.get(), command.mid(4));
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
    // Waits for the next line the workstation says ("" when it ends or falls silent).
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
    // Gives one command; returns what it said up to "done".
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

}  // namespace

class TstBillResave : public QObject {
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
        sqlHelper::ExecuteNonQuery(
            QStringLiteral("insert into tb_location (id,locationCode,uname,state,orderby) values (7,'A-01','一号',1,1)"));
    }
    void cleanup() { folder.reset(); }

    // Two workstations open one unapproved bill; A adds a row and saves; B, which loaded the bill
    // before A's save, adds another row and saves: B is refused, its screen stays as it was, and
    // the stored bill is A's. Reopened, B's row goes in beside A's.
    void secondEditOfOneBill_data() { directions(); }
    void secondEditOfOneBill()
    {
        QFETCH(bool, out);
        const int id = saveNewBill(out, {QStringLiteral("G1")});
        QVERIFY(id > 0);
        Workstation a(folder->path(), out, id);
        Workstation b(folder->path(), out, id);
        QCOMPARE(a.nextLine(), QStringLiteral("loaded"));
        QCOMPARE(b.nextLine(), QStringLiteral("loaded"));

        a.run(QStringLiteral("add GA"));
        QCOMPARE(a.run(QStringLiteral("save")), (QStringList{QStringLiteral("message ") + caption(out) + QStringLiteral("|确定保存当前单据吗?"),
                                                             QStringLiteral("message ") + caption(out) + QStringLiteral("|保存成功!"),
                                                             QStringLiteral("grid G1,GA")}));
        QCOMPARE(storedCodes(out, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA")}));

        b.run(QStringLiteral("add GB"));
        QCOMPARE(b.run(QStringLiteral("save")), (QStringList{QStringLiteral("message ") + caption(out) + QStringLiteral("|确定保存当前单据吗?"),
                                                             QStringLiteral("message ") + caption(out) + QLatin1Char('|') + kChanged,
                                                             QStringLiteral("grid G1,GB")}));
        QCOMPARE(storedCodes(out, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA")}));
        QCOMPARE(FirstColumn(QStringLiteral("select ispass from ") + headTable(out)), QStringList{QStringLiteral("0")});

        // reopened, B sees A's rows and its own row is stored beside them
        QCOMPARE(b.run(QStringLiteral("refresh")), QStringList{QStringLiteral("grid G1,GA")});
        b.run(QStringLiteral("add GB"));
        QCOMPARE(b.run(QStringLiteral("save")).value(1), QStringLiteral("message ") + caption(out) + QStringLiteral("|保存成功!"));
        QCOMPARE(storedCodes(out, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA"), QStringLiteral("GB")}));
        // and A, whose screen is now behind, is refused in turn
        a.run(QStringLiteral("add GC"));
        QCOMPARE(a.run(QStringLiteral("save")).value(1), QStringLiteral("message ") + caption(out) + QLatin1Char('|') + kChanged);
        QCOMPARE(storedCodes(out, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA"), QStringLiteral("GB")}));
    }

    // The screen's own writes never make its next save refused: each case runs its keys on one
    // screen and then saves once more with a row added; every save succeeds and the stored rows
    // are the screen's.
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
            QTest::newRow((dir + "saved, approved, withdrawn").constData()) << out << "new" << QStringList{"save", "pass", "pass"};
            QTest::newRow((dir + "after a failed approval").constData()) << out << "open" << QStringList{"failing pass"};
        }
    }
    void ownWritesAreNoChange()
    {
        QFETCH(bool, out);
        QFETCH(QString, start);
        QFETCH(QStringList, keys);
        std::unique_ptr<frmBill> form;
        QStringList expected{QStringLiteral("G1")};
        if (start == QLatin1String("open")) {
            form = newScreen(out);
            form->OpenBill(saveNewBill(out, {QStringLiteral("G1")}));
        } else {
            form = newScreen(out);
            form->Bill_Add(11, QStringLiteral("华联商行"));
            gridOf(form.get())->SetRows(1);
            addLine(form.get(), QStringLiteral("G1"));
        }
        QVERIFY(form);
        MessageRecorder msgs;
        for (const QString& key : keys) {
            msgs.clear();
            if (key == QLatin1String("failing pass")) {
                sqlHelper::ExecuteNonQuery(QStringLiteral("create trigger no_pass before update of ispass on ")
                                           + headTable(out) + QStringLiteral(" begin select raise(abort,'审核被拒'); end"));
                press(form.get(), "pass");
                sqlHelper::ExecuteNonQuery(QStringLiteral("drop trigger no_pass"));
                QVERIFY2(msgs.lastText().contains(QStringLiteral("审核被拒")), qPrintable(msgs.lastText()));
                QCOMPARE(Child<QAction>(form.get(), QStringLiteral("pass"))->text(), QStringLiteral("审核"));
                continue;
            }
            press(form.get(), key.toLatin1().constData());
            QVERIFY2(msgs.lastText().endsWith(QStringLiteral("成功!")), qPrintable(key + QLatin1Char(' ') + msgs.lastText()));
            if (key == QLatin1String("save")) {
                // each save adds a row, so each one writes something new
                addLine(form.get(), QStringLiteral("S%1").arg(expected.size()));
                expected << QStringLiteral("S%1").arg(expected.size());
            }
        }
        QCOMPARE(Child<QAction>(form.get(), QStringLiteral("pass"))->text(), QStringLiteral("审核"));
        msgs.clear();
        press(form.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(msgs.messages.last().title, caption(out));
        QCOMPARE(storedCodes(out, idOf(form.get()).toInt()), expected);
    }

    // A screen that fell behind stays behind through its own approval and withdrawal: they write
    // only the flag, so the rows another screen saved meanwhile are still not on this one.
    void approvalDoesNotCatchUp_data() { directions(); }
    void approvalDoesNotCatchUp()
    {
        QFETCH(bool, out);
        const int id = saveNewBill(out, {QStringLiteral("G1")});
        auto behind = newScreen(out);
        behind->OpenBill(id);
        auto other = newScreen(out);
        other->OpenBill(id);
        addLine(other.get(), QStringLiteral("GA"));
        MessageRecorder msgs;
        press(other.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));

        press(behind.get(), "pass");
        QCOMPARE(msgs.lastText(), QStringLiteral("审核成功!"));
        press(behind.get(), "pass");
        QCOMPARE(msgs.lastText(), QStringLiteral("反审成功!"));
        addLine(behind.get(), QStringLiteral("GB"));
        msgs.clear();
        press(behind.get(), "save");
        QCOMPARE(msgs.lastText(), kChanged);
        QCOMPARE(msgs.messages.last().title, caption(out));
        QCOMPARE(storedCodes(out, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA")}));
        QCOMPARE(gridCodes(behind.get()), (QStringList{QStringLiteral("G1"), QStringLiteral("GB")}));
        QCOMPARE(idOf(behind.get()), QString::number(id));

        // 新建 leaves the old bill behind: what is typed next is a new bill
        press(behind.get(), "add");
        Child<QLineEdit>(behind.get(), QString::fromLatin1(behind->kind().partnerIdBox))->setText(QStringLiteral("11"));
        Child<QLineEdit>(behind.get(), QString::fromLatin1(behind->kind().partnerNameBox))->setText(QStringLiteral("华联商行"));
        gridOf(behind.get())->SetRows(1);
        addLine(behind.get(), QStringLiteral("GN"));
        press(behind.get(), "save");
        QCOMPARE(msgs.lastText(), QStringLiteral("保存成功!"));
        QVERIFY(idOf(behind.get()).toInt() != id);
        QCOMPARE(storedCodes(out, id), (QStringList{QStringLiteral("G1"), QStringLiteral("GA")}));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--workstation")
        return runWorkstation(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "out", QByteArray(argv[4]).toInt());
    TstBillResave t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_bill_resave.moc"
