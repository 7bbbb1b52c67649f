// The user screen, the password change and the data-maintenance dialog driven by their controls.
#include "FrmModifypwd.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "ToMd5.h"
#include "dal_dictionary.h"
#include "dal_user.h"
#include "frmOptions.h"
#include "frm_user.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QHeaderView>
#include <QTreeWidget>
#include "VSFlexGrid.h"

using namespace TestSupport;

namespace {

// Comma-joined function codes; init puts them in SysVar.Sys_funJoinCode so every action is
// permitted, and the refusal rows narrow them.
const QString kAllRights = QStringLiteral("user,user_save,user_update,user_delete,modifyPW,optionset,0");

int count(const QString& table, const QString& condition = QString(), const Params& params = Params())
{
    return int(sqlHelper::GetCount(QStringLiteral("*"), table, condition, params));
}

// findText gives -1 for a text not listed, and setCurrentIndex(-1) leaves nothing chosen, so an
// unknown name clears the choice.
void choose(QWidget* form, const char* combo, const QString& text)
{
    auto* box = Child<QComboBox>(form, combo);
    box->setCurrentIndex(box->findText(text));
}

// Reads the user column of the data rows, skipping the fixed header rows, in the order shown, so a
// sort shows in the result.
QStringList listNames(QWidget* form)
{
    auto* list = Child<VSFlexGrid>(form, "listview_user");
    const int col = list->ColIndex(QStringLiteral("user"));
    QStringList names;
    for (int r = list->FixedRows(); r < list->Rows(); ++r)
        names << list->TextMatrix(r, col);
    return names;
}

// Clicks the user's row in the list, as the user picks a user.
bool clickUser(QWidget* form, const QString& name)
{
    auto* list = Child<VSFlexGrid>(form, "listview_user");
    const int col = list->ColIndex(QStringLiteral("user"));
    for (int r = list->FixedRows(); r < list->Rows(); ++r) {
        if (list->TextMatrix(r, col) == name) {
            // TextMatrix counts the fixed rows and columns but the model does not, so both are
            // subtracted. visualRect is only meaningful once the grid is shown and laid out, which
            // is why callers show the form and wait for it first.
            const QRect cell = list->visualRect(list->model()->index(r - list->FixedRows(), col - list->FixedCols()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            return true;
        }
    }
    return false;
}

// Returns the id the save wrote into txt_id, or 0 when that field stayed empty because the save
// was refused.
int addThroughScreen(frm_user& form, MessageRecorder& messages, const QString& name)
{
    Trigger(&form, "add_user");
    Child<QLineEdit>(&form, "txt_name")->setText(name);
    choose(&form, "cobo_usergrp", QStringLiteral("仓储部"));
    // Cleared just before the save, so the caller sees only the save's messages.
    messages.clear();
    Trigger(&form, "save_user");
    return Child<QLineEdit>(&form, "txt_id")->text().toInt();
}

}  // namespace

class TstUserScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        // Set again for each test, because the refusal rows leave narrower rights behind.
        SysVar.Sys_funJoinCode = kAllRights;
    }
    void cleanup() { folder.reset(); }

    // ---- users ---------------------------------------------------------------------------------

