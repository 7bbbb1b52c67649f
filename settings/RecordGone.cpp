#include "RecordGone.h"

#include "TxContext.h"

namespace RecordGone {

QString Text() { return QStringLiteral("当前记录不存在!"); }

SqlValue CheckedId(const QString& existsSql, int id)
{
    return SqlValue::Drawn(QString(), [existsSql, id](TxContext& tx) -> QVariant {
        if (tx.QueryValue(existsSql, {{QStringLiteral("@id"), id}}).isNull())
            throw DbError(Text());
        return QVariant(qint64(id));
    });
}

void ShowFailure(const QString& text, const QString& title, MsgBox::Icon icon)
{
    if (text == Text())
        MsgBox::Show(text, icon, MsgBox::Ok, title);
    else
        MsgBox::Warn(text);
}

}  // namespace RecordGone
