#include "GetMessageText.h"

#include "MsgBox.h"
#include "sqlHelper.h"

namespace ProcessFuntion {

QString GetMessageText(const QString& code)
{
    try {
        sqlHelper::CloseRecordset();
        sqlHelper::rs1 = sqlHelper::ExecuteSql(QStringLiteral("Select * From tb_Messagebox where code=@code"),
                                               {{QStringLiteral("@code"), code}});
        const RecordsetPtr rs = sqlHelper::rs1;
        const QString wanted = code.trimmed();
        QString text;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (rs->Text(QStringLiteral("Code")).trimmed() == wanted) {
                text = rs->Text(QStringLiteral("CDESC")).trimmed();
                break;
            }
        }
        sqlHelper::CloseRecordset();
        return text;
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return QString();
    }
}

}  // namespace ProcessFuntion
