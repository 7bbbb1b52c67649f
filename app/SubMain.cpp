#include "SubMain.h"

#include "DesktopFiles.h"
#include "ExcelExport.h"
#include "FontConfigPreload.h"
#include "FrmHelp.h"
#include "FrmHelpLD.h"
#include "FrmLockSystem.h"
#include "FrmShowMin.h"
#include "MainPictures.h"
#include "MsgBox.h"
#include "ScreenRegistry.h"
#include "MsgBoxUi.h"
#include "SingleLineBoxes.h"
#include "SqlValue.h"
#include "QtLanguage.h"
#include "StartupProbe.h"
#include "frm_Main.h"
#include "mod_public.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDBusConnection>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QUrl>
#include <QThread>
#include <memory>
#include <thread>

// Each room that has screens offers "<Room>Screens.h" with `<Room>Screens::Register()`.
#include "BillsScreens.h"
#include "CalendarScreens.h"
#include "PartnersScreens.h"
#include "RecordsScreens.h"
#include "ReportsScreens.h"
#include "SettingsScreens.h"

namespace SubMain {

const QString kUnusableDatabase = QStringLiteral("数据库文件无法使用,系统即将退出!");

namespace {
bool g_ending = false;
int g_exitCode = 0;

// Qt's accessibility support connects to the desktop's session bus when a window first changes a
// text, and the program waits for that connection there; where no bus runs, the bus library first
// tries to launch one, which takes as long as the rest of the main window. The connection is made
// ahead on a thread of its own while the program goes on; Qt's support then finds it made.
class SessionBusAhead {
public:
    SessionBusAhead() : m_thread([] { QDBusConnection::sessionBus(); }) {}
    ~SessionBusAhead() { m_thread.join(); }
    SessionBusAhead(const SessionBusAhead&) = delete;
    SessionBusAhead& operator=(const SessionBusAhead&) = delete;

private:
    std::thread m_thread;
};
}  // namespace

void RegisterScreens()
{
    SettingsScreens::Register();
    RecordsScreens::Register();
    PartnersScreens::Register();
    BillsScreens::Register();
    ReportsScreens::Register();
    CalendarScreens::Register();
    // Mostrel's own windows that the calendar's screens open
    ScreenRegistry::RegisterForm<FrmShowMin>(QStringLiteral("FrmShowMin"));
    ScreenRegistry::RegisterForm<FrmLockSystem>(QStringLiteral("FrmLockSystem"));
    ScreenRegistry::RegisterForm<FrmHelp>(QStringLiteral("FrmHelp"));
    ScreenRegistry::RegisterForm<FrmHelpLD>(QStringLiteral("FrmHelpLD"));
}

frm_Main* Start()
{
    ClearEnding();
    // A missing database file ends the program here, before any window. The file is then
    // checked and opened, and the engine reads its tables, on a thread of their own while the
    // main window is built (hidden until its login); the program's start has begun that already.
    if (!sqlHelper::OpenBegun())
        sqlHelper::BeginOpenConnection(sqlHelper::DatabasePath());
    auto main = std::make_unique<frm_Main>();
    if (g_ending)
        return nullptr;  // a second copy of the program: the window said so
    // No one is logged in yet: the rights of department 0, the first statements. A file that is
    // no database of this system, or one that another program keeps locked past the busy
    // timeout, ends the program here, before any window is shown: the user reads why, and the
    // program ends cleanly.
    try {
        mod_public::InitSysVar();
    } catch (const DbError& e) {
        main.reset();
        MsgBox::Warn(kUnusableDatabase + QLatin1Char('\n') + e.description());
        EndProgram(1);
        return nullptr;
    }
    if (!main->Load())
        return nullptr;
    return main.release();
}

void EndProgram(int code)
{
    sqlHelper::CloseRecordset();
    sqlHelper::CloseConnectionAtExit();
    g_ending = true;
    g_exitCode = code;
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    // leave the running message loops (the login's, a dialog's, the program's)
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
}

bool IsEnding() { return g_ending; }

int ExitCode() { return g_exitCode; }

void ClearEnding()
{
    g_ending = false;
    g_exitCode = 0;
}

int Main(int argc, char** argv)
{
    // OpenGL context sharing is not asked for here: it would cost every start a renderer, and its
    // one user, the browser window, sets it up when first opened (frmBrowserLoader).
    FontConfigPreload fonts;  // the fonts' configuration is read beside the rest of the start
    QApplication app(argc, argv);
    QApplication::setStyle(new MainPictures::Style);
    StartupProbe::InstallIfAsked();
    QApplication::setApplicationName(QStringLiteral("Mostrel"));
    QtLanguage::InstallChinese();
    // The program's pictures are Qt's own, the same on every desktop: no icon theme is searched
    // on disk for them.
    QIcon::setThemeSearchPaths({QStringLiteral(":/no-icon-theme")});
    QIcon::setFallbackSearchPaths({QStringLiteral(":/no-icon-theme")});
    MsgBoxUi::Install();
    // From here on the database file is checked and opened, and the engine reads its tables, on a
    // thread of their own (a missing file ends the program here, with its message, before any
    // other window).
    sqlHelper::BeginOpenConnection(sqlHelper::DatabasePath());
    sqlHelper::WatchBetweenActions();
    const SessionBusAhead bus;
    // The program's texts are Chinese: all of them are drawn in the desktop's Chinese face, as a
    // Chinese desktop draws its programs, rather than a Latin face that borrows every Chinese
    // character from a second one (which the first text would also have to look for and load).
    // The face is loaded here, while the bus connection is being made, rather than at the main
    // window's first text.
    if (const std::string& chinese = fonts.ChineseFamily(); !chinese.empty()) {
        QFont font = QApplication::font();
        font.setFamily(QString::fromStdString(chinese));
        QApplication::setFont(font);
        QFontMetrics(font).horizontalAdvance(QStringLiteral("当前用户"));
    }
    SingleLineBoxes::Install();
    // a finished Excel export opens in the desktop's program for workbooks
    DesktopFiles::SetOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    GetvalueFunction::SetOpenFileHandler(DesktopFiles::Show);
    RegisterScreens();

    std::unique_ptr<frm_Main> main(Start());
    if (!main || g_ending)
        return g_exitCode;
    const int code = QApplication::exec();
    return g_ending ? g_exitCode : code;
}

}  // namespace SubMain
