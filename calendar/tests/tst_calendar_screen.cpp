// The month calendar driven by its controls on a copy of the shipped database.
#include "DayPicture.h"
#include "FrmCalendar.h"
#include "ScreenRegistry.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "dal_events.h"
#include "dal_setting.h"
#include "frm_qjcx.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

using namespace TestSupport;

namespace {

// Inserts one started note by user 1 through dal_events; the tests place each note on a day only
// by the date part of createTime, so times such as 23:59 and 00:00 probe the month's edges.
void addNote(const QString& time, const QString& flag = QStringLiteral("一般"))
{
    m_events m;
    m.eventContent = QStringLiteral("内容");
    m.createTime = time;
    m.createUserId = 1;
    m.flgType = flag;
    m.isstart = true;
    dal_events().Add(m);
}

// Reads the stored viewType row, so a test can tell whether a view change was only shown or also
// saved.
QString viewSetting() { return dal_setting().GetModel(QStringLiteral("viewType")).setValue; }

// Types a year into the year box and applies it with Enter.
void typeYear(FrmCalendar& cal, const QString& year)
{
    cal.utxtYear->setText(year);
    QTest::keyClick(cal.utxtYear, Qt::Key_Return);
}

// The year goes in before the month so that the combo change fills the requested year; the month
// is 1-based here and the combo index 0-based, so March is index 2.
void showMonth(FrmCalendar& cal, int year, int month)
{
    typeYear(cal, QString::number(year));
    cal.uCombMonth->setCurrentIndex(month - 1);
}

// Scans the six body rows (row 0 holds the weekday headings) and returns the row as x and the
// column as y. Matching the whole text keeps day 1 from matching 10 or 31. It returns (-1,-1) when
// the day is not in the shown month, e.g. day 31 of a 30-day month.
QPoint cellOf(FrmCalendar& cal, int day)
{
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (cal.VgCalendar->TextMatrix(r, c) == QString::number(day))
                return {r, c};
    return {-1, -1};
}

// Looks up the day's cell and reads the picture stored in it; the cell's x is the row and y the
// column, as cellOf returns them.
QPixmap picture(FrmCalendar& cal, int day)
{
    const QPoint cell = cellOf(cal, day);
    return cal.VgCalendar->Cell(flexcpPicture, cell.x(), cell.y()).value<QPixmap>();
}

// The days of the shown month whose cells hold a picture.
QList<int> daysWithPictures(FrmCalendar& cal)
{
    // The scan is row by row from the left, and days fill in that order, so the list comes out in
    // ascending day order.
    QList<int> days;
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (!cal.VgCalendar->Cell(flexcpPicture, r, c).value<QPixmap>().isNull())
                days << cal.VgCalendar->TextMatrix(r, c).toInt();
    return days;
}

// A cell that FillMonth would empty: it stays only when nothing was filled.
void markUnfilled(FrmCalendar& cal) { cal.VgCalendar->SetTextMatrix(6, 6, QStringLiteral("x")); }
// Cell (6,6) has index 41 in the 6x7 body, while a month uses at most indices 0..36 (day 1 in
// column 6 plus 31 days), so every fill empties it and the marker survives only when no fill ran.
bool filledSinceMark(FrmCalendar& cal) { return cal.VgCalendar->TextMatrix(6, 6) != QLatin1String("x"); }

QColor pixel(const QPixmap& p, int xTwips, int yTwips)
{
    // Both offsets are given in twips and converted with VbUi::Px before reading, the same unit
    // the picture's layout is checked in.
    return p.toImage().pixelColor(VbUi::Px(xTwips), VbUi::Px(yTwips));
}

// How many pixels of the image have that colour.
int pixelsOf(const QImage& image, const QColor& colour)
{
    // Counts exact colour matches only, so anti-aliased or blended pixels of a similar shade are
    // not counted.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

// How many groups the pixels of that colour form, a pixel touching another by a side or a corner
// belonging to its group.
int groupsOf(const QImage& image, const QColor& colour)
{
    // Collects every pixel of the colour, then takes any one as a seed and grows it through the
    // eight neighbours, removing each pixel from the set once. Two pixels touching at a corner
    // make one group; two pixels one blank pixel apart make two.
    QSet<QPoint> left;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                left.insert(QPoint(x, y));
    int groups = 0;
    while (!left.isEmpty()) {
        ++groups;
        QList<QPoint> todo{*left.cbegin()};
        left.erase(left.cbegin());
        while (!todo.isEmpty()) {
            const QPoint p = todo.takeLast();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (left.remove(p + QPoint(dx, dy)))
                        todo << p + QPoint(dx, dy);
        }
    }
    return groups;
}

}  // namespace

// Each test gets a fresh program folder with its own database, with every event deleted and the
// flag icon in place. Screens registered during a test are cleared afterwards.
class TstCalendarScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

private slots:
    void init()
    {
        // A new folder per test keeps changes such as renamed tables or deleted settings from
        // reaching the next test.
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        // The shipped database may hold notes; removing them leaves only the notes each test adds.
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events"));
        QDir().mkpath(folder->path() + QStringLiteral("Ico"));
        // The icon view draws from Ico/flg.ico in the program folder;
        // missingIconFileStillMarksTheDay removes this copy again.
        QVERIFY(QFile::copy(BuiltProgramDir() + QStringLiteral("Ico/flg.ico"), folder->path() + QStringLiteral("Ico/flg.ico")));
    }
    void cleanup()
    {
        // The registered factories capture the test's locals by reference, so they must not
        // outlive the test.
        ScreenRegistry::Clear();
        folder.reset();
    }

