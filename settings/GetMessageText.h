#pragma once
// Message texts kept in the database (tb_Messagebox), looked up by their code. Used by the
// user-group rights screen.
#include <QString>

namespace ProcessFuntion {

// The trimmed text (CDESC) of the first row whose trimmed Code equals the trimmed code; an empty
// text when there is none. A database error is shown (warning, title "System") and gives an
// empty text. Reads through sqlHelper::rs1, which it leaves closed.
QString GetMessageText(const QString& code);

}  // namespace ProcessFuntion
