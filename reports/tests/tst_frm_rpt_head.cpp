// The bill lists 入库单据 and 出库单据 driven through their controls, both directions: opening,
// approving, un-approving and deleting a listed bill, a new bill, the blank row, a missing right,
// another program's change after the search, the export, and 查单 on the bill screens. One change
// is a save on another workstation's bill screen: this test started again with --workstation.
#include "BillsScreens.h"
#include "PartnersScreens.h"
#include "ProcessFuntion.h"
#include "RecordsScreens.h"
#include "ReportFixture.h"
#include "ReportsScreens.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "XlsxCells.h"
#include "frmImport.h"
#include "frm_rpt_billHead.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <sqlite3.h>

using namespace TestSupport;

namespace {

void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteSql(sql, params); }

// What differs between the two lists in these tests.
struct Side {
    QString dir;       // rk / ck
    QString list;      // menu_rk_bill
    QString billForm;  // menu_rk
    QString partnerBox;
    QString rights;    // rpt_rkbill
    QString searchRight;
    QString title;
    QString captions;
};

Side sideOf(bool out)
{
    if (!out)
        return {QStringLiteral("rk"), QStringLiteral("menu_rk_bill"), QStringLiteral("menu_rk"),
                QStringLiteral("txt_supplierName"), QStringLiteral("rpt_rkbill"), QStringLiteral("rpt_rkbill"),
                QStringLiteral("入库单据"),
                QStringLiteral("账目标识,状态,单据号码,自定义单号,入库类别,供应商名称,单据项目,单据金额,备注,建单人,建单日期")};
    return {QStringLiteral("ck"), QStringLiteral("menu_ck_bill"), QStringLiteral("menu_ck"),
            QStringLiteral("txt_customerName"), QStringLiteral("rpt_ckbill"), QStringLiteral("export_searchBill"),
            QStringLiteral("出库单据"),
            QStringLiteral("账目标识,状态,单据号码,自定义单号,出库类别,客户名称,单据项目,单据金额,备注,建单人,建单日期")};
}

// Every right of the list and of the bill screens, but `missing`.
QString rightsWithout(const Side& s, const QString& missing)
{
    QStringList r{QStringLiteral("import"), QStringLiteral("export"), QStringLiteral("rpt_rkbill"),
                  QStringLiteral("export_searchBill"), QStringLiteral("rpt_ckbill")};
    for (const char* a : {"_browse", "_delete", "_pass", "_nopass", "_add", "_export"})
        r << s.rights + QLatin1String(a);
    r.removeAll(missing);
    return r.join(QLatin1Char(',')) + QStringLiteral(",0");
}

// Three bills dated today (the list's first dates), account 3, type 31 / 41, one row each: 1 and 3
// unapproved, 2 approved.
void threeBills(const Side& s)
{
    exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart) values "
                        "(31,'importType','采购',0,1,1),(41,'exportType','销售',0,1,1)"));
    const int type = s.dir == QLatin1String("rk") ? 31 : 41;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int pass : {0, 1, 0})
        ReportFixture::addBill(s.dir, 3, pass, {{1, 2, 1, 1}},
                               {type, QStringLiteral("伙伴%1").arg(ReportFixture::g_billId + 1), today});
}

int stored(const Side& s, const QString& column, int id)
{
    const QStringList v = FirstColumn(QStringLiteral("select %1 from tb_%2_head where id=@id").arg(column, s.dir),
                                      {{QStringLiteral("@id"), id}});
    return v.isEmpty() ? -1 : v.first().toInt();
}

QString storedText(const Side& s, const QString& column, int id)
{
    const QStringList v = FirstColumn(QStringLiteral("select %1 from tb_%2_head where id=@id").arg(column, s.dir),
                                      {{QStringLiteral("@id"), id}});
    return v.value(0);
}

// Another program's change on the database file: a connection of its own.
void otherProgram(const QString& dbPath, const QString& sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    QVERIFY2(rc == SQLITE_OK, error);
    sqlite3_close(db);
}

VSFlexGrid* grid(QWidget* f) { return Child<VSFlexGrid>(f, "dg_List"); }

QStringList column(QWidget* f, int col)
{
    QStringList out;
    for (int r = 1; r < grid(f)->Rows(); ++r)
        out << grid(f)->TextMatrix(r, col);
    return out;
}

// Makes the row of the bill current; its grid row.
int selectBill(QWidget* f, int id)
{
    const int row = int(column(f, 2).indexOf(QString::number(id))) + 1;
    if (row > 0)
        grid(f)->Select(row, 4);
    return row;
}

QImage pictureOf(const QString& file)
{
    return VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/") + file).toImage();
}

QImage cellPicture(QWidget* f, int row) { return grid(f)->Cell(flexcpPicture, row, 3).value<QPixmap>().toImage(); }

