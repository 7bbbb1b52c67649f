#include "TestSupport.h"

#include "ProcessFuntion.h"
#include "mod_public.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <vector>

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

QStringList FirstColumn(const QString& sql, const Params& params)
{
    const RecordsetPtr rs = sqlHelper::ExecuteSql(sql, params);
    QStringList values;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        values << rs->Text(rs->FieldName(0));
    return values;
}

void ActAsDepartment(int departmentId, int userId)
{
    CurrentUser = m_user();
    CurrentUser.id = userId;
    CurrentUser.dictionaryId = departmentId;
    mod_public::InitSysVar();
}

QList<ProcessRun> RunTogether(const QString& program, const QList<QStringList>& argumentLists, int waitMs)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& arguments : argumentLists) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(program, arguments);
    }
    QList<ProcessRun> runs;
    for (const auto& process : processes) {
        ProcessRun run;
        run.finished = process->waitForFinished(waitMs);
        run.exitCode = process->exitCode();
        run.errors = process->readAllStandardError();
        runs << run;
    }
    return runs;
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
