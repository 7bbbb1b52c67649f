// Calendar notes, the view setting and the day pictures, on a copy of the shipped database.
#include "DayPicture.h"
#include "TestSupport.h"
#include "dal_events.h"
#include "dal_setting.h"
#include "sqlHelper.h"

#include <QTest>

using namespace TestSupport;
using DayPicture::Box;

// Registers the box list as a metatype so that addColumn and QFETCH in the picture tests can carry
// it as a data column.
Q_DECLARE_METATYPE(QList<Box>)

namespace {

// Counts the rows of a table through sqlHelper::GetCount on "*", narrowed to int for QCOMPARE
// against plain counts.
int count(const QString& table, const QString& condition = QString(), const Params& params = Params())
{
    return int(sqlHelper::GetCount(QStringLiteral("*"), table, condition, params));
}

// Builds a note with fixed text, creator 1 and the enabled mark set; only the time, flag and id
// vary. The month test passes ids 9 and 10 and expects them in the table, because its tie order
// depends on them.
m_events note(const QString& time, const QString& flag = QStringLiteral("一般"), int id = 0)
{
    m_events m;
    m.id = id;
    m.eventContent = QStringLiteral("内容");
    m.createTime = time;
    m.createUserId = 1;
    m.flgType = flag;
    m.isstart = true;
    return m;
}

// What the note list reads of every note: one page of them all, as the list's page query gives it.
QList<dal_events::Listed> listedNotes()
{
    dal_events dal;
    int page = 1;
    const m_recordSet rs =
        dal.GetPage(dal.GetStrSql(false, QDate(), QString()), page, 100, QStringLiteral("id"), false);
    QList<dal_events::Listed> listed;
    for (int r = 0; r < rs.recordSet->RecordCount(); ++r)
        listed << dal_events::ListedOf(*rs.recordSet, r);
    return listed;
}

// Finds a note's snapshot by a linear search; an id not listed gives a default Listed.
dal_events::Listed listedNote(const QList<dal_events::Listed>& listed, int id)
{
    for (const dal_events::Listed& l : listed)
        if (l.id == id)
            return l;
    return dal_events::Listed();
}

// Expected boxes of n plain notes: seven per column, each 80 wide and 70 tall, columns 120 apart
// and rows 100 apart. For i = 8 that is column 1, row 1: {160, 135, 240, 205}.
QList<Box> bars(int n)
{
    QList<Box> out;
    for (int i = 0; i < n; ++i)
        out << Box{40 + 120 * (i / 7), 35 + 100 * (i % 7), 120 + 120 * (i / 7), 105 + 100 * (i % 7), DayPicture::kNormal};
    return out;
}

}  // namespace

