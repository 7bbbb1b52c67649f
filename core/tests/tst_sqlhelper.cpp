// The data layer on a real database file: batches, bound values, conditions, guards, paging.
#include "GetvalueFunction.h"
#include "Ini.h"
#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "TestSupport.h"
#include "mod_public.h"
#include "m_SysVar.h"
#include "VbFormat.h"
#include "sqlHelper.h"

#include <sqlite3.h>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

using namespace TestSupport;
// Registers SqlValue with Qt's meta-type system so it can be a QTest data column
// (conditionsRender_data) and be read back with QFETCH.
Q_DECLARE_METATYPE(SqlValue)

class TstSqlHelper : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // Builds the one table most tests use. uname compares without case, so an update matching "A"
    // also changes rows stored as "a". headId and parentId give the guard, id-list and child-id
    // tests something to point at.
    static void makeTable()
    {
        sqlHelper::ExecuteNonQuery("create table t_item (id INTEGER PRIMARY KEY, headId INTEGER, "
                                   "uname TEXT COLLATE NOCASE, qty REAL, parentId INTEGER)");
    }
    // GetCount hands back a floating value (singleValues compares it to 1.0), so the cast turns it
    // into a row count the QCOMPAREs below can match against ints.
    static int count(const QString& table)
    {
        return int(sqlHelper::GetCount("*", table));
    }

