/*
 * Reads and writes the calendar notes of tb_events through sqlHelper, binding every value by name.
 * Add, Delete, DeleteMore and Update each build a KeyValue batch that runs as one transaction. The
 * deletions bind each id through ListedId, which re-reads the note inside that transaction and
 * compares it with what the list page read (ListedOf), so one changed note rolls back the whole
 * batch. Update hands RecordGone the columns it writes, and the digest from Seen, to do the same
 * check for the editor. GetMonthDays and GetJoinFlgType read flags over a text range of
 * createTime, while GetStrSql and GetPage build and page the note list.
 */
#include "dal_events.h"

#include "KeyValue.h"
#include "RecordGone.h"
#include "TxContext.h"
#include "sqlHelper.h"

#include <QDate>
#include <algorithm>

namespace {
const QString kInsertEvent = QStringLiteral("insert into tb_events "
                                            "(id,eventContent,createTime,createUserId,flgType,isStart) "
                                            " values ("
                                            "@id,@eventContent,@createTime,@createUserId,@flgType,@isStart"
                                            ") ");
const QString kSelectEvent = QStringLiteral("SELECT id,eventContent,createTime,createUserId,flgType,isStart "
                                            " from tb_events "
                                            " where id=@id");
// One statement per note, each bound to its note's id once the note still reads as the list read
// it: a value drawn inside the transaction binds one place, while an id list is spread over places
// of plain values.
const QString kDeleteEvent = QStringLiteral("Delete From tb_events where id=@id");
// The values of a note that the list's page query reads, compared by its deletions.
const QString kListedEvent = QStringLiteral("SELECT createTime,eventContent,flgType,isStart,createUserId "
                                            " from tb_events "
                                            " where id=@id");
// Returned by ListChangedText, and the callers compare a failed result's text with it to tell this
// refusal from other failures, so it has to stay the exact text thrown in ListedId.
const QString kListChanged = QStringLiteral("当前日程已被其他用户修改,请重新查询后再删除!");
const QString kUpdateEvent = QStringLiteral("update tb_events "
                                            " set createTime=@createTime,"
                                            " eventContent=@eventContent, "
                                            " flgType=@flgType, "
                                            " isStart=@isStart "
                                            " where id=@id");
// Exactly the stored columns Update writes, in the order it writes them: what a save compares with
// what its editor read.
const QString kWritten = QStringLiteral("select createTime,eventContent,flgType,isStart "
                                        " from tb_events "
                                        " where id=@id");
const QString kExists = QStringLiteral("select id from tb_events where id=@id");
const QString kGone = QStringLiteral("当前日程已不存在!");
// The noun handed to RecordGone::Changed to form the text that ChangedText returns.
const QString kChangedNoun = QStringLiteral("日程");
// The notes of a range of days, in the order of the text createTime, "~", id, "^".
const QString kSelectFlags = QStringLiteral("SELECT substr(createTime,1,10) as iDate,flgType "
                                            " from tb_events "
                                            " where createTime>=@fromTime and createTime<@toTime"
                                            " order by ifnull(createTime,'')||'~'||CAST(id AS TEXT)||'^' asc ");
const QString kListBase = QStringLiteral("SELECT id,eventContent,createTime,createUserId,flgType,isStart "
                                         " FROM tb_events"
                                         " where 1=1 ");
const QString kListOfDay = QStringLiteral(" and createTime>=@dayFrom and createTime<@dayTo");
const QString kListKeyWord = QStringLiteral(" and eventContent like @keyWord");

// The listed values, under the names both the page and kListedEvent give them.
struct ListedField {
    // A pointer to a member of Listed, so one table drives both ListedOf's reads and ListedId's
    // comparisons.
    QVariant dal_events::Listed::*value;
    const char* column;
};
const ListedField kListedFields[] = {
    {&dal_events::Listed::createTime, "createTime"},     {&dal_events::Listed::eventContent, "eventContent"},
    {&dal_events::Listed::flgType, "flgType"},           {&dal_events::Listed::isStart, "isStart"},
    {&dal_events::Listed::createUserId, "createUserId"},
};

// A value as the engine gave it, kind and all: 1 and '1' differ, and Null is no empty text.
bool sameValue(const QVariant& listed, const QVariant& stored)
{
    if (listed.isNull() || stored.isNull())
        return listed.isNull() && stored.isNull();
    // The kind is compared before the value. A field stored as text in one row and as a number in
    // another therefore counts as changed even when both print the same.
    return listed.typeId() == stored.typeId() && listed == stored;
}

// The note's id as its deletion binds it, drawn inside the transaction: once the stored note reads
// as the list read it, or when it is gone (the statement then deletes nothing); otherwise the
// batch fails with kListChanged and rolls back whole.
SqlValue ListedId(const dal_events::Listed& listed)
{
    // The lambda keeps its own copy of listed, because it runs later, when the transaction draws
    // the value, and not when the batch is built.
    return SqlValue::Drawn(QString(), [listed](TxContext& tx) -> QVariant {
        const RecordsetPtr stored = tx.QueryRows(kListedEvent, {{QStringLiteral("@id"), listed.id}});
        // When the note is gone no field is compared, and its id is still returned, so the delete
        // matches no row and the batch goes on.
        if (!stored->Eof())
            for (const ListedField& f : kListedFields)
                if (!sameValue(listed.*f.value, stored->Fields(QLatin1String(f.column))))
                    throw DbError(kListChanged);
        return QVariant(qint64(listed.id));
    });
}

// The flags of consecutive rows of one day, joined by "^".
QString joinFlag(const QString& joined, bool first, const QString& flag)
{
    // The first flag starts the text and each later one is appended after "^". Flags "A", "" and
    // "B" give "A^^B", so an empty flag still takes a place.
    return first ? flag : joined + QLatin1Char('^') + flag;
}
}  // namespace

