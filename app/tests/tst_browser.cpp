// The browser window: its web engine is neither linked into Mostrel nor loaded at its start, and
// the window still works when first opened from its module.
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "frmBrowserLoader.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <unistd.h>

using namespace TestSupport;

namespace {

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

}  // namespace

class TstBrowser : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test, so the variable is in the environment before any test loads the
    // web engine.
    void initTestCase()
    {
        // the web engine's sandbox refuses to run as root (test machines and containers)
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    // Checks what the built program links: the Widgets library must show in ldd's output, which
    // proves the output is real, while no WebEngine library may appear; the browser must still be
    // built beside it as frmBrowser.so. Without ldd the test is skipped.
    void mostrelDoesNotLinkTheWebEngine()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {BuiltProgramDir() + QStringLiteral("Mostrel")});
        if (!ldd.waitForStarted())
            QSKIP("ldd is not installed");
        QVERIFY(ldd.waitForFinished());
        const QByteArray libraries = ldd.readAllStandardOutput();
        QVERIFY(libraries.contains("libQt6Widgets"));
        QVERIFY(!libraries.contains("WebEngine"));
        QVERIFY(QFile::exists(BuiltProgramDir() + QStringLiteral("frmBrowser.so")));
    }

    // An empty folder holds no frmBrowser.so, so Create returns null, marks nothing loaded and
    // maps no engine library.
    void missingModuleOpensNothing()
    {
        QTemporaryDir empty;
        QCOMPARE(frmBrowserLoader::Create(nullptr, empty.path()), nullptr);
        QVERIFY(!frmBrowserLoader::IsLoaded());
        QVERIFY(!webEngineMapped());
    }

    void registeredUnderItsEntry()
    {
        ScreenRegistry::Clear();
        frmBrowserLoader::RegisterScreen();
        QVERIFY(ScreenRegistry::IsRegistered(QStringLiteral("menu_web")));
        QVERIFY(!webEngineMapped());  // registering loads nothing
        ScreenRegistry::Clear();
    }

    // Qt Test runs these slots in the order they are declared, so this test, the only one that
    // maps the engine, comes last and cannot spoil the earlier checks that nothing is mapped.
    void opensAndLoadsAPage()
    {
        QVERIFY(!webEngineMapped());
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        // as in the running program: a child window of a main window already on screen
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Given the built program's folder, Create loads the module from there; from then on the
        // engine library shows in this process's maps.
        QWidget* w = frmBrowserLoader::Create(nullptr, BuiltProgramDir());
        QVERIFY(w);
        QVERIFY(frmBrowserLoader::IsLoaded());
        QVERIFY(webEngineMapped());
        QCOMPARE(w->objectName(), QStringLiteral("frmBrowser"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblAddress"))->text(), QStringLiteral("地址(&A):"));
        auto* toolbar = w->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
        QVERIFY(toolbar);
        QStringList tips;
        // Each toolbar action becomes "objectName=tooltip", so the comparison checks both the
        // order and the texts.
        for (QAction* a : toolbar->actions())
            tips << a->objectName() + QLatin1Char('=') + a->toolTip();
        QCOMPARE(tips, QStringList({"Back=返回", "Forward=向前", "Stop=停止", "Refresh=刷新",
                                    "Home=主页", "Search=搜索"}));

        area->addSubWindow(w)->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QString());  // no page until one is asked for

        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("page.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The page's title is known in advance, so the window title changing to it shows the page
        // loaded; the engine's first load may be slow, hence the 60 second limit.
        file.write("<html><head><title>库存页</title></head><body>ok</body></html>");
        file.close();
        auto* address = w->findChild<QComboBox*>(QStringLiteral("cboAddress"));
        address->setEditText(QUrl::fromLocalFile(page).toString());
        QTest::keyClick(address->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("库存页"), 60000);

        // a second window comes from the module already loaded
        std::unique_ptr<QWidget> again(frmBrowserLoader::Create(nullptr));
        // This second widget is never added to the area; the unique_ptr deletes it when the test
        // ends, while w is owned by the area inside main.
        QVERIFY(again);
    }
};

QTEST_MAIN(TstBrowser)
#include "tst_browser.moc"
