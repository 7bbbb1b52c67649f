/*
 * Reads the rows for a code through sqlHelper::ReadRows, whose callback runs once per row, and
 * keeps the text of the first row whose trimmed Code matches the trimmed code.
 */
#include "GetMessageText.h"

#include "MsgBox.h"
#include "sqlHelper.h"

namespace ProcessFuntion {

QString GetMessageText(const QString& code)
{
    try {
        const QString wanted = code.trimmed();
        QString text;
        // Later rows of the same code are passed over, so a code stored twice gives its first
        // row's text.
        bool found = false;  // the first row of the code gives the text
        sqlHelper::ReadRows(QStringLiteral("Select * From tb_Messagebox where code=@code"),
                            {{QStringLiteral("@code"), code}}, [&](const Recordset& row) {
                                if (!found && row.Text(QStringLiteral("Code")).trimmed() == wanted) {
                                    text = row.Text(QStringLiteral("CDESC")).trimmed();
                                    found = true;
                                }
                            });
        return text;
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return QString();
    }
}

}  // namespace ProcessFuntion
