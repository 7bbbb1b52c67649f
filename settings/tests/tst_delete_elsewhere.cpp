// Deletions on the settings editors (数据字典, 用户信息, the legacy groups' 权限设置) of a record that
// another workstation changed, deleted or made anew under its id since the screen read it. A record
// that no longer reads as the screen holds it for its next save is not deleted: the refusal
// "当前记录已被其他用户修改,请重新打开后再删除!" is titled as the screen titles its save refusals,
// the record stays with everything it owns, and the screen stays as it is. A record nobody changed,
// one the screen itself just saved or added, one changed elsewhere only where the save does not
// write, and one deleted elsewhere and not made anew are deleted as before; the delete guards keep
// their texts, counted inside the delete's write after that comparison.
#include "RecordGone.h"
#include "SettingsEditors.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "dal_dictionary.h"
#include "dal_user.h"
#include "dal_usergrp.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QPair>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace SettingsEditors;
using namespace TestSupport;

namespace {

QStringList column(const QString& sql, int id) { return FirstColumn(sql, {{QStringLiteral("@id"), id}}); }



// One editor of a stored record, as the cases below drive it.
struct Editor {
    const char* name;
    QString title;
    MsgBox::Icon icon;
    QString question;  // the delete's question, answered Yes
    QString done;      // the message of a delete that goes through
    const char* nameBox;
    std::function<void()> prepare;                 // what the screen needs besides the record
    std::function<int(const QString& name)> add;   // a new record, as any workstation adds it; its id
    std::function<void(int id)> own;               // rows the record owns, which its delete takes along
    std::function<void(int id)> removeElsewhere;   // another workstation's delete of the record
    std::function<void(int id)> changeWritten;     // another workstation's write to what the save writes
    std::function<void(int id)> changeNotWritten;  // ... to what it does not write
    std::function<void(int id)> refer;             // a use elsewhere that a delete guard refuses
    std::function<QString(QWidget*)> referText;    // that guard's text
    // The screen showing the record (id 0: an empty editor, ready for a new one).
    std::function<std::unique_ptr<QWidget>(int id)> show;
    std::function<void(QWidget*)> save;
    std::function<void(QWidget*)> remove;
    const char* storedSql;  // the record as stored, with the rows it owns (@id)
    const char* leftSql;    // how many rows of the record and of what it owns are left (@id)
};

int addDepartment(const QString& name)
{
    m_dictionary m;
    m.utype = QStringLiteral("department");
    m.uname = name;
    m.remark = QStringLiteral("原备注");
    m.isstart = 1;
    return dal_dictionary().Add(m);
}

int addUser(const QString& name)
{
    m_user u;
    u.user = name;
    u.usex = QStringLiteral("女");
    u.isstart = true;
    u.dictionaryId = 2;
    return dal_user().Add(u);
}

int addGroup(const QString& name)
{
    return dal_usergrp().Add(name, QStringLiteral("原备注")).drawn.value(QStringLiteral("tb_Usergrp")).toInt();
}


QList<Editor> editors()
{
    QList<Editor> all;
    // 数据字典, on a department: its delete takes the department's rights along.
    all << Editor{
        "dictionary",
        QStringLiteral("数据字典"),
        MsgBox::Exclamation,
        QStringLiteral("是否删除当前项目?"),
        QStringLiteral("删除成功!"),
        "txt_name",
        [] {},
        addDepartment,
        [](int id) {
            Exec(QStringLiteral("insert into tb_user_group_fun (funCode,departmentId) values ('user',@id)"), id);
            Exec(QStringLiteral("insert into tb_account_fun (accountId,departmentId) values (3,@id)"), id);
        },
        [](int id) {
            Exec(QStringLiteral("delete from tb_user_group_fun where departmentId=@id"), id);
            Exec(QStringLiteral("delete from tb_account_fun where departmentId=@id"), id);
            Exec(QStringLiteral("delete from tb_dictionary where id=@id"), id);
        },
        [](int id) { Exec(QStringLiteral("update tb_dictionary set remark='他人备注' where id=@id"), id); },
        [](int id) { Exec(QStringLiteral("update tb_dictionary set orderBy=7 where id=@id"), id); },
        [](int id) {
            m_dictionary child;
            child.utype = QStringLiteral("department");
            child.uname = QStringLiteral("下级部");
            child.parentId = id;
            child.isstart = 1;
            dal_dictionary().Add(child);
        },
        [](QWidget*) { return QStringLiteral("当前项目存在子项目,不能删除!"); },
        [](int id) { return ShowDictionary(1, id); },
        [](QWidget* form) { Trigger(form, "save"); },
        [](QWidget* form) { Trigger(form, "delete"); },
        "select uname||'|'||ifnull(remark,'')||'|'||(select count(*) from tb_user_group_fun where departmentId=@id)"
        "||'|'||(select count(*) from tb_account_fun where departmentId=@id) from tb_dictionary where id=@id",
        "select (select count(*) from tb_dictionary where id=@id)"
        "+(select count(*) from tb_user_group_fun where departmentId=@id)"
        "+(select count(*) from tb_account_fun where departmentId=@id)"};
    // 用户信息: a new password is no value the save writes.
    all << Editor{
        "user",
        QStringLiteral("用户信息"),
        MsgBox::Exclamation,
        QStringLiteral("是否删除当前用户?"),
        QStringLiteral("删除成功!"),
        "txt_name",
        [] {},
        addUser,
        [](int) {},
        [](int id) { Exec(QStringLiteral("delete from tb_user where id=@id"), id); },
        [](int id) { Exec(QStringLiteral("update tb_user set usex='男' where id=@id"), id); },
        [](int id) { Exec(QStringLiteral("update tb_user set pw='0123456789abcdef' where id=@id"), id); },
        [](int id) {
            Exec(QStringLiteral("insert into tb_events (id,eventContent,createUserId) values (9001,'盘点',@id)"), id);
        },
        [](QWidget*) { return QStringLiteral("当前用户在日程管理已经建账,不能删除!"); },
        ShowUser,
        [](QWidget* form) { Trigger(form, "save_user"); },
        [](QWidget* form) { Trigger(form, "delete_user"); },
        "select [user]||'|'||usex||'|'||pw from tb_user where id=@id",
        "select count(*) from tb_user where id=@id"};
    // The legacy groups' 权限设置: the group's delete takes its rights along; its rights are no
    // value the group's save writes.
    all << Editor{
        "user group",
        QStringLiteral("权限设置"),
        MsgBox::Information,
        QStringLiteral("确定删除吗?"),
        QStringLiteral("已删除"),
        "txt_Name",
        [] {
            sqlHelper::ExecuteNonQuery(
                QStringLiteral("insert into tb_Messagebox (Code,CDESC) values ('AlreadySave','已保存'),"
                               "('AskDelete','确定删除吗?'),('AlreadyDelete','已删除'),('AlreadyAccount','不能删除')"));
            for (const char* code : {"usergrp_add", "usergrp_save", "usergrp_update", "usergrp_delete"})
                sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_sysuserfun values (@c,0)"),
                                           {{QStringLiteral("@c"), QString::fromLatin1(code)}});
        },
        addGroup,
        [](int id) { Exec(QStringLiteral("insert into tb_sysuserfun (nodecode,usergrpid) values ('sys',@id)"), id); },
        [](int id) {
            Exec(QStringLiteral("delete from tb_sysuserfun where usergrpid=@id"), id);
            Exec(QStringLiteral("delete from tb_Usergrp where id=@id"), id);
        },
        [](int id) { Exec(QStringLiteral("update tb_Usergrp set uremark='他人备注' where id=@id"), id); },
        [](int id) { Exec(QStringLiteral("insert into tb_sysuserfun (nodecode,usergrpid) values ('rpt',@id)"), id); },
        [](int id) { Exec(QStringLiteral("insert into tb_Staff values (@id)"), id); },
        [](QWidget* form) {
            return QStringLiteral("用户组名[") + Text(form, "txt_Name")
                   + QStringLiteral("]已经在[用户表]引用建帐,不能删除");
        },
        ShowGroup,
        [](QWidget* form) { Trigger(form, "save_usergrp"); },
        [](QWidget* form) { Trigger(form, "del_usergrp"); },
        "select uname||'|'||ifnull(uremark,'')||'|'||ifnull((select group_concat(nodecode) from "
        "(select nodecode from tb_sysuserfun where usergrpid=@id order by nodecode)),'') from tb_Usergrp where id=@id",
        "select (select count(*) from tb_Usergrp where id=@id)+(select count(*) from tb_sysuserfun where "
        "usergrpid=@id)"};
    return all;
}

