/*
 * The note list. It filters by an optional day and a keyword, pages and sorts the notes through
 * dal_events, and shows them in a VSFlexGrid. Each grid data row r has m_rowKeys[r-1] for its id
 * and m_rowNotes[r-1] for its values as read, and setUpColumns and load_listView keep both lists
 * and the grid in step. Deletions hand m_rowNotes to dal_events, so a note that changed since it
 * was read is refused, while Enter or a double-click opens frmEvents for the row. The pager
 * buttons and fields drive load_listView, and closing the window reloads the calendar.
 */
#include "frm_qjcx.h"

#include "FrmCalendar.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "SqlValue.h"
#include "VSFlexGrid.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "dal_events.h"
#include "frmEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace {

const QString kCaption = QStringLiteral("日程列表");
// Each row's key is this prefix followed by the note's id, for example "key_42", and RowId reads
// the id back from it.
const QString kRowKey = QStringLiteral("key_");

void place(QWidget* w, int left, int top, int width = -1, int height = -1)
{
    if (width < 0) {
        w->adjustSize();
        w->move(VbUi::Px(left), VbUi::Px(top));
        return;
    }
    w->setGeometry(VbUi::Px(left), VbUi::Px(top), VbUi::Px(width), VbUi::Px(height));
}

// Not an auto-default button, so Enter in a field does not press it through the dialog.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The list's small icons, drawn here: a green tick and a grey cross for the enabled mark, and a
// dot in each flag's colour.
QPixmap icon(const QString& key)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // "start" and "cancel" draw the enabled mark. Any other key draws a dot, green for "yb", blue
    // for "zy" and red otherwise.
    if (key == QLatin1String("start")) {
        g.setPen(QPen(QColor(0, 128, 0), 2.5));
        g.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
    } else if (key == QLatin1String("cancel")) {
        g.setPen(QPen(QColor(128, 128, 128), 2.5));
        g.drawLine(4, 4, 12, 12);
        g.drawLine(12, 4, 4, 12);
    } else {
        const QColor color = key == QLatin1String("yb") ? QColor(0, 128, 0)
                             : key == QLatin1String("zy") ? QColor(0, 0, 192)
                                                          : QColor(192, 0, 0);
        g.setPen(Qt::NoPen);
        g.setBrush(color);
        g.drawEllipse(QRectF(3, 3, 10, 10));
    }
    return p;
}

QString flagIconKey(const QString& flag)
{
    if (flag == QStringLiteral("一般"))
        return QStringLiteral("yb");
    if (flag == QStringLiteral("重要"))
        return QStringLiteral("zy");
    // Any other flag text, an empty one included, gets the red dot.
    return QStringLiteral("fczy");
}

}  // namespace