// Workstation A, a program of its own on the program folder: the stock-in bill opened on its bill
// screen, a goods line G2 (goods 1 at location 7, with their codes and names as entry reads them)
// typed below its rows and saved, every question answered Yes. Tells each message shown, as
// "<title>|<text>".
int runWorkstation(const QString& folder, int id)
{
    ProcessFuntion::SetAppFolder(folder);
    ActAsDepartment(1, 1);
    CurrentUser.user = QStringLiteral("li");
    MessageRecorder messages;
    frmImport bill;
    bill.show();
    bill.OpenBill(id);
    VSFlexGrid* g = Child<VSFlexGrid>(&bill, "vs_import");
    const frmBill::DgCol& c = bill.dgCol();
    const int r = g->Rows();
    g->SetRows(r + 1);
    const QList<std::pair<int, QString>> line = {
        {c.col_no, QString::number(r)},  {c.col_goodsId, "1"},  {c.col_goodsChosenCode, "G2"},
        {c.col_goodsChosenName, "货品"},  {c.col_goodsTypeId, "2"}, {c.col_goodsCode, "G2"},
        {c.col_goodsName, "货品"},        {c.col_unit, "箱"},     {c.col_locationCode, "A-01"},
        {c.col_locationId, "7"},          {c.col_locationChosenCode, "A-01"},
        {c.col_locationChosenName, "一号"}, {c.col_qty, "3"},     {c.col_inPrice, "2.5"}};
    for (const auto& cell : line)
        g->SetTextMatrix(r, cell.first, cell.second);
    Trigger(&bill, "save");
    for (const Message& m : std::as_const(messages.messages))
        printf("%s\n", qPrintable(m.title + QLatin1Char('|') + m.text));
    return 0;
}

