// Saves of a stored record on the settings screens after another workstation deleted it: every
// one is refused with "当前记录不存在!", titled as its screen titles its refusals, nothing is
// stored (no rights row for the gone id either), and the screen keeps what was typed or ticked.
#include "FrmModifypwd.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "ToMd5.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "dal_dictionary.h"
#include "dal_user.h"
#include "dal_usergrp.h"
#include "frm_department_fun.h"
#include "frm_dictionary.h"
#include "frm_funlimited.h"
#include "frm_user.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace TestSupport;

namespace {

// The text that every case's last message must equal, whatever screen the save came from.
const QString kGone = QStringLiteral("当前记录不存在!");

// Stores an enabled dictionary item of the given utype and returns what Add returns, which the
// cases use as the record's id; the test only checks that it is above zero.
int addDictionaryItem(const QString& utype, const QString& name)
{
    m_dictionary m;
    m.utype = utype;
    m.uname = name;
    m.isstart = 1;
    return dal_dictionary().Add(m);
}

// Stores an enabled user of the given name and returns what Add returns as the user's id.
int addUser(const QString& name)
{
    m_user u;
    u.user = name;
    u.usex = QStringLiteral("女");
    u.isstart = true;
    u.dictionaryId = 2;
    return dal_user().Add(u);
}

// Another workstation's deletes, of the record as it reads it.
void deleteItem(int id) { QVERIFY(dal_dictionary().Delete(id, dal_dictionary::Seen(id)).isResult); }
void deleteUser(int id) { QVERIFY(dal_user().Delete(id, dal_user::Seen(id)).isResult); }
void deleteGroup(int id) { QVERIFY(dal_usergrp().Delete(id, dal_usergrp::Seen(id)).isResult); }

// Binds the id to @id and reads the first column of the first row; with no rows, value(0) gives an
// empty string and toInt yields 0.
int count(const QString& sql, int id) { return FirstColumn(sql, {{QStringLiteral("@id"), id}}).value(0).toInt(); }

// No right of any kind names the id.
int rightsOf(int departmentId)
{
    // The three counts are added in one query, so a result of 0 means every one of the three
    // tables is empty for that department.
    return count(QStringLiteral("select (select count(*) from tb_user_group_fun where departmentId=@id)"
                                "+(select count(*) from tb_location_fun where departmentId=@id)"
                                "+(select count(*) from tb_account_fun where departmentId=@id)"),
                 departmentId);
}

// Looks the line edit up by object name on each call, so it reads the screen as it is after the
// save.
QString text(QWidget* form, const char* box) { return Child<QLineEdit>(form, QString::fromLatin1(box))->text(); }
void type(QWidget* form, const char* box, const QString& t) { Child<QLineEdit>(form, QString::fromLatin1(box))->setText(t); }

// Every node of the tree checked.
bool allChecked(QTreeWidget* tree)
{
    // Collects nodes at every depth, not just the top level.
    const QList<QTreeWidgetItem*> nodes = TreeNodes::AllNodes(tree);
    for (QTreeWidgetItem* node : nodes)
        if (!TreeNodes::Checked(node))
            return false;
    // An empty tree returns false, so a screen that lost its tree fails the check instead of
    // passing it.
    return !nodes.isEmpty();
}

// One save of a stored record: the screen showing it with something typed or ticked, the
// deletion another workstation makes (before the save, or while its question is open), the
// save, and what must hold afterwards.
struct GoneCase {
    // The data-row name under which QTest reports the case.
    const char* name;
    // Compared with the title of the last message, the refusal.
    QString title;
    // Compared with the icon of the last message.
    MsgBox::Icon icon;
    QString question;  // the save's question, answered Yes
    // Opens the screen on the record, types or ticks on it; gives the screen and the record's id.
    std::function<std::unique_ptr<QWidget>(int& id)> open;
    // Called either before save or from inside the message handler, depending on whileAsking.
    std::function<void(int id)> deleteElsewhere;
    bool whileAsking;  // the deletion comes while the question is open, else before the save
    // Starts the save the way the screen's user would, through its action or button.
    std::function<void(QWidget*)> save;
    // Nothing of the save is stored, and the screen still holds what was typed or ticked.
    std::function<void(QWidget*, int id)> check;
};

// The kind picks button btn_utype_<kind>, so 0, 1 and 2 open the three rights trees this file's
// cases list.
std::unique_ptr<QWidget> departmentRights(int kind, int& id)
{
    // Two locations, one under the other, so the locations tree has nodes to check.
    sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_location (id,uname,parentId,orderby,isLock,state) "
                                              "values (1,'一号库',0,1,0,1),(2,'货架A',1,1,0,1)"));
    id = addDictionaryItem(QStringLiteral("department"), QStringLiteral("临时部"));
    // Rights of every kind, which the deletion takes with it: the rights the screen read change
    // too, and the refusal of the gone department still comes first.
    for (const char* grant : {"insert into tb_user_group_fun (funCode,departmentId) values ('user',@id)",
                              "insert into tb_location_fun (locationId,departmentId) values (2,@id)",
                              "insert into tb_account_fun (accountId,departmentId) values (3,@id)"})
        sqlHelper::ExecuteNonQuery(QString::fromLatin1(grant), {{QStringLiteral("@id"), id}});
    auto form = std::make_unique<frm_department_fun>();
    form->show();
    auto* tree = Child<QTreeWidget>(form.get(), QStringLiteral("tv_department"));
    // If the department node is not found, nothing is clicked, and checkDepartmentRights then
    // fails on the current item's key.
    QTreeWidgetItem* node = TreeNodes::Find(tree, QStringLiteral("key_%1").arg(id));
    if (node)
        ClickItem(tree, node);
    // The kind is chosen after the department, so the tree shown is that department's tree of that
    // kind.
    Child<QPushButton>(form.get(), QStringLiteral("btn_utype_%1").arg(kind))->click();
    auto* rights = Child<QTreeWidget>(form.get(), QStringLiteral("tv_funTree"));
    for (int i = 0; i < rights->topLevelItemCount(); ++i)
        rights->topLevelItem(i)->setCheckState(0, Qt::Checked);  // checks the whole subtree
    return form;
}

