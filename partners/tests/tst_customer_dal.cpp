// Trading partners through their data class, on a copy of the shipped database.
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "dal_customer.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QDate>
#include <QTest>

using namespace TestSupport;

namespace {

// Each writer process adds this many partners, so the test of two writers expects 200 rows, 200
// distinct ids and 200 distinct numbers.
constexpr int kWriterAdds = 100;

// Builds an enabled supplier (utype 0 unless given) added by user 1. It leaves id and customerCode
// at their defaults because Add draws both.
m_customer partner(const QString& name, int utype = 0)
{
    m_customer m;
    m.utype = utype;
    m.uname = name;
    m.pinyin = QStringLiteral("GYS");
    m.contact = QStringLiteral("王");
    m.tel = QStringLiteral("0571-1");
    m.status = 1;
    m.creator = QStringLiteral("admin");
    m.createTime = QStringLiteral("2024-03-05 08:09:10");
    m.updateLastUser = QStringLiteral("admin");
    m.updateLastTime = QStringLiteral("2024-03-05 08:09:10");
    m.userId = 1;
    return m;
}

// "ct-", then the current date's two-digit year and month, then '-'. For example, March 2024 gives
// "ct-2403-". The tests compare the numbers Add draws against this prefix.
QString thisMonthsPrefix()
{
    return QStringLiteral("ct-") + QDate::currentDate().toString(QStringLiteral("yyMM")) + QLatin1Char('-');
}

// The writer: partners added one by one through the data class.
int runWriter(const QString& folder, const QString& who)
{
    // The child process points its program folder and database name at the folder the parent test
    // made, so both writers and the parent use the same database copy.
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    // A DbError on any add ends the writer with exit code 1 and the error's description on stderr.
    // The parent shows that text through QVERIFY2.
    try {
        for (int i = 0; i < kWriterAdds; ++i) {
            m_customer m = partner(QStringLiteral("%1-%2").arg(who).arg(i));
            dal_customer().Add(m);
        }
    } catch (const DbError& e) {
        fprintf(stderr, "writer %s: %s\n", qPrintable(who), qPrintable(e.description()));
        return 1;
    }
    return 0;
}

}  // namespace

