// The note editor and the note list, driven by their controls; questions answered through the
// message service.
#include "FrmCalendar.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "dal_events.h"
#include "frmEvents.h"
#include "frm_qjcx.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sqlite3.h>
#include <utility>

using namespace TestSupport;

namespace {

// Builds an m_events from the arguments, always with createUserId 1 and isstart true, and hands it
// to dal_events().Add, returning whatever Add returns. Id 0 is the default; the tests rely on an
// emptied table giving the first note id 1.
int addNote(const QString& time, const QString& text = QStringLiteral("内容"), const QString& flag = QStringLiteral("一般"),
            int id = 0)
{
    m_events m;
    m.id = id;
    m.eventContent = text;
    m.createTime = time;
    m.createUserId = 1;
    m.flgType = flag;
    m.isstart = true;
    return dal_events().Add(m);
}

// Counts every row of tb_events through the program's own sqlHelper connection, narrowed to int.
int notes() { return int(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_events"))); }

// 31 notes, ids 1 to 31, one a day of March 2024.
void addMonthOfNotes()
{
    // Days are zero-padded to two digits, so d = 7 gives "2024-03-07 10:00:00" with the text
    // "第7条". Added in date order, note d gets id d.
    for (int d = 1; d <= 31; ++d)
        addNote(QStringLiteral("2024-03-%1 10:00:00").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("第%1条").arg(d));
}

// Row 0 is the header (its first cell reads "选择"), so reading starts at row 1. Values come back in
// the order the grid shows them.
QStringList column(frm_qjcx& list, int col)
{
    QStringList out;
    for (int r = 1; r < list.listview_List->Rows(); ++r)
        out << list.listview_List->TextMatrix(r, col);
    return out;
}

void searchAll(frm_qjcx& list)
{
    // Unticking the date box makes the search cover every day; the search handler is then called
    // directly rather than through a button.
    list.chk_date->setChecked(false);
    list.btn_search_Click();
}

bool pagerButtons(frm_qjcx& list, bool first, bool prev, bool next, bool last)
{
    // True only when all four enabled states match, in the order first, previous, next, last.
    return list.btn_FirstPage->isEnabled() == first && list.btn_PrevPage->isEnabled() == prev
           && list.btn_NextPage->isEnabled() == next && list.btn_LastPage->isEnabled() == last;
}

void clickHeader(frm_qjcx& list, int col)
{
    // Clicks 5 pixels into the section, at half the header's height. sectionViewportPosition gives
    // viewport coordinates, so the click lands on column `col` even if the header is scrolled.
    QHeaderView* header = list.listview_List->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
}

// What another workstation does to note 1 meanwhile: "editor" saves the text "他人" flagged
// "非常重要" in an editor of its own; "flag" writes "非常重要" into flgType; "creator" writes 77 into
// createUserId; "delete" deletes the note. Several are joined by "+".
void writeElsewhere(const QString& what)
{
    // Steps run in the order given, so "flag+delete" updates and then deletes. Skipping empty
    // parts makes "" run nothing, and an unknown step is ignored.
    for (const QString& step : what.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("editor")) {
            // A second editor opens note 1 through the same load path as the program. Flag index 2
            // is "非常重要", as editorStartsFromItsLoadState checks.
            frmEvents other;
            other.txt_id->setText(QStringLiteral("1"));
            // QVERIFY returns from writeElsewhere on failure, so any later steps are skipped and
            // the failure is recorded.
            QVERIFY(other.load_EventsContent());
            other.txt_content->setPlainText(QStringLiteral("他人"));
            other.comb_flgtype->setCurrentIndex(2);
            // The Yes comes from the message handler the caller installed, which answers Yes to
            // every box that is not Ok-only.
            other.btn_Save->click();  // its question answered Yes
        } else if (step == QLatin1String("flag")) {
            // These statements run on the program's own connection, so no lock waits on another
            // connection are involved.
            sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_events set flgType='非常重要' where id=1"));
        } else if (step == QLatin1String("creator")) {
            sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_events set createUserId=77 where id=1"));
        } else if (step == QLatin1String("delete")) {
            sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events where id=1"));
        }
    }
}

// Another workstation on the same database file: a connection of its own runs `sql` and closes.
void atOtherWorkstation(const QString& dbPath, const QString& sql)
{
    // Opens a separate sqlite3 connection rather than sqlHelper's, so the program sees a write
    // made outside its own connection.
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE the open fails if the file is missing, instead of creating an
    // empty database.
    QCOMPARE(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // If the program's connection holds a lock, the call waits up to 5000 ms rather than failing
    // at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    // sqlite3_exec runs semicolon-separated statements one after another. The delete-then-insert
    // scripts in deletingNotesChangedElsewhere_data need this.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The engine's message is copied before it is freed; on success `error` stays null and the
    // text is empty.
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    // Freeing and closing happen before the check, because a failing QVERIFY2 returns from the
    // function and would skip them.
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

}  // namespace

// Each private slot is one Qt Test function; init and cleanup bracket every function and every
// data row, so each starts from a fresh program folder with an empty tb_events and user 5 logged
// in.
class TstNotesScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        // Every test function and every data row gets a new ProgramFolder, which provides the
        // database that dbPath names.
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        // Emptying the table lets each test count its own notes from zero and expect its first
        // note to be id 1.
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events"));
        // newNoteIsSavedAsTypedAfterTheQuestion expects this id as the new note's createUserId.
        CurrentUser.id = 5;
    }
    void cleanup() { folder.reset(); }

    // ---- the editor ----------------------------------------------------------------------------

    void editorStartsFromItsLoadState()
    {
        // Constructed but never shown, so the check covers the state the editor is in straight
        // after construction.
        frmEvents ed;
        QCOMPARE(ed.windowTitle(), QStringLiteral("日程"));
        QCOMPARE(ed.size(), QSize(385, 258));
        QVERIFY(ed.chk_start->isChecked());
        QCOMPARE(ed.comb_flgtype->count(), 3);
        QCOMPARE(ed.comb_flgtype->itemText(2), QStringLiteral("非常重要"));
        QCOMPARE(ed.comb_flgtype->currentText(), QStringLiteral("一般"));
        QVERIFY(!ed.comb_flgtype->isEditable());
        QVERIFY(ed.txt_id->text().isEmpty());
        QVERIFY(ed.txt_id->isHidden());
        QCOMPARE(ed.dt_time->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm"));
        // An empty, hidden id box means a new note; loading then succeeds and leaves the text box
        // empty.
        QVERIFY(ed.load_EventsContent());  // no id: nothing to load
        QVERIFY(ed.txt_content->toPlainText().isEmpty());
    }

    void blankTextIsRefused()
    {
        frmEvents ed;
        ed.show();
        // Text of only spaces and line breaks counts as empty. The refusal comes before any
        // question, so exactly one message is recorded.
        ed.txt_content->setPlainText(QStringLiteral("   \n  "));
        MessageRecorder msgs;
        ed.btn_Save->click();
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("主题内容不能为空"));
        QCOMPARE(msgs.messages[0].icon, MsgBox::Exclamation);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("日程"));
        QVERIFY(ed.isVisible());
        QCOMPARE(notes(), 0);
    }

