#pragma once
// What qvPrint's tests share. They link no database and no libxlsxwriter (the workbook editor's
// zip code and libxlsxwriter never share a process), so they carry their own small helpers: a
// program folder of qvPrint's own, a message service that records and answers, and an ending that
// is only noted.
#include "MsgBox.h"
#include "PrintLauncher.h"
#include "ProcessFuntion.h"
#include "ShippedFolder.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace PrintTests {

struct Message {
    QString text;
    MsgBox::Icon icon;
    MsgBox::Buttons buttons;
    QString title;
};

// Records every message; questions take their answer from the queue (Yes when it is empty).
class MessageRecorder {
public:
    MessageRecorder()
    {
        MsgBox::SetHandler([this](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
            messages.append({text, icon, buttons, title});
            if (buttons == MsgBox::Ok)
                return int(MsgBox::AnsOk);
            return answers.isEmpty() ? int(MsgBox::AnsYes) : answers.takeFirst();
        });
    }
    ~MessageRecorder() { MsgBox::SetHandler(nullptr); }
    QStringList texts() const
    {
        QStringList t;
        for (const Message& m : messages)
            t << m.text;
        return t;
    }
    QList<Message> messages;
    QList<int> answers;
};

// What the launcher was asked to do, and whether the program was ended.
class LaunchRecorder {
public:
    LaunchRecorder()
    {
        PrintLauncher::Handlers h;
        h.open = [this](const QString& f) { opened << f; };
        h.start = [this](const QString& p, const QStringList& a) { started << (QStringList{p} + a); };
        h.findProgram = [this](const QString& p) { return programsOnPath.contains(p) ? QStringLiteral("/usr/bin/") + p : QString(); };
        PrintLauncher::SetHandlers(h);
        PrintLauncher::SetEndHandler([this](int code) { endings << code; });
    }
    ~LaunchRecorder()
    {
        PrintLauncher::SetHandlers({});
        PrintLauncher::SetEndHandler(nullptr);
    }
    QStringList opened;
    QList<QStringList> started;
    QStringList programsOnPath;
    QList<int> endings;
};

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// qvPrint's folder of the build's shipped files (templeteXls/, templeteXml/, File_Url.xml), with a
// trailing "/". The program folder's may be a shop's, edited: tests never take them.
inline QString ShippedQvPrintDir()
{
    return TestSupport::ShippedDir() + QStringLiteral("qvPrint/");
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// qvPrint's folder of its own: File_Url.xml, generateXml/, generateXls/ and templeteXls/ in a
// temporary folder that becomes ProcessFuntion::AppFolder.
class PrintFolder {
public:
    explicit PrintFolder(const QByteArray& fileUrl = DefaultFileUrl())
    {
        ProcessFuntion::SetAppFolder(path());
        QDir(m_dir.path()).mkpath(QStringLiteral("generateXml"));
        QDir(m_dir.path()).mkpath(QStringLiteral("generateXls"));
        QDir(m_dir.path()).mkpath(QStringLiteral("templeteXls"));
        if (!fileUrl.isNull())
            WriteFile(path() + QStringLiteral("File_Url.xml"), fileUrl);
    }
    static QByteArray DefaultFileUrl()
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Conifg>\n  <FileURL>$App_path$</FileURL>\n"
               "  <NewLine>$NewLine$</NewLine>\n</Conifg>\n";
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString dataFolder() const { return path() + QStringLiteral("generateXml/"); }

private:
    QTemporaryDir m_dir;
};

}  // namespace PrintTests
