// Saves of a stored record on the settings screens after another workstation changed what the
// save writes: every one is refused with "当前记录已被其他用户修改,请重新打开后再保存!", titled as
// its screen titles its refusals, the other's change stays and nothing of the save is stored, and
// the screen keeps what was typed or ticked. 保存权限 is refused the same way for a department
// deleted and made anew under its id, or renamed, and for a location or account type it grants
// deleted, made anew under its id, renamed or moved. The screen's own saves, one after the other, a save
// after reopening, and a change elsewhere to a value the save does not write go through.
#include "RecordGone.h"
#include "SettingsEditors.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "dal_dictionary.h"
#include "dal_user.h"
#include "dal_usergrp.h"
#include "frm_department_fun.h"
#include "frm_funlimited.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace SettingsEditors;
using namespace TestSupport;

namespace {

// The rows of a one-column query, sorted and joined: a value list as stored.
QString rows(const QString& sql, int id)
{
    QStringList values = FirstColumn(sql, {{QStringLiteral("@id"), id}});
    values.sort();
    return values.join(QLatin1Char(','));
}


// What the checked nodes of the tree grant, sorted and joined as rows() joins stored values.
QString checkedTags(QWidget* form, const char* tree)
{
    QStringList tags;
    for (QTreeWidgetItem* node : TreeNodes::AllNodes(Child<QTreeWidget>(form, QString::fromLatin1(tree))))
        if (TreeNodes::Checked(node))
            tags << TreeNodes::Tag(node).toString();
    tags.sort();
    return tags.join(QLatin1Char(','));
}

// One editor of a stored record, as the cases below drive it.
struct ChangedCase {
    const char* name;
    QString title;
    MsgBox::Icon icon;
    QString done;               // the message of a save that goes through (empty: none)
    bool canAdd;                // the screen saves a new record too (show with id 0)
    std::function<int()> make;  // stores what the screen needs and the record; gives its id
    // The screen showing the record (id 0: an empty editor for a new one).
    std::function<std::unique_ptr<QWidget>(int id)> show;
    std::function<void(QWidget*, int n)> type;  // the n-th input (1, 2)
    std::function<void(QWidget*)> save;
    std::function<int(QWidget*)> idOf;             // the record the editor holds (a record the screen added)
    std::function<void(int id)> changeWritten;     // another workstation's write to what the save writes
    std::function<void(int id)> changeNotWritten;  // ... to what it does not write
    std::function<QString(int id)> stored;         // what the save writes, as stored
    std::function<QString(QWidget*)> shown;        // the same values, as the screen shows them
};

int addDictionaryItem()
{
    m_dictionary m;
    m.utype = QStringLiteral("goodsType");
    m.uname = QStringLiteral("饮料");
    m.remark = QStringLiteral("原备注");
    m.isstart = 1;
    return dal_dictionary().Add(m);
}



// What the legacy groups screen needs: its toolbar allowed (the toolbar consults group 0's rights),
// the menu 系统 (with 用户) and 报表; then group 仓管组 stored, whose id it gives.
int addGroup()
{
    sqlHelper::ExecuteNonQuery(
        QStringLiteral("insert into tb_Messagebox (Code,CDESC) values ('AlreadySave','已保存')"));
    for (const char* code : {"usergrp_add", "usergrp_save", "usergrp_update", "usergrp_limited"})
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_sysuserfun values (@c,0)"),
                                   {{QStringLiteral("@c"), QString::fromLatin1(code)}});
    sqlHelper::ExecuteNonQuery(
        QStringLiteral("insert into tb_sysmenu (id,menucode,displaytext,icon,parentid,type,"
                       "orderid,isstop) values (1,'sys','系统','close',0,0,1,0),"
                       "(2,'user','用户','open',1,1,2,0),(3,'rpt','报表','open',0,0,3,0)"));
    return dal_usergrp()
        .Add(QStringLiteral("仓管组"), QStringLiteral("原备注"))
        .drawn.value(QStringLiteral("tb_Usergrp"))
        .toInt();
}

