// The bill print window offscreen: captions, the status line, the data-source path, the template
// workbook and the printer settings, and that closing it ends the program.
#include "Develop_Tool.h"
#include "PrintTests.h"
#include "SubMain.h"
#include "frm_print_bill.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace PrintTests;

namespace {
// Reads the WindowText colour of the status label, which ShowStatus sets for each kind of message.
QColor statusColour(const frm_print_bill& w) { return w.lab_status->palette().color(QPalette::WindowText); }
}  // namespace

class TstPrintWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { PrintCommand().clear(); }

    // Both window classes are built. Their titles differ by type number and version, and the
    // button set is checked on the group window.
    void captionsAndControls()
    {
        frm_print_bill bill;
        frm_print_bill_Group group;
        QCOMPARE(bill.windowTitle(), QStringLiteral("打印单据 (1002-Ver:20120724)"));
        QCOMPARE(group.windowTitle(), QStringLiteral("打印单据 (1003-Ver:20120801)"));
        QVERIFY(bill.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Buttons are found by object name, so renaming an objectName breaks this loop even if the
        // caption stays.
        const struct { const char* name; const char* text; } buttons[] = {
            {"btn_Ok", "生成单据"}, {"btn_BillSet", "单据模板设置"}, {"btn_PageSet", "纸张设置"},
            {"btn_DisplayURL", "查看数据源"}, {"btn_Cancel", "取消关闭"}, {"btn_SaveUrl", "更新路径"}};
        for (const auto& b : buttons) {
            auto* button = group.findChild<QPushButton*>(QLatin1String(b.name));
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), QString::fromUtf8(b.text));
        }
        QVERIFY(group.findChild<QPushButton*>(QStringLiteral("btn_Ok"))->isDefault());
        QCOMPARE(group.findChild<QLabel*>(QStringLiteral("lab_status"))->text(), QStringLiteral("状态:"));
        QCOMPARE(group.findChild<QGroupBox*>(QStringLiteral("frame_url"))->title(), QStringLiteral("数据源路径"));
        QVERIFY(group.findChild<QLineEdit*>(QStringLiteral("txt_URL")));
        QVERIFY(group.frame_url->isHidden());
        // A fresh window's status colour is blue (0, 0, 192), the same as kind 0 later.
        QCOMPARE(statusColour(bill), QColor(0, 0, 192));
    }

    // Status text is shown as plain text, so markup appears as typed. Kinds 1 and 5 are red and
    // kind 0 is blue.
    void statusKinds()
    {
        frm_print_bill w;
        w.ShowStatus(QStringLiteral("<b>x</b>"), 1);
        QCOMPARE(w.lab_status->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(w.lab_status->textFormat(), Qt::PlainText);
        QCOMPARE(statusColour(w), QColor(255, 0, 0));
        w.ShowStatus(QStringLiteral("two"), 5);
        QCOMPARE(w.lab_status->text(), QStringLiteral("two"));
        QCOMPARE(statusColour(w), QColor(255, 0, 0));
        w.ShowStatus(QStringLiteral("three"), 0);
        QCOMPARE(statusColour(w), QColor(0, 0, 192));
    }

    // Each click toggles the path frame and reads FileURL from the settings file again. Unsaved
    // text in the box is lost whether the frame opens or closes.
    void displayUrlReloadsAndToggles()
    {
        PrintFolder folder;
        frm_print_bill w;
        // The window must be shown for isVisible to report the frame's state and for the clicks to
        // reach the buttons.
        w.show();
        w.txt_URL->setText(QStringLiteral("unsaved"));
        QTest::mouseClick(w.btn_DisplayURL, Qt::LeftButton);
        QVERIFY(w.frame_url->isVisible());
        QCOMPARE(w.txt_URL->text(), QStringLiteral("$App_path$"));
        w.txt_URL->setText(QStringLiteral("unsaved"));
        QTest::mouseClick(w.btn_DisplayURL, Qt::LeftButton);
        QVERIFY(!w.frame_url->isVisible());
        QCOMPARE(w.txt_URL->text(), QStringLiteral("$App_path$"));
    }

    void missingSettingsFileOnStatusLine()
    {
        // A null argument leaves the folder without a settings file. GetFileURL must then name
        // that file on the status line, in red.
        PrintFolder folder(QByteArray{});
        frm_print_bill w;
        w.GetFileURL();
        QVERIFY(w.lab_status->text().contains(QLatin1String("File_Url.xml")));
        QCOMPARE(statusColour(w), QColor(255, 0, 0));
    }

    void saveUrl()
    {
        PrintFolder folder;
        const QString file = folder.path() + QStringLiteral("File_Url.xml");
        const QByteArray before = ReadFile(file);
        frm_print_bill w;
        w.show();
        QTest::mouseClick(w.btn_DisplayURL, Qt::LeftButton);
        // An empty box: a red message, the file byte for byte as it was.
        w.txt_URL->clear();
        QTest::mouseClick(w.btn_SaveUrl, Qt::LeftButton);
        QCOMPARE(w.lab_status->text(), QStringLiteral("数据源路径不能为空!"));
        QCOMPARE(statusColour(w), QColor(255, 0, 0));
        QCOMPARE(ReadFile(file), before);
        QVERIFY(w.frame_url->isVisible());
        // A new path becomes the last child of Conifg; NewLine and the declaration stay.
        w.txt_URL->setText(QStringLiteral(" /data/xml/ "));
        QTest::mouseClick(w.btn_SaveUrl, Qt::LeftButton);
        QVERIFY(!w.frame_url->isVisible());
        const QByteArray after = ReadFile(file);
        QVERIFY(after.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
        QDomDocument doc;
        QVERIFY(Develop_Tool::ParseXml(doc, after));
        const QDomElement last = doc.documentElement().lastChildElement();
        QCOMPARE(last.tagName(), QStringLiteral("FileURL"));
        QCOMPARE(last.text(), QStringLiteral(" /data/xml/ "));
        // Saving replaces the FileURL element instead of adding a second one.
        QCOMPARE(doc.documentElement().elementsByTagName(QStringLiteral("FileURL")).size(), 1);
        // "$NewLine$" is the default settings file's NewLine value, and saving leaves it
        // unchanged.
        QCOMPARE(doc.documentElement().firstChildElement(QStringLiteral("NewLine")).text(), QStringLiteral("$NewLine$"));
    }

    void blankUrlThenSavedPathLoads()
    {
        // The default settings file with its $App_path$ marker replaced by two blanks gives a
        // FileURL that counts as unset.
        PrintFolder folder(PrintFolder::DefaultFileUrl().replace("$App_path$", "  "));
        WriteFile(folder.dataFolder() + QStringLiteral("d.xml"), "<Content><x/></Content>");
        MessageRecorder recorder;
        LaunchRecorder launches;
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_import_bill&FileName=d.xml");
        frm_print_bill_Group w;
        w.show();
        // The first click fails to load. The status turns red, the path frame opens, and the OK
        // button keeps its caption and stays enabled with no document loaded.
        QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
        QCOMPARE(w.lab_status->text(), QStringLiteral("服务器URL未设置..."));
        QCOMPARE(statusColour(w), QColor(255, 0, 0));
        QVERIFY(w.frame_url->isVisible());
        QCOMPARE(w.btn_Ok->text(), QStringLiteral("生成单据"));
        QVERIFY(w.btn_Ok->isEnabled());
        QVERIFY(w.xmlDoc.documentElement().isNull());
        // Saving the marker and clicking again loads d.xml into the window's document.
        w.txt_URL->setText(QStringLiteral("$App_path$"));
        QTest::mouseClick(w.btn_SaveUrl, Qt::LeftButton);
        QTest::mouseClick(w.btn_Ok, Qt::LeftButton);
        QCOMPARE(w.xmlDoc.documentElement().tagName(), QStringLiteral("Content"));
        // Loaded: the fill goes on and stops at the data file's missing settings.
        QCOMPARE(w.lab_status->text(), QStringLiteral("缺少节点: Content/DataDetail/DataCols"));
    }

    // BillCode is lower-cased before the lookup, so QV_STOCK_BILL opens qv_stock_bill.xlsx. An
    // unknown code or one with "../" opens nothing, shows no box and leaves the status untouched.
    void billSetOpensTheWorkbook()
    {
        PrintFolder folder;
        WriteFile(folder.path() + QStringLiteral("templeteXls/qv_stock_bill.xlsx"), "zip");
        LaunchRecorder launches;
        MessageRecorder recorder;
        frm_print_bill w;
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=QV_STOCK_BILL&FileName=d.xml");
        QTest::mouseClick(w.btn_BillSet, Qt::LeftButton);
        QCOMPARE(launches.opened, QStringList{folder.path() + QStringLiteral("templeteXls/qv_stock_bill.xlsx")});
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_rpt_rksum&FileName=d.xml");
        QTest::mouseClick(w.btn_BillSet, Qt::LeftButton);
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=../qv_stock_bill&FileName=d.xml");
        QTest::mouseClick(w.btn_BillSet, Qt::LeftButton);
        QCOMPARE(launches.opened.size(), 1);
        QVERIFY(recorder.messages.isEmpty());
        QCOMPARE(w.lab_status->text(), QStringLiteral("状态:"));
    }

    // With no printer tool on the path, the button opens the local printer web page. Once
    // system-config-printer is listed as present, it starts that program instead.
    void pageSetStartsTheSettings()
    {
        LaunchRecorder launches;
        frm_print_bill w;
        QTest::mouseClick(w.btn_PageSet, Qt::LeftButton);
        QCOMPARE(launches.opened, QStringList{QStringLiteral("http://localhost:631/printers/")});
        launches.programsOnPath << QStringLiteral("system-config-printer");
        QTest::mouseClick(w.btn_PageSet, Qt::LeftButton);
        // Each entry of started is a program with its arguments. Here it is the tool's path alone.
        QCOMPARE(launches.started.size(), 1);
        QCOMPARE(launches.started[0], QStringList{QStringLiteral("/usr/bin/system-config-printer")});
    }

    // endings accumulates across both windows. Closing the bill window and pressing Cancel on the
    // group window each record one program ending, with code 0.
    void closingEndsTheProgram()
    {
        LaunchRecorder launches;
        {
            frm_print_bill w;
            w.show();
            w.close();
            QCOMPARE(launches.endings, QList<int>{0});
        }
        {
            frm_print_bill_Group w;
            w.show();
            QTest::mouseClick(w.btn_Cancel, Qt::LeftButton);
            QCOMPARE(launches.endings, (QList<int>{0, 0}));
        }
    }

    // Esc, from the window or any of its controls, neither closes the window nor ends the program.
    void escapeDoesNothing()
    {
        LaunchRecorder launches;
        frm_print_bill_Group group;
        frm_print_bill bill;
        // frm_print_bill_Group converts to frm_print_bill, so both windows go through the same Esc
        // checks.
        for (frm_print_bill* w : {static_cast<frm_print_bill*>(&group), &bill}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            // Opening the path frame makes txt_URL visible, so it can take focus and receive the
            // key.
            w->btn_DisplayURL->click();
            for (QWidget* target : {static_cast<QWidget*>(w), static_cast<QWidget*>(w->btn_Ok), static_cast<QWidget*>(w->txt_URL)}) {
                target->setFocus();
                QTest::keyClick(target, Qt::Key_Escape);
                QVERIFY(w->isVisible());
                // The dialog result must stay Rejected, its value before any accept, while the
                // window stays visible.
                QCOMPARE(w->result(), int(QDialog::Rejected));
            }
            QVERIFY(launches.endings.isEmpty());
        }
    }
};

// The windows are real widgets, so QTEST_MAIN creates a full QApplication.
QTEST_MAIN(TstPrintWindow)
#include "tst_print_window.moc"
