/*
 * Takes the print command, from PrintCommand when it is already set or else from the arguments,
 * and picks the window by its TypeId. An empty command or an unknown type also raises an error
 * box.
 */
#include "SubMain.h"

#include "MsgBox.h"
#include "PrintHandoffBase.h"

QString& PrintCommand()
{
    static QString command;
    return command;
}

namespace SubMain {

// Joins with single spaces, so {"a", "b c"} and {"a b", "c"} both give "a b c".
QString CommandFromArguments(const QStringList& argumentsAfterProgram)
{
    return argumentsAfterProgram.join(QLatin1Char(' '));
}

Choice Choose(const QString& command)
{
    if (command.trimmed().isEmpty())
        return Choice::EmptyCommand;
    // The job type is read from a lower-cased copy: the command itself stays as it came.
    const QString typeId = Develop_Tool::GetCommandValue(command.toLower(), QStringLiteral("TypeId"));
    // A command with no TypeId is taken as labels, like 1001.
    if (typeId.isEmpty() || typeId == QLatin1String("1001"))
        return Choice::Labels;
    if (typeId == QLatin1String("1002"))
        return Choice::Bill;
    if (typeId == QLatin1String("1003"))
        return Choice::BillGroup;
    return Choice::WrongType;
}

Choice Start(const QStringList& argumentsAfterProgram)
{
    // A command set beforehand wins over the arguments.
    if (PrintCommand().trimmed().isEmpty())
        PrintCommand() = CommandFromArguments(argumentsAfterProgram);
    const Choice choice = Choose(PrintCommand());
    if (choice == Choice::EmptyCommand)
        MsgBox::Show(QStringLiteral("指令不能为空!"), MsgBox::Critical, MsgBox::Ok, QStringLiteral("Error"));
    else if (choice == Choice::WrongType)
        MsgBox::Show(QStringLiteral("FrmMain:操作指令错误!"), MsgBox::Critical, MsgBox::Ok, QStringLiteral("Error"));
    return choice;
}

}  // namespace SubMain
