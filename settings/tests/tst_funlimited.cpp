// The user-group rights screen and its two helpers: message texts by code and the rights test
// by user group.
#include "GetMessageText.h"
#include "IsLimitedNode.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "frm_funlimited.h"
#include "sqlHelper.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

// Runs a statement with no result set; params defaults to empty for plain SQL.
void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteNonQuery(sql, params); }

}  // namespace

// Tests the rights screen frm_funlimited together with GetMessageText and IsLimitedNode. Each test
// starts from a fresh folder holding the five message rows the screen shows.
class TstFunLimited : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    // QtTest calls this before every test function and every data row, so each starts on an unused
    // database.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        // The NotEmpty text is stored with spaces around it so the trimming in GetMessageText can
        // be observed.
        exec("insert into tb_Messagebox (Code,CDESC) values ('LimitedUser','没有权限'),('NotEmpty',' 不能为空 '),"
             "('AlreadySave','已保存'),('AlreadyAccount','不能删除'),('AlreadyDelete','已删除')");
    }
    // Drops the folder after each test so no rights or groups carry over.
    void cleanup() { folder.reset(); }

    // ---- helpers -------------------------------------------------------------------------------

    void messageTextByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("LimitedUser") << QStringLiteral("没有权限");
        QTest::newRow("text trimmed") << QStringLiteral("NotEmpty") << QStringLiteral("不能为空");
        QTest::newRow("unknown") << QStringLiteral("AskSave") << QString();
        // The code is matched as a literal value. If it were spliced into the SQL, the condition
        // would match any row and some text would come back.
        QTest::newRow("a quote stays text") << QStringLiteral("x' or '1'='1") << QString();
    }
    void messageTextByCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        MessageRecorder messages;
        QCOMPARE(ProcessFuntion::GetMessageText(code), text);
        QVERIFY(messages.messages.isEmpty());
    }

    void limitedNodeByGroup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("showMessage");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QStringList>("shown");
        // Group 5 holds usergrp_add, so it is not limited and nothing is shown. Group 6 does not
        // hold it, so the result is limited and the refusal text is shown. Group 5 lacks
        // usergrp_save, and with showMessage false the result is limited but silent.
        QTest::newRow("held") << QStringLiteral("usergrp_add") << 5 << true << false << QStringList{};
        QTest::newRow("other group") << QStringLiteral("usergrp_add") << 6 << true << true << QStringList{"没有权限"};
        QTest::newRow("not held, quiet") << QStringLiteral("usergrp_save") << 5 << false << true << QStringList{};
    }
    void limitedNodeByGroup()
    {
        QFETCH(QString, code);
        QFETCH(int, group);
        QFETCH(bool, showMessage);
        QFETCH(bool, limited);
        QFETCH(QStringList, shown);
        // The only right in the table; init gives each row a fresh folder, so the insert never
        // duplicates.
        exec("insert into tb_sysuserfun values ('usergrp_add',5)");
        MessageRecorder messages;
        QCOMPARE(GetvalueFunction::IsLimitedNode(code, group, QStringLiteral("1=1"), showMessage), limited);
        QStringList texts;
        for (const Message& m : messages.messages) {
            texts << m.text;
            // Every message shown is an Information box titled System.
            QCOMPARE(m.icon, MsgBox::Information);
            QCOMPARE(m.title, QStringLiteral("System"));
        }
        QCOMPARE(texts, shown);
    }

    // ---- the screen ----------------------------------------------------------------------------

    void actionsNeedTheGroupRight()
    {
        // No rights are inserted, so the toolbar's group holds no usergrp code; saving is refused
        // with one message and writes no group.
        MessageRecorder messages;
        frm_funlimited form;
        Child<QLineEdit>(&form, "txt_Name")->setText(QStringLiteral("仓管组"));
        Trigger(&form, "save_usergrp");
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("没有权限"));
        QCOMPARE(FirstColumn("select uname from tb_Usergrp"), QStringList());
    }

    void groupsAndTheirRights()
    {
        // The toolbar consults group 0's rights.
        for (const char* code : {"usergrp_add", "usergrp_save", "usergrp_update", "usergrp_delete", "usergrp_limited"})
            exec("insert into tb_sysuserfun values (@c,0)", {{"@c", QString::fromLatin1(code)}});
        // The menu: 系统 with 用户 (with 新增) and a stopped entry; a stopped code of the group is lost.
        exec("insert into tb_sysmenu (id,menucode,displaytext,icon,parentid,type,orderid,isstop) values "
             "(1,'sys','系统','close',0,0,1,0),(2,'user','用户','close',1,1,2,0),(3,'user_add','新增','open',2,2,1,0),"
             "(4,'old','旧菜单','open',1,1,1,1)");
        // The form reads the rights and the menu on construction, so both are inserted before it
        // is built.
        MessageRecorder messages;
        frm_funlimited form;

        Trigger(&form, "add_usergrp");
        Child<QLineEdit>(&form, "txt_Name")->setText(QStringLiteral("仓管组"));
        Child<QPlainTextEdit>(&form, "txt_remark")->setPlainText(QStringLiteral("it's 备注"));
        Trigger(&form, "save_usergrp");
        // The first group saved receives id 1, which the later inserts into tb_sysuserfun rely on.
        QCOMPARE(Child<QLineEdit>(&form, "txt_id")->text(), QStringLiteral("1"));
        // The remark's apostrophe is stored as text.
        QCOMPARE(FirstColumn("select uname||'/'||uremark from tb_Usergrp"), QStringList{"仓管组/it's 备注"});
        QCOMPARE(messages.lastText(), QStringLiteral("已保存"));
        auto* list = Child<QTreeWidget>(&form, "listview_usergrp");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(TreeNodes::Key(list->topLevelItem(0)), QStringLiteral("key_1"));
        // Group 1 now holds the code of the stopped menu entry; the save at 334 shows that it is
        // dropped.
        exec("insert into tb_sysuserfun values ('old',1)");

        auto* chooser = Child<QComboBox>(&form, "cobo_usergrp");
        // The label shows while no group is chosen and hides once one is.
        QVERIFY(Child<QLabel>(&form, "txt_nolimited")->isVisibleTo(&form));
        chooser->setCurrentIndex(chooser->findText(QStringLiteral("仓管组")));
        // The chosen group's id is kept in the combo's Tag property.
        QCOMPARE(chooser->property("Tag").toString(), QStringLiteral("1"));
        QVERIFY(!Child<QLabel>(&form, "txt_nolimited")->isVisibleTo(&form));
        auto* tree = Child<QTreeWidget>(&form, "tv_limited");
        // Three nodes: sys, user and user_add; old is left out because its isstop is 1.
        QCOMPARE(TreeNodes::AllNodes(tree).size(), 3);  // the stopped entry is not offered
        QTreeWidgetItem* first = tree->topLevelItem(0);
        QVERIFY(TreeNodes::Checked(first));  // the first node is checked on choosing
        QCOMPARE(TreeNodes::Image(first), QStringLiteral("computer"));
        // Tree keys are "key" plus the menu id with no underscore, unlike the group list's
        // "key_1".
        QTreeWidgetItem* user = TreeNodes::Find(tree, QStringLiteral("key2"));
        QVERIFY(!TreeNodes::Checked(user->child(0)));
        user->setCheckState(0, Qt::Checked);  // checks its subtree
        QVERIFY(TreeNodes::Checked(user->child(0)));
        // Unchecking a parent leaves its children as they are, so user_add stays checked.
        user->setCheckState(0, Qt::Unchecked);  // unchecks no other node
        QVERIFY(TreeNodes::Checked(user->child(0)));
        Trigger(&form, "save_limited");
        // The saved rights are sys, checked on choosing, and user_add. The parent user was
        // unchecked, and old is gone. Rowid order follows insertion order.
        QCOMPARE(FirstColumn("select nodecode from tb_sysuserfun where usergrpid=1 order by rowid"),
                 (QStringList{"sys", "user_add"}));

        // A group that a staff row refers to is not deleted; once free, it goes with its rights.
        exec("insert into tb_Staff values (1)");
        // Cleared so lastText and the message count at 347 reflect only this delete.
        messages.clear();
        // The staff row refers to group 1, so the delete is refused and the group remains.
        Trigger(&form, "del_usergrp");
        QCOMPARE(messages.lastText(), QStringLiteral("用户组名[仓管组]已经在[用户表]引用建帐,不能删除"));
        QCOMPARE(FirstColumn("select id from tb_Usergrp"), QStringList{"1"});
        exec("delete from tb_Staff");
        messages.clear();
        Trigger(&form, "del_usergrp");
        QCOMPARE(messages.messages.size(), 2);  // the question, then the confirmation
        QCOMPARE(messages.lastText(), QStringLiteral("已删除"));
        QCOMPARE(FirstColumn("select id from tb_Usergrp"), QStringList());
        // Deleting the group also removes its rights, empties the list and clears the id field.
        QCOMPARE(FirstColumn("select nodecode from tb_sysuserfun where usergrpid=1"), QStringList());
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(Child<QLineEdit>(&form, "txt_id")->text(), QString());
    }
};

// A widget application is needed because the form is built as a real window.
QTEST_MAIN(TstFunLimited)
#include "tst_funlimited.moc"