    // The owner's position and size are set to show that the calendar's place does not follow
    // them.
    void opensOnTodayPlacedByTheMainWindowsSize()
    {
        QWidget owner;
        owner.resize(1200, 800);
        owner.move(300, 200);
        FrmCalendar cal(&owner);
        const QDate today = QDate::currentDate();
        QCOMPARE(cal.windowTitle(), QStringLiteral("日程管理"));
        QCOMPARE(cal.utxtYear->text(), QString::number(today.year()));
        QCOMPARE(cal.uUpDownYear->value(), today.year());
        QCOMPARE(cal.uCombMonth->currentIndex(), today.month() - 1);
        // Text() is the current cell's text, so the grid opens with today's cell selected.
        QCOMPARE(cal.VgCalendar->Text(), QString::number(today.day()));
        QCOMPARE(cal.uSelectedDay, today.day());
        QCOMPARE(cal.comb_ViewType->currentText(), QStringLiteral("列表显示"));
        QCOMPARE(cal.uCombMonth->count(), 12);
        QCOMPARE(cal.uCombMonth->itemText(11), QStringLiteral("十二月"));
        // the grid and the window from twips; the place from the owner's size only
        QCOMPARE(cal.VgCalendar->geometry(), QRect(0, VbUi::Px(380), VbUi::Px(9760), VbUi::Px(5130)));
        QCOMPARE(cal.VgCalendar->RowHeight(0), 350);
        QCOMPARE(cal.VgCalendar->RowHeight(6), 780);
        QCOMPARE(cal.VgCalendar->ColWidth(3), 1380);
        QCOMPARE(cal.VgCalendar->TextMatrix(0, 0), QStringLiteral("日"));
        QCOMPARE(cal.VgCalendar->TextMatrix(0, 6), QStringLiteral("六"));
        QVERIFY(cal.VgCalendar->Cell(flexcpFontBold, 0, 2).toBool());
        // The height is 380 + 5130 + 390 = 5900 twips, the same 5900 that the vertical placement
        // below subtracts.
        QCOMPARE(cal.size(), QSize(VbUi::Px(9760), VbUi::Px(380 + 5130 + 390)));
        // This traces to (18000 - 9760) / 2 = 4120 twips across and (12000 - 5900 - 1500) / 2 =
        // 2300 twips down, neither depending on the owner.
        QCOMPARE(cal.pos(), QPoint(VbUi::Px((18000 - 9760) / 2), VbUi::Px((12000 - 5900 - 1500) / 2)));
        // "列表" directly left of "新建" at the right edge
        QCOMPARE(cal.btn_addNew->geometry().left(), VbUi::Px(9760 - 610 - 150));
        QCOMPARE(cal.btn_list->geometry().left(), VbUi::Px(9760 - 610 - 610 - 150));
        // These buttons exist even though hidden; hiddenButtonsOpenTheRegisteredWindows clicks
        // them directly.
        for (const char* hidden : {"btn_ShowMin", "btn_lock", "btn_modifyPw"}) {
            QVERIFY(Child<QPushButton>(&cal, hidden));
            QVERIFY(Child<QPushButton>(&cal, hidden)->isHidden());
        }
    }

