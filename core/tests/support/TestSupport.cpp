#include "TestSupport.h"

#include "ProcessFuntion.h"
#include "mod_public.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace TestSupport {

MessageRecorder::MessageRecorder()
{
    MsgBox::SetHandler([this](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
        messages.append({text, icon, buttons, title});
        if (buttons == MsgBox::Ok)
            return int(MsgBox::AnsOk);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == MsgBox::OkCancel ? int(MsgBox::AnsOk) : int(MsgBox::AnsYes);
    });
}

MessageRecorder::~MessageRecorder() { MsgBox::SetHandler(nullptr); }

QString BuiltProgramDir()
{
    QString dir = qEnvironmentVariable("LINDARO_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(LINDARO_DEFAULT_PROGRAM_DIR);
    return QDir(dir).absolutePath() + QLatin1Char('/');
}

QString SourceDir()
{
    QString dir = qEnvironmentVariable("LINDARO_SOURCE_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(LINDARO_DEFAULT_SOURCE_DIR);
    return QDir(dir).absolutePath() + QLatin1Char('/');
}

void CatchProgramEnd()
{
    ProcessFuntion::SetEndProgramHandler([](int code) { throw ProgramEnded(code); });
}

ProgramFolder::ProgramFolder(bool withDatabase)
{
    sqlHelper::CloseRecordset();
    sqlHelper::CloseConnection();
    CatchProgramEnd();
    if (withDatabase)
        QFile::copy(BuiltProgramDir() + QStringLiteral("zdx.db"), dbPath());
    ProcessFuntion::SetAppFolder(path());
    SysVar = m_SysVar();
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    CurrentUser = m_user();
}

ProgramFolder::~ProgramFolder()
{
    sqlHelper::CloseRecordset();
    sqlHelper::CloseConnection();
    ProcessFuntion::SetAppFolder(QString());
}

QString ProgramFolder::path() const { return m_dir.path() + QLatin1Char('/'); }
QString ProgramFolder::dbPath() const { return path() + QStringLiteral("zdx.db"); }

}  // namespace TestSupport