// The department rights of one kind: its button, the query of the department's rights of the kind,
// the right another workstation grants, and the rights it grants of another kind and to another
// department.
struct RightsKind {
    const char* name;
    int button;
    const char* storedRows;
    std::function<void(int id)> grantElsewhere;
    const char* otherRights;
};

ChangedCase departmentRights(const RightsKind& kind)
{
    ChangedCase c;
    c.name = kind.name;
    c.title = QStringLiteral("权限设置");
    c.icon = MsgBox::Exclamation;
    c.done = QStringLiteral("权限保存成功!");
    c.canAdd = false;
    c.make = [] {
        sqlHelper::ExecuteNonQuery(
            QStringLiteral("insert into tb_location (id,uname,parentId,orderby,isLock,state) "
                           "values (1,'一号库',0,1,0,1),(2,'货架A',1,1,0,1),(3,'二号库',0,2,0,1)"));
        m_dictionary m;
        m.utype = QStringLiteral("department");
        m.uname = QStringLiteral("临时部");
        m.isstart = 1;
        return dal_dictionary().Add(m);
    };
    const int button = kind.button;
    c.show = [button](int id) {
        auto form = std::make_unique<frm_department_fun>();
        form->show();
        auto* tree = Child<QTreeWidget>(form.get(), QStringLiteral("tv_department"));
        ClickItem(tree, TreeNodes::Find(tree, QStringLiteral("key_%1").arg(id)));
        Child<QPushButton>(form.get(), QStringLiteral("btn_utype_%1").arg(button))->click();
        return std::unique_ptr<QWidget>(std::move(form));
    };
    // first the first branch, then every branch (a check marks the whole branch)
    c.type = [](QWidget* form, int n) {
        auto* rights = Child<QTreeWidget>(form, QStringLiteral("tv_funTree"));
        for (int i = 0; i < (n == 1 ? 1 : rights->topLevelItemCount()); ++i)
            rights->topLevelItem(i)->setCheckState(0, Qt::Checked);
    };
    c.save = [](QWidget* form) { Trigger(form, "save"); };
    c.changeWritten = kind.grantElsewhere;
    const QString other = QString::fromLatin1(kind.otherRights);
    c.changeNotWritten = [other](int id) { Exec(other, id); };
    const QString storedRows = QString::fromLatin1(kind.storedRows);
    c.stored = [storedRows](int id) { return rows(storedRows, id); };
    c.shown = [](QWidget* form) { return checkedTags(form, "tv_funTree"); };
    return c;
}

// 部门权限, one case a kind: another granted the department a right of the kind; rights of another
// kind, and another department's, are no rows the save writes.
QList<ChangedCase> departmentRightsCases()
{
    QList<ChangedCase> all;
    all << departmentRights(
        {"department functions", 0, "select funCode from tb_user_group_fun where departmentId=@id",
         [](int id) {
             Exec(QStringLiteral("insert into tb_user_group_fun (funCode,departmentId) select funCode,@id from "
                                 "tb_sys_fun where type<>-1 order by id desc limit 1"),
                  id);
         },
         "insert into tb_location_fun (locationId,departmentId) values (1,@id),(1,@id+100)"});
    all << departmentRights(
        {"department locations", 1, "select locationId from tb_location_fun where departmentId=@id",
         [](int id) {
             Exec(QStringLiteral("insert into tb_location_fun (locationId,departmentId) values (3,@id)"), id);
         },
         "insert into tb_account_fun (accountId,departmentId) values (3,@id),(3,@id+100)"});
    all << departmentRights(
        {"department accounts", 2, "select accountId from tb_account_fun where departmentId=@id",
         [](int id) { Exec(QStringLiteral("insert into tb_account_fun (accountId,departmentId) values (4,@id)"), id); },
         "insert into tb_user_group_fun (funCode,departmentId) values ('user',@id),('user',@id+100)"});
    return all;
}

