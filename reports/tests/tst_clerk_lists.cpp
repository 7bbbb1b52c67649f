// A clerk's lists of account types and locations: 仓储部's clerk is offered an item only while the
// session's rights list holds it and the file still grants it to 仓储部. After the login another
// workstation makes a location or an account type anew under a granted id, takes a right away or
// grants a new one; the clerk then opens 入库业务 (库位 and 账目标识), the location pick, 查单 and
// 库存总账's 账目标识 tree, and again after 权限刷新 in 权限设置.
#include "BillsScreens.h"
#include "PartnersScreens.h"
#include "RecordsScreens.h"
#include "ReportFixture.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "dal_dictionary.h"
#include "dal_location.h"
#include "frmImport.h"
#include "frm_department_fun.h"
#include "frm_rpt_stock.h"
#include "frm_select.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace TestSupport;

namespace {

const int kClerksDepartment = 2;  // 仓储部, shipped
const int kKeptAccount = 3;       // 现金账, shipped
const int kOtherDepartment = 1;   // 系统管理部, shipped

int addLocation(const QString& code)
{
    m_location place;
    place.locationCode = code;
    place.uname = QStringLiteral("库位") + code;
    place.state = 1;
    return dal_location().Add(place);
}

int addAccountType(const QString& name)
{
    m_dictionary item;
    item.utype = QStringLiteral("accountType");
    item.uname = name;
    item.isstart = 1;
    return dal_dictionary().Add(item);
}

// A stock-in bill of the account type, entered on another workstation; its number.
QString enterBill(int accountId)
{
    return QStringLiteral("rk%1").arg(ReportFixture::addBill(QStringLiteral("rk"), accountId, 0, {{1, 1, 1, 1}}));
}

// Column 3 of every row the lookup dialog of the kind lists.
QStringList picked(const QString& kind)
{
    frm_select dialog;
    dialog.utbName = kind;
    dialog.isHideCheckCol = true;
    dialog.RunSearch();
    auto* grid = Child<VSFlexGrid>(&dialog, "vgInput");
    QStringList listed;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, 1).isEmpty())
            listed << grid->TextMatrix(r, 3);
    return listed;
}

QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// What the clerk's lists of the kind show, one entry per list.
QMap<QString, QStringList> clerksLists(const QString& kind)
{
    QMap<QString, QStringList> lists;
    frmImport bill;
    bill.show();
    if (kind == "l") {
        lists["入库业务 库位"] = items(Child<QComboBox>(&bill, "cobo_location"));
        lists["库位 pick"] = picked(QStringLiteral("location"));
        return lists;
    }
    lists["入库业务 账目标识"] = items(Child<QComboBox>(&bill, "cobo_accountType"));
    frm_rpt_stock ledger;
    auto* tree = Child<QTreeWidget>(&ledger, "tv_accountType");
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        lists["库存总账 账目标识"] << tree->topLevelItem(i)->text(0);
    lists["查单"] = picked(QStringLiteral("rk_bill"));
    return lists;
}

// The lists among `lists` that offer `item`; 查单 lists the bills of the offered account types, and
// offers the item when it lists `bill`.
QStringList offering(const QMap<QString, QStringList>& lists, const QString& item, const QString& bill)
{
    QStringList out;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        if (it.value().contains(it.key() == "查单" ? bill : item))
            out << it.key();
    return out;
}

}  // namespace

