// Users and dictionary items through their data classes, on a copy of the shipped database.
#include "KeyValue.h"
#include "RecordGone.h"
#include "TestSupport.h"
#include "ToMd5.h"
#include "dal_dictionary.h"
#include "dal_user.h"
#include "sqlHelper.h"

#include <QTest>

using namespace TestSupport;

// Each slot works on the ProgramFolder that init makes and cleanup drops, so every test starts
// from the same database: for example, its highest dictionary id is 8
// (newItemTakesTheRightsLeftUnderItsId checks this). The static helpers read and write through
// sqlHelper directly, not through dal_user or dal_dictionary, so a test sees exactly what those
// classes stored.
class TstSettingsDal : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // Counts rows with GetCount over "*". The condition is a fragment that callers start with "
    // and ", and its @-named parameters are bound from params. The count is narrowed to int for
    // QCOMPARE against plain ints.
    static int count(const QString& table, const QString& condition = QString(), const Params& params = Params())
    {
        return int(sqlHelper::GetCount(QStringLiteral("*"), table, condition, params));
    }
    // Tests take maxId + 1 as the id the next Add must return, so they rely on ids being drawn as
    // the current maximum plus one.
    static int maxId(const QString& table)
    {
        return sqlHelper::GetMaxValue(QStringLiteral("id"), table).toInt();
    }
    // Reads the raw pw column, the stored digest, without going through dal_user, so a test can
    // show that an update left it alone or wrote a new digest.
    static QString storedPw(int userId)
    {
        return sqlHelper::GetFieldValue(QStringLiteral("pw"), QStringLiteral("tb_user"), QStringLiteral(" and id=@id"),
                                        {{QStringLiteral("@id"), userId}})
            .toString();
    }
    // Sums the department's rows in the three rights tables. After grantAll on a department that
    // has no rights yet, the total is 1 + 1 + 1 = 3.
    static int rightsOf(int departmentId)
    {
        const Params p{{QStringLiteral("@d"), departmentId}};
        return count(QStringLiteral("tb_user_group_fun"), QStringLiteral(" and departmentId=@d"), p)
               + count(QStringLiteral("tb_location_fun"), QStringLiteral(" and departmentId=@d"), p)
               + count(QStringLiteral("tb_account_fun"), QStringLiteral(" and departmentId=@d"), p);
    }
    // Adds one row to each rights table for the department. The funCode, location and account
    // values only fill the other column; rightsOf counts by departmentId alone.
    static void grantAll(int departmentId)
    {
        const Params p{{QStringLiteral("@d"), departmentId}};
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_user_group_fun (funCode,departmentId) values ('user',@d)"), p);
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_location_fun (locationId,departmentId) values (3,@d)"), p);
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_account_fun (accountId,departmentId) values (4,@d)"), p);
    }
    // Builds an unsaved item whose id is filled in by Add. The remark is non-empty so an update
    // that clears it shows, and isstart 1 marks it enabled.
    static m_dictionary item(const QString& utype, const QString& uname, int parentId = 0)
    {
        m_dictionary d;
        d.utype = utype;
        d.uname = uname;
        d.parentId = parentId;
        d.remark = QStringLiteral("备注");
        d.isstart = 1;
        return d;
    }