// Another workstation deletes the department in 数据字典 and makes the department 财务部, which
// takes the freed id (ids are the highest plus one).
void makeDepartmentAnew(int id)
{
    QVERIFY(dal_dictionary().Delete(id, dal_dictionary::Seen(id)).isResult);
    m_dictionary m;
    m.utype = QStringLiteral("department");
    m.uname = QStringLiteral("财务部");
    m.isstart = 1;
    QCOMPARE(dal_dictionary().Add(m), id);
}

// Another workstation's change, after the rights tree was read, to the items it offers. The item a
// case ticks is 二号库 (id 3) among the locations, or 临时账 among the account types; each case
// says whether 保存权限 is refused.
struct ItemCase {
    QString name;
    int kind;  // its index in departmentRightsCases() and the button's: 1 locations, 2 account types
    bool refused;
    std::function<void(int ticked)> elsewhere;
};

// 库位信息's 删除 and 新增, as they write: the location with its rights; one under the highest id plus one.
void deleteLocation(int id)
{
    Exec(QStringLiteral("delete from tb_location_fun where locationId=@id"), id);
    Exec(QStringLiteral("delete from tb_location where id=@id"), id);
}
int addLocation(const QString& name)
{
    sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_location (id,uname,parentId,orderby,isLock,state) "
                                              "select max(id)+1,@n,0,9,0,1 from tb_location"),
                               {{QStringLiteral("@n"), name}});
    return FirstColumn(QStringLiteral("select max(id) from tb_location")).value(0).toInt();
}

int addAccountType(const QString& name)
{
    m_dictionary m;
    m.utype = QStringLiteral("accountType");
    m.uname = name;
    m.isstart = 1;
    return dal_dictionary().Add(m);
}
void deleteAccountType(int id) { QVERIFY(dal_dictionary().Delete(id, dal_dictionary::Seen(id)).isResult); }

// One kind of item the rights tree offers, as another workstation writes it.
struct ItemKind {
    const char* name;
    int kind;
    const char* table;
    const char* rights;  // another department's right to the item, @id bound
    int otherParent;     // where the ticked item is moved
    int unticked;        // an item left unticked
    std::function<void(int id)> remove;
    std::function<int(const QString& name)> add;
};

QList<ItemCase> itemCases()
{
    const ItemKind kinds[] = {
        {"location", 1, "tb_location", "insert into tb_location_fun (locationId,departmentId) values (@id,2)", 1, 1,
         deleteLocation, addLocation},
        {"account type", 2, "tb_dictionary", "insert into tb_account_fun (accountId,departmentId) values (@id,2)", 3,
         4, deleteAccountType, addAccountType},
    };
    QList<ItemCase> all;
    for (const ItemKind& k : kinds) {
        const QString table = QString::fromLatin1(k.table);
        const auto rename = [table](int id) {
            Exec(QStringLiteral("update %1 set uname='他人改名' where id=@id").arg(table), id);
        };
        const auto name = [&k](const char* what) {
            return QString::fromLatin1(what).arg(QString::fromLatin1(k.name));
        };
        all << ItemCase{name("%1 made anew"), k.kind, true,
                        [k](int id) {
                            k.remove(id);
                            QCOMPARE(k.add(QStringLiteral("新名")), id);
                        }}
            << ItemCase{name("%1 deleted"), k.kind, true, k.remove}
            << ItemCase{name("%1 renamed"), k.kind, true, rename}
            << ItemCase{name("%1 moved"), k.kind, true,
                        [table, k](int id) {
                            const QString move = QStringLiteral("update %1 set parentId=@p where id=@id").arg(table);
                            sqlHelper::ExecuteNonQuery(move, {{QStringLiteral("@id"), id},
                                                              {QStringLiteral("@p"), k.otherParent}});
                        }}
            << ItemCase{name("%1, nothing changed"), k.kind, false, [](int) {}}
            << ItemCase{name("%1, another department's rights changed"), k.kind, false,
                        [k](int id) { Exec(QString::fromLatin1(k.rights), id); }}
            << ItemCase{name("%1 added"), k.kind, false, [k](int) { k.add(QStringLiteral("新名")); }}
            << ItemCase{name("unticked %1 renamed"), k.kind, false, [rename, k](int) { rename(k.unticked); }};
    }
    // Only its kind tells an account type from a department made under its id with its name.
    all << ItemCase{QStringLiteral("account type made anew as a department of its name"), 2, true, [](int id) {
                        deleteAccountType(id);
                        m_dictionary m;
                        m.utype = QStringLiteral("department");
                        m.uname = QStringLiteral("临时账");
                        m.isstart = 1;
                        QCOMPARE(dal_dictionary().Add(m), id);
                    }};
    return all;
}