frm_qjcx::frm_qjcx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_qjcx"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    place(new QLabel(QStringLiteral("日期:"), this), 120, 172);
    dt_time = new QDateEdit(QDate::currentDate(), this);
    dt_time->setObjectName(QStringLiteral("dt_time"));
    dt_time->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dt_time->setCalendarPopup(true);
    place(dt_time, 600, 75, 1695, 375);
    chk_date = new QCheckBox(QStringLiteral("指定日期"), this);
    chk_date->setObjectName(QStringLiteral("chk_date"));
    // Searching by day is on at first. Unticking it also disables the date control, through the
    // toggled connection below.
    chk_date->setChecked(true);
    place(chk_date, 2350, 75, 1095, 375);
    place(new QLabel(QStringLiteral("关键字:"), this), 3600, 165);
    txt_KeyWord = new QLineEdit(this);
    txt_KeyWord->setObjectName(QStringLiteral("txt_KeyWord"));
    // A keyword can hold at most 20 characters.
    txt_KeyWord->setMaxLength(20);
    place(txt_KeyWord, 4200, 75, 2000, 375);
    btn_search = button(this, "btn_search", QStringLiteral("查询"));
    place(btn_search, 6240, 75, 825, 375);

    listview_List = new VSFlexGrid(this);
    listview_List->setObjectName(QStringLiteral("listview_List"));
    listview_List->SetFixedRows(1);
    listview_List->SetFixedCols(0);
    listview_List->SetSelectionMode(flexSelectionByRow);
    listview_List->SetAllowSelection(false);
    // A header click reloads in the other direction; the grid's own sort never runs.
    listview_List->SetExplorerBar(flexExSort);
    // Only the check cells change: a click toggles them, typing opens no editor.
    listview_List->SetEditable(flexEDKbd);

    Pic_PagerBottom = new QWidget(this);
    Pic_PagerBottom->setObjectName(QStringLiteral("Pic_PagerBottom"));
    CheckAll = new QCheckBox(QStringLiteral("全选"), Pic_PagerBottom);
    CheckAll->setObjectName(QStringLiteral("CheckAll"));
    place(CheckAll, 120, 120, 735, 255);
    Pic_PagerInnerBox = new QWidget(Pic_PagerBottom);
    Pic_PagerInnerBox->setObjectName(QStringLiteral("Pic_PagerInnerBox"));
    place(Pic_PagerInnerBox, 2520, 0, 7815, 500);
    lab_recordCount = new QLabel(QStringLiteral("记录数:0 条"), Pic_PagerInnerBox);
    lab_recordCount->setObjectName(QStringLiteral("lab_recordCount"));
    place(lab_recordCount, 240, 160, 2000, 255);
    place(new QLabel(QStringLiteral("显示:"), Pic_PagerInnerBox), 2350, 160);
    comb_pageSize = new QComboBox(Pic_PagerInnerBox);
    comb_pageSize->setObjectName(QStringLiteral("comb_pageSize"));
    comb_pageSize->addItems({QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("80"),
                             QStringLiteral("100")});
    comb_pageSize->setCurrentIndex(0);
    place(comb_pageSize, 2850, 100, 735, 300);
    txt_PageIndex = new QLineEdit(QStringLiteral("1"), Pic_PagerInnerBox);
    txt_PageIndex->setObjectName(QStringLiteral("txt_PageIndex"));
    txt_PageIndex->setAlignment(Qt::AlignCenter);
    place(txt_PageIndex, 3600, 115, 600, 270);
    place(new QLabel(QStringLiteral("/"), Pic_PagerInnerBox), 4200, 160);
    txt_MaxPageIndex = new QLineEdit(QStringLiteral("1"), Pic_PagerInnerBox);
    txt_MaxPageIndex->setObjectName(QStringLiteral("txt_MaxPageIndex"));
    txt_MaxPageIndex->setAlignment(Qt::AlignCenter);
    // Shows the page count and cannot be typed in, while the Last button reads its text.
    txt_MaxPageIndex->setEnabled(false);
    place(txt_MaxPageIndex, 4320, 115, 600, 270);
    btn_FirstPage = button(Pic_PagerInnerBox, "btn_FirstPage", QStringLiteral("首页"));
    btn_PrevPage = button(Pic_PagerInnerBox, "btn_PrevPage", QStringLiteral("上一页"));
    btn_NextPage = button(Pic_PagerInnerBox, "btn_NextPage", QStringLiteral("下一页"));
    btn_LastPage = button(Pic_PagerInnerBox, "btn_LastPage", QStringLiteral("尾页"));
    place(btn_FirstPage, 4950, 100, 700, 300);
    place(btn_PrevPage, 5660, 100, 700, 300);
    place(btn_NextPage, 6370, 100, 700, 300);
    place(btn_LastPage, 7080, 100, 700, 300);
    // The panel's texts are blue; its four page buttons keep the standard colours, so that a
    // disabled one looks disabled.
    for (QWidget* w : Pic_PagerBottom->findChildren<QWidget*>()) {
        // The page buttons and the inner box are left with their own palette. The inner box's
        // children are still reached, because findChildren searches the whole tree.
        if (qobject_cast<QPushButton*>(w) || w == Pic_PagerInnerBox)
            continue;
        QPalette blue = w->palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            blue.setColor(role, QColor(0, 0, 192));
        w->setPalette(blue);
    }

    menu_pop = new QMenu(this);
    menu_pop->setObjectName(QStringLiteral("menu_pop"));
    mu_delete = menu_pop->addAction(QStringLiteral("删除当前行"));
    mu_delete->setObjectName(QStringLiteral("mu_delete"));
    mu_deleteSelect = menu_pop->addAction(QStringLiteral("删除选中行"));
    mu_deleteSelect->setObjectName(QStringLiteral("mu_deleteSelect"));

    connect(btn_search, &QPushButton::clicked, this, &frm_qjcx::btn_search_Click);
    connect(txt_KeyWord, &QLineEdit::returnPressed, this, &frm_qjcx::btn_search_Click);
    connect(chk_date, &QCheckBox::toggled, dt_time, &QWidget::setEnabled);
    // Changing the page size reloads only once a search has run, and starts again from page 1.
    connect(comb_pageSize, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!IsSearched)
            return;
        txt_PageIndex->setText(QStringLiteral("1"));
        load_listView();
    });
    connect(btn_FirstPage, &QPushButton::clicked, this, [this] { goToPage(1); });
    connect(btn_PrevPage, &QPushButton::clicked, this,
            [this] { goToPage(int(VbFormat::Val(txt_PageIndex->text())) - 1); });
    connect(btn_NextPage, &QPushButton::clicked, this,
            [this] { goToPage(int(VbFormat::Val(txt_PageIndex->text())) + 1); });
    connect(btn_LastPage, &QPushButton::clicked, this,
            [this] { goToPage(int(VbFormat::Val(txt_MaxPageIndex->text()))); });
    connect(txt_PageIndex, &QLineEdit::returnPressed, this, [this] {
        // A typed page is rounded, so "2.6" goes to page 3.
        goToPage(int(std::nearbyint(VbFormat::Val(txt_PageIndex->text()))));
    });
    // The grid's own sort is cancelled, and every header click flips the direction, even on a
    // column other than the last one sorted.
    connect(listview_List, &VSFlexGrid::BeforeSort, this, [this](int Col, int& Order) {
        Order = flexSortNone;
        IsDesc = !IsDesc;
        SortKey = listview_List->ColKey(Col);
        load_listView();
    });
    // Cancels any editor that would open, so the grid's cells are never edited by typing.
    connect(listview_List, &VSFlexGrid::StartEdit, this, [](int, int, bool& Cancel) { Cancel = true; });
    connect(CheckAll, &QCheckBox::clicked, this, [this](bool checked) { Check_All(listview_List, checked); });
    connect(listview_List, &VSFlexGrid::MouseDown, this, [this](int Button, int, double, double) {
        if (Button == VbUi::vbRightButton)
            menu_pop->popup(QCursor::pos());
    });
    // Setting KeyCode to 0 keeps the grid from handling Delete or Enter as well.
    connect(listview_List, &VSFlexGrid::KeyDown, this, [this](int& KeyCode, int) {
        if (KeyCode == VbUi::vbKeyDelete) {
            KeyCode = 0;
            deleteSelectedRow();
        } else if (KeyCode == VbUi::vbKeyReturn) {
            KeyCode = 0;
            openSelectedNote();
        }
    });
    connect(listview_List, &VSFlexGrid::DblClick, this, &frm_qjcx::openSelectedNote);
    connect(mu_delete, &QAction::triggered, this, &frm_qjcx::deleteSelectedRow);
    connect(mu_deleteSelect, &QAction::triggered, this, &frm_qjcx::deleteCheckedRows);

    // The filter goes on every child that exists now, so Esc reaches eventFilter from each of
    // them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(VbUi::Px(9885), VbUi::Px(6180));
    setUpColumns();
}