int dal_events::Add(const m_events& model)
{
    // An id of 1 or more is written as given. Otherwise the id is drawn by SqlValue::NewId for
    // tb_events while the transaction runs.
    const SqlValue id = model.id >= 1 ? SqlValue(model.id) : SqlValue::NewId(QStringLiteral("tb_events"));
    KeyValue batch;
    batch.AddItem(kInsertEvent, {{QStringLiteral("@id"), id},
                                 {QStringLiteral("@eventContent"), model.eventContent},
                                 {QStringLiteral("@createTime"), model.createTime},
                                 {QStringLiteral("@createUserId"), model.createUserId},
                                 {QStringLiteral("@flgType"), model.flgType},
                                 {QStringLiteral("@isStart"), model.isstart}});
    const m_DBresult result = sqlHelper::ExecuteSqlTran(batch);
    // A failed transaction becomes a DbError carrying the engine's text, so Add never returns a
    // failure as a value.
    if (!result.isResult)
        throw DbError(result.str_MsgBox);
    // A model with id 7 returns 7 without looking at the result. A new note returns the id drawn
    // for tb_events, which the result holds under the table's name.
    return model.id >= 1 ? model.id : result.drawn.value(QStringLiteral("tb_events")).toInt();
}

m_events dal_events::GetModel(int id)
{
    m_events model;
    // The callback fills the model from the first row. When nothing matches, the model keeps the
    // values m_events starts with, and callers test its id for 0.
    sqlHelper::ReadFirst(kSelectEvent, {{QStringLiteral("@id"), id}}, [&](const Recordset& rs) {
        model.id = rs.Fields(QStringLiteral("id")).toInt();
        model.eventContent = rs.Text(QStringLiteral("eventContent"));
        model.createTime = rs.Text(QStringLiteral("createTime"));
        model.flgType = rs.Text(QStringLiteral("flgType"));
        // isStart is stored as a number, and any value other than 0 reads as true.
        model.isstart = rs.Fields(QStringLiteral("isStart")).toLongLong() != 0;
        model.createUserId = rs.Fields(QStringLiteral("createUserId")).toInt();
    });
    return model;
}