    // A new note is stored as typed, including its leading blanks, and only after the question is
    // answered Yes.
    void newNoteIsSavedAsTypedAfterTheQuestion()
    {
        frmEvents ed;
        ed.show();
        ed.dt_time->setDateTime(QDateTime::fromString(QStringLiteral("2024-03-05 14:07"), QStringLiteral("yyyy-MM-dd HH:mm")));
        ed.comb_flgtype->setCurrentIndex(2);
        ed.chk_start->setChecked(false);
        // Typed text is "  memo " (7 characters), 491 'a' and "xyz": 501 characters in all. The
        // editor keeps 500, so the final 'z' is dropped.
        QTest::keyClicks(ed.txt_content, QStringLiteral("  memo ") + QString(491, QLatin1Char('a')) + QStringLiteral("xyz"));
        QCOMPARE(ed.txt_content->toPlainText().size(), 500);  // 501 typed, 500 kept
        MessageRecorder msgs;
        // The first answer is No: nothing is stored and the editor stays open. Once its queued
        // answers are used up, the recorder answers Yes.
        msgs.answers << MsgBox::AnsNo;
        ed.btn_Save->click();
        QCOMPARE(msgs.lastText(), QStringLiteral("确认保存日程!"));
        QCOMPARE(msgs.messages[0].icon, MsgBox::Question);
        QCOMPARE(msgs.messages[0].buttons, MsgBox::YesNo);
        QCOMPARE(notes(), 0);
        QVERIFY(ed.isVisible());
        QCOMPARE(ed.txt_content->toPlainText().size(), 500);
        ed.btn_Save->click();  // asks again; Yes this time
        QCOMPARE(msgs.messages.size(), 2);
        QVERIFY(!ed.isVisible());
        const m_events m = dal_events().GetModel(1);  // the first note of an empty table
        QCOMPARE(m.eventContent, QStringLiteral("  memo ") + QString(491, QLatin1Char('a')) + QStringLiteral("xy"));
        // The picker shows only minutes, so the stored time gets ":00" seconds.
        QCOMPARE(m.createTime, QStringLiteral("2024-03-05 14:07:00"));
        QCOMPARE(m.createUserId, 5);
        QCOMPARE(m.flgType, QStringLiteral("非常重要"));
        QCOMPARE(m.isstart, false);
    }

