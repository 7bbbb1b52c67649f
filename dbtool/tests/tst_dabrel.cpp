// Dabrel's window: what it writes into "linkDB.ini", what it refuses, and that Mostrel then
// finds its database.
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "modMain.h"
#include "sqlHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace TestSupport;

namespace {

// Must equal the window title, which every message box is also expected to carry.
const QString kCaption = QStringLiteral("数据库连接管理");
// An older file with another section, the networked mode and an extra key, so comparing the
// written bytes shows that none of it survives.
const QByteArray kOldIni = "[Other]\r\nx=1\r\n[DB_Link]\r\nLinkType=1\r\nDBPath=/old/place/\r\nExtra=2\r\n";

// "<missing>" marks an absent or unopenable file, so a test expecting written bytes fails instead
// of comparing against empty text.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY here returns only from this helper on failure; the failure is recorded, but the calling
// test keeps running.
void writeAll(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The exact bytes every successful write is expected to leave: only the DB_Link section, LinkType
// before DBPath, lines ended by CR LF. Example: ("0", "/srv/data/") gives
// "[DB_Link]\r\nLinkType=0\r\nDBPath=/srv/data/\r\n".
QByteArray threeLines(const QString& linkType, const QString& dbPath)
{
    return ("[DB_Link]\r\nLinkType=" + linkType + "\r\nDBPath=" + dbPath + "\r\n").toUtf8();
}

// Looks a control up by its object name; a missing name ends the whole run with qFatal rather than
// failing one check.
template <class T>
T* control(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

void click(QWidget& w, const char* button)
{
    QTest::mouseClick(control<QPushButton>(w, button), Qt::LeftButton);
}

}  // namespace

class TstDabrel : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function: a chooser installed by folderPicker captures that test's
    // locals by reference and must not outlive it.
    void cleanup() { modMain::SetFolderChooser(nullptr); }

    // Besides the empty box, this pins each control's object name, text and default state that the
    // other tests rely on.
    void opensEmptyWithoutTheFile()
    {
        ProgramFolder folder(false);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), kCaption);
        // 5760 and 1890 twips divided by 15 give 384 by 126 pixels.
        QCOMPARE(w.size(), QSize(384, 126));
        QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("数据库路径:"));
        QCOMPARE(control<QLineEdit>(w, "txtPath")->text(), QString());
        QCOMPARE(control<QPushButton>(w, "cmdPath")->text(), QStringLiteral("..."));
        QCOMPARE(control<QPushButton>(w, "cmdSetDefault")->text(), QStringLiteral("恢复默认值"));
        QCOMPARE(control<QPushButton>(w, "cmdConnect")->text(), QStringLiteral("确定应用"));
        QCOMPARE(control<QPushButton>(w, "cmdClose")->text(), QStringLiteral("关闭"));
        QVERIFY(control<QPushButton>(w, "cmdConnect")->isDefault());
        QVERIFY(control<QGroupBox>(w, "Frame1"));
        QVERIFY(control<QWidget>(w, "picBox2")->isVisible());
        // the mode cannot be chosen: single-machine mode is selected and both buttons are hidden
        QVERIFY(control<QRadioButton>(w, "op1")->isChecked());
        QVERIFY(control<QRadioButton>(w, "op1")->isHidden());
        QVERIFY(control<QRadioButton>(w, "op2")->isHidden());
        QVERIFY(!QFile::exists(folder.path() + "linkDB.ini"));  // loading writes nothing
    }

    // Section and key names match without regard to case, with blanks around "=" trimmed; a
    // missing key or another section leaves the box empty; a 200-character value arrives whole
    // because the window passes the largest int as the read length.
    void opensWithTheFolderOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("shown");
        QTest::newRow("as written") << threeLines("0", "/srv/data/") << "/srv/data/";
        QTest::newRow("names without case") << QByteArray("[db_link]\r\ndbpath = /srv/x/\r\n") << "/srv/x/";
        QTest::newRow("no DBPath") << QByteArray("[DB_Link]\r\nLinkType=0\r\n") << "";
        QTest::newRow("other section") << QByteArray("[Link]\r\nDBPath=/srv/x/\r\n") << "";
        QTest::newRow("a long value whole") << ("[DB_Link]\r\nDBPath=/" + QByteArray(199, 'a') + "\r\n")
                                            << "/" + QString(199, 'a');
    }
    void opensWithTheFolderOfTheFile()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, shown);
        ProgramFolder folder(false);
        writeAll(folder.path() + "linkDB.ini", ini);
        frmMain w;
        QCOMPARE(control<QLineEdit>(w, "txtPath")->text(), shown);
        // Opening the window leaves the file byte for byte as it was.
        QCOMPARE(readAll(folder.path() + "linkDB.ini"), ini);
    }

    void applyWritesTheThreeLines_data()
    {
        QTest::addColumn<QString>("typed");     // %1 = the program folder, without its "/"
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("linkType");  // 0: the program folder itself, 1: any other folder
        QTest::newRow("program folder, with separator") << "%1/" << "%1/" << "0";
        QTest::newRow("program folder, without separator") << "%1" << "%1/" << "0";
        // The root is not the program folder, so it is written in the networked mode.
        QTest::newRow("the root") << "/" << "/" << "1";
        QTest::newRow("a folder without the database") << "%1/empty" << "%1/empty/" << "1";
    }
    void applyWritesTheThreeLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, linkType);
        ProgramFolder folder(false);
        QVERIFY(QDir(folder.path()).mkdir("empty"));
        // The program folder path ends in "/"; dropping it lets "%1" stand for the folder typed
        // without a separator, e.g. "/tmp/p/" gives "/tmp/p".
        const QString base = folder.path().chopped(1);
        const QString ini = folder.path() + "linkDB.ini";
        writeAll(ini, kOldIni);
        frmMain w;
        w.show();
        // Proves the old file was read before the apply replaces it.
        QCOMPARE(control<QLineEdit>(w, "txtPath")->text(), QStringLiteral("/old/place/"));
        control<QLineEdit>(w, "txtPath")->setText(typed.arg(base));
        MessageRecorder msgs;
        click(w, "cmdConnect");
        // The whole file is replaced: the [Other] section, the old DBPath and Extra are gone.
        QCOMPARE(readAll(ini), threeLines(linkType, written.arg(base)));
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据库路径更新成功!"));
        QCOMPARE(msgs.messages[0].icon, MsgBox::Information);
        QCOMPARE(msgs.messages[0].title, kCaption);
    }

    void applyRefusesAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("typed");  // %1 = the program folder, with its "/"
        QTest::addColumn<QString>("message");
        const QString choose = QStringLiteral("请选择数据库路径.");
        const QString wrong = QStringLiteral("数据库路径不正确,请重新选择.");
        QTest::newRow("empty") << "" << choose;
        QTest::newRow("blanks") << "   " << choose;
        // Here "%1" already holds the trailing slash, so "%1nowhere" names a folder directly under
        // the program folder.
        QTest::newRow("missing folder") << "%1nowhere" << wrong;
        QTest::newRow("missing with separator") << "%1nowhere/" << wrong;
        // linkDB.ini exists as a file once the test writes it, so only the folder test refuses it.
        QTest::newRow("a file, not a folder") << "%1linkDB.ini" << wrong;
        // The folder "two\nlines" is made below, so only the line-break check can refuse this row.
        QTest::newRow("line break in the name") << "%1two\nlines" << wrong;
    }
    void applyRefusesAndKeepsTheFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ProgramFolder folder(false);
        QVERIFY(QDir(folder.path()).mkdir("two\nlines"));
        const QString ini = folder.path() + "linkDB.ini";
        writeAll(ini, kOldIni);
        frmMain w;
        w.show();
        control<QLineEdit>(w, "txtPath")->setText(typed.arg(folder.path()));
        MessageRecorder msgs;
        click(w, "cmdConnect");
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), message);
        QCOMPARE(msgs.messages[0].icon, MsgBox::Exclamation);
        QCOMPARE(msgs.messages[0].title, kCaption);
        // Each refusal returns before WriteLink, so the old bytes stay.
        QCOMPARE(readAll(ini), kOldIni);
    }

    void restoreDefaultWritesTheProgramFolder()
    {
        ProgramFolder folder;
        const QString ini = folder.path() + "linkDB.ini";
        writeAll(ini, kOldIni);
        frmMain w;
        w.show();
        MessageRecorder msgs;
        click(w, "cmdSetDefault");
        QCOMPARE(readAll(ini), threeLines("0", folder.path()));
        QCOMPARE(control<QLineEdit>(w, "txtPath")->text(), folder.path());
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("已经恢复默认值!"));
        QCOMPARE(msgs.messages[0].icon, MsgBox::Information);
        QCOMPARE(msgs.messages[0].title, kCaption);
        // sqlHelper's folder lookup reads the file just written and resolves it to the program
        // folder.
        QCOMPARE(sqlHelper::GetDBFolder(), folder.path());
    }

    // Mostrel reads the file as Dabrel wrote it: a folder holding the database, applied in
    // Dabrel, is where Mostrel then finds it (LinkType 1, DBPath with its separator); the program
    // folder and "恢复默认值" send it back home (LinkType 0). The hidden mode buttons follow.
    void mostrelFindsTheDatabase_data()
    {
        QTest::addColumn<QString>("applied");  // below the program folder; "" is the folder itself
        QTest::addColumn<QString>("linkType");
        QTest::newRow("another folder") << "data" << "1";
        QTest::newRow("a folder further down") << "data/2024" << "1";
        // 80 "d", a "/" and 80 "e" make 161 characters below the program folder, which must be
        // read back whole.
        QTest::newRow("a folder of more than 126 characters")
            << QString(80, QLatin1Char('d')) + QStringLiteral("/") + QString(80, QLatin1Char('e')) << "1";
        QTest::newRow("the program folder") << "" << "0";
    }
    void mostrelFindsTheDatabase()
    {
        QFETCH(QString, applied);
        QFETCH(QString, linkType);
        ProgramFolder folder;
        const QString data = folder.path() + applied;
        if (!applied.isEmpty()) {
            QVERIFY(QDir(folder.path()).mkpath(applied));
            // The database is moved into the new folder, so only there can it be found.
            QVERIFY(QFile::rename(folder.dbPath(), data + "/zdx.db"));
        }
        // The window adds the separator, so the expected DBPath is data plus "/"; an empty row
        // means the program folder path itself, which already ends in "/".
        const QString expected = applied.isEmpty() ? folder.path() : data + "/";
        frmMain w;
        w.show();
        // Typed without a trailing separator in every row, so the apply must add it.
        control<QLineEdit>(w, "txtPath")->setText(data);
        MessageRecorder msgs;
        click(w, "cmdConnect");
        QCOMPARE(msgs.lastText(), QStringLiteral("数据库路径更新成功!"));
        QCOMPARE(readAll(folder.path() + "linkDB.ini"), threeLines(linkType, expected));
        // The hidden mode button follows the folder: op2 is checked exactly when LinkType is 1.
        QCOMPARE(control<QRadioButton>(w, "op2")->isChecked(), linkType == "1");
        QCOMPARE(sqlHelper::GetDBFolder(), expected);
        QCOMPARE(sqlHelper::DatabasePath(), QFileInfo(expected + "zdx.db").canonicalFilePath());
        QCOMPARE(msgs.messages.size(), 1);  // no "数据库文件路径错误"

        // back home: LinkType 0, whatever was applied before
        if (!applied.isEmpty())
            QVERIFY(QFile::rename(data + "/zdx.db", folder.dbPath()));
        // The database was moved back first, so the default folder again holds it when sqlHelper
        // looks.
        click(w, "cmdSetDefault");
        QCOMPARE(readAll(folder.path() + "linkDB.ini"), threeLines("0", folder.path()));
        QVERIFY(control<QRadioButton>(w, "op1")->isChecked());
        QCOMPARE(sqlHelper::GetDBFolder(), folder.path());
    }

    void folderPicker_data()
    {
        QTest::addColumn<QString>("chosen");  // what the folder dialog returns
        QTest::addColumn<QString>("shown");
        // A cancel returns empty text, which replaces "/before/" and clears the box.
        QTest::newRow("cancelled") << "" << "";
        QTest::newRow("the root") << "/" << "/";
        QTest::newRow("a folder") << "/srv/data" << "/srv/data/";
    }
    void folderPicker()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        ProgramFolder folder(false);
        frmMain w;
        w.show();
        control<QLineEdit>(w, "txtPath")->setText("/before/");
        QWidget* owner = nullptr;
        QString title;
        // Stands in for the system dialog, recording which window and title it was asked with.
        modMain::SetFolderChooser([&](QWidget* o, const QString& t) {
            owner = o;
            title = t;
            return chosen;
        });
        click(w, "cmdPath");
        QCOMPARE(owner, &w);
        QCOMPARE(title, QStringLiteral("请选择文件夹"));
        QCOMPARE(control<QLineEdit>(w, "txtPath")->text(), shown);
        // With the box emptied by the cancel, applying must be refused before any file is written.
        if (chosen.isEmpty()) {
            MessageRecorder msgs;
            click(w, "cmdConnect");
            QCOMPARE(msgs.lastText(), QStringLiteral("请选择数据库路径."));
            QVERIFY(!QFile::exists(folder.path() + "linkDB.ini"));
        }
    }

    // A file that cannot be replaced is reported, never announced as written.
    void failedWriteIsReported_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("apply") << QByteArray("cmdConnect") << "linkDB.ini写入失败,数据库路径未更新!";
        QTest::newRow("restore default") << QByteArray("cmdSetDefault") << "linkDB.ini写入失败,未能恢复默认值!";
    }
    void failedWriteIsReported()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, message);
        ProgramFolder folder(false);
        // a folder in the file's place cannot be deleted as a file
        QVERIFY(QDir(folder.path()).mkpath("linkDB.ini/keep"));
        frmMain w;
        w.show();
        // The program folder passes every check of the apply, so the click reaches the write.
        control<QLineEdit>(w, "txtPath")->setText(folder.path());
        MessageRecorder msgs;
        // QFile::remove cannot delete the folder, the second existence check in WriteLink fails,
        // and the failure message is the only one shown.
        click(w, button.constData());
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), message);
        QCOMPARE(msgs.messages[0].icon, MsgBox::Exclamation);
        QVERIFY(QFileInfo(folder.path() + "linkDB.ini/keep").isDir());
    }

    void enterAppliesAndCloseEnds()
    {
        ProgramFolder folder(false);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLineEdit* path = control<QLineEdit>(w, "txtPath");
        path->setFocus();
        path->setText(folder.path());
        MessageRecorder msgs;
        // Return in the line edit triggers cmdConnect, the dialog's default button.
        QTest::keyClick(path, Qt::Key_Return);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据库路径更新成功!"));
        // The program folder itself is written as LinkType 0.
        QCOMPARE(readAll(folder.path() + "linkDB.ini"), threeLines("0", folder.path()));
        // The window ignores Escape, so the dialog stays open; only cmdClose hides it.
        QTest::keyClick(path, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        click(w, "cmdClose");
        QVERIFY(!w.isVisible());
    }
};

// Generates a main that creates the application object and runs each private slot of TstDabrel as
// a test, with cleanup after each.
QTEST_MAIN(TstDabrel)
#include "tst_dabrel.moc"