class TstClerkLists : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void initTestCase()
    {
        frm_select::ClearKinds();
        RecordsScreens::Register();
        PartnersScreens::Register();
        BillsScreens::Register();
    }
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        folder.reset();
        CurrentUser = m_user();
    }

    void offeredWhileGranted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("elsewhere");  // what another workstation does after the login
        QTest::addColumn<bool>("offered");       // the item under the subject's id, before 权限刷新
        QTest::addColumn<bool>("afterRefresh");
        for (const char* kind : {"l", "a"}) {
            const QString noun = QLatin1String(kind) == QLatin1String("l") ? "location" : "account type";
            QTest::addRow("%s untouched", qPrintable(noun)) << kind << "nothing" << true << true;
            QTest::addRow("%s made anew under its id", qPrintable(noun)) << kind << "anew" << false << false;
            QTest::addRow("%s's right taken away", qPrintable(noun)) << kind << "take away" << false << false;
            QTest::addRow("%s's right taken away, another department keeps it", qPrintable(noun))
                << kind << "take away, kept elsewhere" << false << false;
            QTest::addRow("%s granted after login", qPrintable(noun)) << kind << "grant" << false << true;
        }
    }
    void offeredWhileGranted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, elsewhere);
        QFETCH(bool, offered);
        QFETCH(bool, afterRefresh);
        const bool locations = kind == "l";

        // 仓储部 holds A-01 and 现金账, and B-01 and 临时账 (the newest of their tables) unless
        // they are granted after the login.
        const int keptLocation = addLocation(QStringLiteral("A-01"));
        const int subject = locations ? addLocation(QStringLiteral("B-01")) : addAccountType(QStringLiteral("临时账"));
        SetRight("l", kClerksDepartment, keptLocation, true);
        SetRight("a", kClerksDepartment, kKeptAccount, true);
        if (elsewhere != "grant")
            SetRight(kind, kClerksDepartment, subject, true);
        ActAsDepartment(kClerksDepartment, 2);

        if (elsewhere == "anew") {
            // Its deletion on 库位信息 takes the location's rights; an account type is deleted on
            // 数据字典 once no department holds it.
            if (!locations)
                SetRight(kind, kClerksDepartment, subject, false);
            const m_DBresult deleted = locations ? dal_location().Delete(subject, dal_location::Seen(subject))
                                                 : dal_dictionary().Delete(subject, dal_dictionary::Seen(subject));
            QVERIFY2(deleted.isResult, qPrintable(deleted.str_MsgBox));
            QCOMPARE(locations ? addLocation(QStringLiteral("C-01")) : addAccountType(QStringLiteral("新账")), subject);
        } else if (elsewhere.startsWith("take away")) {
            SetRight(kind, kClerksDepartment, subject, false);
            if (elsewhere.endsWith("kept elsewhere"))
                SetRight(kind, kOtherDepartment, subject, true);
        } else if (elsewhere == "grant") {
            SetRight(kind, kClerksDepartment, subject, true);
        }
        const QString stored = locations ? QStringLiteral("select locationCode from tb_location where id=@id")
                                         : QStringLiteral("select uname from tb_dictionary where id=@id");
        const QString subjectItem = FirstColumn(stored, {{"@id", subject}}).value(0);
        QVERIFY(!subjectItem.isEmpty());
        // 查单 lists the bills of the offered account types: one of each, entered elsewhere.
        const QString keptBill = locations ? QString() : enterBill(kKeptAccount);
        const QString subjectBill = locations ? QString() : enterBill(subject);

        MessageRecorder messages;
        for (const bool refreshed : {false, true}) {
            if (refreshed) {
                frm_department_fun rights;
                Trigger(&rights, "funRefresh");
                QCOMPARE(messages.lastText(), QStringLiteral("刷新权限会关闭全部的窗口,是否继续?"));
            }
            const QMap<QString, QStringList> lists = clerksLists(kind);
            // The kept item in every list; the subject in every list or in none.
            QCOMPARE(offering(lists, locations ? QStringLiteral("A-01") : QStringLiteral("现金账"), keptBill),
                     lists.keys());
            QCOMPARE(offering(lists, subjectItem, subjectBill),
                     (refreshed ? afterRefresh : offered) ? lists.keys() : QStringList());
        }
        QCOMPARE(messages.messages.size(), 1);
    }
};

QTEST_MAIN(TstClerkLists)
#include "tst_clerk_lists.moc"