// init and cleanup run around every test function, so each test gets its own program folder with
// the notes table emptied.
class TstCalendarDal : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        // With the table empty, the first note added gets id 1, which noteTextRoundTripsExactly
        // expects.
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events"));
    }
    void cleanup() { folder.reset(); }

    // ---- notes ---------------------------------------------------------------------------------

    void noteTextRoundTripsExactly()
    {
        dal_events dal;
        m_events m = note(QStringLiteral("2024-03-05 14:07:00"), QStringLiteral("重要"));
        m.eventContent = QStringLiteral("it's @flgType N:1) or (1=1");
        m.isstart = false;
        m.createUserId = 7;
        const int id = dal.Add(m);
        QCOMPARE(id, 1);  // the first note of an empty table
        QCOMPARE(count(QStringLiteral("tb_events")), 1);
        const m_events back = dal.GetModel(id);
        QCOMPARE(back.id, 1);
        QCOMPARE(back.eventContent, m.eventContent);
        QCOMPARE(back.createTime, m.createTime);
        QCOMPARE(back.flgType, QStringLiteral("重要"));
        QCOMPARE(back.createUserId, 7);
        QCOMPARE(back.isstart, false);
        // Ids keep counting: the second note gets 2.
        QCOMPARE(dal.Add(note(QStringLiteral("2024-03-06 08:00:00"))), 2);
    }

    // Asking for an id that has no row gives a default-constructed model: zero id and creator,
    // empty strings, mark off.
    void missingNoteGivesAnEmptyModel()
    {
        dal_events().Add(note(QStringLiteral("2024-03-05 14:07:00")));
        const m_events m = dal_events().GetModel(99);
        QCOMPARE(m.id, 0);
        QVERIFY(m.eventContent.isEmpty());
        QVERIFY(m.createTime.isEmpty());
        QVERIFY(m.flgType.isEmpty());
        QCOMPARE(m.createUserId, 0);
        QCOMPARE(m.isstart, false);
    }

    // Seen gives the bytes Update compares with the row. Update takes them by reference and
    // replaces them after a save, so later saves compare with the new state.
    void updateKeepsTheCreator()
    {
        dal_events dal;
        const int id = dal.Add(note(QStringLiteral("2024-03-05 14:07:00")));
        QByteArray seen = dal.Seen(id);
        m_events changed = note(QStringLiteral("2024-04-01 09:30:00"), QStringLiteral("非常重要"), id);
        changed.createUserId = 42;
        changed.eventContent = QStringLiteral(" 改过的 ");
        changed.isstart = false;
        const QByteArray loaded = seen;
        QVERIFY(dal.Update(changed, seen).isResult);
        // the save renewed what it compares: its next save goes through, one on the first read not
        QVERIFY(dal.Update(changed, seen).isResult);
        // A copy of the first read no longer matches the saved row. Update refuses it, leaves the
        // copy untouched, and changes nothing in the row.
        QByteArray stale = loaded;
        const m_DBresult refused =
            dal.Update(note(QStringLiteral("2024-05-01 09:30:00"), QStringLiteral("一般"), id), stale);
        QVERIFY(!refused.isResult);
        QCOMPARE(refused.str_MsgBox, QStringLiteral("当前日程已被其他用户修改,请重新打开后再保存!"));
        QCOMPARE(stale, loaded);
        const m_events back = dal.GetModel(id);
        // The creator stays 1 although the saved model said 42. Text with leading and trailing
        // spaces is stored as given.
        QCOMPARE(back.createUserId, 1);
        QCOMPARE(back.eventContent, QStringLiteral(" 改过的 "));
        QCOMPARE(back.createTime, QStringLiteral("2024-04-01 09:30:00"));
        QCOMPARE(back.flgType, QStringLiteral("非常重要"));
        QCOMPARE(back.isstart, false);
        // a note that is gone changes nothing, and says so
        changed.id = id + 1;
        // An id with no row gives a refusal with its own message, and no row is added.
        const m_DBresult gone = dal.Update(changed, seen);
        QVERIFY(!gone.isResult);
        QCOMPARE(gone.str_MsgBox, QStringLiteral("当前日程已不存在!"));
        QCOMPARE(count(QStringLiteral("tb_events")), 1);
    }

    // Ten notes, then deletes 3, 5 and 9 using the snapshots read beforehand; the other seven ids
    // remain in order.
    void deleteMoreRemovesExactlyThoseNotes()
    {
        dal_events dal;
        for (int i = 1; i <= 10; ++i)
            dal.Add(note(QStringLiteral("2024-03-05 14:07:00")));
        const QList<dal_events::Listed> listed = listedNotes();
        QCOMPARE(listed.size(), 10);
        QVERIFY(dal.DeleteMore(QStringLiteral("3,5,9"), listed).isResult);
        QCOMPARE(FirstColumn(QStringLiteral("select id from tb_events order by id")),
                 QStringList({"1", "2", "4", "6", "7", "8", "10"}));
        // a list that is no list of ids deletes nothing and says why
        const m_DBresult refused = dal.DeleteMore(QStringLiteral("1,2) or (1=1"), listed);
        QVERIFY(!refused.isResult);
        QVERIFY(!refused.str_MsgBox.isEmpty());
        QCOMPARE(count(QStringLiteral("tb_events")), 7);
        // A single Delete takes the note's snapshot rather than its id.
        QVERIFY(dal.Delete(listedNote(listed, 4)).isResult);
        QCOMPARE(count(QStringLiteral("tb_events")), 6);
        QCOMPARE(dal.GetModel(4).id, 0);
    }

    // Notes 1 to 5 read as the list reads them; then another workstation acts, and one note (5,
    // the newest, whose id a new note takes again) or several (2, 5 and 4) are deleted with what was
    // read. Any deleted note that no longer reads so refuses the whole deletion; one that is gone is
    // skipped; a change to a note not deleted refuses nothing.
    void deletionsCompareWhatTheListRead_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("ids");  // one id: Delete, else DeleteMore
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("remaining");
        const QStringList all = {"1", "2", "3", "4", "5"};
        // Inserts max(id)+1 with creator 2. After note 5 is deleted this reuses id 5; with no
        // deletion it makes note 6, as in the last row.
        const QString replaced = QStringLiteral(
            "insert into tb_events (id,eventContent,createTime,createUserId,flgType,isStart)"
            " select max(id)+1,'内容','2024-03-05 14:07:00',2,'一般',1 from tb_events");
        // Every case runs twice, once as a single Delete of note 5 and once as DeleteMore of 2, 5
        // and 4.
        for (const QString& ids : {QStringLiteral("5"), QStringLiteral("2,5,4")}) {
            const bool more = ids.contains(QLatin1Char(','));
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow((QByteArray(more ? "DeleteMore: " : "Delete: ") + name).constData());
            };
            // What a successful deletion leaves: 1 to 4 after deleting 5, or 1 and 3 after
            // deleting 2, 5 and 4.
            const QStringList deleted = more ? QStringList({"1", "3"}) : QStringList({"1", "2", "3", "4"});
            row("nobody changed it") << "" << ids << false << deleted;
            row("another note changed") << "update tb_events set eventContent='别的' where id=3" << ids << false
                                        << deleted;
            // A note already gone is skipped, so the rest of the deletion still happens.
            row("gone") << "delete from tb_events where id=5" << ids << false << deleted;
            // Two statements joined by ';', run one by one in the test body.
            row("made anew by another user") << "delete from tb_events where id=5;" + replaced << ids << true << all;
            row("its time") << "update tb_events set createTime='2024-03-05 14:08:00' where id=5" << ids << true << all;
            row("its text") << "update tb_events set eventContent='内容 ' where id=5" << ids << true << all;
            row("its flag") << "update tb_events set flgType='重要' where id=5" << ids << true << all;
            row("its enabled mark") << "update tb_events set isStart=0 where id=5" << ids << true << all;
            row("its creator") << "update tb_events set createUserId=2 where id=5" << ids << true << all;
            // A text made Null also counts as changed, so the comparison must tell Null from any
            // string.
            row("its text made Null") << "update tb_events set eventContent=NULL where id=5" << ids << true << all;
        }
        // Note 6 appeared after the list was read, so it has no snapshot and the whole deletion is
        // refused.
        QTest::newRow("DeleteMore: a note the list never read")
            << replaced << "2,6" << true << QStringList({"1", "2", "3", "4", "5", "6"});
    }
    void deletionsCompareWhatTheListRead()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, ids);
        QFETCH(bool, refused);
        QFETCH(QStringList, remaining);
        dal_events dal;
        for (int i = 1; i <= 5; ++i)
            dal.Add(note(QStringLiteral("2024-03-05 14:07:00")));
        const QList<dal_events::Listed> listed = listedNotes();
        // Splits at ';' and skips empty parts, so an empty "elsewhere" runs no statement.
        for (const QString& statement : elsewhere.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            sqlHelper::ExecuteNonQuery(statement);
        // A digest of every column before the deletion, to prove a refusal leaves the table
        // unchanged and not just the same ids.
        const QByteArray before = sqlHelper::QueryDigest(QStringLiteral("select * from tb_events order by id"));
        // A comma in the ids picks DeleteMore; otherwise the one note goes to Delete with its
        // snapshot.
        const m_DBresult result = ids.contains(QLatin1Char(',')) ? dal.DeleteMore(ids, listed)
                                                                 : dal.Delete(listedNote(listed, ids.toInt()));
        QCOMPARE(result.isResult, !refused);
        // A successful deletion must leave the message empty, not merely set the flag.
        QCOMPARE(result.str_MsgBox, refused ? QStringLiteral("当前日程已被其他用户修改,请重新查询后再删除!") : QString());
        QCOMPARE(FirstColumn(QStringLiteral("select id from tb_events order by id")), remaining);
        if (refused)
            QCOMPARE(sqlHelper::QueryDigest(QStringLiteral("select * from tb_events order by id")), before);
    }

    // ---- the view setting ----------------------------------------------------------------------

    void viewSettingIsReadAndWrittenByKey()
    {
        dal_setting dal;
        // The shipped database starts with viewType set to 列表显示.
        QCOMPARE(dal.GetModel(QStringLiteral("viewType")).setValue, QStringLiteral("列表显示"));
        m_setting s;
        s.setKey = QStringLiteral("viewType");
        s.setValue = QStringLiteral("图标显示");
        dal.Update(s);
        QCOMPARE(dal.GetModel(QStringLiteral("viewType")).setValue, QStringLiteral("图标显示"));
        // a key without a row: nothing inserted, an empty model back
        const int rows = count(QStringLiteral("tb_setting"));
        // A key containing a quote that has no row: Update inserts nothing and GetModel gives an
        // empty model.
        s.setKey = QStringLiteral("it's");
        dal.Update(s);
        QCOMPARE(count(QStringLiteral("tb_setting")), rows);
        const m_setting none = dal.GetModel(QStringLiteral("it's"));
        QCOMPARE(none.id, 0);
        QVERIFY(none.setValue.isEmpty());
    }

    // ---- the notes of a month and of a day -----------------------------------------------------

    void monthDaysComeFromTheirOwnMonthInTextOrder()
    {
        dal_events dal;
        // Notes on 29 February and 1 April lie just outside March and must not be counted for it.
        dal.Add(note(QStringLiteral("2024-02-29 23:59:00"), QStringLiteral("非常重要")));  // not March
        dal.Add(note(QStringLiteral("2024-03-05 14:07:00"), QStringLiteral("重要")));
        dal.Add(note(QStringLiteral("2024-03-05 09:05:00"), QStringLiteral("一般")));
        dal.Add(note(QStringLiteral("2024-03-31 23:59:00"), QStringLiteral("一般")));
        dal.Add(note(QStringLiteral("2024-04-01 00:00:00"), QStringLiteral("重要")));      // not March
        // equal times: the ids compare as text, "10" before "9"
        dal.Add(note(QStringLiteral("2024-03-12 10:00:00"), QStringLiteral("甲"), 9));
        dal.Add(note(QStringLiteral("2024-03-12 10:00:00"), QStringLiteral("乙"), 10));
        // Raw insert with a Null flag at 11:00, after both 10:00 notes of the 12th.
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_events (id,eventContent,createTime,createUserId,"
                                                  "flgType,isStart) values (20,'x','2024-03-12 11:00:00',1,NULL,1)"));

        // Only days with notes come back, in day order: the 5th, 12th and 31st.
        const QList<dal_events::DayRecord> days = dal.GetMonthDays(2024, 3);
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[0].day, 5);
        QCOMPARE(days[0].count, 2);
        // Flags are joined with '^' in time order.
        QCOMPARE(days[0].flags, QStringLiteral("一般^重要"));  // 09:05 before 14:07
        QCOMPARE(days[1].day, 12);
        QCOMPARE(days[1].count, 3);
        // The 10:00 tie puts id 10 (乙) before id 9 (甲) because ids compare as text. The Null flag
        // adds an empty last entry.
        QCOMPARE(days[1].flags, QStringLiteral("乙^甲^"));  // a note without a flag: an empty entry
        QCOMPARE(days[2].day, 31);
        QCOMPARE(days[2].flags, QStringLiteral("一般"));
        // GetJoinFlgType gives a day the same joined text as its month entry; a day without notes
        // gives a null QString.
        QCOMPARE(dal.GetJoinFlgType(QStringLiteral("2024-03-12")), days[1].flags);
        QCOMPARE(dal.GetJoinFlgType(QStringLiteral("2024-03-31")), QStringLiteral("一般"));
        QCOMPARE(dal.GetJoinFlgType(QStringLiteral("2024-03-30")), QString());
        QCOMPARE(dal.GetMonthDays(2024, 2).size(), 1);
        QCOMPARE(dal.GetMonthDays(2024, 4).size(), 1);
        QCOMPARE(dal.GetMonthDays(2024, 12).size(), 0);
    }

    // ---- the note list's pages -----------------------------------------------------------------

    void pagesReadInTurnGiveTheWholeOrder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("desc");
        QTest::addColumn<int>("pageSize");
        // Every list column, both directions, and page sizes 7 and 15. With 31 notes that is 5
        // pages of 7 (the last has 3), or 3 pages of 15 (the last has 1).
        for (const QString& key : dal_events::ListColumns())
            for (bool desc : {false, true})
                for (int size : {7, 15})
                    QTest::addRow("%s %s %d", qPrintable(key), desc ? "desc" : "asc", size) << key << desc << size;
    }
    void pagesReadInTurnGiveTheWholeOrder()
    {
        QFETCH(QString, key);
        QFETCH(bool, desc);
        QFETCH(int, pageSize);
        dal_events dal;
        const QStringList flags = {QStringLiteral("一般"), QStringLiteral("重要"), QStringLiteral("非常重要")};
        for (int i = 1; i <= 31; ++i) {
            // Days repeat every nine notes (i = 9 gives 1 + 0, the 1st), flags every three and
            // texts every five. Each key therefore has many ties, and paging must still give one
            // consistent order.
            m_events m = note(QStringLiteral("2024-03-%1 10:00:00").arg(1 + i % 9, 2, 10, QLatin1Char('0')), flags[i % 3]);
            m.eventContent = QStringLiteral("内容%1").arg(i % 5);
            dal.Add(m);
        }
        const dal_events::ListQuery query = dal.GetStrSql(false, QDate(), QString());
        int all = 1;
        // One page of 1000 holds every note and gives the reference order that the pages must
        // reproduce.
        m_recordSet whole = dal.GetPage(query, all, 1000, key, desc);
        QStringList expected;
        for (whole.recordSet->MoveFirst(); !whole.recordSet->Eof(); whole.recordSet->MoveNext())
            expected << whole.recordSet->Text(QStringLiteral("id"));
        QCOMPARE(expected.size(), 31);
        QStringList paged;
        // Rounds the page count up: (31 + 7 - 1) / 7 = 5.
        for (int page = 1; page <= (31 + pageSize - 1) / pageSize; ++page) {
            int asked = page;
            m_recordSet rs = dal.GetPage(query, asked, pageSize, key, desc);
            // A page in range is not moved, and recordCount is the total of all notes, not the
            // page's own row count.
            QCOMPARE(asked, page);
            QCOMPARE(rs.recordCount, 31);
            for (rs.recordSet->MoveFirst(); !rs.recordSet->Eof(); rs.recordSet->MoveNext())
                paged << rs.recordSet->Text(QStringLiteral("id"));
        }
        QCOMPARE(paged, expected);
        int beyond = 99;
        // A sort key that is not a list column, such as "id;drop", throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, dal.GetPage(query, beyond, 15, QStringLiteral("id;drop"), desc));
    }

    // ---- the day pictures ----------------------------------------------------------------------

    void pictureOfADay_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<qint64>("background");
        QTest::addColumn<QList<Box>>("boxes");

        const QDate tuesday(2024, 3, 5), saturday(2024, 3, 9), sunday(2024, 3, 10);
        // Each flag gets its own colour, stacked down the first column.
        QTest::newRow("three flags, top down") << "一般^重要^非常重要" << tuesday << DayPicture::kWhite
            << QList<Box>{{40, 35, 120, 105, 0x008000}, {40, 135, 120, 205, 0xC00000}, {40, 235, 120, 305, 0x0000C0}};
        // An unknown first flag is black. Spaces around a flag are trimmed, and a later unknown
        // flag (别的) takes the colour before it.
        QTest::newRow("unknown flag first is black") << "其他^ 一般 ^别的" << tuesday << DayPicture::kWhite
            << QList<Box>{{40, 35, 120, 105, 0}, {40, 135, 120, 205, 0x008000}, {40, 235, 120, 305, 0x008000}};
        // An empty entry takes the previous colour.
        QTest::newRow("empty entry inherits") << "非常重要^" << tuesday << DayPicture::kWhite
            << QList<Box>{{40, 35, 120, 105, 0x0000C0}, {40, 135, 120, 205, 0x0000C0}};
        // Saturdays and Sundays get the weekend background, and a day without flags has no boxes.
        QTest::newRow("no flags on a Saturday") << "" << saturday << DayPicture::kWeekend << QList<Box>{};
        QTest::newRow("a Sunday") << "一般" << sunday << DayPicture::kWeekend << bars(1);
        QTest::newRow("8 notes: 7 + 1") << QStringList(8, QStringLiteral("一般")).join(QLatin1Char('^')) << tuesday
                                        << DayPicture::kWhite << bars(8);
        // 56 notes fill eight columns of seven exactly, so no overflow marks are drawn.
        QTest::newRow("56 notes: no marks") << QStringList(56, QStringLiteral("一般")).join(QLatin1Char('^'))
                                            << tuesday << DayPicture::kWhite << bars(56);
        // With 57 notes only 55 bars are drawn. The last slots hold four marks, each made of three
        // small boxes 30 apart along x.
        QList<Box> overflow = bars(55);
        for (int x : {880, 910, 940, 970})
            overflow << Box{x, 644, x + 10, 652, 0x0040C0} << Box{x, 670, x + 10, 675, 0x0040C0}
                     << Box{x, 705, x + 10, 713, 0x0040C0};
        QTest::newRow("57 notes: 55 bars and the marks")
            << QStringList(57, QStringLiteral("一般")).join(QLatin1Char('^')) << tuesday << DayPicture::kWhite << overflow;
    }
    void pictureOfADay()
    {
        QFETCH(QString, flags);
        QFETCH(QDate, day);
        QFETCH(qint64, background);
        QFETCH(QList<Box>, boxes);
        const DayPicture::Picture p = DayPicture::Compose(flags, day);
        QCOMPARE(p.background, background);
        QCOMPARE(p.boxes.size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i)
            QVERIFY2(p.boxes[i] == boxes[i], qPrintable(QStringLiteral("box %1").arg(i)));
    }

    // Seven 重要 notes fill the first column. The eighth, an unknown flag, starts the second column
    // at x 160 and still takes the colour before it.
    void inheritedColourCrossesAColumn()
    {
        QStringList flags(7, QStringLiteral("重要"));
        flags << QStringLiteral("?");
        const DayPicture::Picture p = DayPicture::Compose(flags.join(QLatin1Char('^')), QDate(2024, 3, 5));
        QCOMPARE(p.boxes.size(), 8);
        QVERIFY(p.boxes[7] == (Box{160, 35, 240, 105, DayPicture::kImportant}));
    }
};

// A main with a QCoreApplication, since no test needs widgets. The moc include below is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstCalendarDal)
#include "tst_calendar_dal.moc"