// What the screen shows of the record: its id and name.
QString shown(const Editor& e, QWidget* form)
{
    return Text(form, "txt_id") + QLatin1Char('|') + Text(form, e.nameBox);
}

// What another workstation did to the shown record before its delete.
constexpr int kMadeAnew = 0, kChanged = 1;

// How the record came to be deleted without a refusal.
constexpr int kUnchanged = 0, kAfterOwnSave = 1, kAddedHere = 2, kChangedNotWritten = 3, kDeletedElsewhere = 4;

}  // namespace

class TstDeleteElsewhere : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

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

    // The record no longer reads as the screen holds it: deleted and made anew under its id (ids
    // are the highest plus one), or changed where the save writes. Refused; the record stays with
    // what it owns, the screen stays as it is.
    void staleDeleteRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stale");
        const QList<Editor> all = editors();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(qPrintable(QString::fromLatin1(all[i].name) + QStringLiteral(", made anew")))
                << i << kMadeAnew;
            QTest::newRow(qPrintable(QString::fromLatin1(all[i].name) + QStringLiteral(", changed"))) << i << kChanged;
        }
    }
    void staleDeleteRefused()
    {
        QFETCH(int, index);
        QFETCH(int, stale);
        const Editor e = editors().at(index);
        e.prepare();
        const int id = e.add(QStringLiteral("旧名"));
        QVERIFY(id > 0);
        e.own(id);
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = e.show(id);
        const QString before = shown(e, screen.get());
        QCOMPARE(before, QString::number(id) + QStringLiteral("|旧名"));
        if (stale == kMadeAnew) {
            e.removeElsewhere(id);
            QCOMPARE(e.add(QStringLiteral("新名")), id);
            e.own(id);
        } else {
            e.changeWritten(id);
        }
        const QStringList kept = column(QString::fromLatin1(e.storedSql), id);
        QCOMPARE(kept.size(), 1);
        QVERIFY(messages.messages.isEmpty());

        e.remove(screen.get());
        QCOMPARE(messages.texts(), (QStringList{e.question, RecordGone::ChangedDelete()}));
        QCOMPARE(messages.messages.last().title, e.title);
        QCOMPARE(messages.messages.last().icon, e.icon);
        QCOMPARE(column(QString::fromLatin1(e.storedSql), id), kept);
        QCOMPARE(shown(e, screen.get()), before);
    }

    // Deletions that go on as before: the record and what it owns are gone, the editor is empty.
    void deleteGoesThrough_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("how");
        const QList<Editor> all = editors();
        const QList<QPair<const char*, int>> hows = {{"unchanged", kUnchanged},
                                                     {"after its own save", kAfterOwnSave},
                                                     {"added here", kAddedHere},
                                                     {"changed where the save does not write", kChangedNotWritten},
                                                     {"deleted elsewhere", kDeletedElsewhere}};
        for (int i = 0; i < all.size(); ++i)
            for (const auto& how : hows)
                QTest::newRow(qPrintable(QString::fromLatin1(all[i].name) + QStringLiteral(", ")
                                         + QString::fromLatin1(how.first)))
                    << i << how.second;
    }
    void deleteGoesThrough()
    {
        QFETCH(int, index);
        QFETCH(int, how);
        const Editor e = editors().at(index);
        e.prepare();
        int id = how == kAddedHere ? 0 : e.add(QStringLiteral("旧名"));
        if (id > 0)
            e.own(id);
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = e.show(id);
        if (how == kAfterOwnSave || how == kAddedHere) {
            // the screen's own save renews what it holds
            Type(screen.get(), e.nameBox, QStringLiteral("改名"));
            e.save(screen.get());
            QVERIFY2(!messages.texts().contains(RecordGone::Changed()), qPrintable(messages.texts().join('\n')));
            id = Text(screen.get(), "txt_id").toInt();
            QVERIFY(id > 0);
            QCOMPARE(column(QString::fromLatin1(e.storedSql), id).value(0).section(QLatin1Char('|'), 0, 0),
                     QStringLiteral("改名"));
            if (how == kAddedHere)
                e.own(id);
        } else if (how == kChangedNotWritten) {
            e.changeNotWritten(id);
        } else if (how == kDeletedElsewhere) {
            e.removeElsewhere(id);
        }
        messages.clear();

        e.remove(screen.get());
        QCOMPARE(messages.texts(), (QStringList{e.question, e.done}));
        QCOMPARE(messages.messages.last().title, e.title);
        QCOMPARE(messages.messages.last().icon, MsgBox::Information);
        QCOMPARE(column(QString::fromLatin1(e.leftSql), id), QStringList{QStringLiteral("0")});
        QCOMPARE(Text(screen.get(), "txt_id"), QString());
    }

    // A record changed elsewhere that a guard also refuses. The editors whose guards are counted in
    // the delete's own write compare the record first: it was changed, not a record the guard kept.
    // The legacy groups' screen asks its one guard before its question and shows it, as before.
    void changedRecordWithAGuardInUse_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("guardFirst");
        const QList<Editor> all = editors();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i << (QByteArray(all[i].name) == "user group");
    }
    void changedRecordWithAGuardInUse()
    {
        QFETCH(int, index);
        QFETCH(bool, guardFirst);
        const Editor e = editors().at(index);
        e.prepare();
        const int id = e.add(QStringLiteral("旧名"));
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = e.show(id);
        e.changeWritten(id);
        e.refer(id);
        const QStringList kept = column(QString::fromLatin1(e.storedSql), id);
        e.remove(screen.get());
        QCOMPARE(messages.lastText(), guardFirst ? e.referText(screen.get()) : RecordGone::ChangedDelete());
        QCOMPARE(messages.messages.last().title, e.title);
        QCOMPARE(column(QString::fromLatin1(e.storedSql), id), kept);
        QCOMPARE(shown(e, screen.get()), QString::number(id) + QStringLiteral("|旧名"));
    }

    // The department shown was deleted elsewhere and its id taken by an item of another kind, which
    // a guard keeps (an account type a department's rights grant): the screen is told its record
    // changed, not the guard of an item it never showed. Nothing is deleted.
    void madeAnewAsAnotherKind()
    {
        const int id = addDepartment(QStringLiteral("旧名"));
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = ShowDictionary(1, id);
        Exec(QStringLiteral("delete from tb_dictionary where id=@id"), id);
        Exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart,isSystemSet)"
                            " values (@id,'accountType','新账目',0,0,1,0)"),
             id);
        Exec(QStringLiteral("insert into tb_account_fun (accountId,departmentId) values (@id,1)"), id);
        Trigger(screen.get(), "delete");
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("是否删除当前项目?"), RecordGone::ChangedDelete()}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("数据字典"));
        QCOMPARE(column(QStringLiteral("select uname||'|'||(select count(*) from tb_account_fun where accountId=@id)"
                                       " from tb_dictionary where id=@id"),
                        id),
                 QStringList{QStringLiteral("新账目|1")});
    }

    // A use stored by another workstation after the screen's question, before its write: the guard
    // counted inside the delete's write keeps the record, with the guard's text.
    void guardStoredWhileTheDeleteWaits_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("use");  // another program's statements (@id: the record)
        QTest::newRow("dictionary, a child item")
            << "dictionary"
            << "insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart,isSystemSet)"
               " values ((select max(id)+1 from tb_dictionary),'department','下级部',@id,0,1,0)";
        QTest::newRow("user, a calendar note")
            << "user" << "insert into tb_events (id,eventContent,createUserId) values (9001,'盘点',@id)";
    }
    void guardStoredWhileTheDeleteWaits()
    {
        QFETCH(QString, editor);
        QFETCH(QString, use);
        const QList<Editor> all = editors();
        const auto named = std::find_if(all.begin(), all.end(),
                                        [&editor](const Editor& each) { return editor == QLatin1String(each.name); });
        QVERIFY(named != all.end());
        const Editor e = *named;
        e.prepare();
        const int id = e.add(QStringLiteral("旧名"));
        e.own(id);
        MessageRecorder messages;
        std::unique_ptr<QWidget> screen = e.show(id);
        const QStringList kept = column(QString::fromLatin1(e.storedSql), id);
        {
            WriteBeforeNextWrite other(folder->dbPath(), use, id);
            QVERIFY(other.isHeld());
            e.remove(screen.get());
            QCOMPARE(other.outcome(), QString());
        }
        QCOMPARE(messages.texts(), (QStringList{e.question, e.referText(screen.get())}));
        QCOMPARE(messages.messages.last().title, e.title);
        QCOMPARE(messages.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(column(QString::fromLatin1(e.storedSql), id), kept);
        QCOMPARE(shown(e, screen.get()), QString::number(id) + QStringLiteral("|旧名"));
    }
};

QTEST_MAIN(TstDeleteElsewhere)
#include "tst_delete_elsewhere.moc"