void checkDepartmentRights(QWidget* form, int id)
{
    // Neither the rights inserted before the deletion nor any the save might have written may
    // remain.
    QCOMPARE(rightsOf(id), 0);
    // The department tree must still have the gone department selected after the refusal.
    QCOMPARE(TreeNodes::Key(Child<QTreeWidget>(form, QStringLiteral("tv_department"))->currentItem()),
             QStringLiteral("key_%1").arg(id));
    // Every right ticked before the save must still be ticked.
    QVERIFY(allChecked(Child<QTreeWidget>(form, QStringLiteral("tv_funTree"))));
}

// The legacy groups screen with its toolbar allowed (the toolbar consults group 0's rights) and
// group 仓管组 stored; gives the group's id.
std::unique_ptr<frm_funlimited> groupsScreen(int& id)
{
    // Also stores a message-box code row, and gives group 0 the save, update and rights codes that
    // the toolbar checks.
    sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_Messagebox (Code,CDESC) values ('AlreadySave','已保存')"));
    for (const char* code : {"usergrp_save", "usergrp_update", "usergrp_limited"})
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_sysuserfun values (@c,0)"),
                                   {{QStringLiteral("@c"), QString::fromLatin1(code)}});
    // A two-level menu gives the group rights tree nodes to tick.
    sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_sysmenu (id,menucode,displaytext,icon,parentid,type,"
                                              "orderid,isstop) values (1,'sys','系统','close',0,0,1,0),"
                                              "(2,'user','用户','open',1,1,2,0)"));
    const m_DBresult added = dal_usergrp().Add(QStringLiteral("仓管组"), QString());
    // The new group's id is read from the result's drawn map under the table name.
    id = added.drawn.value(QStringLiteral("tb_Usergrp")).toInt();
    // A right, which the deletion takes with it: the rights the screen read change too, and the
    // refusal of the gone group still comes first.
    sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_sysuserfun values ('sys',@id)"),
                               {{QStringLiteral("@id"), id}});
    auto form = std::make_unique<frm_funlimited>();
    form->show();
    return form;
}