// init gives each test a fresh ProgramFolder and cleanup drops it, so partners added in one test
// never reach another.
class TstCustomerDal : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup() { folder.reset(); }

    // Only lowercase "a" and "f" give a statement; "A", "F" and any other letter give an empty
    // string. The start and end columns are compared only against the statement's ends.
    void sqlSearch_data()
    {
        QTest::addColumn<QString>("utype");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("a") << "a" << "select  id,utype," << ",userId  from v_customer";
        QTest::newRow("f") << "f" << " id,utype," << ",userId ";
        QTest::newRow("A") << "A" << "" << "";
        QTest::newRow("F") << "F" << "" << "";
        QTest::newRow("other") << "x" << "" << "";
    }
    void sqlSearch()
    {
        QFETCH(QString, utype);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QString text = dal_customer().GetSqlSearch(utype);
        if (start.isEmpty()) {
            QCOMPARE(text, QString());
            return;
        }
        QVERIFY(text.startsWith(start));
        QVERIFY(text.endsWith(end));
    }

    // Add ignores the id and customerCode it is given (999 and "mine"). It writes the drawn ones
    // back into the model and returns the id. The first number this month ends in 00001 and the
    // next in 00002.
    void addDrawsIdAndNumber()
    {
        m_customer a = partner("甲");
        a.id = 999;  // not used
        a.customerCode = QStringLiteral("mine");
        const int id = dal_customer().Add(a);
        QCOMPARE(a.id, id);
        QCOMPARE(a.customerCode, thisMonthsPrefix() + QStringLiteral("00001"));
        m_customer b = partner("乙");
        QCOMPARE(dal_customer().Add(b), id + 1);
        QCOMPARE(b.customerCode, thisMonthsPrefix() + QStringLiteral("00002"));
        const m_customer stored = dal_customer().GetModel(id);
        QCOMPARE(stored.customerCode, a.customerCode);
        QCOMPARE(stored.utypeName, QStringLiteral("供应商"));
        QCOMPARE(stored.statusName, QStringLiteral("启用"));
        QCOMPARE(stored.userId, 1);
        // With 0 the name finds the partner. Given the partner's own id, the same name finds
        // nothing, so a partner with that id is left out of the lookup.
        QCOMPARE(dal_customer().GetModelForCustomerName(0, "甲").id, id);
        QCOMPARE(dal_customer().GetModelForCustomerName(id, "甲").id, 0);
    }

    // Seen reads the token that Update compares. Update takes it by reference and renews it on
    // success. customerCode, creator, createTime and userId keep their stored values, while uname,
    // utype, fax and tel are written.
    void updateKeepsWhatWasWrittenOnce()
    {
        m_customer m = partner("丙", 1);
        const int id = dal_customer().Add(m);
        QByteArray seen = dal_customer().Seen(id);
        m_customer changed = dal_customer().GetModel(id);
        const m_customer before = changed;
        changed.customerCode = QStringLiteral("ct-0001-00009");
        changed.creator = QStringLiteral("someone");
        changed.createTime = QStringLiteral("2030-01-01 00:00:00");
        changed.userId = 42;
        changed.uname = QStringLiteral("丙二");
        changed.utype = 2;
        changed.fax = QStringLiteral("88");
        const QByteArray loaded = seen;
        // The token is renewed here, so the save just below succeeds. The copy taken at load
        // ("loaded") is now stale.
        QVERIFY(dal_customer().Update(changed, seen).isResult);
        // the save renewed what it compares: its next save goes through, one on the first read not
        changed.tel = QStringLiteral("0571-2");
        QVERIFY(dal_customer().Update(changed, seen).isResult);
        QByteArray stale = loaded;
        changed.tel = QStringLiteral("0571-3");
        // A stale token is refused with the "changed by another user" message and is left as it
        // was. The stored tel stays "0571-2".
        const m_DBresult refused = dal_customer().Update(changed, stale);
        QVERIFY(!refused.isResult);
        QCOMPARE(refused.str_MsgBox, QStringLiteral("当前往业单位信息已被其他用户修改,请重新打开后再保存!"));
        QCOMPARE(stale, loaded);
        const m_customer after = dal_customer().GetModel(id);
        QCOMPARE(after.tel, QStringLiteral("0571-2"));
        QCOMPARE(after.customerCode, before.customerCode);
        QCOMPARE(after.creator, before.creator);
        QCOMPARE(after.createTime, before.createTime);
        QCOMPARE(after.userId, before.userId);
        QCOMPARE(after.uname, QStringLiteral("丙二"));
        QCOMPARE(after.utypeName, QStringLiteral("两者都是"));
        QCOMPARE(after.fax, QStringLiteral("88"));

        // an update of a deleted partner is reported
        QVERIFY(dal_customer().Delete(id, dal_customer().Seen(id)).isResult);
        // After the delete, the renewed token meets no row, and the report is "does not exist"
        // rather than "changed".
        const m_DBresult gone = dal_customer().Update(changed, seen);
        QVERIFY(!gone.isResult);
        QCOMPARE(gone.str_MsgBox, QStringLiteral("当前往业单位信息不存在!"));
        QCOMPARE(dal_customer().GetModel(id).id, 0);
    }

    // The row is inserted directly with the optional columns left Null. GetModel reads each of
    // them as a null QString. GetModel(0) gives a default partner whose id is 0.
    void nullOptionalColumnsReadEmpty()
    {
        sqlHelper::ExecuteNonQuery("insert into tb_customer (id,utype,customType,customerCode,uname,pinyin,status,"
                                   "creator,createTime,userId) values (70,0,0,'ct-2401-00070','空','K',1,'a','2024-01-01',1)");
        const m_customer m = dal_customer().GetModel(70);
        QCOMPARE(m.id, 70);
        for (const QString& v : {m.contact, m.companyName, m.taxNumber, m.bankName, m.bankAccount, m.address, m.tel,
                                 m.email, m.fax, m.imageUrl, m.updateLastUser, m.updateLastTime})
            QCOMPARE(v, QString());
        const m_customer none = dal_customer().GetModel(0);
        QCOMPARE(none.id, 0);
        QCOMPARE(none.uname, QString());
    }

    // An empty condition list and a whitespace-only keyword give no condition text and every row,
    // with 25 columns. GetDataTable in export form gives the 16 columns listed here, whatever
    // order text it is given. The status filter counts only partner b.
    void lists()
    {
        m_customer a = partner("导出");
        dal_customer().Add(a);
        m_customer b = partner("停用");
        b.status = 0;
        dal_customer().Add(b);
        const m_recordSet all = dal_customer().GetListForCondition({}, "   ");
        QCOMPARE(all.str_condition, QString());
        QCOMPARE(all.recordCount, int(sqlHelper::GetCount("*", "tb_customer")));
        QCOMPARE(all.recordSet->FieldCount(), 25);
        const QStringList exportColumns{"utypeName", "customTypeName", "customerCode", "uname", "contact",
                                        "companyName", "taxNumber", "bankName", "bankAccount", "address", "tel",
                                        "email", "fax", "statusName", "creator", "createTime"};
        const RecordsetPtr first = dal_customer().GetDataTable({}, "uname desc", true);
        const RecordsetPtr second = dal_customer().GetDataTable({}, "", true);
        QCOMPARE(first->Columns(), exportColumns);
        QCOMPARE(first->Rows(), second->Rows());
        QCOMPARE(dal_customer().GetDataTable({m_condition("status", "=", 0)}, "", true)->RecordCount(), 1);
    }

    // The trigger aborts every delete on tb_customer. Delete then reports failure with the
    // trigger's own message as str_MsgBox, and the partner stays.
    void refusedDeleteIsReported()
    {
        m_customer m = partner("留");
        const int id = dal_customer().Add(m);
        sqlHelper::ExecuteSql("create trigger keep_partner before delete on tb_customer"
                              " begin select raise(abort,'往来单位被引用'); end");
        const m_DBresult r = dal_customer().Delete(id, dal_customer().Seen(id));
        QVERIFY(!r.isResult);
        QCOMPARE(r.str_MsgBox, QStringLiteral("往来单位被引用"));
        QCOMPARE(dal_customer().GetModel(id).id, id);
    }

    // AddAwkwardTextRows supplies the "text" column that the test reads.
    void textsComeBackExactly_data()
    {
        AddAwkwardTextRows();
    }
    // Every text column must survive unchanged through Add, GetModel, the name lookup and an
    // Update of the doubled text.
    void textsComeBackExactly()
    {
        QFETCH(QString, text);
        m_customer m = partner(text);
        m.pinyin = m.contact = m.companyName = m.taxNumber = m.bankName = m.bankAccount = m.address = m.tel = m.email
            = m.fax = m.imageUrl = m.creator = m.createTime = m.updateLastUser = m.updateLastTime = text;
        const int id = dal_customer().Add(m);
        const m_customer stored = dal_customer().GetModel(id);
        for (const QString& v : {stored.uname, stored.pinyin, stored.contact, stored.companyName, stored.taxNumber,
                                 stored.bankName, stored.bankAccount, stored.address, stored.tel, stored.email,
                                 stored.fax, stored.imageUrl, stored.creator, stored.createTime, stored.updateLastUser,
                                 stored.updateLastTime})
            QCOMPARE(v, text);
        QCOMPARE(dal_customer().GetModelForCustomerName(0, text).id, id);
        m_customer changed = stored;
        changed.tel = changed.uname = text + text;
        QByteArray seen = dal_customer().Seen(id);
        QVERIFY(dal_customer().Update(changed, seen).isResult);
        QCOMPARE(dal_customer().GetModel(id).tel, text + text);
        QCOMPARE(dal_customer().GetModel(id).uname, text + text);
    }

    // Two programs adding partners at the same moment get distinct ids and numbers.
    void twoProgramsAddPartners()
    {
        // RunTogether starts this same binary twice, with "--writer", the shared folder and the
        // names "a" and "b". main sends those runs to runWriter.
        const QList<ProcessRun> writers = RunTogether(
            QCoreApplication::applicationFilePath(), {{"--writer", folder->path(), "a"}, {"--writer", folder->path(), "b"}});
        for (const ProcessRun& writer : writers) {
            QVERIFY(writer.finished);
            QVERIFY2(writer.exitCode == 0, writer.errors.constData());
        }
        // Counts only the numbers with this month's prefix. There are 200 distinct codes and the
        // highest ends in 00200. With no code below 00001, that means the numbers run 00001 to
        // 00200 with no duplicate and no gap, provided the copy held none for this month.
        const RecordsetPtr rs = sqlHelper::ExecuteSql(
            "select count(*) as n, count(distinct id) as ids, count(distinct customerCode) as codes,"
            " max(customerCode) as hi from tb_customer where customerCode like @p",
            {{"@p", thisMonthsPrefix() + "%"}});
        QCOMPARE(rs->Fields("n").toInt(), 2 * kWriterAdds);
        QCOMPARE(rs->Fields("ids").toInt(), 2 * kWriterAdds);
        QCOMPARE(rs->Fields("codes").toInt(), 2 * kWriterAdds);
        // arg(200, 5, 10, '0') pads to five digits: "00200".
        QCOMPARE(rs->Fields("hi").toString(), thisMonthsPrefix() + QStringLiteral("%1").arg(2 * kWriterAdds, 5, 10, QLatin1Char('0')));
    }
};

// Exactly four arguments starting with "--writer" make this process a writer child that returns
// runWriter's exit code. Any other command line runs the tests.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--writer")
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstCustomerDal t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_customer_dal.moc"