void frm_qjcx::setUpColumns()
{
    VSFlexGrid* g = listview_List;
    g->SetRedraw(false);
    // Only the header row remains. The row lists are cleared below, so they never outlive the rows
    // they describe.
    g->SetRows(1);
    g->SetCols(4);
    const struct {
        const char* key;
        const char* caption;
        int width;
    } columns[] = {{"id", "选择", 1200}, {"flgType", "标注", 1500}, {"eventContent", "主题内容", 4500},
                   {"createTime", "开始时间", 2000}};
    // The four column keys match ListColumns, because a header click passes the clicked column's
    // key to GetPage as the sort field.
    for (int c = 0; c < 4; ++c) {
        g->SetColKey(c, QString::fromLatin1(columns[c].key));
        g->SetTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        g->SetColWidth(c, columns[c].width);
        g->SetColAlignment(c, flexAlignLeftCenter);
        g->SetFixedAlignment(c, flexAlignLeftCenter);
    }
    g->SetRedraw(true);
    m_rowKeys.clear();
    m_rowNotes.clear();
}

void frm_qjcx::btn_search_Click()
{
    load_listView();
    // Set after the first load, so the page-size combo starts reloading only from then on.
    IsSearched = true;
}

void frm_qjcx::goToPage(int page)
{
    txt_PageIndex->setText(QString::number(page));
    load_listView();
}