// Builds a fresh list on each call; the data rows carry only an index and the test rebuilds the
// list and picks the case by that index, so both calls must give the cases in the same order.
QList<GoneCase> cases()
{
    QList<GoneCase> all;
    all << GoneCase{"dictionary item", QStringLiteral("数据字典"), MsgBox::Exclamation,
                    QStringLiteral("确认保存当前项目!"),
                    [](int& id) {
                        id = addDictionaryItem(QStringLiteral("goodsType"), QStringLiteral("饮料"));
                        auto form = std::make_unique<frm_dictionary>();
                        // The record is shown first and then edited, so the screen holds both its
                        // id and the typed values.
                        form->init(0);
                        form->show_DictionaryInfor(id);
                        type(form.get(), "txt_name", QStringLiteral("果汁"));
                        Child<QPlainTextEdit>(form.get(), QStringLiteral("txt_remark"))->setPlainText(QStringLiteral("改名"));
                        return std::unique_ptr<QWidget>(std::move(form));
                    },
                    deleteItem, false,
                    [](QWidget* form) { Trigger(form, "save"); },
                    [](QWidget* form, int id) {
                        // Matching the old id or the new name shows both that the record was not
                        // recreated and that no row was stored under the typed name.
                        QCOMPARE(count(QStringLiteral("select count(*) from tb_dictionary where id=@id or uname='果汁'"), id), 0);
                        QCOMPARE(text(form, "txt_id"), QString::number(id));
                        QCOMPARE(text(form, "txt_name"), QStringLiteral("果汁"));
                        QCOMPARE(Child<QPlainTextEdit>(form, QStringLiteral("txt_remark"))->toPlainText(), QStringLiteral("改名"));
                    }};
    all << GoneCase{"user", QStringLiteral("用户信息"), MsgBox::Exclamation, QStringLiteral("确认保存用户!"),
                    [](int& id) {
                        id = addUser(QStringLiteral("zhao"));
                        auto form = std::make_unique<frm_user>();
                        form->show();
                        auto* list = Child<VSFlexGrid>(form.get(), QStringLiteral("listview_user"));
                        const int col = list->ColIndex(QStringLiteral("user"));
                        // Searches the grid rows below the fixed rows for the user's name; grid
                        // coordinates include the fixed rows and columns, so both are subtracted
                        // to reach the model index that is clicked.
                        for (int r = list->FixedRows(); r < list->Rows(); ++r)
                            if (list->TextMatrix(r, col) == QLatin1String("zhao")) {
                                const QRect cell = list->visualRect(
                                    list->model()->index(r - list->FixedRows(), col - list->FixedCols()));
                                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                            }
                        type(form.get(), "txt_name", QStringLiteral("zhao2"));
                        // The unticked box is checked later, so the screen must keep a tick state
                        // as well as typed text.
                        Child<QCheckBox>(form.get(), QStringLiteral("chk_start"))->setChecked(false);
                        return std::unique_ptr<QWidget>(std::move(form));
                    },
                    deleteUser, false,
                    [](QWidget* form) { Trigger(form, "save_user"); },
                    [](QWidget* form, int id) {
                        QCOMPARE(count(QStringLiteral("select count(*) from tb_user where id=@id or [user]='zhao2'"), id), 0);
                        QCOMPARE(text(form, "txt_id"), QString::number(id));
                        QCOMPARE(text(form, "txt_name"), QStringLiteral("zhao2"));
                        QVERIFY(!Child<QCheckBox>(form, QStringLiteral("chk_start"))->isChecked());
                    }};
    // The only case whose deletion comes while the question is open, after the screen has read the
    // user.
    all << GoneCase{"password", QStringLiteral("修改密码"), MsgBox::Information, QStringLiteral("确认修改密码!"),
                    [](int& id) {
                        id = addUser(QStringLiteral("qian"));
                        // The dialog acts on CurrentUser, which is set here to the stored user and
                        // reset in cleanup.
                        CurrentUser = dal_user().GetModel(id);
                        auto dialog = std::make_unique<FrmModifypwd>();
                        dialog->show();
                        type(dialog.get(), "utxtoldpwd", QStringLiteral("846"));
                        type(dialog.get(), "utxtnewpwd", QStringLiteral("新密码"));
                        type(dialog.get(), "utxtrepwd", QStringLiteral("新密码"));
                        return std::unique_ptr<QWidget>(std::move(dialog));
                    },
                    deleteUser, true,
                    [](QWidget* form) { QTest::mouseClick(Child<QPushButton>(form, QStringLiteral("B_OK")), Qt::LeftButton); },
                    [](QWidget* form, int id) {
                        QCOMPARE(count(QStringLiteral("select count(*) from tb_user where id=@id"), id), 0);
                        // No user at all may hold the MD5 of the new password, so the change
                        // reached no row.
                        QCOMPARE(FirstColumn(QStringLiteral("select count(*) from tb_user where pw=@pw"),
                                             {{QStringLiteral("@pw"), ToMd5::MD5(QStringLiteral("新密码"))}}),
                                 QStringList{QStringLiteral("0")});
                        // The dialog must stay open after the refusal, with the new password still
                        // typed twice.
                        QVERIFY(form->isVisible());
                        QCOMPARE(text(form, "utxtnewpwd"), QStringLiteral("新密码"));
                        QCOMPARE(text(form, "utxtrepwd"), QStringLiteral("新密码"));
                    }};
    const char* kinds[] = {"department functions", "department locations", "department accounts"};
    // One case for each department rights kind, 0 to 2; all three share the same title, question
    // and check.
    for (int kind = 0; kind < 3; ++kind)
        all << GoneCase{kinds[kind], QStringLiteral("权限设置"), MsgBox::Exclamation, QStringLiteral("是否保存权限?"),
                        [kind](int& id) { return departmentRights(kind, id); },
                        deleteItem, false,
                        [](QWidget* form) { Trigger(form, "save"); }, checkDepartmentRights};
    // The group cases have no question, so only the last message is compared.
    all << GoneCase{"user group", QStringLiteral("权限设置"), MsgBox::Information, QString(),
                    [](int& id) {
                        auto form = groupsScreen(id);
                        auto* list = Child<QTreeWidget>(form.get(), QStringLiteral("listview_usergrp"));
                        QTreeWidgetItem* item = list->topLevelItem(0);
                        list->setCurrentItem(item);
                        // The double-click signal is emitted directly on the first top-level item,
                        // which the screen handles like a user's double-click.
                        emit list->itemDoubleClicked(item, 0);
                        type(form.get(), "txt_Name", QStringLiteral("新组名"));
                        return std::unique_ptr<QWidget>(std::move(form));
                    },
                    deleteGroup, false,
                    [](QWidget* form) { Trigger(form, "save_usergrp"); },
                    [](QWidget* form, int id) {
                        // Checks that neither the group's id nor the typed name is stored.
                        QCOMPARE(count(QStringLiteral("select count(*) from tb_Usergrp where id=@id or uname='新组名'"), id), 0);
                        QCOMPARE(text(form, "txt_id"), QString::number(id));
                        QCOMPARE(text(form, "txt_Name"), QStringLiteral("新组名"));
                    }};
    all << GoneCase{"user group rights", QStringLiteral("权限设置"), MsgBox::Information, QString(),
                    [](int& id) {
                        auto form = groupsScreen(id);
                        auto* chooser = Child<QComboBox>(form.get(), QStringLiteral("cobo_usergrp"));
                        // The group is chosen by its shown name, which loads its rights tree.
                        chooser->setCurrentIndex(chooser->findText(QStringLiteral("仓管组")));
                        auto* tree = Child<QTreeWidget>(form.get(), QStringLiteral("tv_limited"));
                        for (QTreeWidgetItem* node : TreeNodes::AllNodes(tree))
                            node->setCheckState(0, Qt::Checked);
                        return std::unique_ptr<QWidget>(std::move(form));
                    },
                    deleteGroup, false,
                    [](QWidget* form) { Trigger(form, "save_limited"); },
                    [](QWidget* form, int id) {
                        QCOMPARE(count(QStringLiteral("select count(*) from tb_sysuserfun where usergrpid=@id"), id), 0);
                        // The chooser's Tag property must still hold the gone group's id after the
                        // refusal.
                        QCOMPARE(Child<QComboBox>(form, QStringLiteral("cobo_usergrp"))->property("Tag").toString(),
                                 QString::number(id));
                        QVERIFY(allChecked(Child<QTreeWidget>(form, QStringLiteral("tv_limited"))));
                    }};
    return all;
}

}  // namespace