    // firstCol is the weekday column of day 1, with Sunday in column 0. lastCell follows from
    // index = firstCol + lastDay - 1, row = index / 7 + 1 and column = index % 7. For March 2025,
    // 6 + 31 - 1 = 36 gives row 6, column 1; for February 2100, 1 + 28 - 1 = 28 gives row 5,
    // column 0.
    void monthFillsItsCells_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstCol");
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<QPoint>("lastCell");
        QTest::newRow("begins on a Sunday") << 2024 << 9 << 0 << 30 << QPoint(5, 1);
        QTest::newRow("common February from a Sunday") << 2015 << 2 << 0 << 28 << QPoint(4, 6);
        QTest::newRow("31 days from a Saturday") << 2025 << 3 << 6 << 31 << QPoint(6, 1);
        QTest::newRow("February 2000") << 2000 << 2 << 2 << 29 << QPoint(5, 2);
        QTest::newRow("February 2024") << 2024 << 2 << 4 << 29 << QPoint(5, 4);
        QTest::newRow("February 2100") << 2100 << 2 << 1 << 28 << QPoint(5, 0);
    }
    void monthFillsItsCells()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstCol);
        QFETCH(int, lastDay);
        QFETCH(QPoint, lastCell);
        FrmCalendar cal;
        showMonth(cal, year, month);
        QCOMPARE(cellOf(cal, 1), QPoint(1, firstCol));
        QCOMPARE(cellOf(cal, lastDay), lastCell);
        QCOMPARE(cellOf(cal, lastDay + 1), QPoint(-1, -1));
        // The month is not zero-padded here (e.g. 2024-9-01), so uGetDays is checked on that form
        // too.
        QCOMPARE(FrmCalendar::uGetDays(QStringLiteral("%1-%2-01").arg(year).arg(month)), lastDay);
        // every cell before day 1 and after the last day is empty; weekends are grey in every row
        int filled = 0;
        for (int r = 1; r <= 6; ++r)
            for (int c = 0; c < 7; ++c) {
                // The body cell's running index; for firstCol 2 and 29 days, indices 2 to 30 hold
                // days and the rest must be empty.
                const int index = (r - 1) * 7 + c;
                const bool inMonth = index >= firstCol && index < firstCol + lastDay;
                QCOMPARE(cal.VgCalendar->TextMatrix(r, c).isEmpty(), !inMonth);
                filled += inMonth;
                QCOMPARE(cal.VgCalendar->Cell(flexcpBackColor, r, c).toLongLong(),
                         (c == 0 || c == 6) ? qint64(0xF8F8F8) : cal.VgCalendar->BackColor());
                QCOMPARE(cal.VgCalendar->Cell(flexcpAlignment, r, c).toInt(), int(flexAlignRightCenter));
            }
        QCOMPARE(filled, lastDay);
    }

    // These cover a year divisible by 400 (2000), by 4 (2024), by 100 but not 400 (2100), and by
    // none of them (2023).
    void leapYears()
    {
        QVERIFY(FrmCalendar::IsLeapYearB(2000));
        QVERIFY(FrmCalendar::IsLeapYearB(2024));
        QVERIFY(!FrmCalendar::IsLeapYearB(2100));
        QVERIFY(!FrmCalendar::IsLeapYearB(2023));
    }

    // The selected day is clamped to each month's length, and the clamped value is what is
    // remembered. From 31 the day drops to 30 in April, 29 in February 2024 and 28 in February
    // 2023, and May then shows 28 rather than 31.
    void selectedDayIsKeptOrComesDown()
    {
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        const QPoint d31 = cellOf(cal, 31);
        cal.VgCalendar->Select(d31.x(), d31.y());
        QCOMPARE(cal.uSelectedDay, 31);
        cal.uCombMonth->setCurrentIndex(3);  // April
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("30"));
        cal.uCombMonth->setCurrentIndex(1);  // February 2024
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("29"));
        typeYear(cal, QStringLiteral("2023"));
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("28"));
        cal.uCombMonth->setCurrentIndex(4);  // May: the remembered day went down to 28
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("28"));
    }

    // In September 2024 right of the 30th (5,2) and below it (6,1) are empty, as is (6,3). Each
    // move there must leave the selection and uSelectedDay on the 30th, while a move onto a filled
    // cell is taken.
    void movesOntoEmptyCellsAreRefused()
    {
        FrmCalendar cal;
        showMonth(cal, 2024, 9);  // 1 at (1,0), 30 at (5,1)
        cal.VgCalendar->Select(5, 1);
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("30"));
        cal.VgCalendar->NavigateKey(VbUi::vbKeyRight);
        cal.VgCalendar->NavigateKey(VbUi::vbKeyDown);
        cal.VgCalendar->Select(6, 3);
        QCOMPARE(QPoint(cal.VgCalendar->Row(), cal.VgCalendar->Col()), QPoint(5, 1));
        QCOMPARE(cal.uSelectedDay, 30);
        cal.VgCalendar->NavigateKey(VbUi::vbKeyLeft);
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("29"));
        QCOMPARE(cal.uSelectedDay, 29);
    }

    void mouseOnTheGrid()
    {
        // A note on the 10th gives that day a picture and one row in the list opened by the double
        // click.
        addNote(QStringLiteral("2024-09-10 09:05:00"));
        FrmCalendar cal;
        cal.show();
        showMonth(cal, 2024, 9);  // 1 at (1,0), 30 at (5,1)
        QWidget* area = cal.VgCalendar->viewport();
        // Maps a body row and column to a point in the viewport, which excludes the heading row,
        // hence row - 1. It uses 1380-twip columns and 780-twip rows, with 40 and 26 pixels of
        // margin into the cell. In September 2024, row 2 begins with the 8th, so column 3 is the
        // 11th and column 2 the 10th.
        auto at = [](int row, int col) { return QPoint(VbUi::Px(1380) * col + 40, VbUi::Px(780) * (row - 1) + 26); };
        QTest::mouseClick(area, Qt::LeftButton, {}, at(2, 3));
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("11"));
        QTest::mouseClick(area, Qt::LeftButton, {}, at(6, 5));  // an empty cell
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("11"));
        QCOMPARE(cal.uSelectedDay, 11);
        // a double click on the day with a note: its list, filtered to that day
        QString day;
        int rows = -1;
        // Any modal other than the list is rejected at once so the test cannot hang. The list's
        // date box and row count are read before it is closed. The count leaves out the list's
        // first row.
        OnNextModal([&](QWidget* w) {
            auto* list = qobject_cast<frm_qjcx*>(w);
            if (!list) {
                static_cast<QDialog*>(w)->reject();
                return;
            }
            day = list->dt_time->date().toString(QStringLiteral("yyyy-MM-dd"));
            rows = list->listview_List->Rows() - 1;
            list->reject();
        });
        QVERIFY(!picture(cal, 10).isNull());
        QTest::mouseClick(area, Qt::LeftButton, {}, at(2, 2));
        QCOMPARE(cal.VgCalendar->Text(), QStringLiteral("10"));
        QTest::mouseDClick(area, Qt::LeftButton, {}, at(2, 2));
        QCOMPARE(day, QStringLiteral("2024-09-10"));
        QCOMPARE(rows, 1);
    }

    // Activation is needed to see the focus move; platforms that do not activate windows skip the
    // test.
    void gridTakesTheFocusOnActivation()
    {
        FrmCalendar cal;
        cal.show();
        cal.activateWindow();
        if (!QTest::qWaitForWindowActive(&cal))
            QSKIP("this platform does not activate windows");
        QCOMPARE(QApplication::focusWidget(), cal.VgCalendar);
        // Putting the focus in the year box and switching windows away and back shows that
        // activation moves the focus to the grid, not only the first show.
        cal.utxtYear->setFocus();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        cal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&cal));
        QCOMPARE(QApplication::focusWidget(), cal.VgCalendar);
    }

    // Typed years are clamped to 1998..2101, and text with no leading digits becomes 1998. Blanks
    // are trimmed and leading digits are kept ("2024abc" gives 2024). The fills column is false
    // only where the resulting year equals the shown 2024, so no refill happens.
    void yearBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("fills");
        QTest::newRow("above the range") << "3000" << "2101" << true;
        QTest::newRow("five digits") << "20245" << "2101" << true;
        QTest::newRow("no digits") << "abc" << "1998" << true;
        QTest::newRow("digits then letters") << "2024abc" << "2024" << false;
        QTest::newRow("blanks around") << " 2030 " << "2030" << true;
        QTest::newRow("below the range") << "1997" << "1998" << true;
        QTest::newRow("the shown year") << "2024" << "2024" << false;
    }
    void yearBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, fills);
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        markUnfilled(cal);
        typeYear(cal, typed);
        QCOMPARE(cal.utxtYear->text(), shown);
        QCOMPARE(cal.uUpDownYear->value(), shown.toInt());
        QCOMPARE(filledSinceMark(cal), fills);
        // leaving the box applies what was typed, too
        cal.utxtYear->setText(QStringLiteral("2020"));
        // A focus-out event is sent directly, so the test does not need an active window to leave
        // the box.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(cal.utxtYear, &out);
        QCOMPARE(cal.uUpDownYear->value(), 2020);
        QCOMPARE(cellOf(cal, 1), QPoint(1, 0));  // March 2020 began on a Sunday
    }

    void upAndDownStepTheYear()
    {
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        // The arrow keys in the year box step the year by one and refill; at 2101 Up stays at the
        // top of the range and does no fill.
        QTest::keyClick(cal.utxtYear, Qt::Key_Up);
        QCOMPARE(cal.utxtYear->text(), QStringLiteral("2025"));
        QCOMPARE(cellOf(cal, 1), QPoint(1, 6));  // March 2025
        QTest::keyClick(cal.utxtYear, Qt::Key_Down);
        QCOMPARE(cal.uUpDownYear->value(), 2024);
        typeYear(cal, QStringLiteral("2101"));
        markUnfilled(cal);
        QTest::keyClick(cal.utxtYear, Qt::Key_Up);
        QCOMPARE(cal.utxtYear->text(), QStringLiteral("2101"));
        QVERIFY(!filledSinceMark(cal));
        // the up-down control's own arrows step the year and fill
        cal.uUpDownYear->stepBy(-1);
        QCOMPARE(cal.utxtYear->text(), QStringLiteral("2100"));
        QVERIFY(filledSinceMark(cal));
    }

    void todayGoesBack()
    {
        FrmCalendar cal;
        showMonth(cal, 2001, 1);
        // Starting from January 2001 makes every part of today's date differ, so each comparison
        // shows a change.
        cal.btn_today->click();
        const QDate today = QDate::currentDate();
        QCOMPARE(cal.utxtYear->text(), QString::number(today.year()));
        QCOMPARE(cal.uCombMonth->currentIndex(), today.month() - 1);
        QCOMPARE(cal.VgCalendar->Text(), QString::number(today.day()));
    }

    void handOffTexts()
    {
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        const QPoint d5 = cellOf(cal, 5);
        cal.VgCalendar->Select(d5.x(), d5.y());
        QCOMPARE(cal.DayText(), QStringLiteral("2024-03-05"));
        // The new note's time is the selected day plus a 16-character "yyyy-MM-dd HH:mm" stamp;
        // mid(11) is the HH:mm part.
        const QString moment = cal.NewNoteTime();
        QVERIFY(moment.startsWith(QStringLiteral("2024-03-05 ")));
        QCOMPARE(moment.size(), 16);
        QCOMPARE(QTime::fromString(moment.mid(11), QStringLiteral("HH:mm")).isValid(), true);
    }

    void picturesMarkExactlyTheDaysWithNotes_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("list view") << "列表显示";
        QTest::newRow("icon view") << "图标显示";
    }
    void picturesMarkExactlyTheDaysWithNotes()
    {
        QFETCH(QString, view);
        // Two notes on the 5th and one at 23:59 on the 31st fall inside March. The notes at 00:00
        // on 1 April and 23:59 on 29 February fall outside and must not mark days 1 or 29.
        addNote(QStringLiteral("2024-03-05 09:05:00"), QStringLiteral("一般"));
        addNote(QStringLiteral("2024-03-05 14:07:00"), QStringLiteral("非常重要"));
        addNote(QStringLiteral("2024-03-31 23:59:00"), QStringLiteral("重要"));
        addNote(QStringLiteral("2024-04-01 00:00:00"));
        addNote(QStringLiteral("2024-02-29 23:59:00"));
        FrmCalendar cal;
        cal.comb_ViewType->setCurrentText(view);
        showMonth(cal, 2024, 3);
        // A second fill on top of the one from showMonth must give the same pictures, not add to
        // them.
        cal.FillMonth();
        QCOMPARE(daysWithPictures(cal), QList<int>({5, 31}));
        const QPixmap tuesday = picture(cal, 5);
        if (view == QStringLiteral("列表显示")) {
            // In the list view the picture is 1060 x 780 twips, with one bar per note in the order
            // added, 100 twips apart. A note flagged 一般 gives green, 非常重要 red and 重要 the blue
            // checked on the 31st. Past the last bar the picture is transparent.
            QCOMPARE(tuesday.size(), QSize(VbUi::Px(1060), VbUi::Px(780)));
            QCOMPARE(pixel(tuesday, 80, 70), QColor(0, 128, 0));   // first bar green
            QCOMPARE(pixel(tuesday, 80, 170), QColor(192, 0, 0));  // second red
            QCOMPARE(pixel(tuesday, 80, 270).alpha(), 0);          // no bar: the cell shows through
            QCOMPARE(pixel(picture(cal, 31), 80, 70), QColor(0, 0, 192));
            QCOMPARE(pixel(picture(cal, 31), 1000, 700).alpha(), 0);
        } else {
            QCOMPARE(tuesday.size(), QSize(16, 16));
        }
        QCOMPARE(cal.VgCalendar->Cell(flexcpPictureAlignment, cellOf(cal, 5).x(), cellOf(cal, 5).y()).toInt(),
                 int(flexPicAlignLeftCenter));
        // Switching to April refills the month, leaving only the note of 1 April.
        cal.uCombMonth->setCurrentIndex(3);
        QCOMPARE(daysWithPictures(cal), QList<int>({1}));
    }

    // A day with more notes than slots: 55 bars, and in the 56th slot the twelve overflow marks,
    // each showing at least one pixel in the mark colour where it lies. 56 notes show no mark.
    void overflowMarksShow_data()
    {
        QTest::addColumn<int>("notes");
        QTest::newRow("57 notes") << 57;
        QTest::newRow("56 notes") << 56;
    }
    void overflowMarksShow()
    {
        QFETCH(int, notes);
        for (int i = 0; i < notes; ++i)
            addNote(QStringLiteral("2024-03-05 10:%1:00").arg(i, 2, 10, QLatin1Char('0')));
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        const QImage image = picture(cal, 5).toImage();
        QVERIFY(!image.isNull());
        const QColor green(0, 128, 0), mark(192, 64, 0);
        int bars = 0;
        // Samples each of the 8 columns x 7 slots of bars at 80 + 120 twips per column and 70 +
        // 100 twips per slot, so 56 samples in all.
        for (int column = 0; column < 8; ++column)
            for (int slot = 0; slot < 7; ++slot)
                if (pixel(picture(cal, 5), 80 + 120 * column, 70 + 100 * slot) == green)
                    ++bars;
        QCOMPARE(bars, notes > 56 ? 55 : 56);
        const int marked = pixelsOf(image, mark);
        if (notes <= 56) {
            QCOMPARE(marked, 0);
            return;
        }
        // Each mark is 10 twips wide and 5 to 8 high, in the eighth column's seventh slot: one pixel
        // where its first edges land, rounded to the nearest pixel (left 880, 910, 940 and 970 twips
        // give columns 59, 61, 63 and 65; tops 644, 670 and 705 give rows 43, 45 and 47).
        for (int group = 0; group < 4; ++group)
            for (const int row : {43, 45, 47})
                QCOMPARE(image.pixelColor(59 + 2 * group, row), mark);
        QCOMPARE(marked, 12);
    }

    // What the clerk sees: the drawn grid shows every mark of the day's picture, each one pixel and
    // each apart from the others.
    void overflowMarksDrawn_data()
    {
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("marks");
        QTest::newRow("57 notes") << 57 << 12;
        QTest::newRow("56 notes") << 56 << 0;
    }
    void overflowMarksDrawn()
    {
        QFETCH(int, notes);
        QFETCH(int, marks);
        for (int i = 0; i < notes; ++i)
            addNote(QStringLiteral("2024-03-05 10:%1:00").arg(i, 2, 10, QLatin1Char('0')));
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        // The grid is grabbed as drawn on screen, after the window is exposed, rather than the
        // stored picture.
        const QImage drawn = cal.VgCalendar->grab().toImage();
        QCOMPARE(pixelsOf(drawn, QColor(192, 64, 0)), marks);
        // Equal pixel and group counts show that each mark is a single pixel apart from the
        // others. With no marks both are 0.
        QCOMPARE(groupsOf(drawn, QColor(192, 64, 0)), marks);
        // The picture stands whole in its row: every pixel of its bars is there too.
        QStringList flags;
        for (int i = 0; i < notes; ++i)
            flags << QStringLiteral("一般");
        int expected = 0;
        // Joining the flags with '^' builds the same list the day's picture is composed from.
        // Summing each normal bar's pixel rectangle gives the green pixels the grid must show when
        // no bar is clipped or covered.
        for (const DayPicture::Box& b : DayPicture::Compose(flags.join(QLatin1Char('^')), QDate(2024, 3, 5)).boxes)
            if (b.color == DayPicture::kNormal)
                expected += DayPicture::PixelRect(b).width() * DayPicture::PixelRect(b).height();
        QCOMPARE(pixelsOf(drawn, QColor(0, 128, 0)), expected);
    }

    // A two-digit day with a full picture still shows its whole number: the cell beside the
    // picture's last column of bars is drawn as it is without a picture.
    void dayNumberStandsWholeBesideItsPicture()
    {
        for (int i = 0; i < 57; ++i)
            addNote(QStringLiteral("2024-03-28 10:%1:00").arg(i, 2, 10, QLatin1Char('0')));
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        const QPoint first = cellOf(cal, 1);
        // Selecting the 1st keeps the selection colour out of the compared strip of the 28th.
        cal.VgCalendar->Select(first.x(), first.y());  // the 28th not highlighted
        cal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cal));
        const QPoint day = cellOf(cal, 28);
        VSFlexGrid* g = cal.VgCalendar;
        // The viewport's row positions count body rows only, so the fixed heading rows are
        // subtracted from the grid row.
        const int row = day.x() - g->FixedRows();
        // From the right of the overflow marks (980 twips into the picture, 3 px into the cell).
        const int from = g->columnViewportPosition(day.y()) + 3 + VbUi::Px(990);
        // The strip ends one pixel inside the cell's right edge and keeps one pixel inside its top
        // and bottom, so the cell's lines stay out of the comparison.
        const int to = g->columnViewportPosition(day.y()) + g->columnWidth(day.y()) - 1;
        const QRect beside(from, g->rowViewportPosition(row) + 1, to - from, g->rowHeight(row) - 2);
        QVERIFY(!picture(cal, 28).isNull());
        const QImage withPicture = g->viewport()->grab().toImage().copy(beside);
        // Deleting the notes and reloading draws the same cell without a picture, giving the
        // baseline image.
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events"));
        cal.load_Events();
        QVERIFY(picture(cal, 28).isNull());
        const QImage without = g->viewport()->grab().toImage().copy(beside);
        QCOMPARE(withPicture, without);
    }

    // A day with notes as the grid draws it, selected or not, a weekday or a Saturday: every pixel
    // but its bars' is as in the same cell without notes, so its whole number shows and, where no
    // bar is, the cell's own background (the selection's colour, white, the weekend's grey).
    void dayWithNotesShowsItsCellAndNumber_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("selected");
        QTest::newRow("a weekday, selected") << 15 << true;
        QTest::newRow("a weekday") << 15 << false;
        QTest::newRow("a Saturday, selected") << 16 << true;
        QTest::newRow("a Saturday") << 16 << false;
    }
    // 15 March 2024 is a Friday and the 16th a Saturday, so both the white and the grey background
    // are checked. Each is checked with and without the selection.
    void dayWithNotesShowsItsCellAndNumber()
    {
        QFETCH(int, day);
        QFETCH(bool, selected);
        const QString date = QStringLiteral("2024-03-%1").arg(day);
        addNote(date + QStringLiteral(" 09:05:00"), QStringLiteral("一般"));
        addNote(date + QStringLiteral(" 14:07:00"), QStringLiteral("非常重要"));
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        const QPoint cell = cellOf(cal, day);
        const QPoint chosen = selected ? cell : cellOf(cal, 1);
        VSFlexGrid* g = cal.VgCalendar;
        g->Select(chosen.x(), chosen.y());
        cal.show();
        QVERIFY(QTest::qWaitForWindowActive(&cal));
        // The viewport's row positions count body rows only, so the fixed heading rows are
        // subtracted.
        const int row = cell.x() - g->FixedRows();
        const QRect area(g->columnViewportPosition(cell.y()), g->rowViewportPosition(row), g->columnWidth(cell.y()),
                         g->rowHeight(row));
        QVERIFY(!picture(cal, day).isNull());
        const QImage withNotes = g->viewport()->grab().toImage().copy(area);
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events"));
        cal.load_Events();
        QVERIFY(picture(cal, day).isNull());
        const QImage without = g->viewport()->grab().toImage().copy(area);
        // The reload must not move the selection; otherwise the two images would differ by more
        // than the notes.
        QCOMPARE(g->Row(), chosen.x());
        QCOMPARE(g->Col(), chosen.y());

        const QColor green(0, 128, 0), red(192, 0, 0);
        int barPixels = 0;
        int otherwise = 0;
        for (int y = 0; y < withNotes.height(); ++y)
            for (int x = 0; x < withNotes.width(); ++x) {
                const QColor c = withNotes.pixelColor(x, y);
                // A pixel in a bar colour counts as a bar. Any other pixel must match the same
                // pixel without notes, so the number and the background are untouched outside the
                // bars.
                if (c == green || c == red)
                    ++barPixels;
                else if (c != without.pixelColor(x, y))
                    ++otherwise;
            }
        QCOMPARE(otherwise, 0);
        int expected = 0;
        for (const DayPicture::Box& b : DayPicture::Compose(QStringLiteral("一般^非常重要"), QDate(2024, 3, day)).boxes)
            expected += DayPicture::PixelRect(b).width() * DayPicture::PixelRect(b).height();
        QCOMPARE(barPixels, expected);
        // and the number is there to see: in the right half of the cell, inside its lines, the cell
        // without notes has pixels other than its background's
        const QColor background = without.pixelColor(area.width() / 2, area.height() / 2);
        // The right half is taken one pixel short on the right and at the bottom, which keeps the
        // cell's lines out. More than 20 non-background pixels there show the number was drawn.
        const QImage numberHalf = without.copy(area.width() / 2, 0, area.width() / 2 - 1, area.height() - 1);
        QVERIFY(numberHalf.width() * numberHalf.height() - pixelsOf(numberHalf, background) > 20);
    }

    void missingIconFileStillMarksTheDay()
    {
        // Without the icon file the icon view still puts a picture on the day with a note.
        QVERIFY(QFile::remove(folder->path() + QStringLiteral("Ico/flg.ico")));
        addNote(QStringLiteral("2024-03-05 09:05:00"));
        FrmCalendar cal;
        cal.comb_ViewType->setCurrentText(QStringLiteral("图标显示"));
        showMonth(cal, 2024, 3);
        QCOMPARE(daysWithPictures(cal), QList<int>({5}));
    }

    void viewTypeTakesEffectThroughUpdate()
    {
        addNote(QStringLiteral("2024-03-05 09:05:00"));
        {
            FrmCalendar cal;
            showMonth(cal, 2024, 3);
            // Changing the combo alone neither redraws nor saves; only the reset button applies
            // the view to the open window and stores it.
            cal.comb_ViewType->setCurrentText(QStringLiteral("图标显示"));
            QCOMPARE(picture(cal, 5).size(), QSize(VbUi::Px(1060), VbUi::Px(780)));  // unchanged
            QCOMPARE(viewSetting(), QStringLiteral("列表显示"));
            cal.btn_reset->click();
            QCOMPARE(viewSetting(), QStringLiteral("图标显示"));
            QCOMPARE(picture(cal, 5).size(), QSize(16, 16));
        }
        // A new form reads the stored view, so the choice outlasts the window that made it.
        FrmCalendar next;
        QCOMPARE(next.comb_ViewType->currentText(), QStringLiteral("图标显示"));
        QCOMPARE(next.uViewType, QStringLiteral("图标显示"));
    }

    void viewTypeWithoutItsRow()
    {
        // With the setting row gone the form falls back to the list view. Applying a new view
        // changes only the open window and adds no row; GetCount returns its count as a double.
        sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_setting where setKey='viewType'"));
        addNote(QStringLiteral("2024-03-05 09:05:00"));
        FrmCalendar cal;
        QCOMPARE(cal.uViewType, QStringLiteral("列表显示"));
        showMonth(cal, 2024, 3);
        cal.comb_ViewType->setCurrentText(QStringLiteral("图标显示"));
        cal.btn_reset->click();
        QCOMPARE(picture(cal, 5).size(), QSize(16, 16));  // the open window changed
        QCOMPARE(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_setting"), QStringLiteral(" and setKey='viewType'")), 0.0);
    }

    void unknownStoredViewShowsTheListView()
    {
        // An unknown stored value shows the list view in the combo, while the stored value is left
        // as it was.
        sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_setting set setValue='其他' where setKey='viewType'"));
        FrmCalendar cal;
        QCOMPARE(cal.comb_ViewType->currentText(), QStringLiteral("列表显示"));
        QCOMPARE(viewSetting(), QStringLiteral("其他"));
    }

    void databaseErrorWhileDrawingIsShownOnce()
    {
        addNote(QStringLiteral("2024-03-05 09:05:00"));
        FrmCalendar cal;
        showMonth(cal, 2024, 3);
        QCOMPARE(daysWithPictures(cal), QList<int>({5}));
        // Renaming the table makes each events query fail; the rename stays in this test's own
        // database copy.
        sqlHelper::ExecuteNonQuery(QStringLiteral("alter table tb_events rename to tb_events_gone"));
        MessageRecorder messages;
        cal.FillMonth();
        // One message for the whole refill, not one per day, with the table's name in its text.
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].icon, MsgBox::Exclamation);
        QCOMPARE(messages.messages[0].title, QStringLiteral("System"));
        QVERIFY(messages.messages[0].text.contains(QStringLiteral("tb_events")));
        // After the failure the month is drawn with no pictures, not with the ones from before.
        QVERIFY(daysWithPictures(cal).isEmpty());
    }

    void hiddenButtonsOpenTheRegisteredWindows()
    {
        int locks = 0;
        // A non-null starting value, so the comparison with nullptr below proves the factory was
        // called with a null parent.
        QWidget* lockParent = reinterpret_cast<QWidget*>(1);
        ScreenRegistry::Register(QStringLiteral("FrmLockSystem"), [&](QWidget* parent) -> QWidget* {
            ++locks;
            lockParent = parent;
            auto* d = new QDialog(parent);
            d->setObjectName(QStringLiteral("FrmLockSystem"));
            return d;
        });
        QWidget* floating = nullptr;
        ScreenRegistry::Register(QStringLiteral("FrmShowMin"), [&](QWidget* parent) -> QWidget* {
            floating = new QWidget(parent);
            return floating;
        });
        FrmCalendar cal;
        cal.show();
        QString modal;
        // The lock screen opens modally; its dialog is rejected as it opens, and its object name
        // shows which screen it was.
        OnNextModal([&](QWidget* w) { modal = w->objectName(); static_cast<QDialog*>(w)->reject(); });
        cal.btn_lock->click();
        QCOMPARE(locks, 1);
        QCOMPARE(lockParent, nullptr);
        QCOMPARE(modal, QStringLiteral("FrmLockSystem"));
        OnNextModal([&](QWidget* w) { modal = w->objectName(); static_cast<QDialog*>(w)->reject(); });
        // The password screen is not registered here, yet a modal named FrmModifypwd opens.
        cal.btn_modifyPw->click();
        QCOMPARE(modal, QStringLiteral("FrmModifypwd"));
        // The minimise button hides the calendar and shows the widget the registered factory
        // built. The test deletes that widget itself before leaving.
        cal.btn_ShowMin->click();
        QVERIFY(cal.isHidden());
        QVERIFY(floating && floating->isVisible());
        delete floating;
    }
};

// QTEST_MAIN creates the QApplication the widgets need; the moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstCalendarScreen)
#include "tst_calendar_screen.moc"