dal_events::Listed dal_events::ListedOf(const Recordset& page, int row)
{
    Listed listed;
    // Only the id is converted. The other columns stay as the engine gave them, so that ListedId
    // compares them kind and all.
    listed.id = page.Value(row, page.FieldIndex(QStringLiteral("id"))).toInt();
    for (const ListedField& f : kListedFields)
        listed.*f.value = page.Value(row, page.FieldIndex(QLatin1String(f.column)));
    return listed;
}

m_DBresult dal_events::Delete(const Listed& listed)
{
    KeyValue batch;
    // Binding the id through ListedId puts the check and the delete in one transaction, with
    // nothing able to come between them.
    batch.AddItem(kDeleteEvent, {{QStringLiteral("@id"), ListedId(listed)}});
    // The result is returned, not thrown, so the list can tell ListChangedText from other
    // failures.
    return sqlHelper::ExecuteSqlTran(batch);
}

m_DBresult dal_events::DeleteMore(const QString& ids, const QList<Listed>& listed)
{
    m_DBresult refused;
    KeyValue batch;
    try {
        // Parsing the comma list can raise a DbError for text that is not a whole number. The
        // catch below turns it into a failed result, and nothing is run.
        const SqlValue idList = SqlValue::IdList(ids);
        for (const qint64 id : idList.ids()) {
            // Each id is looked up in the page's entries by id. The first entry with that id is
            // the one compared.
            const auto note =
                std::find_if(listed.cbegin(), listed.cend(), [id](const Listed& l) { return l.id == id; });
            // A checked id without an entry refuses the whole list before any SQL runs.
            if (note == listed.cend()) {
                refused.str_MsgBox = kListChanged;
                return refused;
            }
            // Items are keyed "1", "2", "3" in list order. For "3,5,9" these are notes 3, 5 and 9,
            // so each delete keeps its own key in one batch.
            batch.AddItem(QString::number(batch.Count() + 1), kDeleteEvent, {{QStringLiteral("@id"), ListedId(*note)}});
        }
    } catch (const DbError& e) {
        refused.str_MsgBox = e.description();
        return refused;
    }
    // All the deletes share one transaction. A note that reads otherwise throws from its ListedId,
    // and none of the notes is deleted.
    return sqlHelper::ExecuteSqlTran(batch);
}

QString dal_events::ListChangedText() { return kListChanged; }

QString dal_events::GoneText() { return kGone; }

QString dal_events::ChangedText() { return RecordGone::Changed(kChangedNoun); }

QByteArray dal_events::Seen(int id) { return RecordGone::Seen(kWritten, {{QStringLiteral("@id"), id}}); }

m_DBresult dal_events::Update(const m_events& model, QByteArray& seen)
{
    // The same key serves the check inside the update and the re-read that renews seen afterwards.
    const Params key{{QStringLiteral("@id"), model.id}};
    KeyValue batch;
    // The @id value is wrapped with the compared query, the caller's digest, the changed text and
    // the existence query. The check therefore belongs to this statement's own transaction, and
    // the other values are bound as plain values.
    batch.AddItem(kUpdateEvent,
                  {{QStringLiteral("@id"), RecordGone::Unchanged(SqlValue(model.id), kWritten, key, seen,
                                                                 ChangedText(), kExists, model.id)},
                   {QStringLiteral("@createTime"), model.createTime},
                   {QStringLiteral("@eventContent"), model.eventContent},
                   {QStringLiteral("@flgType"), model.flgType},
                   {QStringLiteral("@isStart"), model.isstart}});
    // The update has to write a row. When it matches none, the batch fails with kGone and not as a
    // success.
    batch.RequireChanged(1, kGone);
    // After a successful run, kWritten is read again under the same key into seen, so the next
    // save compares with what this one wrote.
    return RecordGone::RunRenewing(batch, {{kWritten, key, &seen}});
}

