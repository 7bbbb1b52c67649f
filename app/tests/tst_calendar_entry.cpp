// The main window's entry "日程管理": the month calendar opens modally for a department holding
// rcmg and is refused without it.
#include "CalendarScreens.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "frm_Main.h"
#include "sqlHelper.h"

#include <QAction>
#include <QDialog>
#include <QTest>
#include <memory>

using namespace TestSupport;

// Each test gives one department a single right, acts as that department, builds the main window
// and triggers menu_Calendar.
class TstCalendarEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // Adds one row pairing a function code with a department; init makes a new program folder for
    // each test, so a grant does not carry over into the next one.
    static void grant(int departmentId, const QString& code)
    {
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_user_group_fun (funCode,departmentId) values (@c,@d)"),
                                   {{QStringLiteral("@c"), code}, {QStringLiteral("@d"), departmentId}});
    }

private slots:
    // The registry is emptied first so that only the calendar's screens are registered for the
    // test.
    void init()
    {
        ScreenRegistry::Clear();
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        CalendarScreens::Register();
    }
    void cleanup()
    {
        ScreenRegistry::Clear();
        folder.reset();
    }

    void entryOpensTheCalendarWithItsRight()
    {
        grant(905, QStringLiteral("rcmg"));
        ActAsDepartment(905, 1);
        MessageRecorder msgs;
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        QString opened;
        bool modal = false;
        // The handler runs once the calendar is shown modally; it records the dialog's name and
        // modality, then rejects it, so the trigger call below can return.
        OnNextModal([&](QWidget* dialog) {
            opened = dialog->objectName();
            modal = dialog->isModal();
            static_cast<QDialog*>(dialog)->reject();
        });
        w->findChild<QAction*>(QStringLiteral("menu_Calendar"))->trigger();
        QCOMPARE(opened, QStringLiteral("FrmCalendar"));
        QVERIFY(modal);
        QVERIFY(msgs.messages.isEmpty());
    }

    void entryRefusedWithoutItsRight()
    {
        // Department 906 holds a right, but not rcmg, so the refusal comes from the missing right.
        grant(906, QStringLiteral("user"));
        ActAsDepartment(906, 1);
        MessageRecorder msgs;
        std::unique_ptr<frm_Main> w(new frm_Main);
        w->show();
        w->findChild<QAction*>(QStringLiteral("menu_Calendar"))->trigger();
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("功能受限,请与系统管理联系!"));
        QVERIFY(!w->findChild<QDialog*>(QStringLiteral("FrmCalendar")));
    }
};

QTEST_MAIN(TstCalendarEntry)
#include "tst_calendar_entry.moc"