    // The toolbar's refresh on a database that cannot give the list shows the engine's text
    // titled "System", and the screen stays.
    void refreshShowsADatabaseError()
    {
        MessageRecorder messages;
        frm_user form;
        // The form read its list when it was built; the refresh reads it again and fails on the
        // dropped view.
        sqlHelper::ExecuteNonQuery("drop view v_user");
        Trigger(&form, "refresh");
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("v_user")), qPrintable(messages.lastText()));
        QCOMPARE(messages.messages[0].title, QStringLiteral("System"));
        QCOMPARE(listNames(&form), QStringList());
        // After the failure the shared recordset rs1 is left null.
        QVERIFY(!sqlHelper::rs1);
    }

    void newUserGetsTheDefaultPassword()
    {
        MessageRecorder messages;
        frm_user form;
        QCOMPARE(listNames(&form), QStringList{"admin"});
        QCOMPARE(Child<QComboBox>(&form, "cobo_sex")->currentText(), QStringLiteral("男"));
        QVERIFY(Child<QCheckBox>(&form, "chk_start")->isChecked());
        // A new editor has no department chosen; the save refusal rows rely on this.
        QCOMPARE(Child<QComboBox>(&form, "cobo_usergrp")->currentIndex(), -1);
        QCOMPARE(Child<QLabel>(&form, "lbl_note")->text(), QStringLiteral("新建用户密码默认为: 846"));

        Trigger(&form, "add_user");
        Child<QLineEdit>(&form, "txt_name")->setText(QStringLiteral("zhang"));
        choose(&form, "cobo_sex", QStringLiteral("女"));
        choose(&form, "cobo_usergrp", QStringLiteral("仓储部"));
        Trigger(&form, "save_user");
        // The save's question is the only message. The save went on because the recorder's answer
        // accepted it.
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("确认保存用户!"));
        QCOMPARE(messages.messages.first().title, QStringLiteral("用户信息"));

        const m_user stored = dal_user().GetModelForPw(QStringLiteral("zhang"), QStringLiteral("846"));
        QVERIFY(stored.id > 1);
        QCOMPARE(stored.usex, QStringLiteral("女"));
        QCOMPARE(stored.department, QStringLiteral("仓储部"));
        QVERIFY(stored.isstart);
        // txt_id now holds the new id, so the next save updates this user instead of adding
        // another.
        QCOMPARE(Child<QLineEdit>(&form, "txt_id")->text(), QString::number(stored.id));
        QCOMPARE(listNames(&form), (QStringList{"admin", "zhang"}));

        // a further save updates that user and leaves the password alone
        Child<QLineEdit>(&form, "txt_name")->setText(QStringLiteral("zhang3"));
        Trigger(&form, "save_user");
        QCOMPARE(count("tb_user"), 2);
        QCOMPARE(dal_user().GetModelForPw(QStringLiteral("zhang3"), QStringLiteral("846")).id, stored.id);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        const int warn = MsgBox::Exclamation, info = MsgBox::Information;
        QTest::newRow("taken name") << kAllRights << "admin" << "仓储部" << "用户名[admin]重复!" << warn << "用户信息";
        // The taken-name check ignores case and quotes the name as it was typed.
        QTest::newRow("taken name in other case") << kAllRights << "ADMIN" << "仓储部" << "用户名[ADMIN]重复!" << warn
                                                  << "用户信息";
        // A name of blanks counts as empty, so the name is trimmed before this check.
        QTest::newRow("blank name") << kAllRights << "  " << "仓储部" << "用户名称不能为空!" << warn << "用户信息";
        QTest::newRow("no department") << kAllRights << "li" << "" << "部门权限不能为空!" << info << "用户信息";
        // The rights lack user_save, so the save is refused before any of its own checks, under
        // the title "System".
        QTest::newRow("no right to add") << "user,user_update,0" << "li" << "仓储部" << "功能受限,请与系统管理联系!"
                                         << info << "System";
    }
    void saveRefusals()
    {
        QFETCH(QString, rights);
        QFETCH(QString, name);
        QFETCH(QString, department);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, title);
        SysVar.Sys_funJoinCode = rights;
        MessageRecorder messages;
        frm_user form;
        Child<QLineEdit>(&form, "txt_name")->setText(name);
        if (!department.isEmpty())
            choose(&form, "cobo_usergrp", department);
        Trigger(&form, "save_user");
        QVERIFY(!messages.messages.isEmpty());
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(int(messages.messages.last().icon), icon);
        QCOMPARE(messages.messages.last().title, title);
        QCOMPARE(count("tb_user"), 1);
        // Nothing was stored and the id field stays empty.
        QCOMPARE(Child<QLineEdit>(&form, "txt_id")->text(), QString());
    }

    // A department chosen by a name that no department has any longer when the save writes
    // (renamed or deleted elsewhere after the list was read, also while "确认保存用户!" is open):
    // the save is refused with that name and stores nothing, the editor keeps what was typed, and
    // the department list is read anew with none chosen. An untouched department saves as before;
    // the user's own refusals come first.
    void saveOfADepartmentGoneMeanwhile_data()
    {
        QTest::addColumn<bool>("isNew");         // a new user typed into the editor, else wang picked
        QTest::addColumn<QString>("chosen");     // the department chosen in the editor
        QTest::addColumn<QString>("elsewhere");  // statements joined by ";", after the screen read its lists
        QTest::addColumn<bool>("whileAsking");   // run while the save's question is open, else before the save
        QTest::addColumn<QString>("refusal");    // empty: the save goes through
        QTest::addColumn<QStringList>("listed"); // the department list after a refusal of the department
        const QString renameSales = QStringLiteral("update tb_dictionary set uname='销售一部' where uname='销售部'");
        const QString deletePurchase = QStringLiteral("delete from tb_dictionary where uname='采购部'");
        const QString salesGone = QStringLiteral("部门[销售部]不存在,请重新选择!");
        const QString purchaseGone = QStringLiteral("部门[采购部]不存在,请重新选择!");
        const QStringList withoutPurchase{"系统管理部", "仓储部", "销售部"};
        QTest::newRow("its department renamed") << false << "销售部" << renameSales << false << salesGone
                                                << QStringList{"系统管理部", "仓储部", "销售一部", "采购部"};
        QTest::newRow("another department chosen, then deleted")
            << false << "采购部" << deletePurchase << false << purchaseGone << withoutPurchase;
        QTest::newRow("deleted while asking") << false << "采购部" << deletePurchase << true << purchaseGone
                                              << withoutPurchase;
        QTest::newRow("new user, deleted while asking") << true << "采购部" << deletePurchase << true << purchaseGone
                                                        << withoutPurchase;
        QTest::newRow("untouched") << false << "采购部" << QString() << false << QString() << QStringList();
        QTest::newRow("new user, untouched") << true << "销售部" << QString() << false << QString() << QStringList();
        QTest::newRow("its department renamed, the user changed")
            << false << "销售部" << renameSales + QStringLiteral(";update tb_user set usex='女' where user='wang'")
            << false << "当前记录已被其他用户修改,请重新打开后再保存!" << QStringList();
        QTest::newRow("its department renamed, the user deleted")
            << false << "销售部" << renameSales + QStringLiteral(";delete from tb_user where user='wang'") << false
            << "当前记录不存在!" << QStringList();
    }
    void saveOfADepartmentGoneMeanwhile()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, chosen);
        QFETCH(QString, elsewhere);
        QFETCH(bool, whileAsking);
        QFETCH(QString, refusal);
        QFETCH(QStringList, listed);
        // Ids 1 and 2 are the shipped departments; the two added below get their ids from Add.
        QHash<QString, int> departments{{QStringLiteral("系统管理部"), 1}, {QStringLiteral("仓储部"), 2}};
        for (const char* name : {"销售部", "采购部"}) {
            m_dictionary d;
            d.utype = QStringLiteral("department");
            d.uname = QString::fromUtf8(name);
            d.isstart = 1;
            departments[d.uname] = dal_dictionary().Add(d);
        }
        m_user wang;
        wang.user = QStringLiteral("wang");
        wang.usex = QStringLiteral("男");
        wang.isstart = true;
        wang.dictionaryId = departments[QStringLiteral("销售部")];
        dal_user().Add(wang);
        MessageRecorder messages;
        frm_user form;
        form.resize(900, 500);
        // Shown and exposed so clickUser can click a real cell.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (isNew) {
            Trigger(&form, "add_user");
            Child<QLineEdit>(&form, "txt_name")->setText(QStringLiteral("li"));
        } else {
            QVERIFY(clickUser(&form, QStringLiteral("wang")));
        }
        choose(&form, "cobo_usergrp", chosen);
        // Unchecked so that a stored "/0" proves the editor's values were written, and a "/1" that
        // wang was left as he was.
        Child<QCheckBox>(&form, "chk_start")->setChecked(false);
        const auto writeElsewhere = [&elsewhere] {
            m_user zhao;  // a search of the list would show this one too
            zhao.user = QStringLiteral("zhao");
            zhao.usex = QStringLiteral("男");
            zhao.dictionaryId = 2;
            dal_user().Add(zhao);
            // Statements are split on ';' with empty parts skipped; an empty elsewhere runs none.
            for (const QString& statement : elsewhere.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                sqlHelper::ExecuteNonQuery(statement);
        };
        if (whileAsking) {
            // Replaces the recorder's handler for this test: it still records each message, runs
            // the other writes only when the save's question appears, and answers Ok or Yes. The
            // writes then land after the screen's checks and before its write.
            MsgBox::SetHandler([&](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
                messages.messages.append({text, icon, buttons, title});
                if (text == QStringLiteral("确认保存用户!"))
                    writeElsewhere();
                return buttons == MsgBox::Ok ? int(MsgBox::AnsOk) : int(MsgBox::AnsYes);
            });
        } else {
            writeElsewhere();
        }
        messages.clear();
        Trigger(&form, "save_user");
        const auto stored = [](const QString& name) {
            return FirstColumn(QStringLiteral("select dictionaryId||'/'||isStart from tb_user where user=@user"),
                               {{QStringLiteral("@user"), name}})
                .value(0);
        };
        if (refusal.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("确认保存用户!")});
            QCOMPARE(stored(isNew ? QStringLiteral("li") : QStringLiteral("wang")),
                     QString::number(departments[chosen]) + QStringLiteral("/0"));
            return;
        }
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("确认保存用户!"), refusal}));
        QCOMPARE(messages.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(messages.messages.last().title, QStringLiteral("用户信息"));
        QCOMPARE(stored(QStringLiteral("li")), QString());
        // When wang himself was deleted elsewhere there is no row left to compare.
        if (!elsewhere.contains(QLatin1String("delete from tb_user")))
            QCOMPARE(stored(QStringLiteral("wang")), QString::number(departments[QStringLiteral("销售部")])
                                                         + QStringLiteral("/1"));
        QCOMPARE(Child<QLineEdit>(&form, "txt_name")->text(), isNew ? QStringLiteral("li") : QStringLiteral("wang"));
        QVERIFY(!Child<QCheckBox>(&form, "chk_start")->isChecked());
        if (listed.isEmpty())
            return;  // the user's own refusal: the department list is left alone
        // The user list is not read again: zhao, stored before the save, is not listed.
        QCOMPARE(listNames(&form), (QStringList{"admin", "wang"}));
        auto* box = Child<QComboBox>(&form, "cobo_usergrp");
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(Items(box), listed);
    }

    // Picking a user loads the editor; saving it under its own name stores the changes.
    void editingKeepsOwnName()
    {
        MessageRecorder messages;
        frm_user form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Clicking loads the editor from the row: id, name and the department, which is chosen by
        // its name.
        QVERIFY(clickUser(&form, QStringLiteral("admin")));
        QCOMPARE(Child<QLineEdit>(&form, "txt_id")->text(), QStringLiteral("1"));
        QCOMPARE(Child<QLineEdit>(&form, "txt_name")->text(), QStringLiteral("admin"));
        QCOMPARE(Child<QComboBox>(&form, "cobo_usergrp")->currentText(), QStringLiteral("系统管理部"));
        Child<QCheckBox>(&form, "chk_start")->setChecked(false);
        Trigger(&form, "save_user");
        QCOMPARE(messages.lastText(), QStringLiteral("确认保存用户!"));
        QCOMPARE(dal_user().GetModel(1).isstart, false);
        // Saving under its own name is no duplicate, and the password stays the default.
        QCOMPARE(dal_user().GetModelForPw(QStringLiteral("admin"), QStringLiteral("846")).id, 1);
    }

    // A department renamed while the screen is open is not in its list: picking a user of it stops
    // with the list's error after name and sex are shown.
    void userOfUnlistedDepartment()
    {
        MessageRecorder messages;
        frm_user form;
        form.resize(900, 500);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Department 1 is renamed after the form read its lists, so the department name the row
        // carries is no longer in the combo.
        sqlHelper::ExecuteNonQuery("update tb_dictionary set uname='新名字' where id=1");
        QVERIFY(clickUser(&form, QStringLiteral("admin")));
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY2(messages.lastText().startsWith("listview_user_Click"), qPrintable(messages.lastText()));
        QCOMPARE(messages.messages.first().icon, MsgBox::NoIcon);
        QCOMPARE(Child<QLineEdit>(&form, "txt_name")->text(), QStringLiteral("admin"));
        // The name is shown but no department can be chosen; the message starts with the click
        // handler's name and has no icon.
        QCOMPARE(Child<QComboBox>(&form, "cobo_usergrp")->currentIndex(), -1);
    }

    // Each header click turns the direction: first descending, then ascending.
    void headerClickSortsAndTurns()
    {
        MessageRecorder messages;
        m_user other;
        other.user = QStringLiteral("bob");
        other.usex = QStringLiteral("男");
        other.dictionaryId = 2;
        // A second user, so a sort has an order to show.
        dal_user().Add(other);
        frm_user form;
        form.resize(900, 500);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* list = Child<VSFlexGrid>(&form, "listview_user");
        QHeaderView* header = list->horizontalHeader();
        const int section = list->ColIndex(QStringLiteral("user")) - list->FixedCols();
        // A point 5 pixels inside the section's left edge, at half the header's height.
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(listNames(&form), (QStringList{"bob", "admin"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(listNames(&form), (QStringList{"admin", "bob"}));
        // After sorting, a click still loads the row it hits, so rows and records stay paired
        // under the sort.
        QVERIFY(clickUser(&form, QStringLiteral("bob")));
        QCOMPARE(Child<QLineEdit>(&form, "txt_name")->text(), QStringLiteral("bob"));
    }

    void deleteIsGuarded_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("message");
        // Each row references the user from another table; each table has its own refusal text.
        QTest::newRow("stock-in bill") << "insert into tb_rk_head (id,billNo,userId) values (1,'rk-1',@u)"
                                       << "当前用户在入库表已经建账,不能删除!";
        QTest::newRow("stock-out bill") << "insert into tb_ck_head (id,billNo,userId) values (1,'ck-1',@u)"
                                        << "当前用户在出库表已经建账,不能删除!";
        QTest::newRow("partner") << "insert into tb_customer (id,customerCode,userId) values (1,'C1',@u)"
                                 << "当前用户在往来单位表已经建账,不能删除!";
        QTest::newRow("calendar note") << "insert into tb_events (id,eventContent,createUserId) values (1,'x',@u)"
                                       << "当前用户在日程管理已经建账,不能删除!";
    }
    void deleteIsGuarded()
    {
        QFETCH(QString, reference);
        QFETCH(QString, message);
        MessageRecorder messages;
        frm_user form;
        form.show();
        const int id = addThroughScreen(form, messages, QStringLiteral("wang"));
        QVERIFY(id > 1);
        sqlHelper::ExecuteNonQuery(reference, {{QStringLiteral("@u"), id}});

        messages.clear();
        Trigger(&form, "delete_user");
        // The delete question, then the guard's refusal, and the user stays.
        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.messages.first().text, QStringLiteral("是否删除当前用户?"));
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(messages.messages.last().title, QStringLiteral("用户信息"));
        QCOMPARE(count("tb_user", " and id=@id", {{QStringLiteral("@id"), id}}), 1);

        // without the reference the same user goes
        sqlHelper::ExecuteNonQuery("delete from tb_rk_head");
        sqlHelper::ExecuteNonQuery("delete from tb_ck_head");
        sqlHelper::ExecuteNonQuery("delete from tb_customer");
        sqlHelper::ExecuteNonQuery("delete from tb_events");
        messages.clear();
        Trigger(&form, "delete_user");
        QCOMPARE(messages.lastText(), QStringLiteral("删除成功!"));
        QCOMPARE(count("tb_user", " and id=@id", {{QStringLiteral("@id"), id}}), 0);
        QCOMPARE(listNames(&form), QStringList{"admin"});
        // After the delete the editor's id is emptied and the list is read again.
        QCOMPARE(Child<QLineEdit>(&form, "txt_id")->text(), QString());

        messages.clear();
        // With no record loaded, a further delete reports the record as gone instead of doing
        // nothing.
        Trigger(&form, "delete_user");
        QCOMPARE(messages.lastText(), QStringLiteral("当前记录不存在!"));
    }

    // ---- password change -----------------------------------------------------------------------

    // A new user logs in with the default password, changes it, and then only the new one works.
    void passwordChangeReplacesTheDefault()
    {
        m_user fresh;
        fresh.user = QStringLiteral("zhao");
        fresh.usex = QStringLiteral("男");
        fresh.isstart = true;
        fresh.dictionaryId = 2;
        const int id = dal_user().Add(fresh);
        CurrentUser = dal_user().GetModelForPw(QStringLiteral("zhao"), QStringLiteral("846"));
        QCOMPARE(CurrentUser.id, id);

        MessageRecorder messages;
        // Answers are given in order: the first question gets No, the next Yes.
        messages.answers = {MsgBox::AnsNo, MsgBox::AnsYes};
        FrmModifypwd dialog;
        QCOMPARE(Child<QLineEdit>(&dialog, "utxtuser")->text(), QStringLiteral("zhao"));
        QVERIFY(Child<QLineEdit>(&dialog, "utxtuser")->isReadOnly());
        Child<QLineEdit>(&dialog, "utxtoldpwd")->setText(QStringLiteral("846"));
        Child<QLineEdit>(&dialog, "utxtnewpwd")->setText(QStringLiteral(" 新 pw "));
        Child<QLineEdit>(&dialog, "utxtrepwd")->setText(QStringLiteral(" 新 pw "));
        dialog.show();
        QTest::mouseClick(Child<QPushButton>(&dialog, "B_OK"), Qt::LeftButton);  // answered No
        QCOMPARE(messages.lastText(), QStringLiteral("确认修改密码!"));
        // Answered No, the dialog stays open and nothing is written.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dal_user().GetModelForPw(QStringLiteral("zhao"), QStringLiteral("846")).id, id);

        messages.clear();
        QTest::mouseClick(Child<QPushButton>(&dialog, "B_OK"), Qt::LeftButton);  // answered Yes
        QCOMPARE(messages.messages.size(), 2);
        QCOMPARE(messages.lastText(), QStringLiteral("密码修改完成,请记住新密码!"));
        QCOMPARE(messages.messages.last().title, QStringLiteral("修改密码"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dal_user().GetModelForPw(QStringLiteral("zhao"), QStringLiteral("846")).id, 0);
        QCOMPARE(dal_user().GetModelForPw(QStringLiteral("zhao"), QStringLiteral(" 新 pw ")).id, id);
        QCOMPARE(dal_user().GetModelForPw(QStringLiteral("zhao"), QStringLiteral("新 pw")).id, 0);
        // Only the current user's password changed.
        QCOMPARE(dal_user().GetModelForPw(QStringLiteral("admin"), QStringLiteral("846")).id, 1);
    }

    void passwordChangeRefusals_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("rePw");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Without modifyPW the dialog refuses before its field checks, and no focus is checked.
        QTest::newRow("no right") << "user,0" << "846" << "a" << "a" << "功能受限,请与系统管理联系!" << "";
        QTest::newRow("old blank") << kAllRights << " " << "a" << "a" << "旧密码不能为空!" << "utxtoldpwd";
        QTest::newRow("new only spaces") << kAllRights << "846" << "   " << "   " << "新密码不能为空!" << "utxtnewpwd";
        // The confirmation is compared case-sensitively, and the focus goes to the new password
        // field.
        QTest::newRow("confirmation in other case") << kAllRights << "846" << "abc" << "ABC" << "密码不一致,请重新输入!"
                                                    << "utxtnewpwd";
        QTest::newRow("wrong old") << kAllRights << "847" << "abc" << "abc" << "旧密码输入错误,请重新输入!"
                                   << "utxtoldpwd";
    }
    void passwordChangeRefusals()
    {
        QFETCH(QString, rights);
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, rePw);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        SysVar.Sys_funJoinCode = rights;
        CurrentUser = dal_user().GetModel(1);
        const QString digest = CurrentUser.pw;
        MessageRecorder messages;
        FrmModifypwd dialog;
        dialog.show();
        // Active, so the focus checks after the refusal refer to this dialog.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Child<QLineEdit>(&dialog, "utxtoldpwd")->setText(oldPw);
        Child<QLineEdit>(&dialog, "utxtnewpwd")->setText(newPw);
        Child<QLineEdit>(&dialog, "utxtrepwd")->setText(rePw);
        QTest::mouseClick(Child<QPushButton>(&dialog, "B_OK"), Qt::LeftButton);
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(messages.messages.first().icon, MsgBox::Information);
        QVERIFY(dialog.isVisible());
        // A refusal keeps what was typed.
        QCOMPARE(Child<QLineEdit>(&dialog, "utxtnewpwd")->text(), newPw);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // The stored digest is unchanged in every row.
        QCOMPARE(dal_user().GetModel(1).pw, digest);
    }

    // Another workstation writes while "确认修改密码!" is open (the write lands before the dialog's
    // own): the password goes only to the user checked, under its id and name, while the old
    // password is still its own. 小王 deleted and 小李 made under his id, or 小王's password changed
    // meanwhile, keep what the other wrote; another user's change refuses nothing.
    void passwordChangeAfterAWriteElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");  // @id: 小王
        QTest::addColumn<QString>("refusal");    // empty: changed
        QTest::newRow("user deleted and made anew under its id")
            << "delete from tb_user where id=@id;insert into tb_user (id,[user],pw,usex,isStart,dictionaryId) "
               "values (@id,'小李','他人摘要','女',1,2)"
            << "当前记录不存在!";
        QTest::newRow("password changed") << "update tb_user set pw='他人摘要' where id=@id"
                                          << "旧密码输入错误,请重新输入!";
        QTest::newRow("another user's password changed") << "update tb_user set pw='他人摘要' where id<>@id"
                                                         << "";
    }
    void passwordChangeAfterAWriteElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        m_user wang;
        wang.user = QStringLiteral("小王");
        wang.usex = QStringLiteral("男");
        wang.isstart = true;
        wang.dictionaryId = 2;
        const int id = dal_user().Add(wang);
        CurrentUser = dal_user().GetModel(id);
        MessageRecorder messages;
        FrmModifypwd dialog;
        dialog.show();
        Child<QLineEdit>(&dialog, "utxtoldpwd")->setText(QStringLiteral("846"));
        Child<QLineEdit>(&dialog, "utxtnewpwd")->setText(QStringLiteral("新密码"));
        Child<QLineEdit>(&dialog, "utxtrepwd")->setText(QStringLiteral("新密码"));
        {
            // Takes the database path, the statements and the id bound to @id; the click happens
            // while it is held, and the block ends it before the results are read.
            WriteBeforeNextWrite other(folder->dbPath(), elsewhere, id);
            QVERIFY(other.isHeld());
            QTest::mouseClick(Child<QPushButton>(&dialog, "B_OK"), Qt::LeftButton);
            QCOMPARE(other.outcome(), QString());
        }
        const QString last = refusal.isEmpty() ? QStringLiteral("密码修改完成,请记住新密码!") : refusal;
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("确认修改密码!"), last}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("修改密码"));
        QCOMPARE(messages.messages.last().icon, MsgBox::Information);
        // On a refusal the stored digest is the one the other wrote, so the dialog wrote nothing.
        const QString digest = refusal.isEmpty() ? ToMd5::MD5(QStringLiteral("新密码")) : QStringLiteral("他人摘要");
        QCOMPARE(dal_user().GetModel(id).pw, digest);
        // The dialog closes only when the change succeeds.
        QCOMPARE(dialog.isVisible(), !refusal.isEmpty());
        QCOMPARE(Child<QLineEdit>(&dialog, "utxtnewpwd")->text(), QStringLiteral("新密码"));
    }

    // ---- data maintenance ----------------------------------------------------------------------

    void maintenanceTreeChecks()
    {
        MessageRecorder messages;
        frmOptions dialog;
        // Allowed because the full rights include optionset.
        QVERIFY(dialog.IsAllowed());
        // The button is enabled only while the tree's tab is the current one.
        QVERIFY(!Child<QPushButton>(&dialog, "btn_checkall")->isEnabled());  // its tab is not chosen
        Child<QTabWidget>(&dialog, "tbsOptions")->setCurrentIndex(1);
        auto* tree = Child<QTreeWidget>(&dialog, "tv_db_table");
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem* base = tree->topLevelItem(1);
        QCOMPARE(base->text(0), QStringLiteral("基础数据"));
        QCOMPARE(base->childCount(), 3);
        // Checking a group checks its tables and leaves the other group alone.
        base->setCheckState(0, Qt::Checked);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(base->child(i)->checkState(0), Qt::Checked);
        QCOMPARE(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
        base->setCheckState(0, Qt::Unchecked);  // unchecking a group leaves its tables checked
        QCOMPARE(base->child(0)->checkState(0), Qt::Checked);
        // btn_checkall checks every node; btn_check then unchecks them all.
        Child<QPushButton>(&dialog, "btn_checkall")->click();
        QCOMPARE(tree->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(tree->topLevelItem(0)->child(1)->checkState(0), Qt::Checked);
        Child<QPushButton>(&dialog, "btn_check")->click();
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it)
            QCOMPARE((*it)->checkState(0), Qt::Unchecked);
        QVERIFY(messages.messages.isEmpty());
    }

    void maintenanceClearing_data()
    {
        QTest::addColumn<int>("group");  // index of the table node under 业务数据 (-1: none checked)
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("stock-in") << 0 << QStringList{"是否清空选中的数据?", "数据清空完成!"};
        QTest::newRow("nothing checked") << -1 << QStringList{"是否清空选中的数据?"};
    }
    void maintenanceClearing()
    {
        QFETCH(int, group);
        QFETCH(QStringList, texts);
        // One stock-in head row for the clearing to remove.
        sqlHelper::ExecuteNonQuery("insert into tb_rk_head (id,billNo,userId) values (1,'rk-1',1)");
        MessageRecorder messages;
        frmOptions dialog;
        Child<QTabWidget>(&dialog, "tbsOptions")->setCurrentIndex(1);
        auto* tree = Child<QTreeWidget>(&dialog, "tv_db_table");
        if (group >= 0)
            tree->topLevelItem(0)->child(group)->setCheckState(0, Qt::Checked);
        Child<QPushButton>(&dialog, "cmd_clear")->click();
        QStringList shown;
        for (const Message& m : messages.messages) {
            shown << m.text;
            QCOMPARE(m.title, QStringLiteral("选项"));
        }
        QCOMPARE(shown, texts);
        // One backup is made after the question even when nothing is checked.
        QCOMPARE(QDir(folder->path()).entryList({"CompactBackUp_*.db"}).size(), 1);
        QCOMPARE(count("tb_rk_head"), group == 0 ? 0 : 1);
    }

    void maintenanceRefusalAndInitialisation()
    {
        // A stock-in row referencing goods 1, which refuses the goods table.
        sqlHelper::ExecuteNonQuery("insert into tb_rk_detail (id,headId,goodsId) values (1,1,1)");
        MessageRecorder messages;
        frmOptions dialog;
        Child<QTabWidget>(&dialog, "tbsOptions")->setCurrentIndex(1);
        // Checks the whole second group with all its tables.
        Child<QTreeWidget>(&dialog, "tv_db_table")->topLevelItem(1)->setCheckState(0, Qt::Checked);
        // Added after the dialog opened, to show it is cleared from the current data.
        sqlHelper::ExecuteNonQuery("insert into tb_customer (id,customerCode) values (1,'C1')");
        Child<QPushButton>(&dialog, "cmd_clear")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("货品信息已经在入库表建账,不允许清空!"));
        QCOMPARE(messages.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(count("tb_customer"), 0);  // the partners before the refused goods are cleared
        QCOMPARE(count("tb_rk_detail"), 1);

        Child<QTabWidget>(&dialog, "tbsOptions")->setCurrentIndex(0);
        messages.clear();
        // Answered No, the initialisation does nothing.
        messages.answers = {MsgBox::AnsNo};
        Child<QPushButton>(&dialog, "cmd_clearAll")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("是否执行初始化操作?"));
        QCOMPARE(count("tb_rk_detail"), 1);
        messages.clear();
        Child<QPushButton>(&dialog, "cmd_clearAll")->click();
        // Answered by the recorder's default, the initialisation runs: the detail rows go, admin
        // alone stays, and a second backup is made.
        QCOMPARE(messages.lastText(), QStringLiteral("执行初始化完成!"));
        QCOMPARE(count("tb_rk_detail"), 0);
        QCOMPARE(count("tb_user"), 1);
        QCOMPARE(QDir(folder->path()).entryList({"CompactBackUp_*.db"}).size(), 2);
    }

    // Another workstation stores a bill row while 清空 waits for the write lock: each group counts its
    // guards inside its own write, so 货品信息 is refused and kept, and 入库数据 before it stays
    // emptied; with nothing stored, the goods go.
    void maintenanceClearingAfterAWriteElsewhere_data()
    {
        QTest::addColumn<QStringList>("checked");
        // Bound to 1, the goods item inserted below.
        QTest::addColumn<QString>("elsewhere");  // @id: the goods item
        QTest::addColumn<QString>("last");       // the last message
        QTest::addColumn<int>("goodsLeft");
        QTest::addColumn<int>("stockInBillsLeft");
        QTest::newRow("goods, a stock-in row stored")
            << QStringList{"货品信息"} << "insert into tb_rk_detail (id,headId,goodsId) values (1,1,@id)"
            << "货品信息已经在入库表建账,不允许清空!" << 1 << 1;
        QTest::newRow("stock-in and goods, a stock-out row stored")
            << QStringList{"入库数据", "货品信息"} << "insert into tb_ck_detail (id,headId,goodsId) values (1,1,@id)"
            << "货品信息已经在出库表建账,不允许清空!" << 1 << 0;
        QTest::newRow("goods, nothing stored") << QStringList{"货品信息"} << ""
                                               << "数据清空完成!" << 0 << 1;
    }
    void maintenanceClearingAfterAWriteElsewhere()
    {
        QFETCH(QStringList, checked);
        QFETCH(QString, elsewhere);
        QFETCH(QString, last);
        QFETCH(int, goodsLeft);
        QFETCH(int, stockInBillsLeft);
        sqlHelper::ExecuteNonQuery("insert into tb_goods_head (id,goodsCode,goodsName) values (1,'G1','螺丝')");
        sqlHelper::ExecuteNonQuery("insert into tb_rk_head (id,billNo,userId) values (1,'rk-1',1)");
        MessageRecorder messages;
        frmOptions dialog;
        Child<QTabWidget>(&dialog, "tbsOptions")->setCurrentIndex(1);
        QTreeWidgetItemIterator it(Child<QTreeWidget>(&dialog, "tv_db_table"));
        // Nodes are checked by their text, in either group.
        for (; *it; ++it)
            if (checked.contains((*it)->text(0)))
                (*it)->setCheckState(0, Qt::Checked);
        {
            WriteBeforeNextWrite other(folder->dbPath(), elsewhere, 1);
            QVERIFY(other.isHeld());
            Child<QPushButton>(&dialog, "cmd_clear")->click();
            QCOMPARE(other.outcome(), QString());
        }
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("是否清空选中的数据?"), last}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("选项"));
        QCOMPARE(count("tb_goods_head"), goodsLeft);
        QCOMPARE(count("tb_rk_head"), stockInBillsLeft);
    }

    // A clearing or an initialisation whose silent backup fails (here on a full disk, for the
    // backup's copy alone) shows the backup's own warning and deletes nothing.
    void maintenanceStopsWhenItsBackupFails_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::newRow("clearing") << "cmd_clear" << "是否清空选中的数据?";
        QTest::newRow("initialisation") << "cmd_clearAll" << "是否执行初始化操作?";
    }
    void maintenanceStopsWhenItsBackupFails()
    {
        QFETCH(QString, button);
        QFETCH(QString, question);
        sqlHelper::ExecuteNonQuery("insert into tb_rk_head (id,billNo,userId) values (1,'rk-1',1)");
        MessageRecorder messages;
        frmOptions dialog;
        // Each button needs its own tab to be the current one.
        Child<QTabWidget>(&dialog, "tbsOptions")->setCurrentIndex(button == QLatin1String("cmd_clear") ? 1 : 0);
        Child<QTreeWidget>(&dialog, "tv_db_table")->topLevelItem(0)->setCheckState(0, Qt::Checked);
        sqlHelper::CloseConnection();
        const QString database = folder->dbPath();
        // The predicate is true for paths outside the database file, so only the backup's copy
        // fails and the database itself still writes.
        const DiskFull full([database](const QString& path) { return !path.startsWith(database); });
        Child<QPushButton>(&dialog, button.toLatin1().constData())->click();
        // The warning is followed by the engine's text after a newline.
        QCOMPARE(messages.texts(), (QStringList{question, QStringLiteral("磁盘空间不足!\ndatabase or disk is full")}));
        QCOMPARE(messages.messages.last().title, QStringLiteral("System"));
        QCOMPARE(messages.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(count("tb_rk_head"), 1);
        // Neither a finished nor an unfinished backup file is left behind.
        QCOMPARE(QDir(folder->path()).entryList({"CompactBackUp_*", "unfinished_backup_*"}), QStringList());
    }

    void maintenanceNeedsItsRight()
    {
        // The rights lack optionset, so the dialog refuses while it is being built.
        SysVar.Sys_funJoinCode = QStringLiteral("user,0");
        MessageRecorder messages;
        frmOptions dialog;
        QCOMPARE(messages.lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QVERIFY(!dialog.IsAllowed());
        // exec returns Rejected, so the test does not wait on the dialog.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

// Unlike the two other tests, this one needs a widget application for its forms.
QTEST_MAIN(TstUserScreens)
#include "tst_user_screens.moc"
