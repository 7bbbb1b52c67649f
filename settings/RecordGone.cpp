/*
 * Builds the refusal texts and the guarded values a save's batch binds. Each guard is a SqlValue
 * drawn inside the batch's transaction. It throws DbError with its text to fail the batch, or it
 * returns the value to bind. Guards nest, each drawing the value it wraps before its own check, so
 * the inner refusal comes first.
 */
#include "RecordGone.h"

#include "KeyValue.h"
#include "TxContext.h"
#include "sqlHelper.h"

#include <memory>

namespace RecordGone {

QString Text() { return QStringLiteral("当前记录不存在!"); }

QString ParentBelow() { return QStringLiteral("不能设置该项目为父节点,请重新选择!"); }

QString Changed(const QString& noun)
{
    return QStringLiteral("当前") + noun + QStringLiteral("已被其他用户修改,请重新打开后再保存!");
}

QString ChangedDelete(const QString& noun)
{
    return QStringLiteral("当前") + noun + QStringLiteral("已被其他用户修改,请重新打开后再删除!");
}

SqlValue CheckedId(const QString& existsSql, int id, const QString& goneText)
{
    return SqlValue::Drawn(QString(), [existsSql, id, goneText](TxContext& tx) -> QVariant {
        // A null value means the exists query found no row; the id is never returned, so no
        // statement binds it.
        if (tx.QueryValue(existsSql, {{QStringLiteral("@id"), id}}).isNull())
            throw DbError(goneText);
        return QVariant(qint64(id));
    });
}

QByteArray Seen(const QString& digestSql, const Params& params) { return sqlHelper::QueryDigest(digestSql, params); }

SqlValue Unchanged(const SqlValue& value, const QString& digestSql, const Params& params, const QByteArray& seen,
                   const QString& changedText, const QString& existsSql, int id)
{
    return SqlValue::Drawn(QString(), [=](TxContext& tx) -> QVariant {
        const QVariant bound = value.BoundIn(tx);
        if (tx.QueryDigest(digestSql, params) == seen)
            return bound;
        // The record is gone: returning the value lets the statement run, so its least-changed
        // count gives the gone refusal rather than the changed one.
        if (!existsSql.isEmpty() && tx.QueryRows(existsSql, {{QStringLiteral("@id"), id}})->Eof())
            return bound;
        throw DbError(changedText);
    });
}

SqlValue Found(const SqlValue& value, const QString& foundSql, const Params& params, const QString& goneText)
{
    return SqlValue::Drawn(QString(), [=](TxContext& tx) -> QVariant {
        const QVariant bound = value.BoundIn(tx);
        if (tx.QueryRows(foundSql, params)->Eof())
            throw DbError(goneText);
        return bound;
    });
}

SqlValue NotBelow(const SqlValue& value, const QString& notBelowSql, int id, int parentId)
{
    // A parent id of 0 or below returns the value unwrapped, so no query runs.
    if (parentId <= 0)
        return value;
    return Found(value, notBelowSql, {{QStringLiteral("@id"), id}, {QStringLiteral("@parentId"), parentId}},
                 ParentBelow());
}

SqlValue After(const SqlValue& first, const SqlValue& value)
{
    return SqlValue::Drawn(QString(), [first, value](TxContext& tx) -> QVariant {
        first.BoundIn(tx);
        return value.BoundIn(tx);
    });
}

m_DBresult RunRenewing(const KeyValue& batch, const QList<Renewal>& renewals)
{
    // The callback fills this list inside the transaction, and the digests are copied out only
    // after a commit. It is cleared at each run, so only the last run's digests are kept.
    auto read = std::make_shared<QList<QByteArray>>();
    const m_DBresult result = sqlHelper::ExecuteSqlTran(batch, [&renewals, read](TxContext& tx) {
        read->clear();
        for (const Renewal& r : renewals)
            read->append(tx.QueryDigest(r.digestSql, r.params));
    });
    if (result.isResult)
        for (int i = 0; i < renewals.size(); ++i)
            if (renewals.at(i).seen)
                *renewals.at(i).seen = read->at(i);
    return result;
}

void ShowFailure(const QString& text, const QString& title, MsgBox::Icon icon)
{
    // Changed() and ChangedDelete() are compared with the default noun, so a text built with a
    // screen's own noun is shown as a warning.
    if (text == Text() || text == Changed() || text == ChangedDelete())
        MsgBox::Show(text, icon, MsgBox::Ok, title);
    else
        MsgBox::Warn(text);
}

}  // namespace RecordGone