    // The 500-character limit counts characters: an emoji (two UTF-16 units) counts once and is
    // kept or dropped whole, never cut in half, and the note is stored as the box shows it.
    void limitCountsCharacters_data()
    {
        // The emoji is one character of two UTF-16 units. Row 1: with 499 'a', it is the 500th
        // character and stays, while "b" is dropped. Row 2: after 500 'a' it would be the 501st,
        // so it is dropped whole. Row 3: 500 emoji are 1000 units but only 500 characters, so all
        // are kept. Row 4: "x" plus 500 emoji is 501 characters, so the last emoji goes.
        const QString emoji = QStringLiteral("😀");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("an emoji as the 500th character")
            << QString(499, QLatin1Char('a')) << emoji + QStringLiteral("b") << QString(499, QLatin1Char('a')) + emoji;
        QTest::newRow("an emoji as the 501st character")
            << QString(500, QLatin1Char('a')) << emoji << QString(500, QLatin1Char('a'));
        QTest::newRow("500 emoji") << QString() << emoji.repeated(500) << emoji.repeated(500);
        QTest::newRow("501 emoji") << QStringLiteral("x") << emoji.repeated(500) << QStringLiteral("x") + emoji.repeated(499);
    }
    void limitCountsCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        frmEvents ed;
        ed.show();
        // Keystrokes and insertPlainText are both used, so the limit is checked for typed text and
        // for text inserted in one step.
        QTest::keyClicks(ed.txt_content, typed);
        ed.txt_content->insertPlainText(pasted);
        QCOMPARE(ed.txt_content->toPlainText(), kept);
        // The recorder answers Yes, so the save goes through; it is stored as the box shows it,
        // under id 1.
        MessageRecorder msgs;
        ed.btn_Save->click();
        QCOMPARE(dal_events().GetModel(1).eventContent, kept);
    }

    void changedNoteKeepsItsCreator()
    {
        // The note is created by user 1 (addNote's creator). The current user then becomes 9, so a
        // save that wrote the current user would show 9.
        addNote(QStringLiteral("2024-03-05 09:05:00"), QStringLiteral("旧的"), QStringLiteral("重要"));
        CurrentUser.id = 9;
        frm_qjcx list;
        searchAll(list);
        frmEvents ed;
        // Giving the editor the list makes a successful save reload that list, which the last
        // check relies on.
        ed.List = &list;
        ed.txt_id->setText(QStringLiteral("1"));
        QVERIFY(ed.load_EventsContent());
        QCOMPARE(ed.comb_flgtype->currentText(), QStringLiteral("重要"));
        QCOMPARE(ed.txt_content->toPlainText(), QStringLiteral("旧的"));
        // Compared only to the minute, because the picker's format drops seconds.
        QCOMPARE(ed.dt_time->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-03-05 09:05"));
        ed.show();
        ed.txt_content->setPlainText(QStringLiteral("新的"));
        MessageRecorder msgs;
        ed.btn_Save->click();
        QVERIFY(!ed.isVisible());
        QCOMPARE(notes(), 1);
        QCOMPARE(dal_events().GetModel(1).createUserId, 1);
        QCOMPARE(dal_events().GetModel(1).eventContent, QStringLiteral("新的"));
        QCOMPARE(column(list, 2), QStringList({QStringLiteral("新的")}));  // the list reloaded
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("closes");
        // Esc closes without saving. Ctrl+S asks, saves and closes. The same key with Shift or Alt
        // added does nothing, so the shortcut needs Ctrl alone.
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << true;
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << true << true;
        QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << false << false;
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << false << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, saves);
        QFETCH(bool, closes);
        // One note already exists on 1 March, so the count is 1 without a save and 2 with one.
        addNote(QStringLiteral("2024-03-01 09:00:00"));
        FrmCalendar cal;
        cal.utxtYear->setText(QStringLiteral("2024"));
        // Month indexes start at 0, so index 2 is March.
        cal.uCombMonth->setCurrentIndex(2);
        cal.FillMonth();
        frmEvents ed;
        // Linking the calendar makes a save redraw it; the last check reads the result.
        ed.Calendar = &cal;
        ed.show();
        ed.txt_content->setPlainText(QStringLiteral("写了些"));
        ed.dt_time->setDateTime(QDateTime::fromString(QStringLiteral("2024-03-20 08:00"), QStringLiteral("yyyy-MM-dd HH:mm")));
        // x is the grid row and y the column. With 1 March 2024, a Friday, in the first week row
        // and weeks starting on Sunday, row 4 starts on the 17th, so column 3 is the 20th. The
        // next check confirms it.
        const QPoint d20(4, 3);  // 20 March 2024
        QCOMPARE(cal.VgCalendar->TextMatrix(d20.x(), d20.y()), QStringLiteral("20"));
        MessageRecorder msgs;
        // The key goes to the text box, so the editor's shortcut has to work while the text has
        // focus.
        QTest::keyClick(ed.txt_content, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(notes(), saves ? 2 : 1);
        QCOMPARE(ed.isVisible(), !closes);
        QCOMPARE(msgs.messages.size(), saves ? 1 : 0);
        // a saved new note redraws the calendar
        QCOMPARE(cal.VgCalendar->Cell(flexcpPicture, d20.x(), d20.y()).value<QPixmap>().isNull(), !saves);
    }

    void noteDeletedWhileOpenKeepsTheText()
    {
        // The note is loaded before the deletion, so the editor holds an id whose row is gone by
        // the time of the save.
        addNote(QStringLiteral("2024-03-05 09:05:00"));
        frmEvents ed;
        ed.txt_id->setText(QStringLiteral("1"));
        QVERIFY(ed.load_EventsContent());
        ed.show();
        ed.txt_content->setPlainText(QStringLiteral("要留下的"));
        // Deletes through the program's own connection, while the editor is open.
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events"));  // another program
        MessageRecorder msgs;
        // The save reports the note as gone under the editor's title, stays open with the typed
        // text and inserts nothing in its place.
        ed.btn_Save->click();
        QCOMPARE(msgs.lastText(), QStringLiteral("当前日程已不存在!"));
        QCOMPARE(msgs.messages.last().title, QStringLiteral("日程"));
        QVERIFY(ed.isVisible());
        QCOMPARE(ed.txt_content->toPlainText(), QStringLiteral("要留下的"));
        QCOMPARE(notes(), 0);
        // an editor opened for it now does not load
        frmEvents again;
        again.txt_id->setText(QStringLiteral("1"));
        QVERIFY(!again.load_EventsContent());
    }

    // A note another workstation changed or deleted between the editor's load (opened from the
    // list) and its save: the other's change is kept, this save is refused and stores nothing, the
    // editor stays open with what was typed, and a save after opening the note again goes through.
    // A change of a column the save does not write refuses nothing; a note that is gone is said to
    // be gone first.
    void saveOfANoteChangedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");  // see writeElsewhere
        QTest::addColumn<bool>("whileAsking");   // while the save's question is open, else before the save
        QTest::addColumn<QString>("refusal");    // empty: the save goes through
        const QString changed = QStringLiteral("当前日程已被其他用户修改,请重新打开后再保存!");
        const QString gone = QStringLiteral("当前日程已不存在!");
        // Rows: nothing happens; a second editor saves text and flag; only flgType changes;
        // flgType changes while the question is open; only createUserId changes, which the save
        // does not write; the note is deleted; the flag changes and the note is then deleted, in
        // which case "gone" is reported.
        QTest::newRow("nothing") << "" << false << "";
        QTest::newRow("another editor's save") << "editor" << false << changed;
        QTest::newRow("a written column") << "flag" << false << changed;
        QTest::newRow("a written column, while asking") << "flag" << true << changed;
        QTest::newRow("a column the save does not write") << "creator" << false << "";
        QTest::newRow("deleted") << "delete" << false << gone;
        QTest::newRow("changed, then deleted") << "flag+delete" << false << gone;
    }
    void saveOfANoteChangedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, whileAsking);
        QFETCH(QString, refusal);
        addNote(QStringLiteral("2024-03-05 09:05:00"), QStringLiteral("原来的"));
        frm_qjcx list;
        list.show();
        searchAll(list);
        MessageRecorder msgs;
        std::function<void()> duringQuestion;  // runs once, while the save's question is open
        // Replaces the recorder's handler. It still records into msgs and answers Ok to Ok-only
        // boxes and Yes to the rest, so every question goes ahead.
        MsgBox::SetHandler([&](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
            msgs.messages.append({text, icon, buttons, title});
            if (text == QStringLiteral("确认保存日程!") && duringQuestion)
                std::exchange(duringQuestion, nullptr)();
            return buttons == MsgBox::Ok ? int(MsgBox::AnsOk) : int(MsgBox::AnsYes);
        });
        // Opens the list's note in the editor, types `typed` and saves; `before` runs first.
        struct Editor {
            // loaded and loadedFlag are what the editor showed after loading; open is whether it
            // is still visible after the save click; kept is its text afterwards.
            QString loaded, loadedFlag, kept;
            bool open = false;
        } seen;
        const auto edit = [&](const QString& typed, const std::function<void()>& before) {
            // Clearing `seen` first means a call whose editor never opened leaves empty values,
            // not those of the previous call.
            seen = Editor();
            // `typed` is captured by value so the handler holds its own copy. The handler runs
            // while the dialog is modal, inside the DblClick emitted below.
            OnNextModal([&, typed](QWidget* w) {
                auto* ed = qobject_cast<frmEvents*>(w);
                // Any other modal that appears is closed, so the modal loop ends instead of
                // blocking the test.
                if (!ed) {
                    w->close();
                    return;
                }
                seen.loaded = ed->txt_content->toPlainText();
                seen.loadedFlag = ed->comb_flgtype->currentText();
                ed->txt_content->setPlainText(typed);
                // `before` runs after the text is typed and before the click: after the editor's
                // load and before its save, which is when the other workstation's change has to
                // happen.
                if (before)
                    before();
                ed->btn_Save->click();
                seen.open = ed->isVisible();
                seen.kept = ed->txt_content->toPlainText();
                // Rejecting ends the editor's modal loop whether or not the save closed it, so the
                // emit below returns.
                ed->reject();
            });
            // Row 1 is the only note, id 1; a double-click on it opens the editor for that note.
            list.listview_List->Select(1, 0);
            emit list.listview_List->DblClick();
        };
        const auto other = [&] { writeElsewhere(elsewhere); };
        // When the write must happen during the question, it goes to the handler; otherwise it is
        // passed to edit as `before`.
        if (whileAsking)
            duringQuestion = other;
        edit(QStringLiteral("我的"), whileAsking ? std::function<void()>() : std::function<void()>(other));
        QCOMPARE(seen.loaded, QStringLiteral("原来的"));
        const m_events stored = dal_events().GetModel(1);
        if (refusal.isEmpty()) {
            QVERIFY(!seen.open);
            QCOMPARE(msgs.texts(), QStringList({QStringLiteral("确认保存日程!")}));
            QCOMPARE(stored.eventContent, QStringLiteral("我的"));
            // Only the "creator" row changed createUserId, and the save leaves that column alone,
            // so 77 survives; every other row keeps addNote's 1.
            QCOMPARE(stored.createUserId, elsewhere == QLatin1String("creator") ? 77 : 1);
            QCOMPARE(column(list, 2), QStringList({QStringLiteral("我的")}));  // the list reloaded
        } else {
            QCOMPARE(msgs.lastText(), refusal);
            QCOMPARE(msgs.messages.last().title, QStringLiteral("日程"));
            QCOMPARE(msgs.messages.last().icon, MsgBox::Exclamation);
            QVERIFY(seen.open);
            QCOMPARE(seen.kept, QStringLiteral("我的"));
            // A deleted note cannot be opened again, so these rows end here.
            if (elsewhere.endsWith(QLatin1String("delete"))) {
                QCOMPARE(notes(), 0);
                return;
            }
            // the other's change kept, nothing of this save stored
            QCOMPARE(stored.flgType, QStringLiteral("非常重要"));
            // The flag is "非常重要" in every remaining refused row. The text is the other editor's
            // only when it saved; a flag-only change leaves the original text.
            QCOMPARE(stored.eventContent, elsewhere == QLatin1String("editor") ? QStringLiteral("他人")
                                                                                : QStringLiteral("原来的"));
        }
        // opened again, the note shows what is stored and saves
        msgs.clear();
        // The second save runs with no interference. The editor must show exactly what is stored,
        // and saving it must keep the stored flag.
        edit(QStringLiteral("再改"), nullptr);
        QCOMPARE(seen.loaded, stored.eventContent);
        QCOMPARE(seen.loadedFlag, stored.flgType);
        QVERIFY(!seen.open);
        QCOMPARE(msgs.texts(), QStringList({QStringLiteral("确认保存日程!")}));
        QCOMPARE(dal_events().GetModel(1).eventContent, QStringLiteral("再改"));
        QCOMPARE(dal_events().GetModel(1).flgType, stored.flgType);
    }

    void failedWritesKeepTheDialogOpen_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::newRow("add") << true;
        QTest::newRow("update") << false;
    }
    void failedWritesKeepTheDialogOpen()
    {
        QFETCH(bool, isNew);
        addNote(QStringLiteral("2024-03-05 09:05:00"), QStringLiteral("原来的"));
        // SQLite triggers that abort every insert and update with a fixed message. The test
        // expects that message to be shown as the engine's text.
        sqlHelper::ExecuteNonQuery(QStringLiteral("create trigger no_writes_i before insert on tb_events "
                                                  "begin select raise(abort,'notes are locked'); end"));
        sqlHelper::ExecuteNonQuery(QStringLiteral("create trigger no_writes_u before update on tb_events "
                                                  "begin select raise(abort,'notes are locked'); end"));
        frmEvents ed;
        if (!isNew) {
            ed.txt_id->setText(QStringLiteral("1"));
            QVERIFY(ed.load_EventsContent());
        }
        ed.show();
        ed.txt_content->setPlainText(QStringLiteral("写不进去"));
        MessageRecorder msgs;
        ed.btn_Save->click();
        // The question comes first and is answered Yes, so the write is attempted. Its failure is
        // the second message, titled "System".
        QCOMPARE(msgs.messages.size(), 2);  // the question, then the engine's text
        QCOMPARE(msgs.lastText(), QStringLiteral("notes are locked"));
        QCOMPARE(msgs.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(msgs.messages.last().title, QStringLiteral("System"));
        QVERIFY(ed.isVisible());
        QCOMPARE(ed.txt_content->toPlainText(), QStringLiteral("写不进去"));
        // Still one note with its old text, so neither the insert nor the update left anything
        // behind.
        QCOMPARE(notes(), 1);
        QCOMPARE(dal_events().GetModel(1).eventContent, QStringLiteral("原来的"));
    }

    // ---- the calendar's hand-offs --------------------------------------------------------------

    void newNoteFromTheCalendarThenItsDayList()
    {
        FrmCalendar cal;
        cal.show();
        cal.utxtYear->setText(QStringLiteral("2024"));
        // Index 2 is March; FillMonth then draws March 2024 into VgCalendar.
        cal.uCombMonth->setCurrentIndex(2);
        cal.FillMonth();
        // Row 2, column 2 is 5 March with the same layout that puts the 20th at row 4, column 3;
        // the next check confirms it.
        cal.VgCalendar->Select(2, 2);  // 5 March 2024, no notes
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("5"));
        MessageRecorder msgs;
        QString shownTime;
        // Runs when the editor opened by the double-click goes modal. The date it shows must be
        // the chosen day, and saving there adds the first note.
        OnNextModal([&](QWidget* w) {
            auto* ed = qobject_cast<frmEvents*>(w);
            QVERIFY(ed);
            shownTime = ed->dt_time->dateTime().toString(QStringLiteral("yyyy-MM-dd"));
            ed->txt_content->setPlainText(QStringLiteral("开会"));
            ed->btn_Save->click();
        });
        // A cell without a picture opens the editor; once the note is saved, the day gets a
        // picture.
        emit cal.VgCalendar->DblClick();  // a day without a picture: a new note
        QCOMPARE(shownTime, QStringLiteral("2024-03-05"));
        QCOMPARE(notes(), 1);
        QVERIFY(!cal.VgCalendar->Cell(flexcpPicture, 2, 2).value<QPixmap>().isNull());

        // now the day has a picture: the list of that day; closing it redraws the calendar
        int rows = -1;
        bool byDate = false;
        QString day;
        OnNextModal([&](QWidget* w) {
            auto* list = qobject_cast<frm_qjcx*>(w);
            QVERIFY(list);
            // Rows counts the header too, so one less is the number of notes listed.
            rows = list->listview_List->Rows() - 1;
            byDate = list->chk_date->isChecked();
            day = list->dt_time->date().toString(QStringLiteral("yyyy-MM-dd"));
            // A note added while the list is open; the 7 March picture after Esc proves the
            // calendar redraws when the list closes, not only after a save.
            addNote(QStringLiteral("2024-03-07 09:00:00"));  // written by someone else meanwhile
            // Esc on the grid closes the modal list, which returns control to the calendar.
            QTest::keyClick(list->listview_List, Qt::Key_Escape);
        });
        emit cal.VgCalendar->DblClick();
        QCOMPARE(rows, 1);
        QVERIFY(byDate);
        QCOMPARE(day, QStringLiteral("2024-03-05"));
        QVERIFY(!cal.VgCalendar->Cell(flexcpPicture, 2, 4).value<QPixmap>().isNull());  // 7 March

        // "列表": every note
        OnNextModal([&](QWidget* w) {
            auto* list = qobject_cast<frm_qjcx*>(w);
            // Two notes in all: the one saved from the calendar and the one added while the day
            // list was open.
            rows = list->listview_List->Rows() - 1;
            byDate = list->chk_date->isChecked();
            list->reject();
        });
        // The list button opens the list with no date filter, so all notes show.
        cal.btn_list->click();
        QCOMPARE(rows, 2);
        QVERIFY(!byDate);
    }

    // ---- the list ------------------------------------------------------------------------------

    void listPagesThroughThirtyOneNotes()
    {
        addMonthOfNotes();
        frm_qjcx list;
        QCOMPARE(list.windowTitle(), QStringLiteral("日程列表"));
        // Before any search the label reads "记录数:0 条" with no space; searchMatchingNothing shows
        // the text after a search that finds nothing.
        QCOMPARE(list.lab_recordCount->text(), QStringLiteral("记录数:0 条"));
        searchAll(list);
        QCOMPARE(list.lab_recordCount->text(), QStringLiteral("记录数:31 条"));
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("1"));
        // At 15 rows a page, 31 notes make 3 pages: 15, 15 and 1.
        QCOMPARE(list.txt_MaxPageIndex->text(), QStringLiteral("3"));
        QCOMPARE(column(list, 0).size(), 15);
        // The default order is newest first by createTime, so page 1 starts with note 31 at
        // 2024-03-31 10:00.
        QCOMPARE(column(list, 0).first(), QStringLiteral("31"));  // newest first
        QCOMPARE(column(list, 3).first(), QStringLiteral("2024-03-31 10:00"));
        QCOMPARE(list.listview_List->TextMatrix(0, 0), QStringLiteral("选择"));
        QCOMPARE(list.listview_List->ColWidth(2), 4500);
        // On page 1 of 3 only next and last are enabled. On page 3 the pattern mirrors it, and on
        // page 2 all four are enabled.
        QVERIFY(pagerButtons(list, false, false, true, true));
        list.btn_LastPage->click();
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("3"));
        QCOMPARE(column(list, 0), QStringList({QStringLiteral("1")}));
        QVERIFY(pagerButtons(list, true, true, false, false));
        list.btn_PrevPage->click();
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("2"));
        QVERIFY(pagerButtons(list, true, true, true, true));

        // Each value is typed and confirmed with Return. Too large goes to the last page, 0 or
        // negative to page 1, and "2.6" ends on page 3.
        const QList<std::pair<QString, QString>> typed = {{"7", "3"}, {"0", "1"}, {"-2", "1"}, {"2.6", "3"}};
        for (const auto& [page, shown] : typed) {
            list.txt_PageIndex->setText(page);
            QTest::keyClick(list.txt_PageIndex, Qt::Key_Return);
            QCOMPARE(list.txt_PageIndex->text(), shown);
        }
    }

    void pageSizeChoiceReloadsOnlyAfterASearch()
    {
        addMonthOfNotes();
        frm_qjcx list;
        list.chk_date->setChecked(false);
        list.txt_PageIndex->setText(QStringLiteral("2"));
        // Before any search, changing the page size neither loads rows nor resets the page box.
        list.comb_pageSize->setCurrentText(QStringLiteral("30"));
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("2"));
        QCOMPARE(list.listview_List->Rows(), 1);  // nothing loaded
        // Before any search the known page count clamps the typed 2 down to 1. With 30 rows a
        // page, 31 notes then make 2 pages.
        list.btn_search_Click();  // the page box is clamped to the pages known before it: 1
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("1"));
        list.btn_NextPage->click();
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("2"));
        // Page 2 at 30 a page holds the 31st note only.
        QCOMPARE(column(list, 0).size(), 1);
        // After a search, a new page size reloads at once, back on page 1 with 15 rows.
        list.comb_pageSize->setCurrentText(QStringLiteral("15"));
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("1"));
        QCOMPARE(column(list, 0).size(), 15);
    }

    void headerClicksFlipTheOrder()
    {
        addMonthOfNotes();
        frm_qjcx list;
        list.show();
        searchAll(list);
        // Column 0 sorts ascending by id compared as text: 1, 10 to 19, 2, 20, 21, 22 fill the 15
        // rows of page 1.
        clickHeader(list, 0);  // "选择": ascending, the id as text in the one order of texts
        QCOMPARE(list.SortKey, QStringLiteral("id"));
        QCOMPARE(column(list, 0), QStringList({"1", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
                                               "2", "20", "21", "22"}));
        list.btn_LastPage->click();
        // In text order the ids run 1, 10–19, 2, 20–29, 3, 30, 31, 4, 5, 6, 7, 8, 9, so the 31st
        // and last is "9", alone on page 3.
        QCOMPARE(column(list, 0), QStringList({"9"}));  // a prefix before its extensions: 1 before 10, 10 before 9
        list.btn_FirstPage->click();
        // A new column sorts descending first, so createTime puts note 31 first. A second click on
        // the same column flips to ascending.
        clickHeader(list, 3);  // any other column: descending again
        QCOMPARE(list.SortKey, QStringLiteral("createTime"));
        QCOMPARE(column(list, 0).first(), QStringLiteral("31"));
        clickHeader(list, 3);
        QCOMPARE(column(list, 0).first(), QStringLiteral("1"));
    }

    void filters_data()
    {
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("ids");
        // Notes 2 and 3, at 00:00 and 23:59 of 5 March, fall in the day, while 23:59 of the 4th
        // and 00:00 of the 6th fall outside. Results list newest first.
        QTest::newRow("the whole day") << true << "" << QStringList({"3", "2"});
        // A keyword containing a single quote matches "it's late" only and not "its", so the quote
        // is searched as text.
        QTest::newRow("a quote") << false << "it's" << QStringList({"3"});
        // A keyword of blanks only filters nothing: all five notes, newest first.
        QTest::newRow("blanks only") << false << "   " << QStringList({"5", "4", "3", "2", "1"});
        QTest::newRow("day and keyword") << true << "早" << QStringList({"2"});
    }
    void filters()
    {
        QFETCH(bool, byDate);
        QFETCH(QString, keyword);
        QFETCH(QStringList, ids);
        addNote(QStringLiteral("2024-03-04 23:59:00"), QStringLiteral("前一天"));
        addNote(QStringLiteral("2024-03-05 00:00:00"), QStringLiteral("早"));
        addNote(QStringLiteral("2024-03-05 23:59:00"), QStringLiteral("it's late"));
        addNote(QStringLiteral("2024-03-06 00:00:00"), QStringLiteral("后一天"));
        addNote(QStringLiteral("2024-03-07 00:00:00"), QStringLiteral("its"));
        frm_qjcx list;
        list.chk_date->setChecked(byDate);
        // The date picker is enabled only while the date box is ticked.
        QCOMPARE(list.dt_time->isEnabled(), byDate);
        list.dt_time->setDate(QDate(2024, 3, 5));
        list.txt_KeyWord->setText(keyword);
        // Return in the keyword box runs the search.
        QTest::keyClick(list.txt_KeyWord, Qt::Key_Return);
        QCOMPARE(column(list, 0), ids);
    }

    void deletingTheLastPagesOnlyNote()
    {
        addMonthOfNotes();
        frm_qjcx list;
        list.show();
        searchAll(list);
        // Page 3 holds only note 1, the oldest. Delete on the grid removes the current row after
        // the question.
        list.btn_LastPage->click();
        list.listview_List->setFocus();
        MessageRecorder msgs;
        QTest::keyClick(list.listview_List, Qt::Key_Delete);
        QCOMPARE(msgs.lastText(), QStringLiteral("删除后将不能恢复,确定删除当前行?"));
        QCOMPARE(notes(), 30);
        QCOMPARE(dal_events().GetModel(1).id, 0);
        // 30 notes leave 2 full pages, so the page index moves back from the vanished page 3 to
        // page 2, with 15 rows.
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("2"));
        QCOMPARE(list.txt_MaxPageIndex->text(), QStringLiteral("2"));
        QCOMPARE(column(list, 0).size(), 15);
    }

    void deletingCheckedNotes()
    {
        addMonthOfNotes();
        frm_qjcx list;
        list.chk_date->setChecked(false);
        // 50 rows a page puts all 31 notes on one page, so every row can be ticked.
        list.comb_pageSize->setCurrentText(QStringLiteral("50"));
        list.btn_search_Click();
        MessageRecorder msgs;
        list.mu_deleteSelect->trigger();
        // With nothing ticked, "delete ticked" reports it under the list's title and asks no
        // question.
        QCOMPARE(msgs.lastText(), QStringLiteral("没有选中项!"));
        QCOMPARE(msgs.messages[0].title, QStringLiteral("日程列表"));
        QCOMPARE(notes(), 31);
        for (int r = 1; r < list.listview_List->Rows(); ++r)
            if (QStringList({"3", "5", "9"}).contains(list.listview_List->TextMatrix(r, 0)))
                list.listview_List->SetCell(flexcpChecked, r, 0, int(flexChecked));
        // Ids come in row order, newest first, so 9, 5, 3 and not the order they were ticked in.
        QCOMPARE(list.GetCheckItemID(list.listview_List), QStringLiteral("9,5,3"));
        // setChecked does not tick the rows here: only the three ticked notes are deleted.
        // Afterwards the "全选" box is unticked again and no row stays ticked.
        list.CheckAll->setChecked(true);
        msgs.clear();
        list.mu_deleteSelect->trigger();
        QCOMPARE(msgs.lastText(), QStringLiteral("删除后将不能恢复,确定删除选中项?"));
        QCOMPARE(notes(), 28);
        for (int id : {3, 5, 9})
            QCOMPARE(dal_events().GetModel(id).id, 0);
        QVERIFY(!list.CheckAll->isChecked());
        QCOMPARE(list.GetCheckItemID(list.listview_List), QString());
        // "全选" checks every row of the page
        list.CheckAll->click();
        QCOMPARE(list.GetCheckItemID(list.listview_List).split(QLatin1Char(',')).size(), 28);
    }

    void failedDeleteIsShownBeforeTheReload()
    {
        addMonthOfNotes();
        // Every delete aborts with this text, which is expected as the second message.
        sqlHelper::ExecuteNonQuery(QStringLiteral("create trigger no_deletes before delete on tb_events "
                                                  "begin select raise(abort,'notes are kept'); end"));
        frm_qjcx list;
        searchAll(list);
        MessageRecorder msgs;
        // Deletes the current row: the question comes first, then the engine's error titled
        // "System". The list, reloaded or not, still starts with note 31.
        list.mu_delete->trigger();
        QCOMPARE(msgs.messages.size(), 2);
        QCOMPARE(msgs.lastText(), QStringLiteral("notes are kept"));
        QCOMPARE(msgs.messages.last().title, QStringLiteral("System"));
        QCOMPARE(notes(), 31);
        QCOMPARE(column(list, 0).first(), QStringLiteral("31"));
    }

    // Notes 3, 2 and 1 listed; while the list shows them another workstation acts on note 3 (the
    // newest, so a new note there takes its id again). 删除 of the selected note 3 (note 1 ticked),
    // or of the ticked notes 3, 2 and 1 ("全选"): a note that no longer reads as the list read it
    // refuses the whole deletion, deletes nothing and leaves the list and its ticks as they are; a
    // note deleted elsewhere is skipped and the others are deleted.
    void deletingNotesChangedElsewhere_data()
    {
        QTest::addColumn<bool>("ticked");        // the ticked notes, else the selected one
        QTest::addColumn<QString>("elsewhere");  // what the other workstation runs
        QTest::addColumn<bool>("whileAsking");   // while the deletion's question is open, else before it
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("stored");  // id and text of every note afterwards
        // Deletes note 3 and inserts a new note. It is the newest, so max(id)+1 over notes 1 and 2
        // hands it id 3 again, with other text.
        const QString replaced = QStringLiteral(
            "delete from tb_events where id=3;"
            " insert into tb_events (id,eventContent,createTime,createUserId,flgType,isStart)"
            " select max(id)+1,'别人的','2024-03-03 10:00:00',1,'一般',1 from tb_events");
        // The same id, text, time, flag and isStart as the listed note 3, with only the creator
        // changed to 8. The refusal shows the deletion compares more than the text.
        const QString sameTextOtherCreator = QStringLiteral(
            "delete from tb_events where id=3;"
            " insert into tb_events (id,eventContent,createTime,createUserId,flgType,isStart)"
            " select max(id)+1,'第三','2024-03-03 10:00:00',8,'一般',1 from tb_events");
        const QStringList none;
        const QStringList oneAndTwo = {QStringLiteral("1 第一"), QStringLiteral("2 第二")};
        const QStringList stale = oneAndTwo + QStringList({QStringLiteral("3 别人的")});
        const QStringList sameText = oneAndTwo + QStringList({QStringLiteral("3 第三")});
        const QStringList edited = oneAndTwo + QStringList({QStringLiteral("3 改过的")});
        for (const bool ticked : {false, true}) {
            const char* kind = ticked ? "ticked: " : "selected: ";
            // Prefixing "selected: " or "ticked: " keeps row names distinct across both passes.
            // Returning the QTestData& lets values be chained with <<.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow((QByteArray(kind) + name).constData());
            };
            // With nobody changing the note, the selected pass leaves notes 1 and 2, because the
            // tick on note 1 does not matter to "delete the current row". The ticked pass deletes
            // all three.
            row("nobody changed it") << ticked << "" << false << false << (ticked ? none : oneAndTwo);
            row("deleted, a new note under its id") << ticked << replaced << false << true << stale;
            row("the same, by another user") << ticked << sameTextOtherCreator << false << true << sameText;
            row("made anew while asking") << ticked << replaced << true << true << stale;
            row("its text changed") << ticked << "update tb_events set eventContent='改过的' where id=3" << false
                                     << true << edited;
            row("its flag changed") << ticked << "update tb_events set flgType='重要' where id=3" << false << true
                                     << sameText;
            row("disabled") << ticked << "update tb_events set isStart=0 where id=3" << false << true << sameText;
            row("its time changed") << ticked << "update tb_events set createTime='2024-03-03 10:01:00' where id=3"
                                     << false << true << sameText;
            // A note deleted elsewhere is not a refusal: the deletion of the rest goes ahead.
            row("deleted") << ticked << "delete from tb_events where id=3" << false << false
                           << (ticked ? none : oneAndTwo);
        }
    }
    void deletingNotesChangedElsewhere()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, elsewhere);
        QFETCH(bool, whileAsking);
        QFETCH(bool, refused);
        QFETCH(QStringList, stored);
        addNote(QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("第一"));
        addNote(QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("第二"));
        addNote(QStringLiteral("2024-03-03 10:00:00"), QStringLiteral("第三"));
        frm_qjcx list;
        list.show();
        searchAll(list);
        const QStringList listed = {QStringLiteral("第三"), QStringLiteral("第二"), QStringLiteral("第一")};
        QCOMPARE(column(list, 2), listed);
        if (ticked) {
            list.CheckAll->click();
        } else {
            // Note 1 is ticked while note 3 is selected, so the selected pass shows that ticks are
            // ignored there and kept when the deletion is refused.
            list.listview_List->SetCell(flexcpChecked, 3, 0, int(flexChecked));  // note 1
            list.listview_List->Select(1, 0);                                      // note 3
        }
        const QString ticks = list.GetCheckItemID(list.listview_List);
        QCOMPARE(ticks, ticked ? QStringLiteral("3,2,1") : QStringLiteral("1"));

        MessageRecorder msgs;
        std::function<void()> duringQuestion;
        MsgBox::SetHandler([&](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
            msgs.messages.append({text, icon, buttons, title});
            // The deletion question is the only Yes/No box, so its buttons identify it.
            if (buttons == MsgBox::YesNo && duringQuestion)
                std::exchange(duringQuestion, nullptr)();
            return buttons == MsgBox::Ok ? int(MsgBox::AnsOk) : int(MsgBox::AnsYes);
        });
        const auto other = [&] {
            // An empty script means nobody else acts; atOtherWorkstation would otherwise run it on
            // its own connection.
            if (!elsewhere.isEmpty())
                atOtherWorkstation(folder->dbPath(), elsewhere);
        };
        if (whileAsking)
            duringQuestion = other;
        else
            other();
        (ticked ? list.mu_deleteSelect : list.mu_delete)->trigger();

        const QString question = ticked ? QStringLiteral("删除后将不能恢复,确定删除选中项?")
                                        : QStringLiteral("删除后将不能恢复,确定删除当前行?");
        // Each stored note is read as "id text", e.g. "1 第一", ordered by id, straight from the
        // database.
        QCOMPARE(FirstColumn(QStringLiteral("select id||' '||eventContent from tb_events order by id")), stored);
        if (!refused) {
            QCOMPARE(msgs.texts(), QStringList({question}));
            // After a deletion the list reloads. The selected pass leaves 第二 and 第一, the ticked
            // pass leaves nothing, and all ticks are cleared.
            QCOMPARE(column(list, 2), ticked ? QStringList() : listed.mid(1));  // reloaded
            QCOMPARE(list.GetCheckItemID(list.listview_List), QString());
            QVERIFY(!list.CheckAll->isChecked());
            return;
        }
        QCOMPARE(msgs.texts(), QStringList({question, QStringLiteral("当前日程已被其他用户修改,请重新查询后再删除!")}));
        QCOMPARE(msgs.messages.last().icon, MsgBox::Exclamation);
        QCOMPARE(msgs.messages.last().title, QStringLiteral("日程列表"));
        // the list as it was: its rows, its ticks, its selection
        QCOMPARE(column(list, 2), listed);
        QCOMPARE(list.GetCheckItemID(list.listview_List), ticks);
        QCOMPARE(list.CheckAll->isChecked(), ticked);
        QCOMPARE(list.listview_List->Row(), 1);
        // a new search shows what is stored, and its deletion goes through
        msgs.clear();
        list.btn_search_Click();
        // Unticking first makes the click below tick every row of the new search instead of
        // unticking them.
        list.CheckAll->setChecked(false);
        list.CheckAll->click();
        list.listview_List->Select(1, 0);
        (ticked ? list.mu_deleteSelect : list.mu_delete)->trigger();
        QCOMPARE(msgs.texts(), QStringList({question}));
        // After the new search the same deletion goes through. The ticked pass removes everything;
        // the selected pass removes only row 1, whatever note now holds id 3.
        QCOMPARE(notes(), ticked ? 0 : 2);
        // GetModel returns id 0 when no row has the id, so no note 3 remains.
        QCOMPARE(dal_events().GetModel(3).id, 0);
    }

    void noteGoneBeforeItOpens()
    {
        addNote(QStringLiteral("2024-03-05 09:05:00"));
        addNote(QStringLiteral("2024-03-06 09:05:00"));
        frm_qjcx list;
        list.show();
        searchAll(list);
        QCOMPARE(column(list, 0).first(), QStringLiteral("2"));
        // The list still shows notes 2 and 1; only the first row's note is deleted.
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events where id=2"));  // another program
        // an existing note opens in the editor with its text
        QString text;
        OnNextModal([&](QWidget* w) {
            // The modal is assumed to be the editor; reject ends its loop so the emit returns.
            text = static_cast<frmEvents*>(w)->txt_content->toPlainText();
            static_cast<QDialog*>(w)->reject();
        });
        list.listview_List->Select(2, 0);
        emit list.listview_List->DblClick();
        // Row 2 is note 1, still stored, so it opens with addNote's default text.
        QCOMPARE(text, QStringLiteral("内容"));

        list.listview_List->Select(1, 0);
        // Note 2 is already gone, so this delete matches no row; row 1 still lists it.
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events where id=2"));  // another program
        MessageRecorder msgs;
        bool opened = false;
        // The timer polls every 10 ms while Return is processed. If a modal editor appears, it is
        // rejected so the test cannot hang, and `opened` records it.
        QTimer guard;  // closes an editor that should not have opened
        guard.setInterval(10);
        connect(&guard, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                modal->reject();
            }
        });
        guard.start();
        list.listview_List->setFocus();
        // Return on a row whose note is gone must report it under the editor's title and reload
        // the list, leaving only note 1.
        QTest::keyClick(list.listview_List, Qt::Key_Return);
        guard.stop();
        QVERIFY(!opened);
        QCOMPARE(msgs.lastText(), QStringLiteral("当前日程已不存在!"));
        QCOMPARE(msgs.messages.last().title, QStringLiteral("日程"));
        QCOMPARE(column(list, 0), QStringList({QStringLiteral("1")}));
    }

    void resizeKeepsTheListAndThePager()
    {
        frm_qjcx list;
        list.show();
        list.resize(900, 600);
        // The grid sits 2 pixels from the left, and 10 pixels narrower than the window.
        QCOMPARE(list.listview_List->geometry().left(), 2);
        QCOMPARE(list.listview_List->width(), 900 - 10);
        // QRect::bottom is inclusive, so 599 is the last row of a 600-pixel-high window.
        QCOMPARE(list.Pic_PagerBottom->geometry().bottom(), 599);
        // The pager box is right-aligned: 900 − 521 − 13 = 366.
        QCOMPARE(list.Pic_PagerInnerBox->x(), 900 - 521 - 13);
        // The list reaches down to the bottom panel, at any size.
        for (const QSize size : {QSize(900, 600), QSize(659, 412), QSize(1200, 833)}) {
            list.resize(size);
            // The grid's last pixel row is directly above the pager panel, with no gap and no
            // overlap, at each size tried.
            QCOMPARE(list.listview_List->geometry().bottom() + 1, list.Pic_PagerBottom->geometry().top());
            QCOMPARE(list.Pic_PagerBottom->geometry().bottom(), size.height() - 1);
        }
    }

    // Blue are the bottom panel's texts: the check box, the labels, the page-size list and the
    // page boxes. The four page buttons keep the standard colours, so a disabled one looks it.
    void bottomPanelColours()
    {
        frm_qjcx list;
        list.show();
        // The blue is RGB (0, 0, 192).
        const QColor blue(0, 0, 192);
        QCOMPARE(list.CheckAll->palette().color(QPalette::WindowText), blue);
        QCOMPARE(list.lab_recordCount->palette().color(QPalette::WindowText), blue);
        QCOMPARE(list.comb_pageSize->palette().color(QPalette::ButtonText), blue);
        QCOMPARE(list.comb_pageSize->palette().color(QPalette::Text), blue);
        QCOMPARE(list.txt_PageIndex->palette().color(QPalette::Text), blue);
        // The page count box is checked in its disabled colour group.
        QCOMPARE(list.txt_MaxPageIndex->palette().color(QPalette::Disabled, QPalette::Text), blue);
        int labels = 0;
        for (QLabel* label : list.Pic_PagerBottom->findChildren<QLabel*>()) {
            QCOMPARE(label->palette().color(QPalette::WindowText), blue);
            ++labels;
        }
        // Exactly three labels sit in the bottom panel, and all three are blue.
        QCOMPARE(labels, 3);  // 记录数, 显示:, /
        // The application palette for the button's class is the reference. Every colour group has
        // to match it, so a disabled button is drawn as a standard disabled one.
        const QPalette standard = QApplication::palette(list.btn_FirstPage);
        for (QPushButton* b : {list.btn_FirstPage, list.btn_PrevPage, list.btn_NextPage, list.btn_LastPage})
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                QCOMPARE(b->palette().color(group, QPalette::ButtonText), standard.color(group, QPalette::ButtonText));
                QVERIFY(b->palette().color(group, QPalette::ButtonText) != blue);
            }
        // On the first page of none, 首页 and 上一页 are disabled and drawn so.
        list.SetPager(1, 0);
        QVERIFY(!list.btn_FirstPage->isEnabled());
        QCOMPARE(list.btn_FirstPage->palette().color(QPalette::Disabled, QPalette::ButtonText),
                 standard.color(QPalette::Disabled, QPalette::ButtonText));
    }

    void searchMatchingNothing()
    {
        addMonthOfNotes();
        frm_qjcx list;
        list.chk_date->setChecked(false);
        list.txt_KeyWord->setText(QStringLiteral("没有这样的"));
        list.btn_search_Click();
        // After a search with no match the label reads "记录数: 0 条", with a space, unlike the "记录数:0
        // 条" shown before any search.
        QCOMPARE(list.lab_recordCount->text(), QStringLiteral("记录数: 0 条"));
        // Both page boxes show 0, and none of the four buttons is enabled.
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("0"));
        QCOMPARE(list.txt_MaxPageIndex->text(), QStringLiteral("0"));
        QVERIFY(pagerButtons(list, false, false, false, false));
        MessageRecorder msgs;
        // With no rows, "delete current row" reports that nothing is selected.
        list.mu_delete->trigger();
        QCOMPARE(msgs.lastText(), QStringLiteral("当前行未选中!"));
        // the next search starts from the first page
        list.txt_KeyWord->clear();
        // The next search with results starts on page 1, not on the 0 left by the empty result.
        list.btn_search_Click();
        QCOMPARE(list.txt_PageIndex->text(), QStringLiteral("1"));
    }

    void loadErrorClearsTheList()
    {
        addMonthOfNotes();
        frm_qjcx list;
        // Renaming the table makes the list's query fail.
        sqlHelper::ExecuteNonQuery(QStringLiteral("alter table tb_events rename to tb_events_gone"));
        MessageRecorder msgs;
        list.btn_search_Click();
        // The failure is reported once, as Critical, under the list's title. The grid is left with
        // no columns, and IsSearched is still set.
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.messages[0].icon, MsgBox::Critical);
        QCOMPARE(msgs.messages[0].title, QStringLiteral("日程列表"));
        QCOMPARE(list.listview_List->Cols(), 0);
        QVERIFY(list.IsSearched);
    }
};

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstNotesScreens)
#include "tst_notes_screens.moc"