void frm_qjcx::load_listView()
{
    VSFlexGrid* g = listview_List;
    try {
        dal_events dal;
        // The query is built from the controls as they stand when the list is loaded.
        const dal_events::ListQuery query = dal.GetStrSql(chk_date->isChecked(), dt_time->date(), txt_KeyWord->text());
        setUpColumns();
        // A page below 1 becomes 1, and a page above the last known count becomes that count. For
        // example, page 5 with a count of 3 becomes 3.
        if (VbFormat::Val(txt_PageIndex->text()) < 1)
            txt_PageIndex->setText(QStringLiteral("1"));
        if (VbFormat::Val(txt_MaxPageIndex->text()) < VbFormat::Val(txt_PageIndex->text()))
            txt_PageIndex->setText(txt_MaxPageIndex->text());
        int page = int(VbFormat::Val(txt_PageIndex->text()));
        const int pageSize = comb_pageSize->currentText().toInt();
        // GetPage may change page, and it throws for an unknown sort key, which the catch below
        // reports.
        const m_recordSet rs = dal.GetPage(query, page, pageSize, SortKey, IsDesc);

        g->SetRedraw(false);
        const Recordset& rows = *rs.recordSet;
        // One grid row for each row of the page, after the header.
        g->SetRows(1 + rows.RecordCount());
        int r = 1;
        // The loop body reads by index: grid row r shows the page row r - 1.
        for (const QList<QVariant>& row : rows.Rows()) {
            (void)row;
            const QVariant id = rows.Value(r - 1, rows.FieldIndex(QStringLiteral("id")));
            const bool started = rows.Value(r - 1, rows.FieldIndex(QStringLiteral("isStart"))).toLongLong() != 0;
            const QString flag = ConvertFields(rows.Value(r - 1, rows.FieldIndex(QStringLiteral("flgType"))));
            const QDateTime moment = QDateTime::fromString(
                ConvertFields(rows.Value(r - 1, rows.FieldIndex(QStringLiteral("createTime")))),
                QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            m_rowKeys << kRowKey + ConvertFields(id);
            // Kept in step with the grid rows, so that the deletions compare exactly what this
            // page read.
            m_rowNotes << dal_events::ListedOf(rows, r - 1);
            g->SetTextMatrix(r, 0, ConvertFields(id));
            g->SetCell(flexcpChecked, r, 0, int(flexUnchecked));
            g->SetCell(flexcpPicture, r, 0, icon(started ? QStringLiteral("start") : QStringLiteral("cancel")));
            g->SetTextMatrix(r, 1, flag);
            g->SetCell(flexcpPicture, r, 1, icon(flagIconKey(flag)));
            g->SetTextMatrix(r, 2, ConvertFields(rows.Value(r - 1, rows.FieldIndex(QStringLiteral("eventContent")))));
            g->SetTextMatrix(r, 3, moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                    : ConvertFields(rows.Value(r - 1, rows.FieldIndex(QStringLiteral("createTime")))));
            ++r;
        }
        g->SetRedraw(true);
        // The page in txt_PageIndex is re-clamped against the page count that recordCount gives.
        SetPager(int(VbFormat::Val(txt_PageIndex->text())), rs.recordCount);
        if (g->Rows() > 1)
            g->Select(1, 0);
    } catch (const DbError& e) {
        g->SetRedraw(true);
        MsgBox::Error(e.description(), kCaption);
        // After a failed load the grid has no rows and no columns, and Check_All then does
        // nothing.
        g->SetRows(0);
        g->SetCols(0);
        m_rowKeys.clear();
        m_rowNotes.clear();
        // Marked as searched, so changing the page size retries the load.
        IsSearched = true;
    }
}

void frm_qjcx::SetPager(int p, int n)
{
    // Every button starts enabled and is disabled below by where the page stands.
    for (QPushButton* b : {btn_FirstPage, btn_PrevPage, btn_NextPage, btn_LastPage})
        b->setEnabled(true);
    lab_recordCount->setText(QStringLiteral("记录数: 0 条"));
    txt_PageIndex->setText(QStringLiteral("0"));
    txt_MaxPageIndex->setText(QStringLiteral("0"));
    // With no records the fields read 0 / 0 and all four buttons are disabled.
    if (n <= 0) {
        for (QPushButton* b : {btn_FirstPage, btn_PrevPage, btn_NextPage, btn_LastPage})
            b->setEnabled(false);
        return;
    }
    // For example, 31 records at 15 per page give 3 pages.
    const int pages = ProcessFuntion::CeilDivide(n, comb_pageSize->currentText().toInt());
    lab_recordCount->setText(QStringLiteral("记录数:") + QString::number(n) + QStringLiteral(" 条"));
    if (p < 1)
        p = 1;
    if (p >= pages)
        p = pages;
    txt_PageIndex->setText(QString::number(p));
    txt_MaxPageIndex->setText(QString::number(pages));
    if (p <= 1) {
        btn_FirstPage->setEnabled(false);
        btn_PrevPage->setEnabled(false);
    }
    // On a one-page result both checks hold, and all four buttons end up disabled.
    if (p >= pages) {
        btn_NextPage->setEnabled(false);
        btn_LastPage->setEnabled(false);
    }
}

int frm_qjcx::RowId(int row) const
{
    // A row outside the list gives an empty key, so RowId returns 0, which callers treat as no
    // row.
    const QString key = m_rowKeys.value(row - 1);
    return key.startsWith(kRowKey) ? key.mid(kRowKey.size()).toInt() : 0;
}

QString frm_qjcx::GetCheckItemID(VSFlexGrid* list) const
{
    QStringList ids;
    for (int r = list->FixedRows(); r < list->Rows(); ++r)
        if (list->Cell(flexcpChecked, r, 0).toInt() == flexChecked)
            ids << QString::number(RowId(r));
    return ids.join(QLatin1Char(','));
}

void frm_qjcx::Check_All(VSFlexGrid* list, bool checked)
{
    // The grid may have no data rows, or no columns after a failed load, and the range below needs
    // both.
    if (list->Rows() > list->FixedRows() && list->Cols() > 0)
        list->SetCell(flexcpChecked, list->FixedRows(), 0, list->Rows() - 1, 0,
                      int(checked ? flexChecked : flexUnchecked));
}

QString frm_qjcx::ConvertFields(const QVariant& value)
{
    // A Null value is shown as an empty text, and any other value as its text form.
    return value.isNull() ? QString() : value.toString();
}

bool frm_qjcx::refusedAsChanged(const m_DBresult& result)
{
    if (result.isResult)
        return false;
    // Only this refusal returns true, so the caller keeps the list as it is. Other failures are
    // shown and return false, and the list is reloaded.
    if (result.str_MsgBox == dal_events::ListChangedText()) {
        MsgBox::Warn(result.str_MsgBox, kCaption);
        return true;
    }
    MsgBox::Warn(result.str_MsgBox);
    return false;
}

void frm_qjcx::deleteSelectedRow()
{
    const int row = listview_List->Row();
    // A header row, a row outside the grid, or a row without an id counts as no row selected.
    if (row < listview_List->FixedRows() || row >= listview_List->Rows() || RowId(row) == 0) {
        MsgBox::Warn(QStringLiteral("当前行未选中!"), kCaption);
        return;
    }
    if (!MsgBox::AskYesNo(QStringLiteral("删除后将不能恢复,确定删除当前行?"), kCaption))
        return;
    // Refused when the note no longer reads as this page read it: nothing deleted, the list kept.
    if (refusedAsChanged(dal_events().Delete(m_rowNotes.value(row - 1))))
        return;
    // Reloaded after a delete that succeeded, and also after a failure other than a changed note.
    load_listView();
}

void frm_qjcx::deleteCheckedRows()
{
    const QString ids = GetCheckItemID(listview_List);
    if (ids.trimmed().isEmpty()) {
        MsgBox::Warn(QStringLiteral("没有选中项!"), kCaption);
        return;
    }
    if (!MsgBox::AskYesNo(QStringLiteral("删除后将不能恢复,确定删除选中项?"), kCaption))
        return;
    // The notes of the page as it read them; refused whole when any of the checked ones reads
    // otherwise now, and the list keeps its rows and ticks.
    if (refusedAsChanged(dal_events().DeleteMore(ids, m_rowNotes)))
        return;
    load_listView();
    // setChecked does not emit clicked, so the grid's ticks are cleared by the call below.
    CheckAll->setChecked(false);
    Check_All(listview_List, false);
}

void frm_qjcx::openSelectedNote()
{
    const int row = listview_List->Row();
    if (row < listview_List->FixedRows() || row >= listview_List->Rows() || RowId(row) == 0)
        return;
    // The editor is modal and belongs to this call. With List set, a save in it reloads this list.
    frmEvents editor(this);
    editor.List = this;
    editor.txt_id->setText(QString::number(RowId(row)));
    try {
        // A note deleted since the list was read is reported as gone, and the list is reloaded.
        if (!editor.load_EventsContent()) {
            MsgBox::Warn(dal_events::GoneText(), QStringLiteral("日程"));
            load_listView();
            return;
        }
    } catch (const DbError& e) {
        // The editor is not shown when reading the note failed.
        MsgBox::Warn(e.description());
        return;
    }
    editor.exec();
}

void frm_qjcx::done(int result)
{
    // Runs for every way the window closes, Esc included, because reject ends here too.
    QDialog::done(result);
    // The calendar shows the month as it now stands, whatever happened here.
    if (Calendar)
        Calendar->load_Events();
}

bool frm_qjcx::eventFilter(QObject* watched, QEvent* e)
{
    // Esc closes the window from any control; in the row menu it only closes the menu.
    if (e->type() == QEvent::KeyPress && watched != menu_pop && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void frm_qjcx::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The sizes are worked out in twips, like the constructor's placements, and converted back
    // with VbUi::Px.
    const int width = VbUi::Twips(this->width());
    const int height = VbUi::Twips(this->height());
    const int bottomHeight = 550;
    // The bottom panel takes the lowest 550 twips across the full width.
    Pic_PagerBottom->setGeometry(0, VbUi::Px(height - bottomHeight), this->width(), VbUi::Px(bottomHeight));
    // The grid starts 20 twips below the date control.
    const int top = VbUi::Twips(dt_time->geometry().bottom() + 1) + 20;
    // Down to the top of the bottom panel: the window's height here is its inner height, without
    // the caption and borders that the outer height holds.
    listview_List->setGeometry(VbUi::Px(30), VbUi::Px(top), qMax(0, VbUi::Px(width - 150)),
                               qMax(0, Pic_PagerBottom->y() - VbUi::Px(top)));
    // The pager box, 7815 twips wide as placed in the constructor, is kept 200 twips from the
    // right edge, and never moves left of 0.
    Pic_PagerInnerBox->move(qMax(0, VbUi::Px(width - 7815 - 200)), 0);
}
