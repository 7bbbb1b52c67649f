/*
 * Builds the month calendar dialog and keeps its year box, up-down year control, month list and
 * grid in step. Form_Load reads the stored view and sets the year, then InitCalendarGrid lays out
 * the grid and selects the current month, which triggers FillMonth. FillMonth writes the day
 * numbers, reselects the remembered day and calls load_Events. load_Events queries the month's
 * notes and puts either a composed bar picture or the flag icon into each day cell. The year
 * reaches FillMonth through the up-down control, whose handler copies it into the year box.
 * Double-clicks and the two note buttons open the editor or the note list for the selected cell.
 */
#include "FrmCalendar.h"

#include "DayPicture.h"
#include "FlagMark.h"
#include "FrmModifypwd.h"
#include "ScreenRegistry.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "SqlValue.h"
#include "VSFlexGrid.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "dal_events.h"
#include "dal_setting.h"
#include "frmEvents.h"
#include "frm_qjcx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// These two texts are both the stored setting values and the items of comb_ViewType; load_Events
// compares the list's current text with kListView.
const QString kListView = QStringLiteral("列表显示");
const QString kIconView = QStringLiteral("图标显示");
const QString kViewTypeKey = QStringLiteral("viewType");
constexpr int kMinYear = 1998;
constexpr int kMaxYear = 2101;
// Six rows cover the worst case: a 31-day month starting on Saturday needs column offset 6 plus 31
// cells, which is 37 of the 42 cells.
constexpr int kDayRows = 6;
constexpr int kMonthTop = 50;      // the month list's place in twips, under which the grid stands
constexpr int kMonthHeight = 300;
// Equal to DayPicture::kWeekend, so a weekend picture's background matches its cell.
constexpr qint64 kWeekendBack = 0xF8F8F8;  // RGB(248, 248, 248)
// The grid's 15-point font: the CJK font the set-up installs.
const QString kGridFont = QStringLiteral("Noto Sans CJK SC");

// Every position in this file is in twips; each of the four values is converted separately.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(VbUi::Px(left), VbUi::Px(top), VbUi::Px(width), VbUi::Px(height));
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the year box and the grid, never to a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

