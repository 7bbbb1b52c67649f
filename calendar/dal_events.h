#pragma once
// The calendar notes in tb_events: one note read, added, changed or deleted, and the notes of a
// month or a day read for the calendar's pictures.
//
// Moments are stored as "yyyy-MM-dd HH:mm:ss", so a day or a month is a range of that text and the
// index on createTime serves. Within a day the notes come in the order of the text createTime,
// "~", id, "^" (so rows with equal times keep a fixed order).
#include "ResultRecords.h"
#include "SqlValue.h"
#include "m_events.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

class dal_events {
public:
    // Inserts the note. A model without an id (below 1) takes the table's highest id plus 1,
    // drawn inside the insert's own transaction. Returns the id written; throws DbError.
    int Add(const m_events& model);
    // The note of that id; an empty model (id 0, empty texts, isstart false) when there is none.
    // Throws DbError.
    m_events GetModel(int id);
    // What the note list read of one note of its page, each value as the page query gave it
    // (ListedOf). Its deletions compare them with the stored note inside their transaction, so that
    // a note changed elsewhere, or deleted and made anew under its id, is never deleted unseen.
    struct Listed {
        int id = 0;
        QVariant createTime;
        QVariant eventContent;
        QVariant flgType;
        QVariant isStart;
        QVariant createUserId;
    };
    // The values of row `row` (from 0) of a page that GetPage read.
    static Listed ListedOf(const Recordset& page, int row);
    // Deletes the listed note in one transaction, once it still reads as `listed` holds it; a note
    // deleted elsewhere deletes nothing and is no failure. Refused with ListChangedText(), nothing
    // deleted, when it reads otherwise; any other failure is rolled back and comes back with the
    // engine's text.
    m_DBresult Delete(const Listed& listed);
    // Deletes the notes of a comma list of ids ("3,5,9") in one transaction, each once it still
    // reads as its entry of `listed` holds it; notes deleted elsewhere are skipped. Refused whole
    // with ListChangedText(), nothing deleted, when any other reads otherwise (or has no entry). A
    // list holding anything but whole numbers deletes nothing and comes back as a failure.
    m_DBresult DeleteMore(const QString& ids, const QList<Listed>& listed);
    // "当前日程已被其他用户修改,请重新查询后再删除!"
    static QString ListChangedText();
    // What a save of the stored note compares with the table: the digest of the columns Update
    // writes, opaque to the editor. Read it before the note's values (GetModel), so that a write
    // elsewhere in between can only refuse the next save. Throws DbError.
    QByteArray Seen(int id);
    // Writes the note's time, text, flag and enabled mark (never its creator) in one transaction,
    // once they still read as `seen` (what Seen gave when the editor loaded the note, or this save
    // left). Refused, with nothing written: GoneText() when the note no longer exists,
    // ChangedText() when another user changed those columns since; any other failure comes back
    // with the engine's text. A successful save renews `seen` to what it wrote.
    m_DBresult Update(const m_events& model, QByteArray& seen);
    // "当前日程已不存在!" and "当前日程已被其他用户修改,请重新打开后再保存!".
    static QString GoneText();
    static QString ChangedText();

    // One day of a month that has notes: its number, how many notes, and their flags joined by
    // "^" in the day's order (a note without a flag gives an empty entry).
    struct DayRecord {
        int day = 0;
        int count = 0;
        QString flags;
    };
    // The days of that month that have notes, in day order, read with one range query.
    // Throws DbError.
    QList<DayRecord> GetMonthDays(int year, int month);
    // The flags of one day ("yyyy-MM-dd") joined by "^" in the day's order; "" for a day without
    // notes. Throws DbError.
    QString GetJoinFlgType(const QString& day);

    // The note list's base query and its bound values.
    struct ListQuery {
        QString sql;
        Params params;
    };
    // All notes, or those of one whole day when byDate; a keyword that is not blank keeps the
    // notes whose text holds it as typed ("%" and "_" act as wildcards).
    ListQuery GetStrSql(bool byDate, const QDate& day, const QString& keyWord);
    // The column keys of the note list, the only sort fields a page accepts.
    static const QStringList& ListColumns();
    // One page of the list sorted by the text of a list column, then the id as text. pageIndex is
    // clamped to the pages there are (0 when nothing matches); recordCount counts every match.
    // Throws DbError, also for a sort field that is no list column.
    m_recordSet GetPage(const ListQuery& query, int& pageIndex, int pageSize, const QString& orderKey, bool isDesc);
};