private slots:
    // A QVERIFY failure here fails the slot before its body runs, so no test works on a folder
    // that could not be set up.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup() { folder.reset(); }

    // ---- users ---------------------------------------------------------------------------------

    void shippedAdministratorLogsIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("found");
        QTest::newRow("right password") << "admin" << "846" << true;
        // The name is matched ignoring case, but the rows that follow show that the password is
        // not: it is digested exactly as typed, with no trimming.
        QTest::newRow("name in other case") << "ADMIN" << "846" << true;
        QTest::newRow("wrong password") << "admin" << "847" << false;
        QTest::newRow("empty password") << "admin" << "" << false;
        QTest::newRow("password with a blank") << "admin" << "846 " << false;
        // The stored digest passed as the password is digested once more and so does not match.
        QTest::newRow("digest as password") << "admin" << ToMd5::MD5("846") << false;
        QTest::newRow("unknown name") << "nobody" << "846" << false;
        // The quote in the name must not widen the lookup; the row is simply not found.
        QTest::newRow("quote in name") << "admin' or '1'='1" << "846" << false;
    }
    void shippedAdministratorLogsIn()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, found);
        const m_user u = dal_user().GetModelForPw(name, password);
        // A failed lookup gives a default m_user (id 0, empty name), not an error, so callers test
        // the id.
        if (!found) {
            QCOMPARE(u.id, 0);
            QCOMPARE(u.user, QString());
            return;
        }
        QVERIFY(u.id > 0);
        QCOMPARE(u.user, QStringLiteral("admin"));
        // pw holds the stored digest, never the clear text.
        QCOMPARE(u.pw, ToMd5::MD5("846"));
        QVERIFY(u.isstart);
        QVERIFY(u.dictionaryId > 0);
        // v_user.department is the name of the user's department
        QCOMPARE(u.department, dal_dictionary().GetModel(u.dictionaryId).uname);
        QVERIFY(!u.department.isEmpty());
    }

    void userAddReadChangeDelete()
    {
        dal_user dal;
        const m_user admin = dal.GetModelForPw("admin", "846");
        // The two Adds below must return firstId and firstId + 1.
        const int firstId = maxId("tb_user") + 1;

        m_user u;
        u.user = QStringLiteral("O'Neil");
        u.pw = QStringLiteral("ignored");
        u.usex = QStringLiteral("女");
        u.isstart = true;
        u.dictionaryId = admin.dictionaryId;
        QCOMPARE(dal.Add(u), firstId);
        // Add both returns the new id and writes it into the record it was given.
        QCOMPARE(u.id, firstId);
        // The copy carries id firstId, yet Add returns firstId + 1, so Add ignores an incoming id.
        m_user second = u;
        second.user = QStringLiteral("second");
        QCOMPARE(dal.Add(second), firstId + 1);

        // a new user has the default password, digested
        QCOMPARE(storedPw(firstId), ToMd5::MD5("846"));
        m_user read = dal.GetModel(firstId);
        QCOMPARE(read.id, firstId);
        QCOMPARE(read.user, QStringLiteral("O'Neil"));
        QCOMPARE(read.usex, QStringLiteral("女"));
        QVERIFY(read.isstart);
        QCOMPARE(read.dictionaryId, admin.dictionaryId);
        QCOMPARE(read.department, admin.department);
        QCOMPARE(dal.GetModelForPw("O'Neil", "846").id, firstId);
        QCOMPARE(dal.GetModelForPw("o'neil", "846").id, firstId);

        // the duplicate test: another user with the name, in any case; never the user itself
        QCOMPARE(dal.GetModelForUser(0, "O'NEIL").id, firstId);
        QCOMPARE(dal.GetModelForUser(firstId, "O'Neil").id, 0);
        // With the new user skipped, "ADMIN" still finds admin, so the duplicate test ignores
        // case.
        QCOMPARE(dal.GetModelForUser(firstId, "ADMIN").id, admin.id);

        // an update writes the editable fields and never the password
        read.user = QStringLiteral("O'Neil2");
        read.usex = QStringLiteral("男");
        read.isstart = false;
        read.pw = QStringLiteral("changed");
        QByteArray seen = dal_user::Seen(firstId);
        QVERIFY(dal.Update(read, seen).isResult);
        // The pw set on the record ("changed") was not written.
        QCOMPARE(storedPw(firstId), ToMd5::MD5("846"));
        const m_user updated = dal.GetModel(firstId);
        QCOMPARE(updated.user, QStringLiteral("O'Neil2"));
        QCOMPARE(updated.usex, QStringLiteral("男"));
        QVERIFY(!updated.isstart);
        // a disabled user is still found by name and password (the login refuses it)
        QCOMPARE(dal.GetModelForPw("O'Neil2", "846").id, firstId);

        // a new password is stored as its digest
        m_user pw;
        pw.id = firstId;
        pw.user = QStringLiteral("o'neil2");
        // UpdatePw gets the new clear password in the record and the old one as its second
        // argument. The name here differs in case from the stored one, and the change still
        // applies to this user.
        pw.pw = QStringLiteral("abc");
        QVERIFY(dal.UpdatePw(pw, QStringLiteral("846")).isResult);
        // The stored value is ToMd5::MD5("abc"), the value pinned in tst_tomd5's statedValues.
        QCOMPARE(storedPw(firstId), QStringLiteral("3cd24fb0d6963f7d"));
        QCOMPARE(dal.GetModelForPw("O'Neil2", "abc").id, firstId);
        // Once the password is changed, the default no longer logs in.
        QCOMPARE(dal.GetModelForPw("O'Neil2", "846").id, 0);
        QCOMPARE(dal.GetModelForPw("second", "846").id, firstId + 1);  // other users untouched

        const m_DBresult r = dal.Delete(firstId, seen);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        // After the delete, the shared connection is left closed.
        QVERIFY(!sqlHelper::IsConnectionOpen());
        QCOMPARE(count("tb_user", " and id=@id", {{"@id", firstId}}), 0);
        // Only the deleted id goes; the second user added above remains.
        QCOMPARE(count("tb_user", " and id=@id", {{"@id", firstId + 1}}), 1);
    }

    void missingUserIsAnEmptyRecord()
    {
        // An id that does not exist gives a record with every field at its default, and no
        // exception.
        const m_user u = dal_user().GetModel(987654);
        QCOMPARE(u.id, 0);
        QCOMPARE(u.user, QString());
        QCOMPARE(u.pw, QString());
        QCOMPARE(u.usex, QString());
        QVERIFY(!u.isstart);
        QCOMPARE(u.dictionaryId, 0);
        QCOMPARE(u.department, QString());
    }

    void defaultPasswordIsASetting()
    {
        // Add reads the defaultPassword setting at the time of each call, so a changed setting
        // applies to the next new user: "1234" here becomes the stored digest.
        sqlHelper::ExecuteNonQuery("update tb_setting set setValue=@v where setKey=@k",
                                   {{"@v", "1234"}, {"@k", "defaultPassword"}});
        m_user u;
        u.user = QStringLiteral("new");
        u.usex = QStringLiteral("男");
        const int id = dal_user().Add(u);
        QCOMPARE(storedPw(id), ToMd5::MD5("1234"));

        // without the setting no user is made
        sqlHelper::ExecuteNonQuery("delete from tb_setting where setKey=@k", {{"@k", "defaultPassword"}});
        const int before = count("tb_user");
        u.user = QStringLiteral("newer");
        // With the setting row deleted, Add throws DbError, and the count check after it shows
        // that no partial row was inserted.
        QVERIFY_THROWS_EXCEPTION(DbError, dal_user().Add(u));
        QCOMPARE(count("tb_user"), before);
    }

    // ---- dictionary ----------------------------------------------------------------------------

    void dictionaryAddReadChange()
    {
        dal_dictionary dal;
        const int firstId = maxId("tb_dictionary") + 1;
        m_dictionary parent = item("department", "O'Neil部");
        // Add stores orderby (the read below gives 3), but Update later never writes it.
        parent.orderby = 3;
        QCOMPARE(dal.Add(parent), firstId);
        QCOMPARE(parent.id, firstId);
        m_dictionary child = item("department", "子部门", parent.id);
        child.isstart = 0;
        QCOMPARE(dal.Add(child), firstId + 1);

        m_dictionary p = dal.GetModel(parent.id);
        QCOMPARE(p.id, parent.id);
        QCOMPARE(p.utype, QStringLiteral("department"));
        QCOMPARE(p.uname, QStringLiteral("O'Neil部"));
        QCOMPARE(p.parentId, 0);
        // A top-level item has parentId 0 and an empty parentName.
        QCOMPARE(p.parentName, QString());
        QCOMPARE(p.orderby, 3);
        QCOMPARE(p.remark, QStringLiteral("备注"));
        QCOMPARE(p.isSystemSet, 0);
        QCOMPARE(p.isstart, 1);
        // iCount is the number of direct children, here the one child added above.
        QCOMPARE(p.iCount, 1);  // one child
        const m_dictionary c = dal.GetModel(child.id);
        QCOMPARE(c.parentId, parent.id);
        QCOMPARE(c.parentName, QStringLiteral("O'Neil部"));
        QCOMPARE(c.iCount, 0);
        QCOMPARE(c.isstart, 0);
        QVERIFY(!p.startName.isEmpty());
        // startName follows isstart, so the enabled parent and the disabled child show different
        // texts.
        QVERIFY(c.startName != p.startName);

        // found by kind and name, the kind in any case; not in another kind
        QCOMPARE(dal.GetModelForName("department", "O'Neil部").id, parent.id);
        QCOMPARE(dal.GetModelForName("Department", "o'neil部").id, parent.id);
        QCOMPARE(dal.GetModelForName("goodsType", "O'Neil部").id, 0);
        QCOMPARE(dal.GetModelForName("department", "O'Neil部 ").id, 0);  // not trimmed

        // an update writes kind, name, parent, remark, enabled flag; never orderBy or isSystemSet
        p.uname = QStringLiteral("改名");
        p.remark = QString();
        p.isstart = 0;
        p.orderby = 9;
        p.isSystemSet = 1;
        // The snapshot is taken before the changes are written, as the edit screen would take it
        // when it reads the item.
        QByteArray seen = dal_dictionary::Seen(parent.id);
        QVERIFY(dal.Update(p, seen).isResult);
        const m_dictionary u = dal.GetModel(parent.id);
        QCOMPARE(u.uname, QStringLiteral("改名"));
        QCOMPARE(u.remark, QString());
        QCOMPARE(u.isstart, 0);
        QCOMPARE(u.orderby, 3);
        QCOMPARE(u.isSystemSet, 0);
        // parentName is read from the parent at each GetModel, so renaming the parent shows on the
        // child without writing the child.
        QCOMPARE(dal.GetModel(child.id).parentName, QStringLiteral("改名"));

        // A missing id gives an empty model, as dal_user.GetModel does.
        const m_dictionary none = dal.GetModel(987654);
        QCOMPARE(none.id, 0);
        QCOMPARE(none.uname, QString());
    }

    void dictionaryLists()
    {
        dal_dictionary dal;
        m_dictionary top = item("customerType", "批发");
        // Add fills top.id, which the next item uses as its parent.
        dal.Add(top);
        m_dictionary leaf = item("customerType", "华东批发", top.id);
        dal.Add(leaf);
        // The same name under another kind shows that the lists filter by kind.
        m_dictionary other = item("goodsType", "华东批发");
        dal.Add(other);

        RecordsetPtr rs = dal.GetList("customerType", 0);
        QVERIFY(rs);
        // GetList's column order; code that reads these columns by index depends on it.
        QCOMPARE(rs->Columns().join(','),
                 QStringLiteral("id,utype,uname,parentId,parentName,orderBy,remark,isSystemSet,isstart,startName,iCount"));
        // GetList(kind, parentId) lists the direct children of parentId, and 0 stands for the top
        // level.
        QCOMPARE(rs->RecordCount(), count("tb_dictionary", " and utype='customerType' and parentId=0"));
        bool seen = false;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->Fields("id").toInt() == top.id) {
                seen = true;
                QCOMPARE(rs->Fields("iCount").toInt(), 1);
            }
        QVERIFY(seen);
        // The kind is matched ignoring case, as in GetModelForName.
        rs = dal.GetList("CUSTOMERTYPE", top.id);
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->Text("uname"), QStringLiteral("华东批发"));
        // A leaf gives an empty recordset rather than a null one, since RecordCount is called on
        // it directly.
        QCOMPARE(dal.GetList("customerType", leaf.id)->RecordCount(), 0);

        // no condition: every item
        m_recordSet all = dal.GetListForCondition(ConditionList());
        QCOMPARE(all.recordCount, count("tb_dictionary"));
        QCOMPARE(all.str_condition, QString());

        // the name test of the dictionary screen: the same name in the same kind, another id
        ConditionList same;
        // The conditions are joined with "and". "id <> 0" excludes nothing, so the leaf is found;
        // setting it to leaf.id excludes the item itself, which is how the edit screen avoids
        // reporting an item as a duplicate of itself.
        same << m_condition("id", "<>", 0) << m_condition("uname", "=", "华东批发") << m_condition("utype", "=", "customerType");
        m_recordSet dup = dal.GetListForCondition(same);
        QCOMPARE(dup.recordCount, 1);
        QCOMPARE(dup.recordSet->Fields("id").toInt(), leaf.id);
        same[0].uValue = leaf.id;
        QCOMPARE(dal.GetListForCondition(same).recordCount, 0);

        // the lookup dialog's own columns, the keyword on name and parent name together
        ConditionList look;
        look << m_condition("isstart", "=", 1) << m_condition("ifnull(uname,'')||ifnull(parentName,'')", "like", "批发华东")
             << m_condition("utype", "=", "customerType");
        // The second argument replaces the select list while the conditions still apply; its six
        // columns, the literal 0 among them, give FieldCount 6.
        m_recordSet found = dal.GetListForCondition(look, "select id,0,uname,startName,parentName,remark ");
        // For the leaf the joined text is "华东批发批发", which contains "发批" but not "批发华东". The top
        // item joins to "批发" alone, and the goodsType item is excluded by its kind.
        QCOMPARE(found.recordCount, 0);  // the parent's name follows the item's: "华东批发" + "批发"
        look[1].uValue = QStringLiteral("发批");
        found = dal.GetListForCondition(look, "select id,0,uname,startName,parentName,remark ");
        QCOMPARE(found.recordCount, 1);
        QCOMPARE(found.recordSet->FieldCount(), 6);
        QCOMPARE(found.recordSet->Text("parentName"), QStringLiteral("批发"));
        // str_condition inlines the values: strings are quoted, numbers are bare, each condition
        // is in parentheses, and each starts with " and ".
        QCOMPARE(found.str_condition, QStringLiteral(" and (isstart = 1) and (ifnull(uname,'')||ifnull(parentName,'') like "
                                                     "'%发批%') and (utype = 'customerType')"));
    }

    void departmentDeleteTakesItsRights()
    {
        dal_dictionary dal;
        const int adminDepartment = dal_user().GetModelForPw("admin", "846").dictionaryId;
        const int adminRights = rightsOf(adminDepartment);
        QVERIFY(adminRights > 0);
        m_dictionary dept = item("department", "仓库部");
        dal.Add(dept);
        grantAll(dept.id);
        QCOMPARE(rightsOf(dept.id), 3);

        const m_DBresult r = dal.Delete(dept.id, dal_dictionary::Seen(dept.id));
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        // The department's rights rows are deleted with it.
        QCOMPARE(rightsOf(dept.id), 0);
        QCOMPARE(dal.GetModel(dept.id).id, 0);
        QCOMPARE(rightsOf(adminDepartment), adminRights);

        // an account type takes no rights with it (those that grant it are keyed by accountId):
        // while a department's rights grant it, the delete's own guard keeps it and them
        m_dictionary account = item("accountType", "临时账");
        dal.Add(account);
        sqlHelper::ExecuteNonQuery("insert into tb_account_fun (accountId,departmentId) values (@a,@d)",
                                   {{"@a", account.id}, {"@d", adminDepartment}});
        // The delete refuses while a rights row grants this account type. isGuardRefusal tells
        // this refusal apart from a database failure, and both the item and its row stay.
        const m_DBresult kept = dal.Delete(account.id, dal_dictionary::Seen(account.id));
        QVERIFY(!kept.isResult);
        QVERIFY(kept.isGuardRefusal);
        QCOMPARE(kept.str_MsgBox, QStringLiteral("当前账目标识在部门权限表已经建账,不能删除!"));
        QCOMPARE(dal.GetModel(account.id).id, account.id);
        QCOMPARE(count("tb_account_fun", " and accountId=@a", {{"@a", account.id}}), 1);
    }

    // A new item takes the rights left under the id it draws (an older program deleted items
    // without them): it is granted to no department and, a department, holds none. Rights of other
    // ids stay, those of an item that exists and those left under an id not drawn.
    void newItemTakesTheRightsLeftUnderItsId_data()
    {
        QTest::addColumn<QString>("utype");
        QTest::newRow("account type") << QStringLiteral("accountType");
        QTest::newRow("department") << QStringLiteral("department");
    }
    void newItemTakesTheRightsLeftUnderItsId()
    {
        QFETCH(QString, utype);
        // FirstColumn returns the first column of each row as text. Id 8 is the highest, so the
        // Add below draws 9.
        QCOMPARE(FirstColumn("select max(id) from tb_dictionary"), QStringList{"8"});
        // Leftover rows under id 9: as an account (9,1) and (9,2), and as a department (3,9). Rows
        // for ids 8 and 10 must survive.
        sqlHelper::ExecuteNonQuery("insert into tb_account_fun (accountId,departmentId) values "
                                   "(8,2),(9,1),(9,2),(10,2),(3,9),(4,10)");
        sqlHelper::ExecuteNonQuery("insert into tb_user_group_fun (funCode,departmentId) values "
                                   "('user',9),('user_save',9),('user',10)");
        // (1,9) is keyed by department 9 and goes; (9,2) has 9 as a location id, not a dictionary
        // id, and stays.
        sqlHelper::ExecuteNonQuery("insert into tb_location_fun (locationId,departmentId) values (1,9),(2,10),(9,2)");
        m_dictionary added = item(utype, "新项");
        QCOMPARE(dal_dictionary().Add(added), 9);
        const QStringList shipped = {"3:1", "4:1"};
        // Both kinds end with the same rows. Every row under accountId 9 and every row under
        // departmentId 9 is gone, whatever the new item's kind; "3:1" and "4:1" are the rows there
        // before the inserts.
        const QStringList expected = shipped + QStringList{"4:10", "8:2", "10:2"};
        QCOMPARE(FirstColumn("select accountId||':'||departmentId from tb_account_fun order by accountId,departmentId"),
                 expected);
        // Of department 9's two function rows and department 10's one, only user:10 remains.
        QCOMPARE(FirstColumn("select funCode||':'||departmentId from tb_user_group_fun where departmentId<>1"),
                 QStringList{"user:10"});
        QCOMPARE(FirstColumn("select locationId||':'||departmentId from tb_location_fun order by locationId"),
                 (QStringList{"2:10", "9:2"}));
    }

    void departmentDeleteIsOneBatch()
    {
        dal_dictionary dal;
        m_dictionary dept = item("department", "锁定部");
        dept.remark = QStringLiteral("locked");
        dal.Add(dept);
        grantAll(dept.id);
        // The trigger aborts the delete of the item itself, after the delete has already removed
        // its rights.
        sqlHelper::ExecuteNonQuery("create trigger refuse_locked before delete on tb_dictionary "
                                   "when old.remark='locked' begin select raise(abort,'locked item'); end");
        const m_DBresult r = dal.Delete(dept.id, dal_dictionary::Seen(dept.id));
        QVERIFY(!r.isResult);
        QVERIFY2(r.str_MsgBox.contains("locked item"), qPrintable(r.str_MsgBox));
        // the rights deleted before the refusal are back
        QCOMPARE(rightsOf(dept.id), 3);
        QCOMPARE(dal.GetModel(dept.id).id, dept.id);
    }

    // The guard of a save against a record changed or deleted since the screen read it: what the
    // save writes is compared, inside the write, with what was read; the refusal of a record that is
    // gone comes first; a successful save renews what was read.
    void changedRecordGuard_data()
    {
        QTest::addColumn<QString>("between");  // what another program writes between read and save
        QTest::addColumn<bool>("checkedId");   // the id bound through CheckedId instead of plainly
        QTest::addColumn<QString>("refusal");  // empty: the save goes through
        // The two refusal texts: Changed() for a row changed since it was read, Text() for a row
        // that is gone.
        const QString changed = RecordGone::Changed();
        const QString gone = RecordGone::Text();
        const QString remark = QStringLiteral("update tb_dictionary set remark='他人' where id=@id");
        // orderby is not among the columns in written, so a change to it alone does not refuse the
        // save (row "column not written").
        const QString order = QStringLiteral("update tb_dictionary set orderby=99 where id=@id");
        const QString remove = QStringLiteral("delete from tb_dictionary where id=@id");
        QTest::newRow("nothing") << QString() << false << QString();
        QTest::newRow("written column") << remark << false << changed;
        QTest::newRow("written column, checked id") << remark << true << changed;
        QTest::newRow("column not written") << order << false << QString();
        QTest::newRow("deleted") << remove << false << gone;
        QTest::newRow("deleted, checked id") << remove << true << gone;
    }
    void changedRecordGuard()
    {
        QFETCH(QString, between);
        QFETCH(bool, checkedId);
        QFETCH(QString, refusal);
        m_dictionary d = item("customerType", "旧名");
        dal_dictionary().Add(d);
        // written selects exactly the columns the save writes; the snapshot and the check cover
        // these and nothing else.
        const QString written = QStringLiteral("select uname,remark from tb_dictionary where id=@id");
        const QString exists = QStringLiteral("select id from tb_dictionary where id=@id");
        const Params key{{QStringLiteral("@id"), d.id}};
        // The snapshot taken at read time, before the other program's write.
        QByteArray seen = RecordGone::Seen(written, key);
        if (!between.isEmpty())
            sqlHelper::ExecuteNonQuery(between, key);

        const auto save = [&](const QString& name) {
            // Both ways of binding the id must give the same outcomes; the data rows run each
            // refusal with and without CheckedId.
            const SqlValue id = checkedId ? RecordGone::CheckedId(exists, d.id) : SqlValue(d.id);
            KeyValue batch;
            // The id parameter is built by Unchanged from the snapshot, the changed text and the
            // existence query, so the comparison with what was read is made when the statement
            // runs, inside the write.
            batch.AddItem(QStringLiteral("update tb_dictionary set uname=@uname,remark=@remark where id=@id"),
                          {{QStringLiteral("@uname"), name},
                           {QStringLiteral("@remark"), QStringLiteral("我的")},
                           {QStringLiteral("@id"), RecordGone::Unchanged(id, written, key, seen,
                                                                         RecordGone::Changed(), exists, d.id)}});
            batch.RequireChanged(1, RecordGone::Text());
            return RecordGone::RunRenewing(batch, {{written, key, &seen}});
        };
        // Copied so a refusal can be shown to leave the snapshot untouched.
        const QByteArray before = seen;
        const m_DBresult first = save(QStringLiteral("新名"));
        const QString stored =
            sqlHelper::GetFieldValue("uname", "tb_dictionary", " and id=@id", key).toString();
        if (!refusal.isEmpty()) {
            QVERIFY(!first.isResult);
            QCOMPARE(first.str_MsgBox, refusal);
            QCOMPARE(seen, before);
            QVERIFY(stored != QStringLiteral("新名"));
            return;
        }
        QVERIFY2(first.isResult, qPrintable(first.str_MsgBox));
        QCOMPARE(stored, QStringLiteral("新名"));
        QCOMPARE(seen, RecordGone::Seen(written, key));
        // the save's own second save goes through on what the first one left
        const m_DBresult second = save(QStringLiteral("再名"));
        QVERIFY2(second.isResult, qPrintable(second.str_MsgBox));
        QCOMPARE(sqlHelper::GetFieldValue("uname", "tb_dictionary", " and id=@id", key).toString(),
                 QStringLiteral("再名"));
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstSettingsDal)
#include "tst_settings_dal.moc"