QList<dal_events::DayRecord> dal_events::GetMonthDays(int year, int month)
{
    // For year 2024 and month 12, first is 2024-12-01, from is "2024-12" and to is "2025-01". The
    // text range "2024-12" <= createTime < "2025-01" covers every moment of December.
    const QDate first(year, month, 1);
    const QString from = first.toString(QStringLiteral("yyyy-MM"));
    const QString to = first.addMonths(1).toString(QStringLiteral("yyyy-MM"));
    QList<DayRecord> days;
    QString lastDate;
    const auto read = [&](const Recordset& rs) {
        const QString date = rs.Text(QStringLiteral("iDate"));
        const QString flag = rs.Text(QStringLiteral("flgType"));
        // The rows come sorted by createTime text, so the notes of one day are consecutive. A new
        // record starts only when the day text changes.
        if (days.isEmpty() || date != lastDate) {
            DayRecord record;
            // The day number is parsed from the first ten characters of createTime, for example
            // "2024-12-07" gives 7.
            record.day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).day();
            days << record;
            lastDate = date;
        }
        DayRecord& record = days.last();
        // A count of 0 marks the record's first flag, so no "^" goes before it.
        record.flags = joinFlag(record.flags, record.count == 0, flag);
        ++record.count;
    };
    sqlHelper::ReadRows(kSelectFlags, {{QStringLiteral("@fromTime"), from}, {QStringLiteral("@toTime"), to}}, read);
    return days;
}

QString dal_events::GetJoinFlgType(const QString& day)
{
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    // A day text that does not parse returns "" without querying.
    if (!date.isValid())
        return QString();
    // rs2 is a shared recordset. It is closed before it is reused here and again after reading, so
    // no open result is left in it.
    sqlHelper::CloseRecordset2();
    // The day "2024-05-03" gives the range from "2024-05-03" up to, but not including,
    // "2024-05-04", which is that whole day in the stored text format.
    sqlHelper::rs2 = sqlHelper::ExecuteSql(kSelectFlags,
                                           {{QStringLiteral("@fromTime"), date.toString(QStringLiteral("yyyy-MM-dd"))},
                                            {QStringLiteral("@toTime"),
                                             date.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))}});
    QString flags;
    bool first = true;
    for (sqlHelper::rs2->MoveFirst(); !sqlHelper::rs2->Eof(); sqlHelper::rs2->MoveNext()) {
        flags = joinFlag(flags, first, sqlHelper::rs2->Text(QStringLiteral("flgType")));
        first = false;
    }
    sqlHelper::CloseRecordset2();
    return flags;
}

dal_events::ListQuery dal_events::GetStrSql(bool byDate, const QDate& day, const QString& keyWord)
{
    ListQuery query;
    // The base query ends in "where 1=1", so each filter is simply appended with "and".
    query.sql = kListBase;
    if (byDate) {
        query.sql += kListOfDay;
        query.params.Add(QStringLiteral("@dayFrom"), day.toString(QStringLiteral("yyyy-MM-dd")));
        query.params.Add(QStringLiteral("@dayTo"), day.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    }
    // A keyword made only of spaces adds no filter. A keyword with text is used untrimmed.
    if (!keyWord.trimmed().isEmpty()) {
        query.sql += kListKeyWord;
        // The keyword is bound and not written into the SQL. "会" becomes "%会%" and matches any
        // note whose text contains it.
        query.params.Add(QStringLiteral("@keyWord"), QLatin1Char('%') + keyWord + QLatin1Char('%'));
    }
    return query;
}

const QStringList& dal_events::ListColumns()
{
    // Built once, and the same list for every call.
    static const QStringList keys = {QStringLiteral("id"), QStringLiteral("flgType"), QStringLiteral("eventContent"),
                                     QStringLiteral("createTime")};
    return keys;
}

m_recordSet dal_events::GetPage(const ListQuery& query, int& pageIndex, int pageSize, const QString& orderKey,
                                bool isDesc)
{
    // Only the four list keys pass. Any other key, an empty one included, throws before any page
    // SQL is built.
    if (!ListColumns().contains(orderKey))
        throw DbError(QStringLiteral("no such column: %1").arg(orderKey));
    // pageIndex is passed by reference to GetPageSql, which may change it to a page that exists.
    const QString page = sqlHelper::GetPageSql(query.sql, pageIndex, pageSize, orderKey, isDesc, query.params);
    // The page SQL reads the rows, while the base query and its values are passed too for the
    // count of every match.
    return sqlHelper::GetRecordSet(page, query.sql, query.params);
}