private slots:
    // Runs before every test function and every data row. Each one gets a fresh program folder and
    // an empty t_item, so no test sees another's rows. The validity check comes before makeTable,
    // which writes into that folder's database.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        makeTable();
    }
    // Dropping the folder after each test leaves nothing for the next init to inherit.
    void cleanup() { folder.reset(); }

    // Four inserts where the third reuses id 2. SQLite refuses it, and the whole batch must come
    // back as one failure: no rows stay, including ids 1 and 2 that came before it, int_Count is
    // 0, and the message carries SQLite's own constraint text.
    void batchRollsBackWhole()
    {
        KeyValue batch;
        const QString insert = "insert into t_item (id,headId,uname,qty) values (@id,@headId,@uname,@qty)";
        batch.AddItem("1", insert, {{"@id", 1}, {"@headId", 0}, {"@uname", "head"}, {"@qty", 1.5}});
        batch.AddItem("2", insert, {{"@id", 2}, {"@headId", 1}, {"@uname", "row a"}, {"@qty", 2.0}});
        batch.AddItem("3", insert, {{"@id", 2}, {"@headId", 1}, {"@uname", "row b"}, {"@qty", 3.0}});  // id taken
        batch.AddItem("4", insert, {{"@id", 4}, {"@headId", 1}, {"@uname", "row c"}, {"@qty", 4.0}});
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        QVERIFY(!r.isResult);
        QCOMPARE(r.int_Count, 0);
        QVERIFY2(r.str_MsgBox.contains("UNIQUE constraint failed"), qPrintable(r.str_MsgBox));
        QVERIFY(sqlHelper::IsConnectionOpen());  // a failed batch leaves the connection open
        QCOMPARE(count("t_item"), 0);

        // Clearing the batch lets tag "1" and the same insert text be added again. Without it the
        // AddItem below would be refused as a duplicate key.
        batch.Clear();
        batch.AddItem("1", insert, {{"@id", 1}, {"@headId", 0}, {"@uname", "head"}, {"@qty", 1.5}});
        const m_DBresult ok = sqlHelper::ExecuteSqlTran(batch);
        QVERIFY(ok.isResult);
        // On success the message is an empty string, not a leftover of the failed run above.
        QCOMPARE(ok.str_MsgBox, QString());
        QVERIFY(!sqlHelper::IsConnectionOpen());  // a committed batch closes it
        QCOMPARE(count("t_item"), 1);
    }

    // A single write tells how many rows it changed; a batch statement that must change rows
    // and changes too few fails the whole batch with its own text.
    void changedRows()
    {
        const QString insert = "insert into t_item (id,uname) values (@id,@uname)";
        QCOMPARE(sqlHelper::ExecuteNonQuery(insert, {{"@id", 1}, {"@uname", "a"}}), 1);
        QCOMPARE(sqlHelper::ExecuteNonQuery(insert, {{"@id", 2}, {"@uname", "a"}}), 1);
        // Both rows hold "a" and the column ignores case, so the parameter "A" changes 2 rows.
        QCOMPARE(sqlHelper::ExecuteNonQuery("update t_item set qty=1 where uname=@u", {{"@u", "A"}}), 2);
        // A write that matches nothing returns 0 and does not throw. Only a batch with
        // RequireChanged turns zero into a failure.
        QCOMPARE(sqlHelper::ExecuteNonQuery("update t_item set qty=1 where id=@id", {{"@id", 9}}), 0);

        KeyValue batch;
        batch.AddItem(insert, {{"@id", 3}, {"@uname", "b"}});
        batch.AddItem("update t_item set qty=2 where id=@id", {{"@id", 9}});
        batch.RequireChanged(1, "记录不存在!");
        const m_DBresult refused = sqlHelper::ExecuteSqlTran(batch);
        QVERIFY(!refused.isResult);
        // The refusal reports exactly the text given to RequireChanged, not a SQLite message.
        QCOMPARE(refused.str_MsgBox, QStringLiteral("记录不存在!"));
        QCOMPARE(count("t_item"), 2);  // the insert before it was rolled back

        KeyValue enough;
        enough.AddItem("update t_item set qty=3 where uname=@u", {{"@u", "a"}});
        // The update matches both "a" rows, changes 2, meets the required 2, and the batch
        // commits.
        enough.RequireChanged(2, "记录不存在!");
        QVERIFY(sqlHelper::ExecuteSqlTran(enough).isResult);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, KeyValue().RequireChanged(1, "x"));
    }

    // A statement added without a tag is keyed by its text alone, so the same text twice is
    // refused. A tag makes a different key for the same text. An empty batch runs as a success.
    void duplicateKeyAndEmptyBatch()
    {
        KeyValue batch;
        batch.AddItem("delete from t_item");
        QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, batch.AddItem("delete from t_item"));
        batch.AddItem("7", "delete from t_item", {});  // a tag keeps equal texts apart
        QCOMPARE(batch.Count(), 2);
        // ExecuteSqlTran on an empty KeyValue reports isResult true. There is nothing to roll
        // back.
        QVERIFY(sqlHelper::ExecuteSqlTran(KeyValue()).isResult);
    }

    // A batch past the length it scans still refuses a repeated tag and text, the statement that
    // made it that long included.
    void longBatchRefusesARepeat_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("repeated");
        // Each row gives the batch length and the position of the statement repeated afterwards.
        // 32 and 33 sit on either side of the length the batch scans, so the repeat is checked
        // just before and just after it switches. The last two rows repeat a statement well before
        // and at that boundary in a longer batch.
        QTest::newRow("the 32nd, scanned") << 32 << 32;
        QTest::newRow("the 33rd, at once") << 33 << 33;
        QTest::newRow("the 33rd, later") << 40 << 33;
        QTest::newRow("the first, later") << 40 << 1;
    }
    // Builds length untagged inserts that differ only in their id. Adding one of them again must
    // throw and leave Count unchanged. The same text under a tag is accepted and counted.
    void longBatchRefusesARepeat()
    {
        QFETCH(int, length);
        QFETCH(int, repeated);
        const auto statement = [](int n) { return "insert into t_item (id) values (" + QString::number(n) + ")"; };
        KeyValue batch;
        for (int n = 1; n <= length; ++n)
            batch.AddItem(statement(n));
        QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, batch.AddItem(statement(repeated)));
        QCOMPARE(batch.Count(), length);
        batch.AddItem("again", statement(repeated), {});  // a tag keeps it apart
        QCOMPARE(batch.Count(), length + 1);
    }

    // Two names of one hash in a long parameter set, put in before or after it is long enough to
    // be indexed: each is found with its own value, a value given again replaces only its own, and
    // a statement binds each its own.
    void namesOfOneHashKeepTheirValues_data()
    {
        QTest::addColumn<int>("namesBefore");
        QTest::newRow("before the set is indexed") << 0;
        QTest::newRow("after it") << 40;
    }
    void namesOfOneHashKeepTheirValues()
    {
        QFETCH(int, namesBefore);
        const QString first = QStringLiteral("@v16217");
        const QString second = QStringLiteral("@v65110");
        // The premise: the hashes as the set keeps them (their low 32 bits) are equal under Qt's
        // seedless qHash; should that change, another pair is needed.
        QCOMPARE(quint32(qHash(first)), quint32(qHash(second)));
        // With namesBefore 0 the two names are the set's first entries, added while it is short.
        // With 40 they arrive after forty others. Either way 40 plain names plus the pair make 42
        // entries.
        Params values;
        for (int i = 0; i < namesBefore; ++i)
            values.Add("@n" + QString::number(i), i);
        values.Add(first, 1).Add(second, 2);
        for (int i = namesBefore; i < 40; ++i)
            values.Add("@n" + QString::number(i), i);
        // 40 names "@n0".."@n39" plus the two colliding ones.
        QCOMPARE(values.Count(), 42);
        QCOMPARE(values.Find(first)->toInt(), 1);
        QCOMPARE(values.Find(second)->toInt(), 2);
        // Giving "@v65110" again replaces its value in place: the count stays 42 and its position
        // stays right after the first name. The first name keeps 1.
        values.Add(second, 3);
        QCOMPARE(values.Count(), 42);
        QCOMPARE(values.IndexOf(first), qsizetype(namesBefore));
        QCOMPARE(values.IndexOf(second), qsizetype(namesBefore + 1));
        QCOMPARE(values.Find(first)->toInt(), 1);
        QCOMPARE(values.Find(second)->toInt(), 3);
        // The statement names both colliding parameters and one plain one. Each binds its own
        // current value: 1, 3 (the replacement) and 39.
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select @v16217 as a, @v65110 as b, @n39 as c", values);
        QCOMPARE(rs->Text("a"), QStringLiteral("1"));
        QCOMPARE(rs->Text("b"), QStringLiteral("3"));
        QCOMPARE(rs->Text("c"), QStringLiteral("39"));
    }

    // Long batches and parameter sets keep their order, refuse a repeated tag and text, and take a
    // name given again as a new value for it, as short ones do.
    void longBatchesAndParameterSets()
    {
        Params values;
        KeyValue batch;
        // A thousand parameters "@v0".."@v999", each holding its own index, long enough to pass
        // any short-list handling.
        for (int i = 0; i < 1000; ++i)
            values.Add("@v" + QString::number(i), i);
        // A hundred tagged inserts. Item i writes id i+1 and takes its qty from "@vi", which is
        // bound later from the big set.
        for (int i = 0; i < 100; ++i)
            batch.AddItem(QString::number(i), "insert into t_item (id,qty) values (@id,@v" + QString::number(i) + ")",
                          {{"@id", i + 1}});
        // Re-adding "@v70" replaces the value but keeps its place: the count stays 1000 and entry
        // 70 is still "@v70".
        values.Add("@v70", 700);
        QCOMPARE(values.Count(), 1000);
        QCOMPARE(values.Items().at(70).first, QStringLiteral("@v70"));
        for (int i = 0; i < 1000; ++i) {
            const SqlValue* v = values.Find("@v" + QString::number(i));
            QVERIFY(v);
            QCOMPARE(v->toInt(), i == 70 ? 700 : i);
        }
        QVERIFY(!values.Contains("@v1000"));
        QVERIFY_THROWS_EXCEPTION(DuplicateKeyError,
                                 batch.AddItem("70", "insert into t_item (id,qty) values (@id,@v70)", {{"@id", 0}}));
        batch.AddItem("70", "insert into t_item (id,qty) values (@id,@v7)", {{"@id", 101}});  // another text
        QCOMPARE(batch.Count(), 101);
        // Each item's own "@id" is appended to a copy of the thousand values, so every statement
        // in run carries every name it refers to.
        KeyValue run;
        for (const BatchItem& item : batch.Items()) {
            Params p = values;
            p.Append(item.params);
            run.AddItem(item.tag, item.sql, p);
        }
        QVERIFY(sqlHelper::ExecuteSqlTran(run).isResult);
        // Worked through: id 1 takes @v0 = 0, id 71 takes the replaced @v70 = 700, id 100 takes
        // @v99 = 99, and id 101 (the retagged item) takes @v7 = 7.
        QCOMPARE(FirstColumn("select qty from t_item where id in (1,71,100,101) order by id"),
                 QStringList({"0", "700", "99", "7"}));
        // After Clear the text refused above is accepted under its tag again.
        batch.Clear();
        batch.AddItem("70", "insert into t_item (id,qty) values (@id,@v70)", {{"@id", 0}});
        QCOMPARE(batch.Count(), 1);
    }

    // Each value holds characters that would change the statement if pasted into its text: quotes,
    // statement separators, a parameter-like "@" name, like wildcards and non-Latin text.
    void valuesNeverChangeAStatement_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << "it's";
        QTest::newRow("raw-number mark") << "N:1) or (1=1";
        QTest::newRow("parameter look-alike") << "bob@usex";
        QTest::newRow("statement") << "'; drop table t_item; --";
        QTest::newRow("like mark") << "K:%";
        QTest::newRow("chinese") << "仓库'管理";
    }
    // Two rows are stored, one holding the value. Looking it up by that value must find exactly
    // that row with the text unchanged. Running it as a like condition must still find one row. A
    // count of 2 at the end shows nothing in the value ran as SQL.
    void valuesNeverChangeAStatement()
    {
        QFETCH(QString, value);
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname,headId) values (@id,@uname,@headId)",
                                   {{"@id", 1}, {"@uname", value}, {"@headId", 5}});
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname,headId) values (@id,@uname,@headId)",
                                   {{"@id", 2}, {"@uname", "other"}, {"@headId", 6}});
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select id,uname from t_item where uname=@uname",
                                                      {{"@uname", value}});
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->Text("uname"), value);
        // as a search condition too
        ConditionList list;
        // The like condition is joined with id = 1, so only the row holding the value can match.
        // GetConditionSql gives parameterised sql and the params that go with it.
        list << m_condition("uname", "like", value) << m_condition("id", "=", 1);
        const ConditionSql c = sqlHelper::GetConditionSql(list);
        const RecordsetPtr found =
            sqlHelper::ExecuteSql("select id from t_item where 1=1 " + c.sql, c.params);
        QCOMPARE(found->RecordCount(), 1);
        QCOMPARE(count("t_item"), 2);
    }

    // "@id" appears twice in one query, and both places take 7. That selects row 7 by id and row 8
    // by parentId, but not row 9.
    void everyOccurrenceOfANameIsBound()
    {
        sqlHelper::ExecuteNonQuery("insert into t_item (id,parentId) values (7,0)");
        sqlHelper::ExecuteNonQuery("insert into t_item (id,parentId) values (8,7)");
        sqlHelper::ExecuteNonQuery("insert into t_item (id,parentId) values (9,1)");
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select id from t_item where id=@id or parentId=@id", {{"@id", 7}});
        QCOMPARE(rs->RecordCount(), 2);
        // a missing value is an error, not a silent null
        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select id from t_item where id=@other", {{"@id", 7}}));
        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select id from t_item where id=@id", {{"@id", SqlValue()}}));
    }

    // IdList("1,2,0") expands inside "in (...)", so the delete removes ids 1 and 2. There is no id
    // 0, and row 3 remains.
    void idListsAreCheckedAndExpanded()
    {
        for (int id : {1, 2, 3})
            sqlHelper::ExecuteNonQuery("insert into t_item (id) values (@id)", {{"@id", id}});
        sqlHelper::ExecuteNonQuery("delete from t_item where id in (@id)", {{"@id", SqlValue::IdList("1,2,0")}});
        QCOMPARE(count("t_item"), 1);
        // The list is checked when it is built: text that is not a plain comma-separated id list
        // throws before any statement sees it.
        QVERIFY_THROWS_EXCEPTION(DbError, SqlValue::IdList("1) or (1=1"));
        // "@idx" is another name, not "@id" followed by x
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select @idx as a, id from t_item where id in (@id)",
                                                      {{"@id", SqlValue::IdList("3")}, {"@idx", "x"}});
        QCOMPARE(rs->Text("a"), QStringLiteral("x"));
    }

    // An id list matches what the same ids written into its "in (...)" match (an empty one what
    // "in (NULL)" does), on the shared connection and on a report window's own, at any length.
    void idListsMatchAsWrittenIds_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QStringList>("expected");  // {"refused"}: the list is not the whole of an "in (...)"
        const QString byId = "select id from t_item where id in (@a) order by id";
        QStringList many;
        // Ids 1..30000, far longer than any list written out by hand, to show length makes no
        // difference.
        for (int id = 1; id <= 30000; ++id)
            many << QString::number(id);
        QTest::newRow("empty") << byId << "" << "" << QStringList{};
        QTest::newRow("empty, not in") << "select id from t_item where id not in (@a)" << "" << "" << QStringList{};
        QTest::newRow("one id") << byId << "3" << "" << QStringList{"3"};
        QTest::newRow("session list ending in 0") << byId << "3,7,0" << "" << QStringList{"3", "7"};
        QTest::newRow("ids repeated") << byId << "3,1,3,3" << "" << QStringList{"1", "3"};
        // Leaving out 1 and 2 (0 matches nothing) keeps every other stored id.
        QTest::newRow("not in") << "select id from t_item where id NOT IN(@a) order by id" << "1,2,0" << ""
                                << QStringList{"3", "4", "5", "7", "30000", "30001"};
        // The ids meet a text column. Whatever the written statement matches ("1" and "3", not
        // "01" or "7.0") is what the bound list must match.
        QTest::newRow("text column") << "select id from t_item where uname in ( @a ) order by id" << "1,3,7,0" << ""
                                     << QStringList{"1", "3"};
        // id in 1..4 and parentId in (1,0): row 1 has parent 0, rows 2 and 3 have parent 1, and
        // row 4 has parent 3, so 1, 2 and 3 qualify.
        QTest::newRow("two lists") << "select id from t_item where id in (@a) and parentId in (@b) order by id"
                                   << "1,2,3,4,0" << "1,0" << QStringList{"1", "2", "3"};
        // Every stored id up to 30000 matches. 30001 lies beyond the list.
        QTest::newRow("30,000 ids") << byId << many.join(',') << ""
                                    << QStringList{"1", "2", "3", "4", "5", "7", "30000"};
        // An id list must be the whole content of an "in (...)". Sharing it with 5, comparing with
        // "=", or wrapping it in parentheses after "=" are all refused.
        QTest::newRow("beside another value") << "select id from t_item where id in (@a,5)" << "3" << ""
                                              << QStringList{"refused"};
        QTest::newRow("outside an in") << "select id from t_item where id=@a" << "3" << "" << QStringList{"refused"};
        // read as a table, it would give the first id alone
        QTest::newRow("equal to a parenthesised list") << "select id from t_item where id = (@a)" << "3,7" << ""
                                                       << QStringList{"refused"};
    }
    // The statement may also name "@b", bound only when present. The report connection is made
    // current so report.Execute runs on it rather than the shared one.
    void idListsMatchAsWrittenIds()
    {
        QFETCH(QString, sql);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QStringList, expected);
        // Eight rows chosen so text, leading-zero and decimal look-alikes, NULL and ids beyond
        // 30000 test the list's matching.
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname,parentId) values (1,'1',0),(2,'01',1),(3,'3',1),"
                                   "(4,'abc',3),(5,NULL,3),(7,'7.0',0),(30000,'30000',7),(30001,'x',7)");
        Params params{{"@a", SqlValue::IdList(a)}};
        if (sql.contains("@b"))
            params.Add("@b", SqlValue::IdList(b));
        ReportConnection report;
        report.MakeCurrent();
        const auto ids = [](const RecordsetPtr& rs) {
            QStringList out;
            for (int r = 0; r < rs->RecordCount(); ++r)
                out << rs->Value(r, 0).toString();
            return out;
        };
        // For refused rows both connections must throw DbError with the same description. The
        // helper returns an empty string if nothing was thrown, and that would fail the
        // comparison.
        if (expected == QStringList{"refused"}) {
            const auto refusal = [](const std::function<void()>& run) {
                try {
                    run();
                } catch (const DbError& e) {
                    return e.description();
                }
                return QString();
            };
            const QString text = QStringLiteral("id list outside an in-list (@a)");
            QCOMPARE(refusal([&] { sqlHelper::ExecuteSql(sql, params); }), text);
            QCOMPARE(refusal([&] { report.Execute(sql, params); }), text);
            return;
        }
        QString written = sql;
        // Builds the reference statement by pasting the ids in. An empty list becomes NULL, which
        // is why "empty" and "empty, not in" both expect no rows.
        written.replace("@a", a.isEmpty() ? "NULL" : a).replace("@b", b.isEmpty() ? "NULL" : b);
        QCOMPARE(FirstColumn(written), expected);
        QCOMPARE(ids(sqlHelper::ExecuteSql(sql, params)), expected);
        QCOMPARE(ids(report.Execute(sql, params)), expected);
    }

    // text is the readable rendering with values written inline, while sql/params (used in the
    // other tests) carry them bound. These rows check how each kind of value is written.
    void conditionsRender_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<SqlValue>("value");
        QTest::addColumn<QString>("text");
        // A like condition wraps the value in % on both sides and doubles its quote.
        QTest::newRow("like quotes") << "goodsCode" << "like" << SqlValue("A'1") << " and (goodsCode like '%A''1%')";
        // An id list is written bare inside the parentheses. The same digits as plain text (next
        // row) are written as one quoted string.
        QTest::newRow("in id list") << "id" << "in" << SqlValue::IdList("3,7,0") << " and (id in (3,7,0))";
        QTest::newRow("in text") << "id" << "in" << SqlValue("3,7") << " and (id in ('3,7'))";
        // A number is written unquoted and the text "5" is quoted, so the kind of SqlValue decides
        // the quoting.
        QTest::newRow("number") << "id" << "=" << SqlValue(5) << " and (id = 5)";
        QTest::newRow("text") << "id" << "=" << SqlValue("5") << " and (id = '5')";
        // The operator is kept as given, with its surrounding blanks.
        QTest::newRow("LIKE with blanks") << "uname" << " LIKE " << SqlValue("x") << " and (uname  LIKE  '%x%')";
    }
    // Beyond each row's own rendering, it also checks that an empty list gives an empty sql string
    // and that an operator outside the accepted ones throws when the condition is built.
    void conditionsRender()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(SqlValue, value);
        QFETCH(QString, text);
        ConditionList list;
        list << m_condition(field, op, value);
        QCOMPARE(sqlHelper::GetConditionSql(list).text, text);
        QCOMPARE(sqlHelper::GetConditionSql(ConditionList()).sql, QString());
        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::GetOneConditionSql(m_condition("id", "; drop", 1), "@c"));
    }

    // Four rows, ids 3, 5, 7 and 9, named "N" plus the id. Each condition list's sql is added
    // after "where 1=1", which is why every rendering starts with " and".
    void conditionsSelectTheRightRows()
    {
        for (int id : {3, 5, 7, 9})
            sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (@id,@n)", {{"@id", id}, {"@n", "N" + QString::number(id)}});
        ConditionList list;
        // id in (3,7) and a like on "n" that matches both, so 2 rows.
        list << m_condition("id", "in", SqlValue::IdList("3,7,0")) << m_condition("uname", "like", "n");
        const ConditionSql c = sqlHelper::GetConditionSql(list);
        QCOMPARE(sqlHelper::ExecuteSql("select id from t_item where 1=1 " + c.sql, c.params)->RecordCount(), 2);
        list.clear();
        // id outside (3,7) and id >= 7 leaves only 9.
        list << m_condition("id", "not in", SqlValue::IdList("3,7")) << m_condition("id", ">=", 7);
        const ConditionSql c2 = sqlHelper::GetConditionSql(list);
        QCOMPARE(sqlHelper::ExecuteSql("select id from t_item where 1=1 " + c2.sql, c2.params)->RecordCount(), 1);
        // in a select that binds values of its own, an id list among them, beside a bound condition
        list.clear();
        // The sub-select brings its own "@from" and id list. Ids >= 5 within (3,5,9) are 5 and 9,
        // and the like keeps both. The merged params must carry the sub-select's names beside the
        // outer condition's value.
        list << m_condition("uname", "like", "n")
             << m_condition::InSelect("id", "select id from t_item where id>=@from and id in (@ids)",
                                      {{"@from", 5}, {"@ids", SqlValue::IdList("3,5,9,0")}});
        const ConditionSql c3 = sqlHelper::GetConditionSql(list);
        QCOMPARE(FirstColumn("select id from t_item where 1=1 " + c3.sql + " order by id", c3.params),
                 QStringList({"5", "9"}));
    }

    // Rows 1 and 2 both have headId 4. The first guard (id 99) finds nothing and the second finds
    // 2, so the result reports that guard's count and message. The third would find nothing
    // either, since both parentIds are NULL.
    void checkReferenceTakesTheFirstRefusal()
    {
        sqlHelper::ExecuteNonQuery("insert into t_item (id,headId) values (1,4)");
        sqlHelper::ExecuteNonQuery("insert into t_item (id,headId) values (2,4)");
        KeyValue q;
        sqlHelper::AddReferenceGuard(q, "在id已经建账,不能删除!", " from t_item where id=@v", {{"@v", 99}});
        sqlHelper::AddReferenceGuard(q, "在headId已经建账,不能删除!", " from t_item where headId=@v", {{"@v", 4}});
        sqlHelper::AddReferenceGuard(q, "在parentId已经建账,不能删除!", " from t_item where parentId=@v", {{"@v", 0}});
        RefCheckResult r = sqlHelper::CheckReference(q);
        QVERIFY(!r.isResult);
        QCOMPARE(r.int_Count, 2);
        QCOMPARE(r.str_MsgBox, QStringLiteral("在headId已经建账,不能删除!"));
        KeyValue none;
        // One guard that finds nothing: isResult is true, the count is 0 and the message is empty.
        sqlHelper::AddReferenceGuard(none, "x", " from t_item where id=@v", {{"@v", 99}});
        r = sqlHelper::CheckReference(none);
        QVERIFY(r.isResult);
        QCOMPARE(r.int_Count, 0);
        QCOMPARE(r.str_MsgBox, QString());
        // a quote in the message stays text
        KeyValue quoted;
        // The message is stored and returned as text, so its apostrophe comes back unchanged.
        sqlHelper::AddReferenceGuard(quoted, "it's in use", " from t_item where headId=@v", {{"@v", 4}});
        QCOMPARE(sqlHelper::CheckReference(quoted).str_MsgBox, QStringLiteral("it's in use"));
    }

    // The same guards counted inside a batch, bound into its first statement: after the value that
    // statement binds (a drawn value's own refusal comes first), the first guard that holds fails
    // the batch with its text, marked as a guard's; a reference another program stores after a
    // CheckReference that found none is counted.
    void guardsCountedInsideTheBatch_data()
    {
        // Each row sets up the row to delete (id 4), an optional child pointing at it, and whether
        // it refuses, with the expected outcome of the delete batch.
        QTest::addColumn<QString>("value");  // "refused": a drawn value that refuses the batch itself
        QTest::addColumn<QString>("stored");  // before the batch, on the shared connection
        QTest::addColumn<QString>("elsewhere");  // by another program, just before the batch's write
        QTest::addColumn<QString>("refusal");  // empty: the row is deleted
        QTest::addColumn<bool>("isGuard");
        const QString child = QStringLiteral("insert into t_item (id,headId) values (8,@id)");
        QTest::newRow("no reference") << "" << "" << "" << "" << false;
        QTest::newRow("a reference") << "" << child << "" << "在headId已经建账,不能删除!" << true;
        QTest::newRow("a reference stored while the batch waits")
            << "" << "" << child << "在headId已经建账,不能删除!" << true;
        // A child exists, yet the drawn value throws first, so its message wins and isGuardRefusal
        // stays false.
        QTest::newRow("the value's own refusal first") << "refused" << child << "" << "当前记录不存在!" << false;
    }
    // Row 4 is stored, plus a child row 8 with headId 4 when stored is set. The guards count rows
    // whose parentId or headId is 4.
    void guardsCountedInsideTheBatch()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        QFETCH(bool, isGuard);
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (4,'待删')");
        if (!stored.isEmpty())
            sqlHelper::ExecuteNonQuery(stored, {{"@id", 4}});
        KeyValue guards;
        sqlHelper::AddReferenceGuard(guards, "在parentId已经建账,不能删除!", " from t_item where parentId=@v", {{"@v", 4}});
        sqlHelper::AddReferenceGuard(guards, "在headId已经建账,不能删除!", " from t_item where headId=@v", {{"@v", 4}});
        // For the "refused" row the id is drawn when the batch runs and always throws. Otherwise
        // it is the plain number 4.
        const SqlValue id = value.isEmpty() ? SqlValue(4) : SqlValue::Drawn(QString(), [](TxContext&) -> QVariant {
            throw DbError(QStringLiteral("当前记录不存在!"));
        });
        // Sets up another connection to the same file that writes elsewhere (if not empty) just
        // before the batch writes. isHeld confirms it is ready.
        WriteBeforeNextWrite other(folder->dbPath(), elsewhere, 4);
        QVERIFY(other.isHeld());
        // A CheckReference run ahead of the batch sees only what was stored before it. In the
        // "while the batch waits" row it finds nothing, yet the batch below must still refuse.
        QVERIFY(sqlHelper::CheckReference(guards).isResult == stored.isEmpty());
        KeyValue batch;
        // Guarded ties the guards to the bound id, so they are counted inside the batch's
        // transaction, not before it.
        batch.AddItem("delete from t_item where id=@id", {{"@id", sqlHelper::Guarded(id, guards)}});
        const m_DBresult result = sqlHelper::ExecuteSqlTran(batch);
        // The other program's part must report nothing.
        QCOMPARE(other.outcome(), QString());
        QCOMPARE(result.str_MsgBox, refusal);
        QCOMPARE(result.isResult, refusal.isEmpty());
        QCOMPARE(result.isGuardRefusal, isGuard);
        // Row 4 is gone only when the batch succeeded. Any refusal leaves it in place.
        QCOMPARE(int(sqlHelper::GetCount("*", "t_item", " and id=4")), refusal.isEmpty() ? 0 : 1);
    }

    // On an empty table GetMaxValue yields a null that reads as an empty string.
    void singleValues()
    {
        QCOMPARE(sqlHelper::GetMaxValue("id", "t_item").toString(), QString());
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (41,'  ')");
        QCOMPARE(sqlHelper::GetMaxValue("id", "t_item").toInt(), 41);
        // The extra condition, bound like any other, excludes row 41, so the maximum is null
        // again.
        QCOMPARE(sqlHelper::GetMaxValue("id", "t_item", " and id<@id", {{"@id", 10}}).toString(), QString());
        QCOMPARE(sqlHelper::GetFieldValue("uname", "t_item").toString(), QString());  // blank reads as ""
        // Counting a column counts its non-null values: the blank uname counts, the NULL qty does
        // not.
        QCOMPARE(sqlHelper::GetCount("uname", "t_item"), 1.0);
        QCOMPARE(sqlHelper::GetCount("qty", "t_item"), 0.0);
    }

    // The readers read in the query's order, see nested readers' rows apart from their own, and
    // leave the shared recordset closed, also when a reading throws or the query fails.
    void readersFollowTheHabit()
    {
        // Rows 2 and 3 have parent 1. The list reads them newest id first.
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname,parentId) values (1,'a',0),(2,'b',1),(3,'c',1)");
        const QString list = "select id,uname from t_item where parentId=@p order by id desc";
        QStringList seen;
        // ReadRows calls the callback for each row in the query's order (c, then b) and returns 2.
        // Inside each, a nested ReadFirst reads row 1's "a". seen shows each reader kept its own
        // rows, and rs1 is empty once both finish.
        QCOMPARE(sqlHelper::ReadRows(list, {{"@p", 1}}, [&seen](const Recordset& row) {
                     seen << row.Text("uname");
                     QVERIFY(sqlHelper::ReadFirst("select uname from t_item where id=1", {},
                                                  [&seen](const Recordset& inner) { seen << inner.Text("uname"); }));
                 }),
                 2);
        QCOMPARE(seen, QStringList({"c", "a", "b", "a"}));
        QVERIFY(!sqlHelper::rs1);

        // With no matching rows the callback never runs (QFAIL would end the test) and the count
        // is 0. ReadFirst returns false without calling its callback.
        QCOMPARE(sqlHelper::ReadRows(list, {{"@p", 7}}, [](const Recordset&) { QFAIL("no row"); }), 0);
        bool called = false;
        QVERIFY(!sqlHelper::ReadFirst(list, {{"@p", 7}}, [&called](const Recordset&) { called = true; }));
        QVERIFY(!called);
        QString first;
        // ReadFirst hands over only the first row in the query's order, which is "c" under "order
        // by id desc".
        QVERIFY(sqlHelper::ReadFirst(list, {{"@p", 1}}, [&first](const Recordset& row) { first = row.Text("uname"); }));
        QCOMPARE(first, QStringLiteral("c"));

        // A callback that throws passes its DbError out, and rs1 is still cleared.
        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ReadRows(list, {{"@p", 1}}, [](const Recordset&) {
                                     throw DbError(QStringLiteral("stop"));
                                 }));
        QVERIFY(!sqlHelper::rs1);
        // rs1 is filled by hand, and a ReadFirst whose query fails must still leave it empty.
        sqlHelper::rs1 = sqlHelper::ExecuteSql(list, {{"@p", 1}});
        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ReadFirst("select nothing from t_item", {}, [](const Recordset&) {}));
        QVERIFY(!sqlHelper::rs1);
    }

    // A pick list shows a blank name as an empty entry, where the plain reader keeps its spaces.
    void pickListsReadBlanksAsEmpty()
    {
        // Row 2's name is two spaces and its qty is NULL. Row 3's name is NULL.
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname,qty) values (1,'a',0.5),(2,'  ',NULL),(3,NULL,2)");
        const QString list = "select uname,qty from t_item order by id";
        // The pick-list reader turns the blank name into "". The plain reader keeps the two
        // spaces. NULL reads as "" in both.
        QCOMPARE(sqlHelper::ReadListTexts(list, {}, "uname"), QStringList({"a", "", ""}));
        QCOMPARE(sqlHelper::ReadTexts(list, {}, "uname"), QStringList({"a", "  ", ""}));
        // 0.5 keeps its decimals, NULL reads as "", and the stored 2 reads as "2" under the
        // 15-digit text rule.
        QCOMPARE(sqlHelper::ReadListTexts(list, {}, "qty"), QStringList({"0.5", "", "2"}));
        QVERIFY(!sqlHelper::rs1);
    }

    // Query text is recognised from the text's very start: "select" in any case, or "SP_". A
    // leading space makes it a command, so ExecuteSql returns no recordset. Two statements in one
    // call and a statement SQLite cannot parse both throw.
    void queryTextTest()
    {
        QVERIFY(sqlHelper::IsQueryText("select 1"));
        QVERIFY(sqlHelper::IsQueryText("Select 1"));
        QVERIFY(sqlHelper::IsQueryText("SP_x"));
        QVERIFY(!sqlHelper::IsQueryText(" select 1"));
        QVERIFY(sqlHelper::ExecuteSql(" select 1") == nullptr);  // run as a command
        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select 1; delete from t_item"));
        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("selec nothing"));
    }

    void paging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("handedBack");
        QTest::addColumn<int>("pageRows");
        QTest::addColumn<int>("firstId");
        QTest::newRow("page 0 is page 1") << 45 << 0 << 1 << 20 << 1;
        QTest::newRow("page 1") << 45 << 1 << 1 << 20 << 1;
        QTest::newRow("page 2") << 45 << 2 << 2 << 20 << 21;
        QTest::newRow("last page") << 45 << 3 << 3 << 5 << 41;
        QTest::newRow("beyond the end") << 45 << 7 << 3 << 5 << 41;
        QTest::newRow("even last page") << 40 << 2 << 2 << 20 << 21;
        QTest::newRow("no rows") << 0 << 1 << 0 << 0 << 0;
    }
    // The rows are named 1000+id, so ordering by uname matches ordering by id, and firstId is the
    // id each page must start with.
    void paging()
    {
        QFETCH(int, rows);
        QFETCH(int, asked);
        QFETCH(int, handedBack);
        QFETCH(int, pageRows);
        QFETCH(int, firstId);
        KeyValue batch;
        for (int i = 1; i <= rows; ++i)
            batch.AddItem(QString::number(i), "insert into t_item (id,uname) values (@id,@n)",
                          {{"@id", i}, {"@n", QString::number(1000 + i)}});
        QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
        int page = asked;
        // page is passed in and written back with the page actually used.
        const QString sql = sqlHelper::GetPageSql("select id,uname from t_item where headId is null", page, 20, "uname", false);
        QCOMPARE(page, handedBack);
        const RecordsetPtr rs = sqlHelper::ExecuteSql(sql);
        QCOMPARE(rs->RecordCount(), pageRows);
        if (pageRows > 0)
            QCOMPARE(rs->Fields("id").toInt(), firstId);
    }

    // Paged lists sort codes as a clerk expects: letters without case, "A1" before "A10", Chinese
    // in pinyin order, equal texts by their id, and the whole order turned round for descending.
    void pagedListsSortAsAClerkExpects_data()
    {
        QTest::addColumn<bool>("isDesc");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("ascending, one page") << false << 50;
        QTest::newRow("descending, one page") << true << 50;
        QTest::newRow("ascending, pages of 3") << false << 3;
    }
    // Twelve rows are written in one batch, then every page is read and the ids are collected in
    // order. The result must equal the expected order, reversed as a whole for descending, whether
    // it comes as one page or four pages of 3.
    void pagedListsSortAsAClerkExpects()
    {
        QFETCH(bool, isDesc);
        QFETCH(int, pageSize);
        // (id, uname) inserted out of order
        const QList<QPair<int, QString>> rows = {
            {1, "A10"}, {2, "A1"},  {3, "abc"},  {4, "ab"},   {5, "Banana"}, {6, "B"},
            {7, "已审核"}, {8, "未审核"}, {10, "same"}, {9, "SAME"}, {11, "same"}, {12, "a2"}};
        KeyValue batch;
        for (const auto& [id, name] : rows)
            batch.AddItem(QString::number(id), "insert into t_item (id,uname) values (@id,@n)", {{"@id", id}, {"@n", name}});
        QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
        // the ids in ascending order of their names
        QList<int> ascending = {2, 1, 12, 4, 3, 6, 5, 9, 10, 11, 8, 7};
        QList<int> got;
        // Ceiling division: 12 rows in pages of 3 make 4 pages, and in pages of 50 make 1.
        const int pages = (int(rows.size()) + pageSize - 1) / pageSize;
        for (int page = 1; page <= pages; ++page) {
            int p = page;
            const RecordsetPtr rs = sqlHelper::ExecuteSql(
                sqlHelper::GetPageSql("select id,uname from t_item", p, pageSize, "uname", isDesc));
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                got << rs->Fields("id").toInt();
        }
        if (isDesc)
            std::reverse(ascending.begin(), ascending.end());
        QCOMPARE(got, ascending);
    }

    // The same order in any query that asks for the collation, and in a report's sort.
    void gbkCollationIsTheOneOrder()
    {
        // The same texts ordered with "collate gbk" in a plain query must follow the paged order:
        // case ignored, a shorter prefix first.
        for (const auto& [id, name] : QList<QPair<int, QString>>{{1, "A10"}, {2, "a1"}, {3, "B"}, {4, "abc"}, {5, "ab"}})
            sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (@id,@n)", {{"@id", id}, {"@n", name}});
        QCOMPARE(FirstColumn("select uname from t_item order by uname collate gbk, id"),
                 QStringList({"a1", "A10", "ab", "abc", "B"}));
    }

    // A value comes back as it was stored: only spaces read as blank.
    void storedTextsComeBackExactly_data()
    {
        // Through GetFieldValue only a text made of nothing but spaces reads as "". Tabs, line
        // breaks, full-width spaces and spaces around text come back as stored. FirstColumn
        // returns the stored text in every case.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("tab") << "\t" << "\t";
        QTest::newRow("line break inside") << "a\r\nb" << "a\r\nb";
        QTest::newRow("full-width space") << "\u3000" << "\u3000";
        QTest::newRow("spaces around") << " x " << " x ";
        QTest::newRow("spaces only") << "   " << "";
    }
    void storedTextsComeBackExactly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (1,@n)", {{"@n", stored}});
        QCOMPARE(sqlHelper::GetFieldValue("uname", "t_item", " and id=1").toString(), read);
        QCOMPARE(FirstColumn("select uname from t_item"), QStringList{stored});
    }

    // Numbers read as text with 15 significant digits wherever the data layer turns them into text.
    void numbersReadAsText_data()
    {
        // Each expression is read as text three ways. 0.1 + 0.2 reads "0.3" at 15 significant
        // digits, 24.0 drops its ".0", 1e16 is written with an exponent, and NULL reads as "".
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.1 + 0.2") << "0.1 + 0.2" << "0.3";
        QTest::newRow("sum of a price") << "19.99 * 3" << "59.97";
        QTest::newRow("whole") << "24.0" << "24";
        QTest::newRow("integer") << "7" << "7";
        QTest::newRow("large") << "1e16" << "1E+16";
        QTest::newRow("null") << "null" << "";
    }
    void numbersReadAsText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select " + expression + " as v");
        QCOMPARE(rs->Text("v"), text);
        QCOMPARE(ProcessFuntion::NullToDefault(rs->Fields("v"), QString()), text);
        QCOMPARE(FirstColumn("select " + expression), QStringList{text});
    }

    // With id 41 stored, NewId gives the head 42. Each of three rows then draws t_rows' next id
    // (1, 2, 3), and DrawnId hands every row the head's 42.
    void drawnIdsFollowEachOther()
    {
        sqlHelper::ExecuteNonQuery("insert into t_item (id) values (41)");
        KeyValue batch;
        const QString insert = "insert into t_item (id,headId) values (@id,@headId)";
        batch.AddItem("h", insert, {{"@id", SqlValue::NewId("t_item")}, {"@headId", 0}});
        for (int i = 0; i < 3; ++i)
            batch.AddItem(QString::number(i), "insert into t_rows (id,headId) values (@id,@headId)",
                          {{"@id", SqlValue::Drawn("row", [](TxContext& tx) { return tx.NextId("t_rows", "id"); })},
                           {"@headId", SqlValue::DrawnId("t_item")}});
        // t_rows is created only after the batch has been built, so the drawn values must be
        // worked out when the batch runs, not when it is built.
        sqlHelper::ExecuteNonQuery("create table t_rows (id INTEGER PRIMARY KEY, headId INTEGER)");
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        // drawn reports the last value under each name: 42 for the head, and 3, the third row's
        // id, for "row".
        QCOMPARE(r.drawn.value("t_item").toInt(), 42);
        QCOMPARE(r.drawn.value("row").toInt(), 3);
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select id,headId from t_rows order by id");
        QCOMPARE(rs->RecordCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rs->Value(i, 1).toInt(), 42);
    }

    // A batch's read-back runs inside its transaction: it sees what the batch wrote, and a failing
    // read-back takes the whole batch back with it.
    void readBackInsideTheBatch()
    {
        // Row 9 exists before the batch. The batch deletes everything and writes ids 2 ('a') and 1
        // ('b'), so the read-back must see only those two, ordered by id.
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (9,'old')");
        KeyValue batch;
        batch.AddItem("delete from t_item");
        batch.AddItem("insert into t_item (id,uname) values (@a,'a'),(@b,'b')", {{"@a", 2}, {"@b", 1}});
        RecordsetPtr rows;
        bool otherProgramCouldWrite = true;
        const QString path = folder->dbPath();
        // The callback runs after the statements but before the commit. What it reads and whether
        // another program can write are captured there.
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch, [&](TxContext& tx) {
            rows = tx.QueryRows("select id,uname from t_item where id>=@min order by id", {{"@min", 0}});
            otherProgramCouldWrite = OtherProgramCanWrite(path);
        });
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        // No other program can write between the batch and its read-back; after the commit it can.
        QVERIFY(!otherProgramCouldWrite);
        QVERIFY(OtherProgramCanWrite(path));
        QVERIFY(rows);
        QCOMPARE(rows->RecordCount(), 2);
        // Ordered by id, row 0 is id 1 named "b" and row 1 is id 2.
        QCOMPARE(rows->Value(0, 1).toString(), QStringLiteral("b"));
        QCOMPARE(rows->Value(1, 0).toInt(), 2);
        QVERIFY(!sqlHelper::IsConnectionOpen());

        batch.Clear();
        batch.AddItem("delete from t_item");
        // The read-back throws, so the delete is rolled back and the message is the thrown text.
        // Ids 1 and 2 remain.
        const m_DBresult failed =
            sqlHelper::ExecuteSqlTran(batch, [](TxContext&) { throw DbError(QStringLiteral("read-back refused")); });
        QVERIFY(!failed.isResult);
        QCOMPARE(failed.str_MsgBox, QStringLiteral("read-back refused"));
        QCOMPARE(FirstColumn("select id from t_item order by id"), QStringList({"1", "2"}));
    }

    // A read transaction reads the file as one moment left it: a row another program commits
    // between two of its reads is in neither, and it holds no write lock, so that write goes
    // through at once. A failing read ends it and is thrown on; the next one begins afresh.
    void readTransactionSeesOneMoment()
    {
        // A second raw SQLite connection to the same file stands in for another program.
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (1,'a')");
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(folder->dbPath().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        const auto names = [](TxContext& tx) {
            QStringList out;
            const RecordsetPtr rs = tx.QueryRows("select uname from t_item where id>=@min order by id", {{"@min", 0}});
            for (int r = 0; r < rs->RecordCount(); ++r)
                out << rs->Value(r, 0).toString();
            return out;
        };
        QStringList first, second;
        int written = -1;
        // Inside one read transaction the other connection inserts row 2 between two reads. The
        // insert succeeds at once (SQLITE_OK), yet both reads see only "a". A read after the
        // transaction sees both.
        sqlHelper::ReadTran([&](TxContext& tx) {
            first = names(tx);
            written = sqlite3_exec(other, "insert into t_item (id,uname) values (2,'b')", nullptr, nullptr, nullptr);
            second = names(tx);
        });
        sqlite3_close(other);
        QCOMPARE(written, SQLITE_OK);
        QCOMPARE(first, QStringList{"a"});
        QCOMPARE(second, QStringList{"a"});
        QCOMPARE(FirstColumn("select uname from t_item order by id"), QStringList({"a", "b"}));

        // A query on a missing table throws out of ReadTran. The file can be written again
        // afterwards, and a new ReadTran sees current data.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 sqlHelper::ReadTran([](TxContext& tx) { tx.QueryRows("select x from t_none"); }));
        QVERIFY(OtherProgramCanWrite(folder->dbPath()));
        sqlHelper::ReadTran([&](TxContext& tx) { first = names(tx); });
        QCOMPARE(first, QStringList({"a", "b"}));
    }

    // A query's digest tells rows apart exactly when their values or kinds differ: each case's
    // two row sets, stored in turn, give different digests, and the same set stored again (or
    // read inside a batch that wrote it) gives the same one.
    void digestTellsRowsApart_data()
    {
        // Each pair differs only in the way the row name says: one value, NULL against '', how
        // text splits across rows, a trailing blank, a row more, the id, or letter case.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("a value") << "(1,'a',2.5)" << "(1,'a',2.25)";
        QTest::newRow("null and empty") << "(1,null,null)" << "(1,'',null)";
        QTest::newRow("texts run together") << "(1,'ab',null),(2,'c',null)" << "(1,'a',null),(2,'bc',null)";
        QTest::newRow("a trailing blank") << "(1,'a',null)" << "(1,'a ',null)";
        QTest::newRow("a row more") << "(1,'a',null)" << "(1,'a',null),(2,null,null)";
        QTest::newRow("another id") << "(1,'a',null)" << "(3,'a',null)";
        QTest::newRow("letter case") << "(1,'a',null)" << "(1,'A',null)";
    }
    void digestTellsRowsApart()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString read = QStringLiteral("select id,uname,qty from t_item where id>=@min order by id");
        // Replaces the table's contents with the given literal rows, so each set is read on its
        // own.
        const auto store = [](const QString& rows) {
            sqlHelper::ExecuteNonQuery(QStringLiteral("delete from t_item"));
            sqlHelper::ExecuteNonQuery(QStringLiteral("insert into t_item (id,uname,qty) values ") + rows);
        };
        store(first);
        // A digest of the first set is not empty and is the same when read again. The second set
        // gives another.
        const QByteArray digest = sqlHelper::QueryDigest(read, {{"@min", 0}});
        QVERIFY(!digest.isEmpty());
        QCOMPARE(sqlHelper::QueryDigest(read, {{"@min", 0}}), digest);
        store(second);
        QVERIFY(sqlHelper::QueryDigest(read, {{"@min", 0}}) != digest);
        // the first set written again inside a batch: its digest there is the one read outside
        KeyValue batch;
        batch.AddItem("delete from t_item");
        batch.AddItem(QStringLiteral("insert into t_item (id,uname,qty) values ") + first);
        QByteArray inside;
        const m_DBresult r =
            sqlHelper::ExecuteSqlTran(batch, [&](TxContext& tx) { inside = tx.QueryDigest(read, {{"@min", 0}}); });
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        QCOMPARE(inside, digest);
        QCOMPARE(sqlHelper::QueryDigest(read, {{"@min", 0}}), digest);
    }

    // One value of each kind, and the same number as integer, real, text and blob: no two alike.
    void digestTellsKindsApart()
    {
        // Eight single values differing in value or SQLite type, such as integer 1, real 1.0, text
        // '1' and a blob, must give eight different digests.
        QSet<QByteArray> digests;
        const QStringList values = {"1", "1.0", "'1'", "x'31'", "null", "''", "0", "x''"};
        for (const QString& value : values)
            digests.insert(sqlHelper::QueryDigest(QStringLiteral("select ") + value));
        QCOMPARE(digests.size(), values.size());
        // The same two values as one row of two columns and as two rows of one column digest
        // differently.
        QVERIFY(sqlHelper::QueryDigest("select 1,2") != sqlHelper::QueryDigest("select 1 union all select 2"));
    }

    void childIds()
    {
        // 5 -> 7 -> 9, 5 -> 8; 11 is its own grandparent (bad data) and must not loop
        const QList<QPair<int, int>> rows = {{5, 0}, {7, 5}, {8, 5}, {9, 7}, {11, 12}, {12, 11}};
        for (const auto& r : rows)
            sqlHelper::ExecuteNonQuery("insert into t_item (id,parentId) values (@id,@p)", {{"@id", r.first}, {"@p", r.second}});
        // Each id's descendants come before it, the deepest first within a branch: 7 then its
        // child 9, then 8, and 5 itself last. A leaf gives only itself, and the 11/12 cycle gives
        // each id once.
        QCOMPARE(GetvalueFunction::GetChildIds(5, "t_item", "id"), QStringLiteral("7,9,8,5"));
        QCOMPARE(GetvalueFunction::GetChildIds(9, "t_item", "id"), QStringLiteral("9"));
        QCOMPARE(GetvalueFunction::GetChildIds(11, "t_item", "id"), QStringLiteral("12,11"));
    }

    void rightsLists()
    {
        // Starts the function table empty so the department 3 list holds only what is added below.
        sqlHelper::ExecuteNonQuery("delete from tb_user_group_fun");
        sqlHelper::ExecuteNonQuery("insert into tb_user_group_fun (funCode,departmentId) values ('rpt_rkbill',3)");
        sqlHelper::ExecuteNonQuery("insert into tb_account_fun (accountId,departmentId) values (4,3)");
        // Department 3's function codes and account ids are joined with a trailing 0. Kind "l"
        // finds nothing and gives just "0", as does department 0.
        QCOMPARE(mod_public::GetJoinIds(3, "F"), QStringLiteral("rpt_rkbill,0"));
        QCOMPARE(mod_public::GetJoinIds(3, "a"), QStringLiteral("4,0"));
        QCOMPARE(mod_public::GetJoinIds(3, "l"), QStringLiteral("0"));
        QCOMPARE(mod_public::GetJoinIds(0, "f"), QStringLiteral("0"));

        MessageRecorder msgs;
        // HasFunction checks this joined list. Only the whole code "rpt_rkbill" matches: a prefix,
        // a different case, or the "0" filler do not.
        SysVar.Sys_funJoinCode = "rpt_rkbill,0";
        QVERIFY(GetvalueFunction::HasFunction("rpt_rkbill", true));
        QVERIFY(!GetvalueFunction::HasFunction("rpt_rk", false));
        QVERIFY(!GetvalueFunction::HasFunction("RPT_RKBILL", false));
        QVERIFY(!GetvalueFunction::HasFunction("0", false));
        QVERIFY(msgs.messages.isEmpty());
        QVERIFY(!GetvalueFunction::HasFunction("rpt_rk", true));
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QCOMPARE(msgs.messages.last().title, QStringLiteral("System"));
        QCOMPARE(msgs.messages.last().icon, MsgBox::Information);
    }

    void guidText()
    {
        // A new GUID text is 32 uppercase hex digits with no separators, and two calls give
        // different texts.
        static const QRegularExpression hex32("^[0-9A-F]{32}$");
        const QString a = GetvalueFunction::NewGuidText();
        QVERIFY2(hex32.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != GetvalueFunction::NewGuidText());
    }

    void gbkCollationOrdersPinyin()
    {
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (1,'已审核')");
        sqlHelper::ExecuteNonQuery("insert into t_item (id,uname) values (2,'未审核')");
        // One query uses the gbk collation and the vbformat and val functions on the connection.
        // 3.14159 with "#0.0##" rounds to 3.142, and val reads the leading 12 of "12abc".
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select uname, vbformat(3.14159,'#0.0##') as f, val('12abc') as v "
                                                      "from t_item order by uname collate gbk");
        QCOMPARE(rs->Text("uname"), QStringLiteral("未审核"));
        QCOMPARE(rs->Text("f"), QStringLiteral("3.142"));
        QCOMPARE(rs->Fields("v").toDouble(), 12.0);
    }

    // vbformat() over the rows of one statement (its pattern read once) writes what the formatter
    // writes for each value: numbers, integers, texts, Null, sections and a date pattern.
    void vbformatOverRowsAsTheFormatter()
    {
        // Twelve values covering zero, a tiny negative, rounding cases, a large real, an integer,
        // numeric and other text, and a null.
        const QList<QVariant> values{0.0, -0.0004, 1.23456, 2.5, -3.456, 1234567.891, 9.9996, 1e20, qint64(42),
                                     QStringLiteral("12.5"), QStringLiteral("abc"), QVariant()};
        QStringList rows;
        Params params;
        for (int i = 0; i < values.size(); ++i) {
            // Each value becomes one select row, tagged with its index n so "order by n" keeps the
            // list's order. The null is written as a NULL literal and every other value is bound
            // as "@v" plus its index.
            rows << (values[i].isNull() ? QStringLiteral("select %1 as n, NULL as x") : QStringLiteral("select %1 as n, @v%1 as x")).arg(i);
            if (!values[i].isNull())
                params.Add(QStringLiteral("@v%1").arg(i), SqlValue::FromVariant(values[i]));
        }
        // For each pattern every row is formatted in SQL and compared with VbFormat::Format on the
        // same QVariant list, in order.
        for (const QString pattern : {"#0.0##", "￥#,##0.0#", "0.00;(0.00);zero", "00000", "yyyy-MM-dd"}) {
            QStringList got, expected;
            const QString sql = QStringLiteral("select vbformat(x, '%2') as f from (%1) order by n")
                                    .arg(rows.join(QStringLiteral(" union all ")), pattern);
            for (const QVariant& v : values)
                expected << VbFormat::Format(v, pattern);
            const RecordsetPtr rs = sqlHelper::ExecuteSql(sql, params);
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                got << rs->Text("f");
            QCOMPARE(got, expected);
        }
    }
};

// Builds a main without a GUI application that runs every private slot. The moc include after it
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstSqlHelper)
#include "tst_sqlhelper.moc"