// Runs workstation A on the bill; the messages it showed.
QStringList workstationA(const QString& folder, int id)
{
    QProcess a;
    a.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--workstation"), folder, QString::number(id)});
    if (!a.waitForFinished(60000) || a.exitCode() != 0)
        qWarning("workstation A: %s", a.readAllStandardError().constData());
    return QString::fromUtf8(a.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void directions()
{
    QTest::addColumn<bool>("out");
    QTest::newRow("入库单据") << false;
    QTest::newRow("出库单据") << true;
}

}  // namespace

class tst_frm_rpt_head : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;
    QList<QPointer<QWidget>> shownScreens;
    QStringList shownEntries;

    // The list of the direction as the main window shows it: made, shown, LoadData.
    QWidget* showList(const Side& s)
    {
        QWidget* w = ScreenRegistry::Show(s.list);
        if (w)
            w->resize(1300, 700);
        return w;
    }
    // Every right, the three bills, the list shown.
    QWidget* threeBillsListed(const Side& s)
    {
        SysVar.Sys_funJoinCode = rightsWithout(s, QString());
        threeBills(s);
        return showList(s);
    }
    QWidget* billScreen(const Side& s) { return ScreenRegistry::Instance(s.billForm); }

private slots:
    void initTestCase()
    {
        RecordsScreens::Register();
        PartnersScreens::Register();
        BillsScreens::Register();
        ReportsScreens::Register();
    }
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        messages = std::make_unique<MessageRecorder>();
        ActAsDepartment(1, 1);
        CurrentUser.user = QStringLiteral("zhang");
        SysVar.Sys_accountJoinId = QStringLiteral("3,4,0");
        ReportFixture::g_billId = 0;
        ReportFixture::g_rowId = 0;
        shownEntries.clear();
        // The main window's showing: one window per entry, its after-show step, to the front.
        ScreenRegistry::SetShowHandler([this](const QString& entry) -> QWidget* {
            QWidget* w = ScreenRegistry::Instance(entry);
            if (!w)
                return nullptr;
            if (!shownScreens.contains(w))
                shownScreens << w;
            shownEntries << entry;
            w->show();
            ScreenRegistry::AfterShown(entry, w);
            w->raise();
            return w;
        });
    }
    void cleanup()
    {
        for (const QPointer<QWidget>& w : std::as_const(shownScreens))
            delete w.data();
        shownScreens.clear();
        ScreenRegistry::SetShowHandler(nullptr);
        messages.reset();
        folder.reset();
    }

    // The list's face: its filters, toolbar keys, row menu and grid as set up.
    void face_data() { directions(); }
    void face()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        QWidget* f = threeBillsListed(s);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), s.title);
        QCOMPARE(Child<QLabel>(f, "lab_title")->text(), s.title);
        QVERIFY(Child<QLineEdit>(f, s.partnerBox));
        QComboBox* types = Child<QComboBox>(f, out ? "cobo_exportType" : "cobo_importType");
        QVERIFY(types->isEditable());
        QCOMPARE(types->currentText(), QString());
        QStringList typeNames;
        for (int i = 0; i < types->count(); ++i)
            typeNames << types->itemText(i);
        QCOMPARE(typeNames, FirstColumn(QStringLiteral("select uname from tb_dictionary where utype=@t and isstart=1"
                                                       " order by id,orderby"),
                                        {{QStringLiteral("@t"), out ? QStringLiteral("exportType") : QStringLiteral("importType")}}));
        QVERIFY(typeNames.contains(out ? QStringLiteral("销售") : QStringLiteral("采购")));
        for (const char* key : {"export", "addNew", "close"})
            QVERIFY(Child<QAction>(f, key)->isVisible());
        QCOMPARE(Child<QAction>(f, "print")->isVisible(), out);
        QCOMPARE(Child<QAction>(f, "op")->isVisible(), out);
        QMenu* menu = Child<QMenu>(f, "vs_pop_menu");
        QStringList entries;
        for (QAction* a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(' ') + a->text());
        QCOMPARE(entries, (QStringList{"menu_BrowseBill 查看单据", "menu_DeleteBill 删除单据", "-",
                                       "menu_nopass 反审单据", "menu_pass 审核单据"}));
        // 未审核 first, each with its picture; the hidden check and id columns; the focus cell.
        VSFlexGrid* g = grid(f);
        QCOMPARE(g->Cols(), 14);
        QCOMPARE(column(f, 3), (QStringList{"未审核", "未审核", "已审核"}));
        QCOMPARE(cellPicture(f, 1), pictureOf(QStringLiteral("flg3.ico")));
        QCOMPARE(cellPicture(f, 3), pictureOf(QStringLiteral("ok_01.gif")));
        QVERIFY(g->ColHidden(1) && g->ColHidden(2));
        QCOMPARE(g->TextMatrix(1, 5), s.dir + QString::number(column(f, 2).first().toInt()));
        // 1050 pixels are 15750 twips: 2100 above 13650, shared out by the columns' shares.
        f->resize(1050, 700);
        QCOMPARE(g->ColWidth(8), 1800 + 630);
        QCOMPARE(g->ColWidth(5), 1350 + 210);
        // A right press on the grid pops the row menu at the mouse.
        QTest::mousePress(g->viewport(), Qt::RightButton, {}, QPoint(60, 5));
        QVERIFY(menu->isVisible());
        menu->hide();
        QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, QPoint(60, 5));
        QVERIFY(messages->messages.isEmpty());
        // Both state boxes cleared: nothing listed, no message.
        Child<QCheckBox>(f, "check_pass")->setChecked(false);
        Child<QCheckBox>(f, "check_nopass")->setChecked(false);
        Child<QPushButton>(f, "btn_search")->click();
        QCOMPARE(column(f, 2), QStringList{QString()});
        QVERIFY(messages->messages.isEmpty());
    }

    // 查看单据 and the double click load the row's bill in the bill screen.
    void openLoadsTheBill_data() { directions(); }
    void openLoadsTheBill()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        QWidget* f = threeBillsListed(s);
        selectBill(f, 2);
        Trigger(f, "menu_BrowseBill");
        QWidget* bill = billScreen(s);
        QVERIFY(bill && bill->isVisible());
        QCOMPARE(Child<QLineEdit>(bill, "txt_id")->text(), QStringLiteral("2"));
        QCOMPARE(Child<QLineEdit>(bill, "txt_billNo")->text(), s.dir + QStringLiteral("2"));
        QCOMPARE(Child<QLineEdit>(bill, s.partnerBox)->text(), QStringLiteral("伙伴2"));
        selectBill(f, 3);
        emit grid(f)->DblClick();
        QCOMPARE(Child<QLineEdit>(bill, "txt_id")->text(), QStringLiteral("3"));
        QCOMPARE(Child<QLineEdit>(bill, s.partnerBox)->text(), QStringLiteral("伙伴3"));
        QVERIFY(messages->messages.isEmpty());
    }

    // 审核单据 writes the flag, the user and the time and changes only the row's state cell; a
    // second time it is refused. 反审单据 mirrors it.
    void approveAndUnapprove_data() { directions(); }
    void approveAndUnapprove()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        QWidget* f = threeBillsListed(s);
        const QStringList ids = column(f, 2);
        const QStringList others = column(f, 3);
        const int row = selectBill(f, 3);
        const QString before = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        Trigger(f, "menu_pass");
        const QString after = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QCOMPARE(messages->texts(), (QStringList{"是否 [审核] 当前单据?", "审核成功!"}));
        QCOMPARE(messages->messages.last().title, s.title);
        QCOMPARE(stored(s, QStringLiteral("ispass"), 3), 1);
        QCOMPARE(storedText(s, QStringLiteral("updateLastUser"), 3), QStringLiteral("zhang"));
        const QString when = storedText(s, QStringLiteral("updateLastTime"), 3);
        QVERIFY2(when >= before && when <= after, qPrintable(when));
        QCOMPARE(grid(f)->TextMatrix(row, 3), QStringLiteral("已审核"));
        QCOMPARE(cellPicture(f, row), pictureOf(QStringLiteral("ok_01.gif")));
        QStringList expected = others;
        expected[row - 1] = QStringLiteral("已审核");
        QCOMPARE(column(f, 3), expected);
        QCOMPARE(column(f, 2), ids);

        messages->clear();
        Trigger(f, "menu_pass");
        QCOMPARE(messages->texts(), QStringList{"当前单据已经审核,不能再审核!"});
        QCOMPARE(stored(s, QStringLiteral("ispass"), 3), 1);

        messages->clear();
        Trigger(f, "menu_nopass");
        QCOMPARE(messages->texts(), (QStringList{"是否 [反审] 当前单据?", "反审成功!"}));
        QCOMPARE(stored(s, QStringLiteral("ispass"), 3), 0);
        QCOMPARE(grid(f)->TextMatrix(row, 3), QStringLiteral("未审核"));
        QCOMPARE(cellPicture(f, row), pictureOf(QStringLiteral("flg3.ico")));
        QCOMPARE(column(f, 3), others);

        messages->clear();
        Trigger(f, "menu_nopass");
        QCOMPARE(messages->texts(), QStringList{"当前单据未审核,不能再反审!"});
        // A No to the question writes nothing.
        messages->clear();
        messages->answers = {MsgBox::AnsNo};
        Trigger(f, "menu_pass");
        QCOMPARE(messages->texts(), QStringList{"是否 [审核] 当前单据?"});
        QCOMPARE(stored(s, QStringLiteral("ispass"), 3), 0);
    }

    // An approved row's delete is refused; an unapproved one is asked, deleted and the list read again.
    void deleteBill_data() { directions(); }
    void deleteBill()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        QWidget* f = threeBillsListed(s);
        selectBill(f, 2);
        Trigger(f, "menu_DeleteBill");
        QCOMPARE(messages->texts(), QStringList{"当前单据已审核,不能删除!"});
        QCOMPARE(messages->messages.last().title, s.title);
        QCOMPARE(stored(s, QStringLiteral("id"), 2), 2);

        messages->clear();
        selectBill(f, 1);
        Trigger(f, "menu_DeleteBill");
        QCOMPARE(messages->texts(), QStringList{"是否删除当前单据?"});
        QCOMPARE(stored(s, QStringLiteral("id"), 1), -1);
        QCOMPARE(FirstColumn(QStringLiteral("select count(*) from tb_%1_detail where headId=1").arg(s.dir)),
                 QStringList{"0"});
        QCOMPARE(column(f, 2), (QStringList{"3", "2"}));
        QCOMPARE(Child<QLabel>(f, "lab_recordCount")->text(), QStringLiteral("记录数:2 条"));
    }

    // 新增 shows the bill screen with an empty new bill.
    void addNewOpensAnEmptyBill_data() { directions(); }
    void addNewOpensAnEmptyBill()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        QWidget* f = threeBillsListed(s);
        selectBill(f, 2);
        Trigger(f, "menu_BrowseBill");
        QWidget* bill = billScreen(s);
        QCOMPARE(Child<QLineEdit>(bill, "txt_id")->text(), QStringLiteral("2"));
        shownEntries.clear();
        Trigger(f, "addNew");
        QCOMPARE(shownEntries, QStringList{s.billForm});
        QVERIFY(bill->isVisible());
        QCOMPARE(Child<QLineEdit>(bill, "txt_id")->text(), QString());
        QCOMPARE(Child<QLineEdit>(bill, "txt_billNo")->text(), QString());
        QCOMPARE(Child<QLineEdit>(bill, s.partnerBox)->text(), QString());
        QVERIFY(messages->messages.isEmpty());
        // 打印 and 操作 do nothing.
        if (out) {
            Trigger(f, "print");
            Trigger(f, "op");
            QVERIFY(messages->messages.isEmpty());
        }
    }

    // The partner box and the keyword count as typed, blanks and all; a box of blanks only counts
    // as empty. Bill 3 has the user's number " 自编" and the partner "伙伴 3".
    void filtersAsTyped_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<bool>("partner");  // the partner box, else the keyword
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids");
        for (bool out : {false, true}) {
            const char* dir = out ? "ck" : "rk";
            const QString no = QLatin1String(dir);  // the bill numbers: rk1, rk2, rk3 / ck1 ...
            QTest::addRow("%s keyword, blank after", dir) << out << false << no + "2 " << QStringList{};
            QTest::addRow("%s keyword, blank before", dir) << out << false << " " + no + "2" << QStringList{};
            QTest::addRow("%s keyword, blank in the texts", dir) << out << false << no + "3 " << QStringList{"3"};
            QTest::addRow("%s keyword, blanks only", dir) << out << false << "   " << QStringList{"1", "2", "3"};
            QTest::addRow("%s partner, blank after", dir) << out << true << "伙伴2 " << QStringList{};
            QTest::addRow("%s partner, blank before", dir) << out << true << " 伙伴2" << QStringList{};
            QTest::addRow("%s partner, blank in the name", dir) << out << true << "伙伴 " << QStringList{"3"};
            QTest::addRow("%s partner, blanks only", dir) << out << true << "  " << QStringList{"1", "2", "3"};
        }
    }
    void filtersAsTyped()
    {
        QFETCH(bool, out);
        QFETCH(bool, partner);
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        const Side s = sideOf(out);
        SysVar.Sys_funJoinCode = rightsWithout(s, QString());
        threeBills(s);
        exec(QStringLiteral("update tb_%1_head set ubillNo=' 自编',%2='伙伴 3' where id=3")
                 .arg(s.dir, out ? QStringLiteral("customerName") : QStringLiteral("supplierName")));
        QWidget* f = showList(s);
        QCOMPARE(column(f, 2).size(), 3);
        if (partner) {
            Child<QLineEdit>(f, s.partnerBox)->setText(typed);
            Child<QPushButton>(f, "btn_search")->click();
        } else {
            Search(f, typed);
        }
        QStringList shown = column(f, 2);
        shown.removeAll(QString());
        shown.sort();
        QCOMPARE(shown, ids);
        QVERIFY(messages->messages.isEmpty());
    }

    // The blank row of an empty list: no action does anything.
    void blankRowDoesNothing_data() { directions(); }
    void blankRowDoesNothing()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        QWidget* f = threeBillsListed(s);
        Search(f, QStringLiteral("nothing at all"));
        QCOMPARE(column(f, 2), QStringList{QString()});
        grid(f)->Select(1, 4);
        shownEntries.clear();
        for (const char* action : {"menu_BrowseBill", "menu_DeleteBill", "menu_pass", "menu_nopass"})
            Trigger(f, action);
        emit grid(f)->DblClick();
        QVERIFY(messages->messages.isEmpty());
        QVERIFY(shownEntries.isEmpty());
        QCOMPARE(FirstColumn(QStringLiteral("select group_concat(ispass) from tb_%1_head").arg(s.dir)),
                 QStringList{"0,1,0"});
    }

    // A missing right: its message only, nothing written, nothing shown.
    void missingRight_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("bill");
        for (bool out : {false, true}) {
            const QString r = sideOf(out).rights;
            const QString dir = sideOf(out).dir;
            QTest::newRow(qPrintable(dir + QStringLiteral(" browse"))) << out << "menu_BrowseBill" << r + "_browse" << 1;
            QTest::newRow(qPrintable(dir + QStringLiteral(" delete"))) << out << "menu_DeleteBill" << r + "_delete" << 1;
            QTest::newRow(qPrintable(dir + QStringLiteral(" pass"))) << out << "menu_pass" << r + "_pass" << 1;
            QTest::newRow(qPrintable(dir + QStringLiteral(" nopass"))) << out << "menu_nopass" << r + "_nopass" << 2;
            QTest::newRow(qPrintable(dir + QStringLiteral(" add"))) << out << "addNew" << r + "_add" << 1;
            QTest::newRow(qPrintable(dir + QStringLiteral(" export"))) << out << "export" << r + "_export" << 1;
        }
    }
    void missingRight()
    {
        QFETCH(bool, out);
        QFETCH(QString, action);
        QFETCH(QString, right);
        QFETCH(int, bill);
        const Side s = sideOf(out);
        QWidget* f = threeBillsListed(s);
        SysVar.Sys_funJoinCode = rightsWithout(s, right);
        selectBill(f, bill);
        shownEntries.clear();
        Trigger(f, action.toLatin1().constData());
        QCOMPARE(messages->texts(), QStringList{"功能受限,请与系统管理联系!"});
        QVERIFY(shownEntries.isEmpty());
        QCOMPARE(FirstColumn(QStringLiteral("select group_concat(id||':'||ispass) from tb_%1_head").arg(s.dir)),
                 QStringList{"1:0,2:1,3:0"});
        QVERIFY(QDir(ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls")).entryList(QDir::Files).isEmpty());
    }

    // Another program after the search: a bill it deleted is not approved; a bill it approved is
    // not deleted.
    void anotherProgramsChange_data() { directions(); }
    void anotherProgramsChange()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        QWidget* f = threeBillsListed(s);
        otherProgram(folder->dbPath(), QStringLiteral("delete from tb_%1_detail where headId=1; delete from tb_%1_head where id=1;")
                                           .arg(s.dir));
        const int row = selectBill(f, 1);
        Trigger(f, "menu_pass");
        QCOMPARE(messages->texts(), (QStringList{"是否 [审核] 当前单据?", "当前记录不存在!"}));
        QCOMPARE(grid(f)->TextMatrix(row, 3), QStringLiteral("未审核"));
        QCOMPARE(stored(s, QStringLiteral("id"), 1), -1);

        messages->clear();
        otherProgram(folder->dbPath(), QStringLiteral("update tb_%1_head set ispass=1 where id=3").arg(s.dir));
        selectBill(f, 3);
        Trigger(f, "menu_DeleteBill");
        QCOMPARE(messages->texts(), (QStringList{"是否删除当前单据?", "当前单据已审核,不能删除!"}));
        QCOMPARE(messages->messages.last().title, s.title);
        QCOMPARE(stored(s, QStringLiteral("ispass"), 3), 1);
        QCOMPARE(FirstColumn(QStringLiteral("select count(*) from tb_%1_detail where headId=3").arg(s.dir)),
                 QStringList{"1"});
        // The list is read again: the deleted bill gone, the approved one approved.
        QStringList ids = column(f, 2);
        ids.sort();
        QCOMPARE(ids, (QStringList{"2", "3"}));
        QCOMPARE(column(f, 3), (QStringList{"已审核", "已审核"}));
    }

    // Another program changes a listed bill after the search. The list's 审核单据, 反审单据 and
    // 删除单据 are refused with the list's words when the bill's own values changed (a row, a
    // quantity, an amount, the remark, the approval), nothing is written and the list stays as it
    // is; a name changed in another table refuses nothing. The refusals of before keep their place.
    void changedSinceTheSearch_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("prepare");  // statements before the search
        QTest::addColumn<QString>("change");   // the other program's statements after it
        QTest::addColumn<int>("bill");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("icon");          // of the last message
        QTest::addColumn<QString>("stored");    // the bill afterwards, "ispass:rows"; "" when gone
        QTest::addColumn<bool>("listStays");    // the grid as it was (no search, no cell changed)
        const QString approve = QStringLiteral("是否 [审核] 当前单据?");
        const QString withdraw = QStringLiteral("是否 [反审] 当前单据?");
        const QString remove = QStringLiteral("是否删除当前单据?");
        const QString changedApprove = QStringLiteral("当前单据已被其他用户修改,请重新查询后再审核!");
        const QString changedWithdraw = QStringLiteral("当前单据已被其他用户修改,请重新查询后再反审!");
        const QString changedDelete = QStringLiteral("当前单据已被其他用户修改,请重新查询后再删除!");
        const int warn = MsgBox::Exclamation;
        const int info = MsgBox::Information;
        const int question = MsgBox::Question;
        for (bool out : {false, true}) {
            const QString d = sideOf(out).dir;
            const QString price = out ? QStringLiteral("salePrice") : QStringLiteral("inPrice");
            const QString addRow = QStringLiteral("insert into tb_%1_detail (id,headId,goodsId,qty,packQty,weight)"
                                                  " values (100,3,1,100,1,1);").arg(d);
            const QString remark3 = QStringLiteral("update tb_%1_head set remark='改过' where id=3;").arg(d);
            // QTest::newRow copies the name: it is called while the name's bytes live.
            const auto row = [&d](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(d + QLatin1Char(' ') + QLatin1String(name)));
            };
            row("row added, approve")
                << out << QString() << addRow << 3 << "menu_pass" << QStringList{approve, changedApprove} << warn << "0:2" << true;
            row("row added, delete")
                << out << QString() << addRow << 3 << "menu_DeleteBill" << QStringList{remove, changedDelete} << warn << "0:2" << true;
            row("remark, approve")
                << out << QString() << remark3 << 3 << "menu_pass" << QStringList{approve, changedApprove} << warn << "0:1" << true;
            row("remark, delete")
                << out << QString() << remark3 << 3 << "menu_DeleteBill" << QStringList{remove, changedDelete} << warn << "0:1" << true;
            row("quantity, approve")
                << out << QString() << QStringLiteral("update tb_%1_detail set qty=5 where headId=3;").arg(d) << 3 << "menu_pass"
                << QStringList{approve, changedApprove} << warn << "0:1" << true;
            row("price, delete")
                << out << QString() << QStringLiteral("update tb_%1_detail set %2=4 where headId=3;").arg(d, price) << 3
                << "menu_DeleteBill" << QStringList{remove, changedDelete} << warn << "0:1" << true;
            row("approved elsewhere, approve")
                << out << QString() << QStringLiteral("update tb_%1_head set ispass=1 where id=3;").arg(d) << 3 << "menu_pass"
                << QStringList{approve, changedApprove} << warn << "1:1" << true;
            row("approved bill's remark, withdraw")
                << out << QString() << QStringLiteral("update tb_%1_head set remark='改过' where id=2;").arg(d) << 2 << "menu_nopass"
                << QStringList{withdraw, changedWithdraw} << warn << "1:1" << true;
            // Names of other tables are no values of the bill.
            row("account renamed, approve")
                << out << QString() << QStringLiteral("update tb_dictionary set uname='改名账' where id=3;") << 3 << "menu_pass"
                << QStringList{approve, QStringLiteral("审核成功!")} << info << "1:1" << false;
            row("type renamed, delete")
                << out << QString() << QStringLiteral("update tb_dictionary set uname='改名类' where id in (31,41);") << 3
                << "menu_DeleteBill" << QStringList{remove} << question << "" << false;
            // Totals the list formatted or summed read the same as the stored bill's: an amount
            // worth zero ("0"), amounts and quantities with decimals.
            row("amount zero, approve")
                << out << QStringLiteral("update tb_%1_detail set %2=0 where headId=3").arg(d, price) << QString() << 3
                << "menu_pass" << QStringList{approve, QStringLiteral("审核成功!")} << info << "1:1" << false;
            row("decimals, delete")
                << out
                << QStringLiteral("update tb_%1_detail set qty=0.1, %2=2.456 where headId=3;"
                                  "insert into tb_%1_detail (id,headId,goodsId,qty,%2,packQty,weight)"
                                  " values (100,3,1,0.2,0.3,1,1)").arg(d, price)
                << QString() << 3 << "menu_DeleteBill" << QStringList{remove} << question << "" << false;
            // The refusals of before come first, as they were.
            row("listed approved, approve")
                << out << QString() << QStringLiteral("update tb_%1_head set remark='改过' where id=2;").arg(d) << 2 << "menu_pass"
                << QStringList{QStringLiteral("当前单据已经审核,不能再审核!")} << warn << "1:1" << true;
            row("approved and changed elsewhere, delete")
                << out << QString() << QStringLiteral("update tb_%1_head set ispass=1, remark='改过' where id=3;").arg(d) << 3
                << "menu_DeleteBill" << QStringList{remove, QStringLiteral("当前单据已审核,不能删除!")} << warn << "1:1"
                << false;
            const QString gone = QStringLiteral("delete from tb_%1_detail where headId=1; delete from tb_%1_head where id=1;").arg(d);
            row("deleted elsewhere, approve")
                << out << QString() << gone << 1 << "menu_pass" << QStringList{approve, QStringLiteral("当前记录不存在!")} << warn << ""
                << true;
            row("deleted elsewhere, delete")
                << out << QString() << gone << 1 << "menu_DeleteBill" << QStringList{remove} << question << "" << false;
        }
    }
    void changedSinceTheSearch()
    {
        QFETCH(bool, out);
        QFETCH(QString, prepare);
        QFETCH(QString, change);
        QFETCH(int, bill);
        QFETCH(QString, action);
        QFETCH(QStringList, texts);
        QFETCH(int, icon);
        QFETCH(QString, stored);
        QFETCH(bool, listStays);
        const Side s = sideOf(out);
        SysVar.Sys_funJoinCode = rightsWithout(s, QString());
        threeBills(s);
        for (const QString& statement : prepare.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(statement);
        QWidget* f = showList(s);
        otherProgram(folder->dbPath(), change);
        selectBill(f, bill);
        QStringList before;
        for (int col = 0; col < grid(f)->Cols(); ++col)
            before << column(f, col);
        Trigger(f, action.toLatin1().constData());
        QCOMPARE(messages->texts(), texts);
        for (const Message& m : std::as_const(messages->messages))
            QCOMPARE(m.title, s.title);
        QCOMPARE(int(messages->messages.last().icon), icon);
        QCOMPARE(FirstColumn(QStringLiteral("select h.ispass||':'||(select count(*) from tb_%1_detail where headId=h.id)"
                                            " from tb_%1_head as h where h.id=@id").arg(s.dir),
                             {{QStringLiteral("@id"), bill}})
                     .value(0),
                 stored);
        QStringList after;
        for (int col = 0; col < grid(f)->Cols(); ++col)
            after << column(f, col);
        QCOMPARE(after == before, listStays);
    }

    // Two workstations on one program folder: B (this test) lists an unapproved bill; A, a program
    // of its own, opens it on its bill screen, adds a row and saves. B's 审核单据 from the row menu
    // is refused and writes nothing; after a new search B approves the bill.
    void approveAfterAnotherWorkstationsSave()
    {
        const Side s = sideOf(false);
        SysVar.Sys_funJoinCode = rightsWithout(s, QString());
        threeBills(s);
        // bill 3 as a bill screen saves it: a supplier, its row's goods and location, each stored
        exec(QStringLiteral("insert into tb_location (id,locationCode,uname,state,orderby) values (7,'A-01','一号',1,1)"));
        ReportFixture::addGoods(1, QStringLiteral("G2"), QStringLiteral("货品"), 2);
        exec(QStringLiteral("insert into tb_customer (id,utype,customerCode,uname,status) values (11,0,'gy-03','伙伴3',1)"));
        exec(QStringLiteral("update tb_rk_head set supplierId=11 where id=3"));
        exec(QStringLiteral("update tb_rk_detail set goodsTypeId=2, goodsCode='G1', goodsName='货品', locationId=7 where headId=3"));
        QWidget* f = showList(s);
        QCOMPARE(grid(f)->TextMatrix(selectBill(f, 3), 3), QStringLiteral("未审核"));

        QCOMPARE(workstationA(folder->path(), 3),
                 (QStringList{QStringLiteral("入库业务|确定保存当前单据吗?"), QStringLiteral("入库业务|保存成功!")}));
        const QString rows = QStringLiteral("select ispass||':'||(select group_concat(goodsCode) from"
                                            " (select goodsCode from tb_rk_detail where headId=3 order by id))"
                                            " from tb_rk_head where id=3");
        QCOMPARE(FirstColumn(rows), QStringList{QStringLiteral("0:G1,G2")});

        // the row's menu popped by a right press; 审核单据, 是
        QMenu* menu = Child<QMenu>(f, "vs_pop_menu");
        QTest::mousePress(grid(f)->viewport(), Qt::RightButton, {}, QPoint(60, 5));
        QVERIFY(menu->isVisible());
        menu->hide();
        QTest::mouseRelease(grid(f)->viewport(), Qt::RightButton, {}, QPoint(60, 5));
        Child<QAction>(menu, "menu_pass")->trigger();
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("是否 [审核] 当前单据?"),
                                                 QStringLiteral("当前单据已被其他用户修改,请重新查询后再审核!")}));
        for (const Message& m : std::as_const(messages->messages))
            QCOMPARE(m.title, s.title);
        QCOMPARE(FirstColumn(rows), QStringList{QStringLiteral("0:G1,G2")});

        messages->clear();
        Child<QPushButton>(f, "btn_search")->click();
        selectBill(f, 3);
        Trigger(f, "menu_pass");
        QCOMPARE(messages->lastText(), QStringLiteral("审核成功!"));
        QCOMPARE(FirstColumn(rows), QStringList{QStringLiteral("1:G1,G2")});
    }

    // The export: title, captions in their order (account before state), every row in the list's order.
    void exportHoldsTheList_data() { directions(); }
    void exportHoldsTheList()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        SysVar.Sys_funJoinCode = rightsWithout(s, QString());
        threeBills(s);
        for (int i = 0; i < 22; ++i)
            ReportFixture::addBill(s.dir, 4, i % 2, {}, {0, QStringLiteral("批量"), QDate::currentDate().toString(Qt::ISODate)});
        QWidget* f = showList(s);
        // Ordered by bill number, descending: two header clicks.
        grid(f)->Select(1, 5);
        for (int i = 0; i < 2; ++i)
            for (QHeaderView* h : grid(f)->findChildren<QHeaderView*>())
                if (h->orientation() == Qt::Horizontal)
                    emit h->sectionClicked(5);
        QCOMPARE(Child<QLabel>(f, "lab_recordCount")->text(), QStringLiteral("记录数:25 条"));
        Trigger(f, "export");
        const QString dir = ProcessFuntion::AppFolder() + QStringLiteral("qvPrint/generateXls/");
        const QStringList files = QDir(dir).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QMap<QString, QString> cells = ReadXlsxCells(dir + files.first());
        QCOMPARE(cells.value(QStringLiteral("A1")), s.title);
        QStringList captions;
        for (char c = 'A'; c <= 'K'; ++c)
            captions << cells.value(QString(QLatin1Char(c)) + QStringLiteral("2"));
        QCOMPARE(captions.join(QLatin1Char(',')), s.captions);
        QStringList numbers;
        for (int r = 3; r < 29; ++r)
            numbers << cells.value(QStringLiteral("C%1").arg(r));
        QStringList expected = FirstColumn(QStringLiteral("select billNo from tb_%1_head order by billNo desc").arg(s.dir));
        QCOMPARE(numbers, expected << QString());
    }

    // 查单 on the bill screen shows the direction's list, searched.
    void billSearchOpensTheList_data() { directions(); }
    void billSearchOpensTheList()
    {
        QFETCH(bool, out);
        const Side s = sideOf(out);
        SysVar.Sys_funJoinCode = rightsWithout(s, QString());
        threeBills(s);
        QWidget* bill = ScreenRegistry::Show(s.billForm);
        QVERIFY(bill);
        shownEntries.clear();
        Trigger(bill, "seachBill");
        QCOMPARE(shownEntries, QStringList{s.list});
        QWidget* list = ScreenRegistry::Instance(s.list);
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->objectName(), out ? QStringLiteral("frm_rpt_ckHead") : QStringLiteral("frm_rpt_rkHead"));
        QCOMPARE(Child<QLineEdit>(list, "txt_accountType")->text(), QStringLiteral("现金账,月结账,"));
        QCOMPARE(column(list, 3), (QStringList{"未审核", "未审核", "已审核"}));
        QCOMPARE(column(list, 2).last(), QStringLiteral("2"));
        QVERIFY(messages->messages.isEmpty());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc == 4 && QByteArray(argv[1]) == "--workstation")
        return runWorkstation(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    tst_frm_rpt_head t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_frm_rpt_head.moc"