class TstDeletedElsewhere : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    // Each data row gets a fresh program folder, so records and rights from one case never reach
    // the next.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        // The test acts as department 1, so no save is refused for lack of a right before the
        // record is looked up.
        ActAsDepartment(1);  // every right
    }
    void cleanup()
    {
        folder.reset();
        // The password case sets CurrentUser, and this reset keeps that user out of later rows.
        CurrentUser = m_user();
    }

    void saveOfAGoneRecord_data()
    {
        QTest::addColumn<int>("index");
        const QList<GoneCase> all = cases();
        // Each row is named after its case and carries only the case's index.
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }
    void saveOfAGoneRecord()
    {
        QFETCH(int, index);
        // The case is picked from a rebuilt list by the row's index.
        const GoneCase c = cases().at(index);
        MessageRecorder messages;
        int id = 0;
        std::unique_ptr<QWidget> screen = c.open(id);
        QVERIFY(id > 0);
        // Opening and editing must show no message, so every message recorded comes from the save.
        QVERIFY(messages.messages.isEmpty());
        if (c.whileAsking) {
            // Another workstation deletes the record while the save's question is open.
            MsgBox::SetHandler([&](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
                messages.messages.append({text, icon, buttons, title});
                // The deletion happens only at the save's question, so other messages do not
                // trigger it.
                if (text == c.question)
                    c.deleteElsewhere(id);
                // Boxes with only an Ok button get AnsOk and any other box gets AnsYes, so the
                // refusal box is closed and the question is answered Yes.
                return buttons == MsgBox::Ok ? int(MsgBox::AnsOk) : int(MsgBox::AnsYes);
            });
        } else {
            c.deleteElsewhere(id);
        }
        // The refusal must come as the last message, after the question if there is one.
        c.save(screen.get());
        QVERIFY(!messages.messages.isEmpty());
        if (!c.question.isEmpty())
            QCOMPARE(messages.messages.first().text, c.question);
        // The last message must be the gone-record refusal, with that screen's title and icon.
        QCOMPARE(messages.lastText(), kGone);
        QCOMPARE(messages.messages.last().title, c.title);
        QCOMPARE(messages.messages.last().icon, c.icon);
        // Each case's own check of the stored rows and of what the screen still holds.
        c.check(screen.get(), id);
    }
};

QTEST_MAIN(TstDeletedElsewhere)
#include "tst_deleted_elsewhere.moc"
