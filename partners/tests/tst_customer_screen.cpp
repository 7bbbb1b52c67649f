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
#include "m_user.h"
#include "sqlHelper.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

const QString kRights =
    QStringLiteral("customer,customer_save,customer_update,customer_delete,customer_export,import,export,0");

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

void search(QWidget* form, const QString& keyword) { Search(form, keyword); }

bool clickNode(QWidget* form, const QString& key)
{
    auto* tree = Child<QTreeWidget>(form, "tv_type");
    return ClickItem(tree, TreeNodes::Find(tree, key));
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

QLineEdit* box(QWidget* form, const char* name) { return Child<QLineEdit>(form, name); }

// Fills the panel as a user types a new partner.
void typePartner(QWidget* form, const QString& name, const QString& type = QStringLiteral("客户"))
{
    QTest::mouseClick(Child<QPushButton>(form, "btn_CustomerAdd"), Qt::LeftButton);
    box(form, "txt_Name")->setText(name);
    auto* types = Child<QComboBox>(form, "cobo_TypeName");
    types->setCurrentIndex(types->findText(type));
}

void save(QWidget* form) { QTest::mouseClick(Child<QPushButton>(form, "btn_CustomerSave"), Qt::LeftButton); }

// A left click on the row, as a user opens its partner in the panel.
void openRow(QWidget* form, int row)
{
    VSFlexGrid* grid = list(form);
    const int vr = row - grid->FixedRows(), vc = 6 - grid->FixedCols();
    const QPoint at(grid->columnViewportPosition(vc) + 5, grid->rowViewportPosition(vr) + 5);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// What another workstation does to the partner meanwhile: "screen" saves a telephone number
// "他人" on a partner screen of its own; "tel" and "creator" write "他人" into that column; "delete"
// deletes the partner; "anew" stores a new partner "他人新单位" under its id, as the next partner
// added takes the highest id plus one. Several are joined by "+".
void writeElsewhere(const QString& what, int id)
{
    const Params key{{QStringLiteral("@id"), id}};
    for (const QString& step : what.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("screen")) {
            frm_customer other;
            QCOMPARE(box(&other, "txt_id")->text(), QString::number(id));
            box(&other, "txt_tel")->setText(QStringLiteral("他人"));
            save(&other);  // its questions answered Yes
        } else if (step == QLatin1String("tel")) {
            sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_customer set tel='他人' where id=@id"), key);
        } else if (step == QLatin1String("creator")) {
            sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_customer set creator='他人' where id=@id"), key);
        } else if (step == QLatin1String("delete")) {
            sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_customer where id=@id"), key);
        } else if (step == QLatin1String("anew")) {
            sqlHelper::ExecuteNonQuery(
                QStringLiteral("insert into tb_customer (id,utype,customType,customerCode,uname,pinyin,status,creator,"
                               "createTime,userId) values (@id,1,0,'ct-2401-00099','他人新单位','TRXDW',1,'他人',"
                               "'2024-01-05 06:07:08',1)"),
                key);
        }
    }
}

int partnerCount() { return FirstColumn(QStringLiteral("select count(*) from tb_customer")).first().toInt(); }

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

    // A new partner: its number is drawn for this month, its fixed kind and status stored as codes,
    // the saved row selected and loaded; an edit keeps number, creator, creation time and user.
    void saveNewAndEdit()
    {
        addCategory(QStringLiteral("批发"));
        CurrentUser.user = QStringLiteral("tester");
        CurrentUser.id = 7;
        frm_customer form;
        typePartner(&form, QStringLiteral("新单位"), QStringLiteral("两者都是"));
        auto* status = Child<QComboBox>(&form, "cobo_status");
        status->setCurrentIndex(status->findText(QStringLiteral("禁用")));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        const QString month = QDate::currentDate().toString(QStringLiteral("yyMM"));
        const m_customer first = dal_customer().GetModel(
            FirstColumn(QStringLiteral("select id from tb_customer where uname='新单位'")).first().toInt());
        QCOMPARE(first.customerCode, QStringLiteral("ct-") + month + QStringLiteral("-00001"));
        QCOMPARE(first.utype, 2);
        QCOMPARE(first.status, 0);
        QCOMPARE(first.creator, QStringLiteral("tester"));
        QCOMPARE(first.userId, 7);
        QVERIFY(first.customType > 0);
        // The saved row is current and loaded.
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(first.id));
        QCOMPARE(box(&form, "txt_customerCode")->text(), first.customerCode);

        typePartner(&form, QStringLiteral("第二单位"));
        save(&form);
        const m_customer second = dal_customer().GetModel(
            FirstColumn(QStringLiteral("select id from tb_customer where uname='第二单位'")).first().toInt());
        QCOMPARE(second.customerCode, QStringLiteral("ct-") + month + QStringLiteral("-00002"));
        QCOMPARE(second.utype, 1);

        // Edit the first one as another user.
        list(&form)->Select(rowOf(&form, QStringLiteral("新单位")), 6);
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(first.id));
        CurrentUser.user = QStringLiteral("other");
        CurrentUser.id = 9;
        box(&form, "txt_tel")->setText(QStringLiteral("123"));
        Trigger(&form, "save");
        const m_customer edited = dal_customer().GetModel(first.id);
        QCOMPARE(edited.tel, QStringLiteral("123"));
        QCOMPARE(edited.customerCode, first.customerCode);
        QCOMPARE(edited.creator, QStringLiteral("tester"));
        QCOMPARE(edited.createTime, first.createTime);
        QCOMPARE(edited.userId, 7);
        QCOMPARE(edited.updateLastUser, QStringLiteral("other"));
        QCOMPARE(partnerCount(), 2);
    }

    // A partner deleted by another user meanwhile: its save says so and writes nothing; the
    // toolbar's 新增 empties the panel.
    void saveOfAPartnerDeletedMeanwhile()
    {
        const int id = addPartner(QStringLiteral("单位"), 1, 1, addCategory(QStringLiteral("批发")));
        frm_customer form;
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        QCOMPARE(Child<QComboBox>(&form, "cobo_CustomTypeName")->currentText(), QStringLiteral("批发"));
        QVERIFY(dal_customer().Delete(id, dal_customer().Seen(id)).isResult);
        Trigger(&form, "save");
        QCOMPARE(messages->lastText(), QStringLiteral("当前往业单位信息不存在!"));
        QCOMPARE(partnerCount(), 0);
        Trigger(&form, "add");
        QCOMPARE(box(&form, "txt_id")->text(), QString());
        QCOMPARE(box(&form, "txt_Name")->text(), QString());
    }

    // A partner another workstation changed or deleted between this screen's load and its save:
    // the other's change is kept, this save is refused and stores nothing, the panel keeps what was
    // typed, and a save after opening the partner again goes through. A change of a column the save
    // does not write refuses nothing; a partner that is gone is said to be gone first.
    void saveOfAPartnerChangedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");  // see writeElsewhere
        QTest::addColumn<bool>("whileAsking");   // while the save's question is open, else before the save
        QTest::addColumn<QString>("kept");       // the column of the other's "他人"
        QTest::addColumn<QString>("refusal");    // empty: the save goes through
        const QString changed = QStringLiteral("当前往业单位信息已被其他用户修改,请重新打开后再保存!");
        const QString gone = QStringLiteral("当前往业单位信息不存在!");
        QTest::newRow("nothing") << "" << false << "" << "";
        QTest::newRow("another screen's save") << "screen" << false << "tel" << changed;
        QTest::newRow("a written column") << "tel" << false << "tel" << changed;
        QTest::newRow("a written column, while asking") << "tel" << true << "tel" << changed;
        QTest::newRow("a column the save does not write") << "creator" << false << "creator" << "";
        QTest::newRow("deleted") << "delete" << false << "" << gone;
        QTest::newRow("changed, then deleted") << "tel+delete" << false << "" << gone;
    }
    void saveOfAPartnerChangedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, whileAsking);
        QFETCH(QString, kept);
        QFETCH(QString, refusal);
        const int id = addPartner(QStringLiteral("单位"), 1, 1, addCategory(QStringLiteral("批发")));
        frm_customer form;
        form.resize(1200, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        box(&form, "txt_contact")->setText(QStringLiteral("我的"));
        box(&form, "txt_address")->setText(QStringLiteral("我的地址"));
        if (whileAsking) {
            MsgBox::SetHandler(
                [&](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
                    messages->messages.append({text, icon, buttons, title});
                    if (text == QStringLiteral("确定保存当前往来单位?"))
                        writeElsewhere(elsewhere, id);
                    return buttons == MsgBox::Ok ? int(MsgBox::AnsOk) : int(MsgBox::AnsYes);
                });
        } else {
            writeElsewhere(elsewhere, id);
        }
        messages->clear();
        save(&form);
        QCOMPARE(messages->messages.first().text, QStringLiteral("确定保存当前往来单位?"));
        const auto stored = [id](const QString& column) {
            const m_customer m = dal_customer().GetModel(id);
            return column == QLatin1String("creator") ? m.creator : column == QLatin1String("tel") ? m.tel : m.contact;
        };
        if (!kept.isEmpty())
            QCOMPARE(stored(kept), QStringLiteral("他人"));
        if (refusal.isEmpty()) {
            QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
            QCOMPARE(stored(QStringLiteral("contact")), QStringLiteral("我的"));
            // the screen's own next save
            box(&form, "txt_contact")->setText(QStringLiteral("再改"));
            save(&form);
            QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
            QCOMPARE(stored(QStringLiteral("contact")), QStringLiteral("再改"));
            return;
        }
        QCOMPARE(messages->lastText(), refusal);
        QCOMPARE(messages->messages.last().title, QStringLiteral("往来单位"));
        QCOMPARE(messages->messages.last().icon, MsgBox::Exclamation);
        if (elsewhere.endsWith(QLatin1String("delete"))) {
            QCOMPARE(partnerCount(), 0);
            return;
        }
        QCOMPARE(stored(QStringLiteral("contact")), QStringLiteral("联系人"));
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        QCOMPARE(box(&form, "txt_contact")->text(), QStringLiteral("我的"));
        QCOMPARE(box(&form, "txt_address")->text(), QStringLiteral("我的地址"));
        // opened again, the partner shows the other's change and saves
        messages.reset();  // the question answered plainly again
        messages = std::make_unique<MessageRecorder>();
        openRow(&form, rowOf(&form, QStringLiteral("单位")));
        QCOMPARE(box(&form, "txt_tel")->text(), QStringLiteral("他人"));
        QCOMPARE(box(&form, "txt_contact")->text(), QStringLiteral("联系人"));
        box(&form, "txt_contact")->setText(QStringLiteral("我的"));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(QStringLiteral("contact")), QStringLiteral("我的"));
        QCOMPARE(stored(QStringLiteral("tel")), QStringLiteral("他人"));
    }

    // A partner category chosen by a name that no partner category has any longer when the save
    // writes (renamed or deleted elsewhere after the list was read): the save is refused with that
    // name and stores nothing, the panel keeps what was typed, the partner list is not searched
    // again, and the category list is read anew with no category chosen. An untouched category
    // saves as before; the partner's own refusals come first.
    void saveOfACategoryGoneMeanwhile_data()
    {
        QTest::addColumn<bool>("isNew");         // a new partner typed into the panel, else 丁超市 shown
        QTest::addColumn<QString>("chosen");     // the category chosen in the panel
        QTest::addColumn<QString>("elsewhere");  // statements joined by ";", after the screen read its lists
        QTest::addColumn<QString>("refusal");    // empty: the save goes through
        QTest::addColumn<QStringList>("listed"); // the category list after a refusal of the category
        const QString renameWholesale =
            QStringLiteral("update tb_dictionary set uname='批发商' where uname='批发'");
        const QString deleteRetail = QStringLiteral("delete from tb_dictionary where uname='零售商'");
        const QString wholesaleGone = QStringLiteral("往来单位分类[批发]不存在,请重新选择!");
        const QString retailGone = QStringLiteral("往来单位分类[零售商]不存在,请重新选择!");
        QTest::newRow("its category renamed") << false << "批发" << renameWholesale << wholesaleGone
                                              << QStringList{"批发商", "零售商"};
        QTest::newRow("another category chosen, then deleted") << false << "零售商" << deleteRetail << retailGone
                                                               << QStringList{"批发"};
        QTest::newRow("new partner, its category deleted") << true << "零售商" << deleteRetail << retailGone
                                                           << QStringList{"批发"};
        QTest::newRow("untouched") << false << "零售商" << QString() << QString() << QStringList();
        QTest::newRow("new partner, untouched") << true << "批发" << QString() << QString() << QStringList();
        QTest::newRow("its category renamed, the partner changed")
            << false << "批发"
            << renameWholesale + QStringLiteral(";update tb_customer set tel='他人' where uname='丁超市'")
            << "当前往业单位信息已被其他用户修改,请重新打开后再保存!" << QStringList();
        QTest::newRow("its category renamed, the partner deleted")
            << false << "批发" << renameWholesale + QStringLiteral(";delete from tb_customer where uname='丁超市'")
            << "当前往业单位信息不存在!" << QStringList();
    }
    void saveOfACategoryGoneMeanwhile()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, chosen);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        QFETCH(QStringList, listed);
        const int wholesale = addCategory(QStringLiteral("批发"));
        const int retail = addCategory(QStringLiteral("零售商"));
        const int id = addPartner(QStringLiteral("丁超市"), 1, 1, wholesale);
        frm_customer form;
        form.resize(1200, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        if (isNew)
            typePartner(&form, QStringLiteral("新单位"));
        auto* categories = Child<QComboBox>(&form, "cobo_CustomTypeName");
        categories->setCurrentIndex(categories->findText(chosen));
        box(&form, "txt_contact")->setText(QStringLiteral("我的"));
        addPartner(QStringLiteral("他人新单位"), 1, 1, wholesale);  // elsewhere too: a search would list it
        for (const QString& statement : elsewhere.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            sqlHelper::ExecuteNonQuery(statement);
        messages->clear();
        save(&form);
        QCOMPARE(messages->messages.first().text, QStringLiteral("确定保存当前往来单位?"));
        QCOMPARE(messages->messages.last().title, QStringLiteral("往来单位"));
        const auto stored = [](const QString& name) {
            return FirstColumn(QStringLiteral("select customType||'/'||contact from tb_customer where uname=@name"),
                               {{QStringLiteral("@name"), name}})
                .value(0);
        };
        if (refusal.isEmpty()) {
            QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
            const int categoryId = chosen == QStringLiteral("批发") ? wholesale : retail;
            QCOMPARE(stored(isNew ? QStringLiteral("新单位") : QStringLiteral("丁超市")),
                     QString::number(categoryId) + QStringLiteral("/我的"));
            return;
        }
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("确定保存当前往来单位?"), refusal}));
        QCOMPARE(messages->messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(stored(QStringLiteral("新单位")), QString());
        if (!elsewhere.contains(QLatin1String("delete from tb_customer")))
            QCOMPARE(stored(QStringLiteral("丁超市")), QString::number(wholesale) + QStringLiteral("/联系人"));
        QCOMPARE(box(&form, "txt_contact")->text(), QStringLiteral("我的"));
        if (listed.isEmpty())
            return;  // the partner's own refusal: the category list is left alone
        QCOMPARE(names(&form), QStringList{QStringLiteral("丁超市")});
        QCOMPARE(box(&form, "txt_Name")->text(), isNew ? QStringLiteral("新单位") : QStringLiteral("丁超市"));
        QCOMPARE(categories->currentIndex(), -1);
        QCOMPARE(Items(categories), listed);
    }

    // Refusals in order with their focus; nothing written.
    void saveRefusals()
    {
        frm_customer form;  // no partner category exists: the category list is empty
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        typePartner(&form, QStringLiteral("   "));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("往来单位名称不能为空!"));
        QCOMPARE(QApplication::focusWidget(), box(&form, "txt_Name"));
        box(&form, "txt_Name")->setText(QStringLiteral("单位"));
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("自定义类别不能为空!"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cobo_CustomTypeName"));
        QCOMPARE(partnerCount(), 0);
    }

    // The same name asks: No stores nothing and returns to the name, Yes stores a second partner.
    void sameNameAsks()
    {
        addCategory(QStringLiteral("批发"));
        addPartner(QStringLiteral("重名"), 1);
        frm_customer form;
        typePartner(&form, QStringLiteral("重名"));
        messages->answers = {MsgBox::AnsNo};
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("往来单位名称[重名]存在,是否继续保存!"));
        QCOMPARE(partnerCount(), 1);
        messages->answers = {MsgBox::AnsYes, MsgBox::AnsYes};
        save(&form);
        QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(partnerCount(), 2);
    }

    // Without the right the questions come first, then the refusal; nothing stored.
    void saveWithoutTheRight()
    {
        addCategory(QStringLiteral("批发"));
        SysVar.Sys_funJoinCode = QStringLiteral("customer,0");
        frm_customer form;
        typePartner(&form, QStringLiteral("单位"));
        save(&form);
        QCOMPARE(messages->texts(), (QStringList{"确定保存当前往来单位?", "功能受限,请与系统管理联系!"}));
        QCOMPARE(partnerCount(), 0);
    }

    // Texts reach the table exactly as typed; a long paste is cut at the box's limit, never inside
    // a character.
    void textsAreStoredExactly()
    {
        addCategory(QStringLiteral("批发"));
        frm_customer form;
        const QStringList texts{QStringLiteral("it's"), QStringLiteral("N:1) or (1=1"), QStringLiteral("A@tel"),
                                QStringLiteral("%_\\"), QStringLiteral("😀")};
        const char* boxes[] = {"txt_Name", "txt_companyName", "txt_tel", "txt_fax", "txt_email", "txt_taxNumber",
                               "txt_bankName", "txt_bankAccount", "txt_contact", "txt_address"};
        for (const QString& text : texts) {
            typePartner(&form, text);
            for (const char* name : boxes)
                box(&form, name)->setText(text);
            messages->answers = {MsgBox::AnsYes, MsgBox::AnsYes};
            save(&form);
            const m_customer m = dal_customer().GetModel(int(list(&form)->TextMatrix(list(&form)->Row(), 2).toInt()));
            QCOMPARE(m.uname, text);
            for (const QString& field : {m.companyName, m.tel, m.fax, m.email, m.taxNumber, m.bankName, m.bankAccount,
                                         m.contact, m.address})
                QCOMPARE(field, text);
        }
        // A paste of 300 characters into a box of 50 keeps 50; one behind a single letter would be
        // cut between its two halves, so the box keeps the 24 whole ones.
        QLineEdit* tel = box(&form, "txt_tel");
        tel->clear();
        QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
        tel->paste();
        QCOMPARE(tel->text(), QString(50, QLatin1Char('x')));
        QString emojis = QStringLiteral("x");
        for (int i = 0; i < 300; ++i)
            emojis += QStringLiteral("😀");
        tel->clear();
        QApplication::clipboard()->setText(emojis);
        tel->paste();
        QCOMPARE(tel->text(), emojis.left(49));
        QVERIFY(!tel->text().back().isHighSurrogate());
    }

    // The delete guards, in order; a partner without bills is deleted.
    void deleteGuards_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock-in") << "insert into tb_rk_head (id,billNo,supplierId) values (1,'rk-1',@p)"
                                  << "当前往来单位在入库表已经建账,不能删除!";
        QTest::newRow("stock-out") << "insert into tb_ck_head (id,billNo,customerId) values (1,'ck-1',@p)"
                                   << "当前往来单位在出库表已经建账,不能删除!";
        QTest::newRow("none") << "" << "删除成功!";
    }
    void deleteGuards()
    {
        QFETCH(QString, reference);
        QFETCH(QString, message);
        const int id = addPartner(QStringLiteral("单位"), 2);
        if (!reference.isEmpty())
            sqlHelper::ExecuteNonQuery(reference, {{QStringLiteral("@p"), id}});
        frm_customer form;
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        Trigger(&form, "delete");
        QCOMPARE(messages->messages.first().text, QStringLiteral("删除后将不能恢复,确定删除当前往来单位?"));
        QCOMPARE(messages->lastText(), message);
        QCOMPARE(partnerCount(), reference.isEmpty() ? 0 : 1);
    }

    // A stock-in bill stored by another workstation after the delete's question, before its write:
    // the guard counted inside the write keeps the partner.
    void deleteGuardStoredWhileTheDeleteWaits()
    {
        const int id = addPartner(QStringLiteral("单位"), 2);
        frm_customer form;
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        {
            WriteBeforeNextWrite other(
                folder->dbPath(), QStringLiteral("insert into tb_rk_head (id,billNo,supplierId) values (1,'rk-1',@id)"),
                id);
            QVERIFY(other.isHeld());
            Trigger(&form, "delete");
            QCOMPARE(other.outcome(), QString());
        }
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("删除后将不能恢复,确定删除当前往来单位?"),
                                                 QStringLiteral("当前往来单位在入库表已经建账,不能删除!")}));
        QCOMPARE(messages->messages.last().title, QStringLiteral("往来单位"));
        QCOMPARE(partnerCount(), 1);
    }

    // 删除 of the partner the panel shows, after another workstation's write: a partner deleted and
    // made anew under its id, or one whose saved columns changed, is refused (nothing deleted, the
    // panel as it was); a partner nobody changed, one changed only where the save does not write,
    // one deleted elsewhere (and not made anew), and one the screen itself just saved or added are
    // deleted as before.
    void deleteOfAPartnerChangedElsewhere_data()
    {
        QTest::addColumn<QString>("own");        // "save": the panel's partner saved first; "add": a partner
                                                 // added on the screen is the one deleted
        QTest::addColumn<QString>("elsewhere");  // see writeElsewhere
        QTest::addColumn<QString>("stays");      // the name stored under the id afterwards (empty: none)
        QTest::addColumn<QString>("refusal");    // empty: the delete goes through
        const QString changed = QStringLiteral("当前往业单位信息已被其他用户修改,请重新打开后再删除!");
        QTest::newRow("nobody changed it") << "" << "" << "" << "";
        QTest::newRow("deleted and made anew under its id") << "" << "delete+anew" << "他人新单位" << changed;
        QTest::newRow("a written column") << "" << "tel" << "单位" << changed;
        QTest::newRow("another screen's save") << "" << "screen" << "单位" << changed;
        QTest::newRow("a column the save does not write") << "" << "creator" << "" << "";
        QTest::newRow("deleted elsewhere") << "" << "delete" << "" << "";
        QTest::newRow("right after its own save") << "save" << "" << "" << "";
        QTest::newRow("added on the screen") << "add" << "" << "" << "";
    }
    void deleteOfAPartnerChangedElsewhere()
    {
        QFETCH(QString, own);
        QFETCH(QString, elsewhere);
        QFETCH(QString, stays);
        QFETCH(QString, refusal);
        int id = addPartner(QStringLiteral("单位"), 1, 1, addCategory(QStringLiteral("批发")));
        const int bystander = addPartner(QStringLiteral("旁人"), 1);
        frm_customer form;
        form.resize(1200, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        openRow(&form, rowOf(&form, QStringLiteral("单位")));
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        if (own == QLatin1String("save")) {
            box(&form, "txt_contact")->setText(QStringLiteral("我的"));
            save(&form);
            QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
        } else if (own == QLatin1String("add")) {
            typePartner(&form, QStringLiteral("新单位"));
            save(&form);
            QCOMPARE(messages->lastText(), QStringLiteral("保存成功!"));
            id = box(&form, "txt_id")->text().toInt();
            QVERIFY(id > bystander);
        }
        writeElsewhere(elsewhere, id);
        const QString contact = box(&form, "txt_contact")->text();
        messages->clear();
        Trigger(&form, "delete");
        QCOMPARE(messages->messages.first().text, QStringLiteral("删除后将不能恢复,确定删除当前往来单位?"));
        const Message said = messages->messages.last();
        QCOMPARE(said.text, refusal.isEmpty() ? QStringLiteral("删除成功!") : refusal);
        QCOMPARE(said.icon, refusal.isEmpty() ? MsgBox::Information : MsgBox::Exclamation);
        QCOMPARE(said.title, QStringLiteral("往来单位"));
        QCOMPARE(dal_customer().GetModel(id).uname, stays);
        QCOMPARE(dal_customer().GetModel(bystander).id, bystander);
        if (refusal.isEmpty())
            return;
        QCOMPARE(messages->messages.size(), 2);
        // the panel as it was
        QCOMPARE(box(&form, "txt_id")->text(), QString::number(id));
        QCOMPARE(box(&form, "txt_Name")->text(), QStringLiteral("单位"));
        QCOMPARE(box(&form, "txt_contact")->text(), contact);
        QCOMPARE(partnerCount(), 2);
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