// All controls are created and uCombMonth is connected before Form_Load runs, because choosing the
// month in InitCalendarGrid must reach FillMonth.
FrmCalendar::FrmCalendar(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(QStringLiteral("日程管理"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    utxtYear = new QLineEdit(this);
    utxtYear->setObjectName(QStringLiteral("utxtYear"));
    place(utxtYear, 20, 50, 1080, 300);
    utxtYear->installEventFilter(this);

    uUpDownYear = new QSpinBox(this);
    uUpDownYear->setObjectName(QStringLiteral("uUpDownYear"));
    uUpDownYear->setRange(kMinYear, kMaxYear);
    uUpDownYear->setSingleStep(1);
    place(uUpDownYear, 1100, 50, 255, 300);

    uCombMonth = new QComboBox(this);
    uCombMonth->setObjectName(QStringLiteral("uCombMonth"));
    place(uCombMonth, 1400, kMonthTop, 1215, kMonthHeight);

    comb_ViewType = new QComboBox(this);
    comb_ViewType->setObjectName(QStringLiteral("comb_ViewType"));
    place(comb_ViewType, 2640, 50, 1215, 300);

    btn_reset = button(this, "btn_reset", QStringLiteral("更新显示"));
    place(btn_reset, 3900, 50, 975, 300);
    btn_today = button(this, "btn_today", QStringLiteral("今天"));
    place(btn_today, 4890, 50, 610, 300);
    btn_list = button(this, "btn_list", QStringLiteral("列表"));
    // btn_list and btn_addNew sit at 0 only until Form_Load knows the grid width and moves them to
    // the right edge.
    place(btn_list, 0, 50, 610, 300);
    btn_addNew = button(this, "btn_addNew", QStringLiteral("新建"));
    place(btn_addNew, 0, 50, 610, 300);

    VgCalendar = new VSFlexGrid(this);
    VgCalendar->setObjectName(QStringLiteral("VgCalendar"));

    // PicBox is never shown. setPicBox uses it as a holder for each day's composed pixmap, and
    // load_Events copies that pixmap into the cell.
    PicBox = new QLabel(this);
    PicBox->setObjectName(QStringLiteral("PicBox"));
    place(PicBox, 0, 0, DayPicture::kWidth, DayPicture::kHeight);
    PicBox->hide();

    // Never shown: what they open is reached only through the older calendar window.
    btn_ShowMin = button(this, "btn_ShowMin", QStringLiteral("最小化"));
    btn_lock = button(this, "btn_lock", QStringLiteral("锁定"));
    btn_modifyPw = button(this, "btn_modifyPw", QStringLiteral("修改密码"));
    for (QPushButton* hidden : {btn_ShowMin, btn_lock, btn_modifyPw})
        hidden->hide();

    connect(btn_reset, &QPushButton::clicked, this, &FrmCalendar::btn_reset_Click);
    connect(btn_today, &QPushButton::clicked, this, &FrmCalendar::btn_today_Click);
    connect(btn_addNew, &QPushButton::clicked, this, &FrmCalendar::btn_addNew_Click);
    connect(btn_list, &QPushButton::clicked, this, &FrmCalendar::btn_list_Click);
    connect(btn_ShowMin, &QPushButton::clicked, this, &FrmCalendar::btn_ShowMin_Click);
    connect(btn_lock, &QPushButton::clicked, this, &FrmCalendar::btn_lock_Click);
    connect(btn_modifyPw, &QPushButton::clicked, this, &FrmCalendar::btn_modifyPw_Click);
    connect(VgCalendar, &VSFlexGrid::DblClick, this, &FrmCalendar::VgCalendar_DblClick);
    connect(VgCalendar, &VSFlexGrid::BeforeRowColChange, this, &FrmCalendar::VgCalendar_BeforeRowColChange);
    // valueChanged fires only on a real change of value. Writing the same year back therefore
    // causes no refill.
    connect(uUpDownYear, &QSpinBox::valueChanged, this, &FrmCalendar::uUpDownYear_Change);
    // The index is ignored; FillMonth itself returns when the index is -1.
    connect(uCombMonth, &QComboBox::currentIndexChanged, this, [this](int) { FillMonth(); });
    // comb_ViewType: a choice takes effect only through "更新显示".

    Form_Load(owner);
}

FrmCalendar::~FrmCalendar()
{
    // Leaving the year box while the window goes away applies nothing.
    utxtYear->removeEventFilter(this);
}

void FrmCalendar::Form_Load(QWidget* owner)
{
    // A row height of 780 equals DayPicture::kHeight, so the unscaled picture fills the row. A
    // column width of 1380 leaves 320 twips beside the 1060-wide picture for the right-aligned day
    // number.
    uRowHeight = 780;
    uColWidth = 1380;

    m_setting setting;
    try {
        // If the read fails, the warning shows and setting keeps its default-constructed value. A
        // blank value then falls back to the list view.
        setting = dal_setting().GetModel(kViewTypeKey);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    uViewType = setting.setValue.trimmed().isEmpty() ? kListView : setting.setValue;

    const QDate today = QDate::currentDate();
    // This fires uUpDownYear_Change, but the month list is still empty, so FillMonth returns at
    // once. The year box is set directly on the next line, because the handler does not run when
    // the value is already 1998.
    uUpDownYear->setValue(qBound(kMinYear, today.year(), kMaxYear));
    utxtYear->setText(QString::number(uUpDownYear->value()));

    InitCalendarGrid();

    const int width = m_gridWidth;  // the grid stands at the left edge
    // With the defaults, the size is 9760 twips wide and 380 + 5130 + 390 = 5900 twips high.
    const int height = m_gridTop + m_gridHeight + 390;
    setFixedSize(VbUi::Px(width), VbUi::Px(height));
    if (owner) {
        // Only the main window's size places the calendar, not where the main window stands.
        const int ownerWidth = VbUi::Twips(owner->width());
        const int ownerHeight = VbUi::Twips(owner->height());
        // Example: an owner 12000 twips wide puts the calendar's left edge at (12000 − 9760) / 2 =
        // 1120 twips. The vertical position is raised by 1500 twips from the centre.
        move(VbUi::Px((ownerWidth - width) / 2), VbUi::Px((ownerHeight - height - 1500) / 2));
    }
    // With width 9760, btn_addNew starts at 9000 and btn_list at 8390, leaving 150 twips at the
    // right edge.
    place(btn_addNew, width - 610 - 150, 50, 610, 300);
    place(btn_list, width - 610 - 610 - 150, 50, 610, 300);

    SelectDay(VgCalendar, today.day());
}

void FrmCalendar::InitCalendarGrid()
{
    VSFlexGrid* g = VgCalendar;
    // Redraw is turned off for the batch of settings and back on at the end, so the grid is
    // painted once.
    g->SetRedraw(false);
    QFont font(kGridFont);
    g->setFont(font);
    g->SetFontSize(15);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetBackColor(0x80000005);       // window background
    g->SetBackColorFixed(0x80000010);  // button shadow
    g->SetForeColorFixed(0x80000005);
    g->SetGridLines(flexGridFlat);
    // A day's picture is as high as its row: drawn pixel for pixel, so that every bar and every
    // one-pixel overflow mark shows.
    g->SetPicturesScaled(false);
    // The captions run Sunday to Saturday, which matches the column FillMonth derives from
    // dayOfWeek() % 7.
    g->SetFormatString(QStringLiteral("^日|^一|^二|^三|^四|^五|^六"));
    g->SetRows(1 + kDayRows);
    g->SetCols(7);
    // FillMonth changes this to right-centre on every fill.
    g->SetCell(flexcpAlignment, 1, 0, kDayRows, 6, int(flexAlignLeftCenter));
    g->SetCell(flexcpFontBold, 0, 0, 0, 6, true);
    g->SetRedraw(true);

    LayoutCalendarGrid();

    comb_ViewType->clear();
    comb_ViewType->addItems({kListView, kIconView});
    comb_ViewType->setCurrentIndex(0);
    // An unknown stored view leaves index 0, the list view.
    const int stored = comb_ViewType->findText(uViewType);
    if (stored >= 0)
        comb_ViewType->setCurrentIndex(stored);

    {
        // Clearing and refilling would otherwise trigger FillMonth on an empty or half-filled
        // list.
        const QSignalBlocker quiet(uCombMonth);
        uCombMonth->clear();
        uCombMonth->addItems({QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),
                              QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                              QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                              QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")});
        // addItems selects index 0 by itself. Resetting to -1 makes sure that choosing January
        // below still counts as a change and fills the month.
        uCombMonth->setCurrentIndex(-1);
    }
    // Choosing the current month fills it.
    uCombMonth->setCurrentIndex(QDate::currentDate().month() - 1);
}

void FrmCalendar::LayoutCalendarGrid()
{
    VSFlexGrid* g = VgCalendar;
    for (int r = 0; r <= kDayRows; ++r)
        g->SetRowHeight(r, int(uRowHeight));
    for (int c = 0; c < 7; ++c)
        g->SetColWidth(c, int(uColWidth));
    // The header row is set after the loop so its 350 replaces the 780 just given to it.
    g->SetRowHeight(0, 350);
    m_gridTop = kMonthTop + kMonthHeight + 30;
    m_gridWidth = int(uColWidth * 7 + 100);
    // With the defaults: 780 × 7 − (780 − 350) + 100 = 5130 twips. The 100 is added to the width
    // the same way.
    m_gridHeight = int(uRowHeight * 7 - (uRowHeight - g->RowHeight(0)) + 100);
    place(g, 0, m_gridTop, m_gridWidth, m_gridHeight);
}

int FrmCalendar::ShownYear() const
{
    bool ok = false;
    const int year = utxtYear->text().trimmed().toInt(&ok);
    // Example: "2200" or "20x4" in the box falls back to the up-down value.
    return ok && year >= kMinYear && year <= kMaxYear ? year : uUpDownYear->value();
}

void FrmCalendar::FillMonth()
{
    if (uCombMonth->currentIndex() < 0)
        return;
    // The year is always between 1998 and 2101 and the month index between 0 and 11, so this date
    // is valid.
    const QDate first(ShownYear(), uCombMonth->currentIndex() + 1, 1);
    VSFlexGrid* g = VgCalendar;
    g->SetRedraw(false);
    // Every day cell loses its number and picture first, so nothing is left over from the previous
    // month.
    for (int r = 1; r <= kDayRows; ++r)
        for (int c = 0; c < 7; ++c) {
            g->SetTextMatrix(r, c, QString());
            g->SetCell(flexcpPicture, r, c, QPixmap());
        }
    const int days = uGetDays(first.toString(QStringLiteral("yyyy-M-d")));
    int day = 1;
    for (int r = 1; r <= kDayRows && day <= days; ++r)
        for (int c = (r == 1 ? first.dayOfWeek() % 7 : 0); c < 7 && day <= days; ++c)
            g->SetTextMatrix(r, c, QString::number(day++));
    g->SetCell(flexcpAlignment, 1, 0, kDayRows, 6, int(flexAlignRightCenter));
    // Columns 0 (Sunday) and 6 (Saturday) get the weekend shade.
    g->SetCell(flexcpBackColor, 1, 0, kDayRows, 0, kWeekendBack);
    g->SetCell(flexcpBackColor, 1, 6, kDayRows, 6, kWeekendBack);
    g->SetRedraw(true);
    // uSelectedDay comes from the last cell change. Example: a remembered 31 in February 2023
    // selects 28.
    if (uSelectedDay > 0)
        SelectDay(g, uSelectedDay);
    // This must come after the numbers are written, because load_Events reads each cell's day
    // number from its text.
    load_Events();
}

void FrmCalendar::SelectDay(VSFlexGrid* grid, int d)
{
    // The days are tried from d down to 1; a d of 0 or less selects nothing. Empty cells read as
    // 0, so they never match.
    for (int day = d; day >= 1; --day)
        for (int r = 1; r <= kDayRows; ++r)
            for (int c = 0; c < 7; ++c)
                if (grid->TextMatrix(r, c).trimmed().toInt() == day) {
                    grid->Select(r, c);
                    return;
                }
}

int FrmCalendar::uGetDays(const QString& date)
{
    const QStringList parts = date.split(QLatin1Char('-'));
    const int year = parts.value(0).toInt();
    // Only the year and month parts are read. A missing or out-of-range month gives 31. Example:
    // "2024-2-1" gives 29.
    switch (parts.value(1).toInt()) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYearB(year) ? 29 : 28;
    default: return 31;
    }
}

bool FrmCalendar::IsLeapYearB(int year) { return QDate::isLeapYear(year); }

QString FrmCalendar::NewNoteTime() const
{
    // An empty cell gives day 0 and an invalid date; the shown callers return before reaching this
    // on such a cell. Seconds are dropped.
    const QDate day(ShownYear(), uCombMonth->currentIndex() + 1, VgCalendar->Text().trimmed().toInt());
    const QTime now = QTime::currentTime();
    return QDateTime(day, QTime(now.hour(), now.minute())).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString FrmCalendar::DayText() const
{
    return QDate(ShownYear(), uCombMonth->currentIndex() + 1, VgCalendar->Text().trimmed().toInt())
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// ---- pictures ----------------------------------------------------------------------------------

void FrmCalendar::clearPictures()
{
    // A single call covers all day cells, rows 1–6 and columns 0–6.
    VgCalendar->SetCell(flexcpPicture, 1, 0, kDayRows, 6, QPixmap());
}

void FrmCalendar::load_Events()
{
    if (uCombMonth->currentIndex() < 0)
        return;
    const int year = ShownYear();
    const int month = uCombMonth->currentIndex() + 1;
    QList<dal_events::DayRecord> days;
    try {
        days = dal_events().GetMonthDays(year, month);
    } catch (const DbError& e) {
        clearPictures();
        MsgBox::Warn(e.description());
        return;
    }
    QHash<int, QString> flagsOfDay;
    for (const dal_events::DayRecord& d : days)
        flagsOfDay.insert(d.day, d.flags);

    // The view is the one the list shows now, not the stored setting.
    const bool listView = comb_ViewType->currentText() == kListView;
    // The icon is loaded once per fill, and only when the icon view is shown and the month has
    // notes.
    const QPixmap icon = listView || days.isEmpty() ? QPixmap() : iconPicture();
    VSFlexGrid* g = VgCalendar;
    g->SetRedraw(false);
    for (int r = 1; r <= kDayRows; ++r)
        for (int c = 0; c < 7; ++c) {
            // Clearing each cell first removes the picture of a day whose notes are gone.
            g->SetCell(flexcpPicture, r, c, QPixmap());
            const int day = g->TextMatrix(r, c).trimmed().toInt();
            if (day <= 0 || !flagsOfDay.contains(day))
                continue;
            if (listView) {
                setPicBox(flagsOfDay.value(day), QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd")));
                // PicBox is overwritten for each day, so its pixmap is copied into the cell right
                // away.
                g->SetCell(flexcpPicture, r, c, PicBox->pixmap());
            } else {
                g->SetCell(flexcpPicture, r, c, icon);
            }
            g->SetCell(flexcpPictureAlignment, r, c, int(flexPicAlignLeftCenter));
        }
    g->SetRedraw(true);
}

void FrmCalendar::setPicBox(const QString& flags, const QString& day)
{
    const DayPicture::Picture picture =
        DayPicture::Compose(flags, QDate::fromString(day, QStringLiteral("yyyy-MM-dd")));
    // The bars alone, on a transparent surface: where the picture's background is, the grid shows
    // the day cell's own, the same white or weekend grey in a cell not selected and the selection's
    // colour in the selected one, so that the selected day's number drawn over it shows whole.
    QPixmap surface(VbUi::Px(DayPicture::kWidth), VbUi::Px(DayPicture::kHeight));
    surface.fill(Qt::transparent);
    QPainter p(&surface);
    for (const DayPicture::Box& b : picture.boxes)
        p.fillRect(DayPicture::PixelRect(b), VbUi::Color(b.color));
    // The painter is closed before the pixmap is handed to the label.
    p.end();
    PicBox->setPixmap(surface);
}

QPixmap FrmCalendar::iconPicture() const
{
    QPixmap icon = VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/flg.ico"));
    // When the file cannot be loaded, a 16-pixel flag is drawn in its place.
    if (icon.isNull())
        icon = QPixmap::fromImage(FlagMark::Draw(16));
    return icon;
}

// ---- events ------------------------------------------------------------------------------------

bool FrmCalendar::event(QEvent* e)
{
    // Focus goes to the grid whenever the window is activated. The null check covers events that
    // arrive while the constructor runs, before the grid exists.
    if (e->type() == QEvent::WindowActivate && VgCalendar)
        VgCalendar->setFocus();
    return QDialog::event(e);
}

bool FrmCalendar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == utxtYear) {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ApplyYear();
                return true;  // the Enter itself is discarded
            }
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                // The number read from the text is stepped by one and then clamped by ApplyYear,
                // so Up on 2101 stays at 2101.
                const double step = key->key() == Qt::Key_Up ? 1 : -1;
                utxtYear->setText(QString::number(VbFormat::Val(utxtYear->text()) + step));
                ApplyYear();
                // The Left key is queued rather than sent, so it reaches the year box after this
                // key press has been consumed.
                QCoreApplication::postEvent(utxtYear, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            ApplyYear();
        }
    }
    return QDialog::eventFilter(watched, e);
}

void FrmCalendar::ApplyYear()
{
    QString text = utxtYear->text().trimmed();
    const double v = VbFormat::Val(text);
    // Example: "3000" becomes "2101", and "19990" also becomes "2101".
    if (v > kMaxYear)
        text = QString::number(kMaxYear);
    else if (v < kMinYear)
        text = QString::number(kMinYear);
    // The text is cut to four characters, the widest year in range.
    text = text.left(4);
    // The first four characters may still be no year ("20 24"): the number read stands in.
    bool ok = false;
    int year = text.toInt(&ok);
    if (!ok || year < kMinYear || year > kMaxYear) {
        year = qBound(kMinYear, int(v), kMaxYear);
        text = QString::number(year);
    }
    utxtYear->setText(text);
    uUpDownYear->setValue(year);  // the same year changes nothing and fills nothing
}

void FrmCalendar::uUpDownYear_Change(int value)
{
    utxtYear->setText(QString::number(value));
    FillMonth();
}

// Moving to the header row or to a blank cell is refused. Otherwise the day is remembered, so that
// the next FillMonth can reselect it.
void FrmCalendar::VgCalendar_BeforeRowColChange(int, int, int NewRow, int NewCol, bool& Cancel)
{
    const QString text = NewRow >= VgCalendar->FixedRows() ? VgCalendar->TextMatrix(NewRow, NewCol).trimmed()
                                                            : QString();
    if (text.isEmpty()) {
        Cancel = true;
        return;
    }
    uSelectedDay = text.toInt();
}

void FrmCalendar::btn_reset_Click()
{
    m_setting setting;
    setting.setKey = kViewTypeKey;
    setting.setValue = comb_ViewType->currentText();
    try {
        // A failed save still refills, in the view the list shows now.
        dal_setting().Update(setting);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    FillMonth();
}

void FrmCalendar::btn_today_Click()
{
    const QDate today = QDate::currentDate();
    {
        // Both blockers stop the year and month changes from each filling the month; a single
        // FillMonth follows.
        const QSignalBlocker quietYear(uUpDownYear);
        const QSignalBlocker quietMonth(uCombMonth);
        uUpDownYear->setValue(qBound(kMinYear, today.year(), kMaxYear));
        utxtYear->setText(QString::number(uUpDownYear->value()));
        uCombMonth->setCurrentIndex(today.month() - 1);
    }
    FillMonth();
    // Today's day replaces whatever FillMonth reselected from uSelectedDay.
    SelectDay(VgCalendar, today.day());
    VgCalendar->setFocus();
}

void FrmCalendar::btn_addNew_Click()
{
    if (VgCalendar->Text().trimmed().isEmpty())
        return;
    frmEvents editor(this);
    // The editor is given this calendar so that it can call load_Events after saving.
    editor.Calendar = this;
    editor.dt_time->setDateTime(QDateTime::fromString(NewNoteTime(), QStringLiteral("yyyy-MM-dd HH:mm")));
    editor.exec();
}

void FrmCalendar::btn_list_Click()
{
    frm_qjcx list(this);
    list.Calendar = this;
    // The list is searched with its date box unchecked before it is shown.
    list.chk_date->setChecked(false);
    list.btn_search_Click();
    list.exec();
}

void FrmCalendar::VgCalendar_DblClick()
{
    const int row = VgCalendar->Row();
    const int col = VgCalendar->Col();
    if (row < VgCalendar->FixedRows() || VgCalendar->Text().trimmed().isEmpty())
        return;
    // A day without a picture has no notes, so a double-click writes a new one; a day with a
    // picture lists that day's notes.
    if (VgCalendar->Cell(flexcpPicture, row, col).value<QPixmap>().isNull()) {
        btn_addNew_Click();
        return;
    }
    frm_qjcx list(this);
    list.Calendar = this;
    list.dt_time->setDate(QDate::fromString(DayText(), QStringLiteral("yyyy-MM-dd")));
    list.btn_search_Click();
    list.exec();
}

void FrmCalendar::btn_ShowMin_Click()
{
    hide();
    // The registry may return null, and then only the hide takes effect.
    if (QWidget* floating = ScreenRegistry::Instance(QStringLiteral("FrmShowMin")))
        floating->show();
}

void FrmCalendar::btn_lock_Click()
{
    QPointer<QWidget> lock = ScreenRegistry::Create(QStringLiteral("FrmLockSystem"), nullptr);
    if (auto* dialog = qobject_cast<QDialog*>(lock.data()))
        dialog->exec();
    // The QPointer becomes null if the dialog deletes itself, which makes this delete a no-op.
    delete lock.data();
}

void FrmCalendar::btn_modifyPw_Click()
{
    FrmModifypwd dialog(this);
    dialog.exec();
}