QList<ChangedCase> cases()
{
    QList<ChangedCase> all;
    // 数据字典: another renamed nothing but changed the remark the stale screen still shows.
    all << ChangedCase{
        "dictionary item",
        QStringLiteral("数据字典"),
        MsgBox::Exclamation,
        QStringLiteral("保存成功!"),
        true,
        addDictionaryItem,
        [](int id) { return ShowDictionary(0, id); },
        [](QWidget* form, int n) { Type(form, "txt_name", n == 1 ? QStringLiteral("果汁") : QStringLiteral("橙汁")); },
        [](QWidget* form) { Trigger(form, "save"); },
        [](QWidget* form) { return Text(form, "txt_id").toInt(); },
        [](int id) { Exec(QStringLiteral("update tb_dictionary set remark='他人备注' where id=@id"), id); },
        [](int id) { Exec(QStringLiteral("update tb_dictionary set orderBy=7 where id=@id"), id); },
        [](int id) {
            return rows(QStringLiteral("select uname||'|'||ifnull(remark,'') from tb_dictionary where id=@id"), id);
        },
        [](QWidget* form) {
            return Text(form, "txt_name") + QLatin1Char('|')
                   + Child<QPlainTextEdit>(form, QStringLiteral("txt_remark"))->toPlainText();
        }};
    // 用户信息: another changed the sex; a new password is no value the save writes.
    all << ChangedCase{
        "user",
        QStringLiteral("用户信息"),
        MsgBox::Exclamation,
        QString(),
        true,
        [] {
            m_user u;
            u.user = QStringLiteral("zhao");
            u.usex = QStringLiteral("女");
            u.isstart = true;
            u.dictionaryId = 2;
            return dal_user().Add(u);
        },
        ShowUser,
        [](QWidget* form, int n) { Type(form, "txt_name", QStringLiteral("zhao%1").arg(n + 1)); },
        [](QWidget* form) { Trigger(form, "save_user"); },
        [](QWidget* form) { return Text(form, "txt_id").toInt(); },
        [](int id) { Exec(QStringLiteral("update tb_user set usex='男' where id=@id"), id); },
        [](int id) { Exec(QStringLiteral("update tb_user set pw='0123456789abcdef' where id=@id"), id); },
        [](int id) { return rows(QStringLiteral("select [user]||'|'||usex from tb_user where id=@id"), id); },
        [](QWidget* form) {
            return Text(form, "txt_name") + QLatin1Char('|')
                   + Child<QComboBox>(form, QStringLiteral("cobo_sex"))->currentText();
        }};
    all << departmentRightsCases();
    // The legacy user group: another changed the remark; its rights are no value the save writes.
    all << ChangedCase{
        "user group",
        QStringLiteral("权限设置"),
        MsgBox::Information,
        QStringLiteral("已保存"),
        true,
        addGroup,
        ShowGroup,
        [](QWidget* form, int n) { Type(form, "txt_Name", QStringLiteral("新组名%1").arg(n)); },
        [](QWidget* form) { Trigger(form, "save_usergrp"); },
        [](QWidget* form) { return Text(form, "txt_id").toInt(); },
        [](int id) { Exec(QStringLiteral("update tb_Usergrp set uremark='他人备注' where id=@id"), id); },
        [](int id) { Exec(QStringLiteral("insert into tb_sysuserfun (nodecode,usergrpid) values ('rpt',@id)"), id); },
        [](int id) {
            return rows(QStringLiteral("select uname||'|'||ifnull(uremark,'') from tb_Usergrp where id=@id"), id);
        },
        [](QWidget* form) {
            return Text(form, "txt_Name") + QLatin1Char('|')
                   + Child<QPlainTextEdit>(form, QStringLiteral("txt_remark"))->toPlainText();
        }};
    // The legacy group's rights: another granted one; the group's remark, and another group's
    // rights, are no rows the save writes.
    all << ChangedCase{
        "user group rights", QStringLiteral("权限设置"), MsgBox::Information, QStringLiteral("已保存"), false, addGroup,
        [](int) {
            auto form = std::make_unique<frm_funlimited>();
            form->show();
            Choose(form.get(), "cobo_usergrp", QStringLiteral("仓管组"));
            return std::unique_ptr<QWidget>(std::move(form));
        },
        // first every node, then every node but the last
        [](QWidget* form, int n) {
            const QList<QTreeWidgetItem*> nodes =
                TreeNodes::AllNodes(Child<QTreeWidget>(form, QStringLiteral("tv_limited")));
            for (QTreeWidgetItem* node : nodes)
                node->setCheckState(0, n == 1 || node != nodes.last() ? Qt::Checked : Qt::Unchecked);
        },
        [](QWidget* form) { Trigger(form, "save_limited"); }, nullptr,
        [](int id) { Exec(QStringLiteral("insert into tb_sysuserfun (nodecode,usergrpid) values ('other',@id)"), id); },
        [](int id) {
            Exec(QStringLiteral("update tb_Usergrp set uremark='他人备注' where id=@id"), id);
            Exec(QStringLiteral("insert into tb_sysuserfun (nodecode,usergrpid) values ('rpt',@id+100)"), id);
        },
        [](int id) { return rows(QStringLiteral("select nodecode from tb_sysuserfun where usergrpid=@id"), id); },
        [](QWidget* form) { return checkedTags(form, "tv_limited"); }};
    return all;
}

