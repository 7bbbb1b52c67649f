// Storage locations through their data class, on a copy of the shipped database.
#include "TestSupport.h"
#include "dal_location.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QTest>

using namespace TestSupport;

namespace {

// Builds an unsaved location with fixed values. addReadUpdate reads back capacity 12.5, isVirtual
// 1 and state 1, and the parent name "库位TOP", so changing any of them here breaks those checks.
m_location place(const QString& code, int parentId = 0)
{
    m_location m;
    m.locationCode = code;
    m.uname = QStringLiteral("库位") + code;
    m.capacity = 12.5;
    m.parentId = parentId;
    m.isLock = 0;
    m.isVirtual = 1;
    m.state = 1;
    m.remark = QStringLiteral("备注");
    return m;
}

// Stores place(code, parentId) through dal_location and returns the id that Add hands back; later
// lookups are compared against these ids.
int add(const QString& code, int parentId = 0)
{
    m_location m = place(code, parentId);
    return dal_location().Add(m);
}

// Every stored location right, as "locationId:departmentId" in that order.
QStringList locationRights()
{
    return FirstColumn(QStringLiteral("select locationId||':'||departmentId from tb_location_fun"
                                      " order by locationId,departmentId"));
}

}  // namespace

// Each slot gets its own ProgramFolder, made in init and released in cleanup.
// insertTakesTheRightsLeftUnderItsId relies on this when it expects the first location added to
// get id 1.
class TstLocationDal : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        // A folder that failed to set up stops the test before any data is touched.
        QVERIFY(folder->isValid());
    }
    void cleanup() { folder.reset(); }

    void modelForLocationCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ownOf");  // whose id is passed: "", "single", "twinA"
        QTest::addColumn<QString>("expect"); // whose id comes back: "", "single", "quote", "twinA", "twinB"
        QTest::newRow("plain lookup") << "S-1" << "" << "single";
        QTest::newRow("other letter case") << "s-1" << "" << "single";
        // Passing the only holder's own id leaves no other match, so the id that comes back is 0.
        QTest::newRow("own id of the only holder") << "S-1" << "single" << "";
        QTest::newRow("one of two holders gives the other") << "T-1" << "twinA" << "twinB";
        QTest::newRow("apostrophe") << "A'1" << "" << "quote";
        // The leading space is kept, so " S-1" matches no stored code.
        QTest::newRow("not trimmed") << " S-1" << "" << "";
        QTest::newRow("injection") << "N:1) or (1=1" << "" << "";
    }
    void modelForLocationCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, ownOf);
        QFETCH(QString, expect);
        // ids has no "" key, so ids.value("") is 0. ownOf "" therefore passes id 0, and expect ""
        // requires a returned id of 0.
        QMap<QString, int> ids;
        ids["single"] = add("S-1");
        ids["quote"] = add("A'1");
        ids["twinA"] = add("T-1");
        // Add accepts a second T-1, so two rows share one code; passing twinA's id must give back
        // twinB.
        ids["twinB"] = add("T-1");
        const m_location m = dal_location().GetModelForLocationCode(ids.value(ownOf), code);
        QCOMPARE(m.id, ids.value(expect));
        // The code is checked only when a row is expected, and case-insensitively, since "s-1"
        // finds "S-1".
        if (!expect.isEmpty())
            QCOMPARE(m.locationCode.toUpper(), code.toUpper());
    }

    void addReadUpdate()
    {
        const int top = add("TOP");
        m_location child = place("C-1", top);
        child.orderby = 7;
        const int id = dal_location().Add(child);
        // Add also writes the new id into the model it was given.
        QCOMPARE(child.id, id);
        // Ids are drawn one after another, so the child stored right after TOP gets top + 1.
        QCOMPARE(id, top + 1);

        m_location m = dal_location().GetModel(id);
        QCOMPARE(m.locationCode, QStringLiteral("C-1"));
        QCOMPARE(m.parentlocationCode, QStringLiteral("TOP"));
        QCOMPARE(m.parentName, QStringLiteral("库位TOP"));
        QCOMPARE(m.orderby, 7);
        QCOMPARE(m.capacity, 12.5);
        QCOMPARE(m.isVirtual, 1);
        QCOMPARE(m.state, 1);
        QVERIFY(!m.stateName.isEmpty());
        // iCount of TOP counts its one child.
        QCOMPARE(dal_location().GetModel(top).iCount, 1);

        // Update never changes orderby
        m.orderby = 0;
        m.uname = QStringLiteral("新名称");
        m.state = 0;
        // This seen is kept and reused for the update at the end, after the row has been deleted.
        QByteArray seen = dal_location::Seen(id);
        QVERIFY(dal_location().Update(m, seen).isResult);
        const m_location updated = dal_location().GetModel(id);
        QCOMPARE(updated.orderby, 7);
        QCOMPARE(updated.uname, QStringLiteral("新名称"));
        QCOMPARE(updated.state, 0);

        // a top-level location and a Null remark read ""
        sqlHelper::ExecuteNonQuery("update tb_location set remark=NULL where id=@id", {{"@id", top}});
        const m_location t = dal_location().GetModel(top);
        QCOMPARE(t.parentlocationCode, QString());
        QCOMPARE(t.parentName, QString());
        QCOMPARE(t.remark, QString());

        // an update of a location that is gone is reported
        QVERIFY(dal_location().Delete(id, dal_location::Seen(id)).isResult);
        QCOMPARE(dal_location().GetModel(id).id, 0);
        // With the row gone, Update fails with the not-found text instead of writing.
        const m_DBresult gone = dal_location().Update(m, seen);
        QVERIFY(!gone.isResult);
        QCOMPARE(gone.str_MsgBox, QStringLiteral("当前记录不存在!"));
        QCOMPARE(dal_location().GetModel(top).id, top);  // one row only
    }

    void lists()
    {
        // Top-level rows that already exist are counted first. GetList(0) lists the parentId=0
        // rows, so it must show one more once L-TOP is added.
        const int before = int(sqlHelper::GetCount("*", "tb_location", " and parentId=0"));
        const int top = add("L-TOP");
        add("L-1", top);
        const int leaf = add("L-2", top);
        QCOMPARE(dal_location().GetList(0)->RecordCount(), before + 1);
        QCOMPARE(dal_location().GetList(top)->RecordCount(), 2);
        QCOMPARE(dal_location().GetList(leaf)->RecordCount(), 0);

        // A condition of only blanks yields an empty str_condition, 16 fields and every row of the
        // table.
        const m_recordSet all = dal_location().GetListForCondition({}, "  ");
        QCOMPARE(all.str_condition, QString());
        QCOMPARE(all.recordSet->FieldCount(), 16);
        QCOMPARE(all.recordCount, int(sqlHelper::GetCount("*", "tb_location")));
        const m_recordSet search = dal_location().GetListForCondition(
            {m_condition("parentId", "=", top), m_condition("ifnull(locationCode,'')||ifnull(uname,'')", "like", "l-2")});
        QCOMPARE(search.recordCount, 1);
        QCOMPARE(dal_location().GetDataTable({m_condition("parentId", "=", top)})->RecordCount(), 2);
    }

    void refusedDeleteIsReported()
    {
        const int id = add("K-1");
        // The trigger aborts every delete with its own text. Delete must report that text as
        // str_MsgBox and leave the row in place.
        sqlHelper::ExecuteSql("create trigger keep_location before delete on tb_location"
                              " begin select raise(abort,'库位被引用'); end");
        const m_DBresult r = dal_location().Delete(id, dal_location::Seen(id));
        QVERIFY(!r.isResult);
        QCOMPARE(r.str_MsgBox, QStringLiteral("库位被引用"));
        QCOMPARE(dal_location().GetModel(id).id, id);
    }

    // The departments' rights to a location go with it, in the delete's own transaction; a delete
    // refused there (the location renamed elsewhere since the screen read it) keeps them.
    void deleteTakesItsRights_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("refusal");  // empty: deleted
        QTest::newRow("unchanged") << QString() << QString();
        QTest::newRow("renamed elsewhere") << QStringLiteral("update tb_location set uname='他人改名' where id=@id")
                                           << QStringLiteral("当前记录已被其他用户修改,请重新打开后再删除!");
    }
    void deleteTakesItsRights()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        const int id = add("K-1");
        const int kept = add("K-2");
        // Three rights are stored: id with departments 1 and 2, and kept with department 2.
        sqlHelper::ExecuteNonQuery("insert into tb_location_fun (locationId,departmentId) values (@id,1),(@id,2),(@kept,2)",
                                   {{"@id", id}, {"@kept", kept}});
        const QStringList before = locationRights();
        // seen is taken before the write elsewhere, so a rename makes it stale and the delete is
        // refused.
        const QByteArray seen = dal_location::Seen(id);
        if (!elsewhere.isEmpty())
            sqlHelper::ExecuteNonQuery(elsewhere, {{"@id", id}});
        const m_DBresult r = dal_location().Delete(id, seen);
        QCOMPARE(r.isResult, refusal.isEmpty());
        QCOMPARE(r.str_MsgBox, refusal);
        QCOMPARE(dal_location().GetModel(id).id, refusal.isEmpty() ? 0 : id);
        // On success only kept's right is left, e.g. "2:2" when kept is 2; on refusal all three
        // rows stay as before.
        QCOMPARE(locationRights(),
                 refusal.isEmpty() ? QStringList{QStringLiteral("%1:2").arg(kept)} : before);
    }

    // A new location takes the rights left under the id it draws (an older program deleted
    // locations without them), so that it is granted to no department; rights of other ids stay,
    // those of a location that exists and those left under an id not drawn.
    void insertTakesTheRightsLeftUnderItsId()
    {
        // On the fresh table the first eight locations get ids 1 to 8.
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(add(QStringLiteral("L-%1").arg(i)), i);
        sqlHelper::ExecuteNonQuery(
            "insert into tb_location_fun (locationId,departmentId) values (8,2),(9,1),(9,2),(10,2)");
        QCOMPARE(add("L-9"), 9);
        // Adding L-9 draws id 9 and removes 9:1 and 9:2, while 8:2 and 10:2 stay.
        QCOMPARE(locationRights(), (QStringList{"8:2", "10:2"}));
        // Department 1 is left with no location, so its joined list is only the closing "0";
        // department 2 keeps 8 and 10.
        QCOMPARE(mod_public::GetJoinIds(1, "l"), QStringLiteral("0"));
        QCOMPARE(mod_public::GetJoinIds(2, "l"), QStringLiteral("8,10,0"));
    }

    void textsComeBackExactly_data()
    {
        // The text column and its rows come from AddAwkwardTextRows.
        AddAwkwardTextRows();
    }
    void textsComeBackExactly()
    {
        QFETCH(QString, text);
        m_location m = place(text);
        // The same text goes into code, name and remark, so each column must return it unchanged.
        m.uname = m.remark = text;
        const int id = dal_location().Add(m);
        m_location stored = dal_location().GetModel(id);
        QCOMPARE(stored.locationCode, text);
        QCOMPARE(stored.uname, text);
        QCOMPARE(stored.remark, text);
        // A lookup with own id 0 must find the row by the stored text exactly as given.
        QCOMPARE(dal_location().GetModelForLocationCode(0, text).id, id);
        // Doubling the remark checks that Update also stores the text unchanged, not only Add.
        stored.remark = text + text;
        QByteArray seen = dal_location::Seen(id);
        QVERIFY(dal_location().Update(stored, seen).isResult);
        QCOMPARE(dal_location().GetModel(id).remark, text + text);
    }
};

// Runs the slots without a GUI, since these tests use only the data class.
QTEST_GUILESS_MAIN(TstLocationDal)
#include "tst_location_dal.moc"
