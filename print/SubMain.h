#pragma once
// qvPrint's start-up: the print command of this run and the window it chooses. Nothing here shows
// a window, so tests and the fuzz harness call the choice directly.
#include <QString>
#include <QStringList>

// The print command of this run ("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=..."):
// empty at start, filled by the start-up, lower-cased by the first load of the data file.
QString& PrintCommand();

namespace SubMain {

enum class Choice {
    Labels,        // empty TypeId or "1001": the label window "打印条码"
    Bill,          // "1002": frm_print_bill
    BillGroup,     // "1003": frm_print_bill_Group
    EmptyCommand,  // "指令不能为空!", then the end
    WrongType      // "FrmMain:操作指令错误!", then the end
};

// The command as the program receives it: the arguments after the program joined by one blank.
QString CommandFromArguments(const QStringList& argumentsAfterProgram);

// Fills PrintCommand from the arguments when it is blank, and chooses the window. An empty
// command or an unknown TypeId shows its message (critical, title "Error") before returning.
Choice Start(const QStringList& argumentsAfterProgram);

// The window for a command, without messages and without touching PrintCommand.
Choice Choose(const QString& command);

}  // namespace SubMain
