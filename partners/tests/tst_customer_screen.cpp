// The partner screen's list side on a small fixture: the fixed-type and custom category trees,
// the keyword, the bill menu's enable table and the bill start through its registration point.
#include "BillStart.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "dal_customer.h"
#include "dal_dictionary.h"
#include "frm_customer.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

const QString kRights = QStringLiteral("customer,customer_export,import,export,0");

int addCategory(const QString& name, int parentId = 0)
{
    m_dictionary m;
    m.utype = QStringLiteral("customerType");
    m.uname = name;
    m.parentId = parentId;
    m.isstart = 1;
    return dal_dictionary().Add(m);
}

int addPartner(const QString& name, int utype, int status = 1, int customType = 0)
{
    m_customer m;
    m.uname = name;
    m.utype = utype;
    m.status = status;
    m.customType = customType;
    m.contact = QStringLiteral("联系人");
    m.companyName = QStringLiteral("公司");
    m.creator = QStringLiteral("admin");
    m.createTime = QStringLiteral("2024-03-05 08:09:10");
    return dal_customer().Add(m);
}

VSFlexGrid* list(QWidget* form) { return Child<VSFlexGrid>(form, "vsCustomerList"); }

QStringList names(QWidget* form)
{
    QStringList out;
    VSFlexGrid* grid = list(form);
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, 7);
    return out;
}

int rowOf(QWidget* form, const QString& name)
{
    VSFlexGrid* grid = list(form);
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 7) == name)
            return r;
    return -1;
}

void search(QWidget* form, const QString& keyword)
{
    Child<QLineEdit>(form, "txt_KeyWord")->setText(keyword);
    QTest::mouseClick(Child<QPushButton>(form, "btn_search"), Qt::LeftButton);
}

bool clickNode(QWidget* form, const QString& key)
{
    auto* tree = Child<QTreeWidget>(form, "tv_type");
    QTreeWidgetItem* item = TreeNodes::Find(tree, key);
    if (!item)
        return false;
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    return true;
}

// A right click on the list with the row current.
void rightClick(QWidget* form, int row)
{
    VSFlexGrid* grid = list(form);
    grid->Select(row, 6);
    const int vr = row - grid->FixedRows(), vc = 6 - grid->FixedCols();
    const QPoint at(grid->columnViewportPosition(vc) + 5, grid->rowViewportPosition(vr) + 5);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
}

struct BillCall {
    QString direction;
    int id = 0;
    QString name;
};

}  // namespace

class TstCustomerScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;
    QList<BillCall> calls;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        messages = std::make_unique<MessageRecorder>();
        SysVar.Sys_funJoinCode = kRights;
        calls.clear();
        BillStart::SetImportHandler([this](int id, const QString& name) { calls.append({QStringLiteral("rk"), id, name}); });
        BillStart::SetExportHandler([this](int id, const QString& name) { calls.append({QStringLiteral("ck"), id, name}); });
    }
    void cleanup()
    {
        BillStart::SetImportHandler(nullptr);
        BillStart::SetExportHandler(nullptr);
        messages.reset();
        folder.reset();
    }

    // At load: the fixed-type tree, its root selected, every partner listed; the 供应商 node lists
    // type 0 only, not 两者都是.
    void fixedTypeTree()
    {
        addPartner(QStringLiteral("甲供应"), 0);
        addPartner(QStringLiteral("乙客户"), 1);
        addPartner(QStringLiteral("丙两者"), 2);
        frm_customer form;
        form.resize(1200, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* tree = Child<QTreeWidget>(&form, "tv_type");
        QCOMPARE(TreeNodes::Key(tree->currentItem()), QStringLiteral("key_3"));
        QCOMPARE(Child<QLineEdit>(&form, "txt_TreeType")->text(), QStringLiteral("uType"));
        QCOMPARE(names(&form), (QStringList{"甲供应", "乙客户", "丙两者"}));
        QCOMPARE(Child<QLabel>(&form, "lb_rowCount")->text(), QStringLiteral("找到[3]条信息"));
        QCOMPARE(list(&form)->Col(), 6);
        QVERIFY(clickNode(&form, QStringLiteral("key_0")));
        QCOMPARE(names(&form), QStringList{"甲供应"});
        QVERIFY(clickNode(&form, QStringLiteral("key_2")));
        QCOMPARE(names(&form), QStringList{"丙两者"});
        QVERIFY(clickNode(&form, QStringLiteral("key_3")));
        QCOMPARE(names(&form).size(), 3);
    }

    // The keyword matches a partner's name even when its contact and company are Null.
    void keywordFindsPartnerWithNullTexts()
    {
        const int id = addPartner(QStringLiteral("空白单位"), 1);
        addPartner(QStringLiteral("别的单位"), 1);
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_customer set contact=null,companyName=null,pinyin=null where id=@id"),
                                   {{QStringLiteral("@id"), id}});
        frm_customer form;
        search(&form, QStringLiteral("空白"));
        QCOMPARE(names(&form), QStringList{"空白单位"});
        search(&form, QStringLiteral("公司"));
        QCOMPARE(names(&form), QStringList{"别的单位"});
    }

    // Switching trees keeps the keyword, selects the new root and lists the matches; a category
    // node lists its whole subtree.
    void switchingTreesKeepsTheKeyword()
    {
        const int wholesale = addCategory(QStringLiteral("批发"));
        const int far = addCategory(QStringLiteral("外地批发"), wholesale);
        addPartner(QStringLiteral("北方批发"), 1, 1, wholesale);
        addPartner(QStringLiteral("南方批发"), 1, 1, far);
        addPartner(QStringLiteral("零售店"), 1, 1, 0);
        frm_customer form;
        form.resize(1200, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        search(&form, QStringLiteral("批发"));
        QCOMPARE(names(&form).size(), 2);
        QTest::mouseClick(Child<QPushButton>(&form, "Opt_treeType_1"), Qt::LeftButton);
        auto* tree = Child<QTreeWidget>(&form, "tv_type");
        QCOMPARE(Child<QLineEdit>(&form, "txt_TreeType")->text(), QStringLiteral("customType"));
        QCOMPARE(TreeNodes::Key(tree->currentItem()), QStringLiteral("key_0"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("自定义分类"));
        QCOMPARE(Child<QLineEdit>(&form, "txt_KeyWord")->text(), QStringLiteral("批发"));
        QCOMPARE(names(&form), (QStringList{"北方批发", "南方批发"}));
        search(&form, QString());
        QVERIFY(clickNode(&form, QStringLiteral("key_%1").arg(wholesale)));
        QCOMPARE(names(&form), (QStringList{"北方批发", "南方批发"}));
        QVERIFY(TreeNodes::Find(tree, QStringLiteral("key_%1").arg(far)));
        QVERIFY(clickNode(&form, QStringLiteral("key_%1").arg(far)));
        QCOMPARE(names(&form), QStringList{"南方批发"});
        Child<QLineEdit>(&form, "txt_KeyWord")->setText(QStringLiteral("零售"));
        QTest::mouseClick(Child<QPushButton>(&form, "Opt_treeType_0"), Qt::LeftButton);
        QCOMPARE(TreeNodes::Key(tree->currentItem()), QStringLiteral("key_3"));
        QCOMPARE(names(&form), QStringList{"零售店"});
    }

    // The bill entries of the list's menu by the current partner's status and type.
    void billMenuEnableTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("utype");
        QTest::addColumn<bool>("rk");
        QTest::addColumn<bool>("ck");
        QTest::newRow("disabled supplier") << 0 << 0 << false << false;
        QTest::newRow("disabled both") << 0 << 2 << false << false;
        QTest::newRow("supplier") << 1 << 0 << true << false;
        QTest::newRow("customer") << 1 << 1 << false << true;
        QTest::newRow("both") << 1 << 2 << true << true;
    }
    void billMenuEnableTable()
    {
        QFETCH(int, status);
        QFETCH(int, utype);
        QFETCH(bool, rk);
        QFETCH(bool, ck);
        addPartner(QStringLiteral("单位"), utype, status);
        frm_customer form;
        form.resize(1200, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        rightClick(&form, 1);
        auto* menu = Child<QMenu>(&form, "vs_pop_menu");
        QVERIFY(menu->isVisible());
        QVERIFY(Child<QAction>(&form, "menu_customer_delete")->isEnabled());
        QCOMPARE(Child<QAction>(&form, "menu_import_Add")->isEnabled(), rk);
        QCOMPARE(Child<QAction>(&form, "menu_export_Add")->isEnabled(), ck);
        menu->hide();
    }

    // The blank row of an empty list shows no menu.
    void noMenuOnTheBlankRow()
    {
        frm_customer form;
        form.resize(1200, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(list(&form)->Rows(), 2);
        rightClick(&form, 1);
        QVERIFY(!Child<QMenu>(&form, "vs_pop_menu")->isVisible());
    }

    // 入库业务 and 出库业务 hand the current partner's id and name to the bill room; a disabled
    // partner starts nothing; without the right the refusal and nothing started.
    void billStart()
    {
        const int both = addPartner(QStringLiteral("两者单位"), 2);
        addPartner(QStringLiteral("停用单位"), 2, 0);
        frm_customer form;
        list(&form)->Select(rowOf(&form, QStringLiteral("两者单位")), 6);
        Trigger(&form, "menu_import_Add");
        Trigger(&form, "menu_export_Add");
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].direction, QStringLiteral("rk"));
        QCOMPARE(calls[0].id, both);
        QCOMPARE(calls[0].name, QStringLiteral("两者单位"));
        QCOMPARE(calls[1].direction, QStringLiteral("ck"));
        QCOMPARE(calls[1].id, both);

        list(&form)->Select(rowOf(&form, QStringLiteral("停用单位")), 6);
        Trigger(&form, "menu_import_Add");
        QCOMPARE(calls.size(), 2);

        list(&form)->Select(rowOf(&form, QStringLiteral("两者单位")), 6);
        SysVar.Sys_funJoinCode = QStringLiteral("customer,export,0");
        Trigger(&form, "menu_import_Add");
        QCOMPARE(calls.size(), 2);
        QCOMPARE(messages->lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        Trigger(&form, "menu_export_Add");
        QCOMPARE(calls.size(), 3);

        // With no bill room registered the entries open nothing.
        SysVar.Sys_funJoinCode = kRights;
        BillStart::SetImportHandler(nullptr);
        messages->clear();
        Trigger(&form, "menu_import_Add");
        QCOMPARE(calls.size(), 3);
        QCOMPARE(messages->messages.size(), 0);
    }

    // The widening rule of the partner list (threshold 16830).
    void widensWithTheForm()
    {
        frm_customer form;
        QCOMPARE(form.WidenedWidths(16830), (QList<int>{1980, 1890, 1530}));
        QCOMPARE(form.WidenedWidths(17830), (QList<int>{2180, 1990, 1630}));
        QCOMPARE(form.WidenedWidths(16835), (QList<int>{1981, 1890, 1530}));  // 0.5 rounds to 0
    }
};

QTEST_MAIN(TstCustomerScreen)
#include "tst_customer_screen.moc"