// The save went through: no refusal, its message, and the stored values are those shown.
void checkSaved(const ChangedCase& c, const MessageRecorder& messages, QWidget* form, int id)
{
    QVERIFY(!messages.texts().contains(RecordGone::Changed()));
    QVERIFY(!messages.texts().contains(RecordGone::Text()));
    if (!c.done.isEmpty())
        QCOMPARE(messages.lastText(), c.done);
    QCOMPARE(c.stored(id), c.shown(form));
}

// The save was refused: the message as the screen titles its refusals, the other's change kept,
// nothing of the save stored, and the screen still showing what was typed or ticked.
void checkRefused(const ChangedCase& c, const MessageRecorder& messages, QWidget* form, int id, const QString& kept,
                  const QString& typed)
{
    QVERIFY(kept != typed);
    QCOMPARE(messages.lastText(), RecordGone::Changed());
    QCOMPARE(messages.messages.last().title, c.title);
    QCOMPARE(messages.messages.last().icon, c.icon);
    QCOMPARE(c.stored(id), kept);
    QCOMPARE(c.shown(form), typed);
}

}  // namespace

class TstChangedElsewhere : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    static void addRows(bool withNew)
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("added");  // the record is added on the screen first
        const QList<ChangedCase> all = cases();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(all[i].name) << i << false;
            if (withNew && all[i].canAdd)
                QTest::newRow(qPrintable(QString::fromLatin1(all[i].name) + QStringLiteral(", added here")))
                    << i << true;
        }
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        ActAsDepartment(1);  // every right
    }
    void cleanup()
    {
        folder.reset();
        CurrentUser = m_user();
    }

    // Another workstation writes what the save writes between the screen's reading and its save:
    // refused. Reopened, the screen shows the other's change and its save goes through.
    void saveOfAChangedRecord_data() { addRows(false); }
    void saveOfAChangedRecord()
    {
        QFETCH(int, index);
        const ChangedCase c = cases().at(index);
        const int id = c.make();
        QVERIFY(id > 0);
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = c.show(id);
        c.type(screen.get(), 1);
        c.changeWritten(id);
        const QString kept = c.stored(id);
        const QString typed = c.shown(screen.get());
        QVERIFY(messages.messages.isEmpty());
        c.save(screen.get());
        checkRefused(c, messages, screen.get(), id, kept, typed);
        if (QTest::currentTestFailed())
            return;

        screen = c.show(id);
        c.type(screen.get(), 1);
        messages.clear();
        c.save(screen.get());
        checkSaved(c, messages, screen.get(), id);
    }

    // A change elsewhere to what the save does not write refuses nothing; the screen's own saves,
    // one after the other (the first one adding the record, where the screen adds), go through;
    // a change elsewhere after them to what the save writes is still refused.
    void ownSavesGoThrough_data() { addRows(true); }
    void ownSavesGoThrough()
    {
        QFETCH(int, index);
        QFETCH(bool, added);
        const ChangedCase c = cases().at(index);
        int id = c.make();
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = c.show(added ? 0 : id);
        c.type(screen.get(), 1);
        if (added) {
            c.save(screen.get());
            id = c.idOf(screen.get());
            QVERIFY(id > 0);
            checkSaved(c, messages, screen.get(), id);
            if (QTest::currentTestFailed())
                return;
        }
        c.changeNotWritten(id);
        messages.clear();
        c.save(screen.get());
        checkSaved(c, messages, screen.get(), id);
        if (QTest::currentTestFailed())
            return;

        c.type(screen.get(), 2);
        messages.clear();
        c.save(screen.get());
        checkSaved(c, messages, screen.get(), id);
        if (QTest::currentTestFailed())
            return;

        c.changeWritten(id);
        const QString kept = c.stored(id);
        c.type(screen.get(), 1);
        const QString typed = c.shown(screen.get());
        messages.clear();
        c.save(screen.get());
        checkRefused(c, messages, screen.get(), id, kept, typed);
    }

    // 保存权限 after the department the editor shows was deleted elsewhere and another department
    // made under its id, neither holding a right of the kind, or after the department was renamed:
    // refused as a change, nothing is granted to the department under the id, and the ticks stay.
    void rightsOfADepartmentMadeAnewOrRenamed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("anew");  // else renamed
        const QList<ChangedCase> kinds = departmentRightsCases();
        for (int i = 0; i < kinds.size(); ++i) {
            QTest::newRow(qPrintable(QString::fromLatin1(kinds[i].name) + QStringLiteral(", made anew"))) << i << true;
            QTest::newRow(qPrintable(QString::fromLatin1(kinds[i].name) + QStringLiteral(", renamed"))) << i << false;
        }
    }
    void rightsOfADepartmentMadeAnewOrRenamed()
    {
        QFETCH(int, kind);
        QFETCH(bool, anew);
        const ChangedCase c = departmentRightsCases().at(kind);
        const int id = c.make();
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = c.show(id);
        QCOMPARE(c.stored(id), QString());
        c.type(screen.get(), 1);
        if (anew)
            makeDepartmentAnew(id);
        else
            Exec(QStringLiteral("update tb_dictionary set uname='他人改名' where id=@id"), id);
        const QString typed = c.shown(screen.get());
        c.save(screen.get());
        checkRefused(c, messages, screen.get(), id, QString(), typed);
    }

    // 保存权限 compares each item it grants with what its node showed: one deleted, made anew under
    // its id, renamed or moved since is refused as a change, and the department gets no row for it,
    // while the ticks stay. Items not ticked, items added since, and other departments' rights refuse
    // nothing.
    void rightsToAnItemChangedElsewhere_data()
    {
        QTest::addColumn<int>("index");
        const QList<ItemCase> all = itemCases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all[i].name)) << i;
    }
    void rightsToAnItemChangedElsewhere()
    {
        QFETCH(int, index);
        const ItemCase item = itemCases().at(index);
        const ChangedCase c = departmentRightsCases().at(item.kind);
        const int id = c.make();
        const int account = addAccountType(QStringLiteral("临时账"));
        const int ticked = item.kind == 1 ? 3 : account;
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = c.show(id);
        auto* tree = Child<QTreeWidget>(screen.get(), QStringLiteral("tv_funTree"));
        QTreeWidgetItem* node = TreeNodes::Find(tree, QStringLiteral("key%1").arg(ticked));
        QVERIFY(node);
        QVERIFY(!TreeNodes::Checked(node));
        node->setCheckState(0, Qt::Checked);
        item.elsewhere(ticked);
        if (QTest::currentTestFailed())
            return;
        const QString typed = c.shown(screen.get());
        QCOMPARE(typed, QString::number(ticked));
        c.save(screen.get());
        if (item.refused)
            checkRefused(c, messages, screen.get(), id, QString(), typed);
        else
            checkSaved(c, messages, screen.get(), id);
    }

    // The department tree is read when the editor opens. A department made anew under its id after
    // that shows its own name once chosen, before any tick: its rights are granted as shown.
    void chosenDepartmentShowsItsNameAsStored()
    {
        const ChangedCase c = departmentRightsCases().at(1);
        const int id = c.make();
        MessageRecorder messages;
        frm_department_fun form;
        form.show();
        auto* departments = Child<QTreeWidget>(&form, QStringLiteral("tv_department"));
        QTreeWidgetItem* node = TreeNodes::Find(departments, QStringLiteral("key_%1").arg(id));
        QCOMPARE(node->text(0), QStringLiteral("临时部"));
        makeDepartmentAnew(id);
        ClickItem(departments, node);
        Child<QPushButton>(&form, QStringLiteral("btn_utype_1"))->click();
        QCOMPARE(node->text(0), QStringLiteral("财务部"));
        c.type(&form, 1);
        c.save(&form);
        checkSaved(c, messages, &form, id);
    }

    // The legacy group list is read when the screen opens: a group changed elsewhere afterwards is
    // shown, on a double click, as it is stored, and its save keeps the other's change.
    void groupShownAsStored()
    {
        const int id = addGroup();
        MessageRecorder messages;
        frm_funlimited form;
        form.show();
        Exec(QStringLiteral("update tb_Usergrp set uremark='他人备注' where id=@id"), id);
        auto* list = Child<QTreeWidget>(&form, QStringLiteral("listview_usergrp"));
        QTreeWidgetItem* item = TreeNodes::Find(list, QStringLiteral("key_%1").arg(id));
        QCOMPARE(item->text(1), QStringLiteral("原备注"));
        list->setCurrentItem(item);
        emit list->itemDoubleClicked(item, 0);
        QCOMPARE(Child<QPlainTextEdit>(&form, QStringLiteral("txt_remark"))->toPlainText(), QStringLiteral("他人备注"));
        Type(&form, "txt_Name", QStringLiteral("新组名"));
        Trigger(&form, "save_usergrp");
        QCOMPARE(messages.lastText(), QStringLiteral("已保存"));
        QCOMPARE(rows(QStringLiteral("select uname||'|'||uremark from tb_Usergrp where id=@id"), id),
                 QStringLiteral("新组名|他人备注"));
    }
};

QTEST_MAIN(TstChangedElsewhere)
#include "tst_changed_elsewhere.moc"
