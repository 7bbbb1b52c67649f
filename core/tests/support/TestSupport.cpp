#include "TestSupport.h"

#include "ProcessFuntion.h"
#include "mod_public.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QDir>
#include <QDomDocument>
#include <sqlite3.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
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
    // An input box is recorded like a message (no icon, OK and Cancel) and answered from `inputs`.
    MsgBox::SetInputHandler([this](const QString& prompt, const QString& title, const QString&) {
        messages.append({prompt, MsgBox::NoIcon, MsgBox::OkCancel, title});
        return inputs.isEmpty() ? QString() : inputs.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    MsgBox::SetHandler(nullptr);
    MsgBox::SetInputHandler(nullptr);
}

QByteArray SpoilDatabase(const QString& path, const QString& kind)
{
    QByteArray sound;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            sound = f.readAll();
    }
    QFile::remove(path);
    if (kind == QLatin1String("foreign")) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE notes (id INTEGER, body TEXT);"
                         "INSERT INTO notes VALUES (1, 'kept as it is');", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else {
        QByteArray bytes;
        if (kind == QLatin1String("text"))
            bytes = QByteArray("These are the minutes of a meeting, not a database.\n").repeated(100);
        else if (kind == QLatin1String("torn"))
            bytes = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, char(0xA5));
        else if (kind == QLatin1String("torn log"))  // the versions that name the write-ahead log
            bytes = QByteArray("SQLite format 3\0", 16) + QByteArray(2, char(0xA5)) + QByteArray(2, char(2))
                    + QByteArray(4076, char(0xA5));
        else if (kind == QLatin1String("damaged schema"))  // the b-tree of the table list spoiled
            bytes = sound.left(100) + QByteArray(200, char(0xA5)) + sound.mid(300);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

DatabaseLock::DatabaseLock(const QString& path)
{
    // The data layer keeps its engine handle behind a visible close; such an idle handle of this
    // process would keep the exclusive lock from being taken, so it lets go of the file first.
    sqlHelper::CloseConnection();
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    // In the exclusive locking mode a write transaction keeps the whole file to this connection.
    m_held = sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

DatabaseLock::~DatabaseLock()
{
    if (m_db) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
}

bool OtherProgramCanWrite(const QString& path)
{
    sqlite3* db = nullptr;
    bool canWrite = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        canWrite = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return canWrite;
}

namespace {
QDomElement domElement(QDomDocument& dom, const XmlElement& element)
{
    QDomElement e = dom.createElement(element.name);
    for (const auto& attribute : element.attributes)
        e.setAttribute(attribute.first, attribute.second);
    if (!element.text.isEmpty())
        e.appendChild(dom.createTextNode(element.text));
    for (const XmlElement& child : element.children)
        e.appendChild(domElement(dom, child));
    return e;
}
}  // namespace

QDomDocument DomOf(const XmlElement& element)
{
    QDomDocument dom;
    dom.appendChild(domElement(dom, element));
    return dom;
}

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

void AddAwkwardTextRows()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien");
    QTest::newRow("parameter name") << QStringLiteral("A@tel");
    QTest::newRow("raw marker") << QStringLiteral("N:1) or (1=1");
    QTest::newRow("keyword marker") << QStringLiteral("K:x");
    QTest::newRow("wildcards") << QStringLiteral("%_\\");
    QTest::newRow("emoji") << QStringLiteral("供应商😀");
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
