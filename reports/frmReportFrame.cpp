/*
 * Builds a report window entirely from a ReportFrameConfig: a toolbar, a filter panel of two
 * lines, a floating account-type panel, a grid and a pager. Search sets up the grid again, refuses
 * to run without ticked account types, calls the config's search and keeps its result. FillPage
 * then copies one page of the result's keyed recordset into the grid, and ShowPager shows the
 * count and page state from m_hasResult and m_page. Header clicks and the pager controls go back
 * through Search or FillPage. Export and print reread config.data under the last result's
 * condition and the current sort, while reports add filters with AddFilter and its helpers.
 */
#include "frmReportFrame.h"

#include "DictionaryTree.h"
#include "ExcelExport.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "PrintHandoff.h"
#include "ProcessFuntion.h"
#include "ProcessFuntionUi.h"
#include "ReportPager.h"
#include "ScreenParts.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "dal_rpt_types.h"
#include "frmBill.h"
#include "frmPartnerPick.h"
#include "m_SysVar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The pager's texts (its count, its labels, its page-size list and its page boxes) in blue, the filter
// labels in dark grey.
const QString kPagerText = QStringLiteral("color: rgb(0,0,192);");
const QString kLabelText = QStringLiteral("color: rgb(64,64,64);");

using VbUi::Px;

// The toolbar of every report, left to right: key, caption and picture key (a separator has no
// caption); which of them a report shows is its own.
struct ToolButton {
    // The action's object name, also passed to ToolbarKey. It is empty only for the unnamed
    // separator.
    const char* key;
    const char* caption;
    const char* image;
};
// The two separators are opposites: "sp2" shows only when the report lists "sp2" in its shown
// keys, and the unnamed one only when it does not. "operation" and "op" share one caption.
const ToolButton kToolButtons[] = {
    {"export", "导出", "excel"}, {"addNew", "新增", "addnew"}, {"operation", "操作", "test"},
    {"sp2", nullptr, nullptr},   {"print", "打印", "print"},   {"", nullptr, nullptr},
    {"op", "操作", "test"},      {"close", "关闭", "back"},
};

// ImageList1: the picture of a picture key. 新增, 打印 and 关闭 do what the bill screens' buttons of
// the same picture key do, and show the bill screens' pictures; 导出 shows the picture of the goods
// and partner lists' 导出; 操作 (the row actions) a list.
QIcon toolPicture(const char* image)
{
    // Only "excel" and "test" take style icons; every other picture key goes to
    // frmBill::ToolbarPicture.
    if (qstrcmp(image, "excel") == 0)
        return QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton);
    if (qstrcmp(image, "test") == 0)
        return QApplication::style()->standardIcon(QStyle::SP_FileDialogListView);
    return frmBill::ToolbarPicture(QLatin1String(image));
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A label left without a name has an empty object name, so AddFilter's "before" can never point at
// it.
QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setStyleSheet(kLabelText);
    return l;
}

// A "..." beside a box: Arial 7.5, 300 x 300 twips.
QPushButton* pickButton(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(name);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(7.5);
    b->setFont(arial);
    b->setFixedSize(Px(300), Px(300));
    return b;
}

// Each file is loaded once per cache. Whatever LoadPicture returns, even for a missing file, is
// stored and returned on later calls.
QPixmap picture(QHash<QString, QPixmap>& cache, const QString& file)
{
    auto it = cache.find(file);
    if (it == cache.end())
        it = cache.insert(file, VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/") + file));
    return *it;
}

// A state box with its label in its colour, 宋体 9 point bold; a click on the label toggles the box.
QCheckBox* stateBox(QWidget* parent, QHBoxLayout* layout, const char* boxName, const char* labelName,
                    const QString& text, const QColor& colour)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(boxName));
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(labelName));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    font.setBold(true);
    l->setFont(font);
    // eventFilter reads this property: a press on the label toggles the box and is consumed. The
    // filter itself is installed by the constructor.
    l->setProperty("toggles", QVariant::fromValue<QObject*>(box));
    layout->addWidget(box);
    layout->addWidget(l);
    return box;
}

}  // namespace

void ReportFrameConfig::SetColumns(const ReportColumns& columns)
{
    formatString = columns.FormatString();
    headerRows = columns.HeaderRows();
    headerTexts = columns.HeaderTexts();
    mergeCols = columns.MergeCols();
    // With two header rows the group captions of the first show once across their columns.
    mergeRows = headerRows > 1 ? QList<int>{0} : QList<int>();
    headerColors.clear();
    for (const ReportColumns::CellColour& cell : columns.HeaderColours())
        headerColors.append({cell.row, cell.col, cell.col, cell.colour.back, cell.colour.fore});
    hiddenCols = columns.HiddenCols();
    statusCol = columns.PictureCol();
    // Pictures are kept only when there is a picture column; otherwise statusPictures keeps
    // whatever it held before.
    if (statusCol >= 0)
        statusPictures = columns.Pictures();
    focusCol = columns.FocusCol();
    sortFields = columns.SortFields();
    shownFields = columns.ShownFields();
    const QList<int> bases = columns.BaseWidths();
    // Widths are kept only when at least one column has a base of 0 or more. Otherwise baseWidths
    // stays empty and ApplyWidths does nothing.
    const bool sized = std::any_of(bases.cbegin(), bases.cend(), [](int base) { return base >= 0; });
    baseWidths = sized ? bases : QList<int>();
    shares = sized ? columns.Shares() : QList<double>();
    widthThreshold = columns.WidthThreshold();
    exportCaptions = columns.ExportCaptions();
}

frmReportFrame::frmReportFrame(ReportFrameConfig config, QWidget* parent) : QWidget(parent), m_config(std::move(config))
{
    setWindowTitle(m_config.caption);
    // The starting sort and a page size of 20, which matches the first entry of comb_pageSize.
    m_pageInfo.str_orderBy = m_config.defaultSort;
    m_pageInfo.isDesc = m_config.defaultDesc;
    m_pageInfo.int_PageSize = 20;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    utoolbar = ScreenParts::NewToolbar(this);
    for (const ToolButton& button : kToolButtons) {
        const QString key = QLatin1String(button.key);
        if (!button.caption) {
            QAction* separator = utoolbar->addSeparator();
            separator->setObjectName(key);
            // With "sp2" in shownKeys, the "sp2" separator shows and the unnamed one hides;
            // without it, the opposite.
            separator->setVisible(m_config.shownKeys.contains(QStringLiteral("sp2")) == !key.isEmpty());
            continue;
        }
        QAction* action = utoolbar->addAction(toolPicture(button.image), QString::fromUtf8(button.caption));
        action->setObjectName(key);
        action->setVisible(m_config.shownKeys.contains(key));
        // The key is captured by value, so each action sends its own key to ToolbarKey.
        connect(action, &QAction::triggered, this, [this, key] { ToolbarKey(key); });
    }
    outer->addWidget(utoolbar);

    pic_title = new QWidget(this);
    pic_title->setObjectName(QStringLiteral("pic_title"));
    pic_title->setAutoFillBackground(true);
    QPalette pal = pic_title->palette();
    pal.setColor(QPalette::Window, QColor(228, 226, 213));
    pic_title->setPalette(pal);
    auto* titleLayout = new QVBoxLayout(pic_title);
    lab_title = new QLabel(m_config.title, pic_title);
    lab_title->setObjectName(QStringLiteral("lab_title"));
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    lab_title->setFont(titleFont);
    lab_title->setAlignment(Qt::AlignCenter);
    titleLayout->addWidget(lab_title);

    // Filter line 1: the frame's own filters as the report has them (and the screen's); line 2:
    // the accounts, the keyword and the search.
    m_line1 = new QHBoxLayout;
    titleLayout->addLayout(m_line1);
    // Adds nothing when the report has no partner kind, so txt_partner stays null. It is called
    // once, before or after the dates depending on partnerFirst.
    const auto addPartner = [this] {
        if (m_config.partner.kind.isEmpty())
            return;
        m_line1->addWidget(label(pic_title, m_config.partner.label, "lab_partner"));
        txt_partner = new QLineEdit(pic_title);
        txt_partner->setObjectName(m_config.partner.boxName);
        txt_partner->setMaxLength(30);
        m_line1->addWidget(txt_partner);
        QPushButton* pick = pickButton(pic_title, m_config.partner.buttonName);
        m_line1->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, &frmReportFrame::PickPartner);
    };
    if (m_config.partnerFirst)
        addPartner();
    if (m_config.dates) {
        m_line1->addWidget(label(pic_title, QStringLiteral("建单日期:"), "lab_createDate"));
        // The first day of the current month: on the 17th, addDays(1 - 17) goes back 16 days.
        dt_createDateFrom = new QDateEdit(QDate::currentDate().addDays(1 - QDate::currentDate().day()), pic_title);
        dt_createDateFrom->setObjectName(QStringLiteral("dt_createDateFrom"));
        dt_createDateTo = new QDateEdit(QDate::currentDate(), pic_title);
        dt_createDateTo->setObjectName(QStringLiteral("dt_createDateTo"));
        for (QDateEdit* d : {dt_createDateFrom, dt_createDateTo}) {
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
        }
        m_line1->addWidget(dt_createDateFrom);
        m_line1->addWidget(label(pic_title, QStringLiteral("至")));
        m_line1->addWidget(dt_createDateTo);
    }
    if (!m_config.partnerFirst)
        addPartner();
    if (m_config.states) {
        m_line1->addWidget(label(pic_title, QStringLiteral("审核状态:"), "lab_state"));
        // &H0000C000& and &H000000C0&
        check_pass = stateBox(pic_title, m_line1, "check_pass", "lab_pass", QStringLiteral("已审核"), QColor(0, 192, 0));
        check_nopass =
            stateBox(pic_title, m_line1, "check_nopass", "lab_nopass", QStringLiteral("未审核"), QColor(192, 0, 0));
        // The labels are found by the names stateBox has just given them; the filter makes a press
        // on them toggle their box.
        for (const char* name : {"lab_pass", "lab_nopass"})
            pic_title->findChild<QLabel*>(QLatin1String(name))->installEventFilter(this);
    }
    m_line1->addStretch();

    m_line2 = new QHBoxLayout;
    titleLayout->addLayout(m_line2);
    QHBoxLayout* filters = m_line2;
    filters->addWidget(label(pic_title, QStringLiteral("账目标识:"), "lab_accountType"));
    txt_accountType = new QLineEdit(pic_title);
    txt_accountType->setObjectName(QStringLiteral("txt_accountType"));
    // Read-only: SelectBatch fills it, along with its "Tag" property.
    txt_accountType->setReadOnly(true);
    filters->addWidget(txt_accountType);
    btn_selectAccountType = pickButton(pic_title, QStringLiteral("btn_selectAccountType"));
    filters->addWidget(btn_selectAccountType);
    filters->addWidget(label(pic_title, QStringLiteral("关键字:"), "lab_keyWord"));
    txt_KeyWord = new QLineEdit(pic_title);
    txt_KeyWord->setObjectName(QStringLiteral("txt_KeyWord"));
    txt_KeyWord->setMaxLength(30);
    // eventFilter turns Return or Enter in this box into a search.
    txt_KeyWord->installEventFilter(this);
    filters->addWidget(txt_KeyWord);
    btn_search = button(pic_title, "btn_search", QStringLiteral("查询"));
    filters->addWidget(btn_search);
    filters->addStretch();
    outer->addWidget(pic_title);

    // The account panel: a box of its own over the window, placed under the account box by "...",
    // hidden by 确定, 取消 and "X".
    pic_Box = new QFrame(this);
    pic_Box->setObjectName(QStringLiteral("pic_Box"));
    pic_Box->setFixedSize(Px(4440), Px(3975));
    auto* boxLayout = new QVBoxLayout(pic_Box);
    auto* boxHead = new QHBoxLayout;
    boxHead->addWidget(new QLabel(QStringLiteral("请选中账目标识:"), pic_Box));
    // The "X" hides pic_Box through its "closes" property.
    boxHead->addWidget(CloseLabel(pic_Box, QStringLiteral("lb_close")));
    boxLayout->addLayout(boxHead);
    tv_accountType = new QTreeWidget(pic_Box);
    tv_accountType->setObjectName(QStringLiteral("tv_accountType"));
    tv_accountType->setHeaderHidden(true);
    TreeNodes::SetCheckboxes(tv_accountType, true);
    TreeNodes::SetImageList(tv_accountType, {{QStringLiteral("open"), style()->standardIcon(QStyle::SP_DirOpenIcon)}});
    boxLayout->addWidget(tv_accountType);
    auto* boxButtons = new QHBoxLayout;
    QPushButton* btnAll = button(pic_Box, "btn_AllSelectAccountType", QStringLiteral("全选"));
    QPushButton* btnNone = button(pic_Box, "btn_NoneSelectAccountType", QStringLiteral("取消全选"));
    QPushButton* btnOk = button(pic_Box, "btn_SelectBath", QStringLiteral("确定"));
    QPushButton* btnCancel = button(pic_Box, "btn_cancel", QStringLiteral("取消"));
    for (QPushButton* b : {btnAll, btnNone, btnOk, btnCancel})
        boxButtons->addWidget(b);
    boxLayout->addLayout(boxButtons);
    // The panel floats over the window as a direct child and stays out of every layout; it starts
    // hidden.
    AddPanel(pic_Box);

    pic_content = new QWidget(this);
    pic_content->setObjectName(QStringLiteral("pic_content"));
    auto* contentLayout = new QVBoxLayout(pic_content);
    // The grid 50 twips narrower than its panel, unless the report takes the whole width.
    contentLayout->setContentsMargins(0, 0, m_config.noWidthStep ? 0 : 50 / 15, 0);
    dg_List = new VSFlexGrid(pic_content);
    dg_List->setObjectName(QStringLiteral("dg_List"));
    contentLayout->addWidget(dg_List);
    outer->addWidget(pic_content, 1);

    Pic_PagerBottom = new QWidget(this);
    Pic_PagerBottom->setObjectName(QStringLiteral("Pic_PagerBottom"));
    auto* pagerOuter = new QHBoxLayout(Pic_PagerBottom);
    pagerOuter->addStretch();
    auto* Pic_PagerInnerBox = new QWidget(Pic_PagerBottom);
    Pic_PagerInnerBox->setObjectName(QStringLiteral("Pic_PagerInnerBox"));
    pagerOuter->addWidget(Pic_PagerInnerBox);
    auto* pager = new QHBoxLayout(Pic_PagerInnerBox);
    lab_recordCount = label(Pic_PagerInnerBox, QString(), "lab_recordCount");
    lab_recordCount->setStyleSheet(kPagerText);
    pager->addWidget(lab_recordCount);
    QLabel* showLabel = label(Pic_PagerInnerBox, QStringLiteral("显示:"));
    showLabel->setStyleSheet(kPagerText);
    pager->addWidget(showLabel);
    comb_pageSize = new QComboBox(Pic_PagerInnerBox);
    comb_pageSize->setObjectName(QStringLiteral("comb_pageSize"));
    comb_pageSize->addItems({QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("150"),
                             QStringLiteral("200")});
    comb_pageSize->setEditable(false);
    comb_pageSize->setStyleSheet(kPagerText);
    pager->addWidget(comb_pageSize);
    txt_PageIndex = new QLineEdit(Pic_PagerInnerBox);
    txt_PageIndex->setObjectName(QStringLiteral("txt_PageIndex"));
    txt_PageIndex->setAlignment(Qt::AlignCenter);
    txt_PageIndex->setStyleSheet(kPagerText);
    pager->addWidget(txt_PageIndex);
    QLabel* ofLabel = label(Pic_PagerInnerBox, QStringLiteral("of"));
    ofLabel->setStyleSheet(kPagerText);
    pager->addWidget(ofLabel);
    txt_MaxPageIndex = new QLineEdit(Pic_PagerInnerBox);
    txt_MaxPageIndex->setObjectName(QStringLiteral("txt_MaxPageIndex"));
    txt_MaxPageIndex->setAlignment(Qt::AlignCenter);
    // The highest page number is for display only.
    txt_MaxPageIndex->setEnabled(false);
    txt_MaxPageIndex->setStyleSheet(kPagerText);
    pager->addWidget(txt_MaxPageIndex);
    btn_FirstPage = button(Pic_PagerInnerBox, "btn_FirstPage", QStringLiteral("首页"));
    btn_PrevPage = button(Pic_PagerInnerBox, "btn_PrevPage", QStringLiteral("上一页"));
    btn_NextPage = button(Pic_PagerInnerBox, "btn_NextPage", QStringLiteral("下一页"));
    btn_LastPage = button(Pic_PagerInnerBox, "btn_LastPage", QStringLiteral("尾页"));
    for (QPushButton* b : {btn_FirstPage, btn_PrevPage, btn_NextPage, btn_LastPage})
        pager->addWidget(b);
    auto* CheckAll = new QCheckBox(QStringLiteral("全选"), Pic_PagerInnerBox);
    CheckAll->setObjectName(QStringLiteral("CheckAll"));
    // Created but never shown.
    CheckAll->hide();
    outer->addWidget(Pic_PagerBottom);

    txt_condition_list = new QTextEdit(this);
    txt_condition_list->setObjectName(QStringLiteral("txt_condition_list"));
    // Holds the last good result's condition text; it is cleared on every failed search.
    txt_condition_list->hide();

    connect(btn_selectAccountType, &QPushButton::clicked, this, [this] { ShowPanelUnder(pic_Box, txt_accountType); });
    connect(btnCancel, &QPushButton::clicked, pic_Box, &QWidget::hide);
    connect(btnAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(btnOk, &QPushButton::clicked, this, &frmReportFrame::SelectBatch);
    connect(btn_search, &QPushButton::clicked, this, &frmReportFrame::Search);
    connect(btn_FirstPage, &QPushButton::clicked, this, [this] { FillPage(1); });
    // FillPage takes whatever page ReportPager::Show settles on, so these may pass a number out of
    // range.
    connect(btn_PrevPage, &QPushButton::clicked, this, [this] { FillPage(m_page - 1); });
    connect(btn_NextPage, &QPushButton::clicked, this, [this] { FillPage(m_page + 1); });
    // Passes the record count, which is never fewer than the number of pages, and leaves
    // ReportPager::Show to settle on the page.
    connect(btn_LastPage, &QPushButton::clicked, this, [this] { FillPage(m_hasResult ? m_result.recordCount : 1); });
    connect(txt_PageIndex, &QLineEdit::returnPressed, this, &frmReportFrame::PageBoxEntered);
    connect(comb_pageSize, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // A change is stored even when there are no rows, and it applies at the next search.
        m_pageInfo.int_PageSize = text.toInt();
        if (!m_hasResult || m_result.recordCount == 0)
            return;
        FillPage(1);
    });
    // The grid never sorts its page itself: a header click searches again in the new order.
    dg_List->SetExplorerBar(flexExSort);
    // Setting the order to flexSortNone stops the grid's own sort; HeaderClick reorders through a
    // new search.
    connect(dg_List, &VSFlexGrid::BeforeSort, this, [this](int col, int& order) {
        order = flexSortNone;
        HeaderClick(col);
    });

    // Only the check column (hidden) takes edits.
    dg_List->SetEditable(flexEDKbdMouse);
    // Column 1 is the hidden check column.
    connect(dg_List, &VSFlexGrid::BeforeEdit, this, [](int, int col, bool& cancel) { cancel = col != 1; });

    // The row menu (a hidden menu captioned "vs_pop") and the grid's row actions.
    m_rowMenu = new QMenu(QStringLiteral("vs_pop"), this);
    m_rowMenu->setObjectName(QStringLiteral("vs_pop_menu"));
    for (const auto& entry : std::as_const(m_config.rowMenu)) {
        QAction* action = m_rowMenu->addAction(entry.second);
        action->setObjectName(entry.first);
        const QString key = entry.first;
        connect(action, &QAction::triggered, this, [this, key] {
            if (m_config.rowAction)
                m_config.rowAction(*this, key);
        });
    }
    connect(dg_List, &VSFlexGrid::MouseDown, this, [this](int button, int, double x, double y) {
        // Button 2 is the right button. x and y come in twips and are divided by 15 to get pixels
        // (1500 → 100).
        if (button == 2 && m_config.menuOnRightPress)
            PopupRowMenu(QPoint(int(x / 15), int(y / 15)));
    });
    connect(dg_List, &VSFlexGrid::DblClick, this, [this] {
        if (m_config.doubleClick)
            m_config.doubleClick(*this);
    });

    // No search runs here; LoadData starts the first one after ticking every account type.
    LoadAccountType();
    SetupGrid();
    ShowPager();
}

void frmReportFrame::LoadAccountType()
{
    tv_accountType->clear();
    try {
        dal_rpt_types::ReadAccountTypes(SysVar.Sys_accountJoinId, [this](const Recordset& row) {
            // A non-numeric id becomes 0.
            const int id = row.Text(QStringLiteral("id")).trimmed().toInt();
            TreeNodes::Add(tv_accountType, nullptr, DictionaryTree::NodeKey(id), row.Text(QStringLiteral("uname")),
                           QStringLiteral("open"));
        });
        if (tv_accountType->topLevelItemCount() > 0)
            tv_accountType->topLevelItem(0)->setExpanded(true);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmReportFrame::SelectAll(bool ticked)
{
    for (int i = 0; i < tv_accountType->topLevelItemCount(); ++i)
        tv_accountType->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void frmReportFrame::SelectBatch()
{
    QString text;
    QString tag;
    // Ticked items in tree order. With ids 3 and 7 ticked, the Tag becomes "3,7," with a trailing
    // comma; with none ticked it becomes empty, which Search rejects.
    for (int i = 0; i < tv_accountType->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tv_accountType->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        text += item->text(0) + QLatin1Char(',');
        tag += QString::number(DictionaryTree::NodeId(item)) + QLatin1Char(',');
    }
    txt_accountType->setText(text);
    txt_accountType->setProperty("Tag", tag);
    pic_Box->hide();
}

QString frmReportFrame::AccountIds() const
{
    return txt_accountType->property("Tag").toString();
}

void frmReportFrame::LoadData()
{
    // Ticks every account type and applies the ticks, so the first search covers all of them.
    SelectAll(true);
    SelectBatch();
    m_hasResult = false;
    m_result = m_rptRecordSet();
    // Blocking signals keeps the combo's handler from paging the old result while the size goes
    // back to 20.
    comb_pageSize->blockSignals(true);
    comb_pageSize->setCurrentText(QStringLiteral("20"));
    comb_pageSize->blockSignals(false);
    m_pageInfo.int_PageSize = 20;
    Search();
}

void frmReportFrame::SetupGrid()
{
    dg_List->SetRedraw(false);
    dg_List->Clear();
    dg_List->SetFormatString(m_config.formatString);
    // There is always at least one fixed row, even when headerRows is 0.
    const int fixedRows = std::max(1, m_config.headerRows);
    dg_List->SetFixedRows(fixedRows);
    dg_List->SetFixedCols(0);
    // One empty data row, whose number cell is set to "1" below.
    dg_List->SetRows(fixedRows + 1);
    for (int r = 0; r < fixedRows; ++r) {
        const QStringList texts = m_config.headerTexts.value(r);
        for (int c = 0; c < texts.size() && c < dg_List->Cols(); ++c)
            dg_List->SetTextMatrix(r, c, texts[c]);
    }
    dg_List->SetTextMatrix(fixedRows, 0, QStringLiteral("1"));
    // Column 1 holds the check and column 2 the id, both hidden; this is done only when the grid
    // has more than two columns.
    if (dg_List->Cols() > 2) {
        dg_List->SetColDataType(1, flexDTBoolean);
        dg_List->SetColHidden(1, true);
        dg_List->SetColHidden(2, true);
    }
    for (int c : std::as_const(m_config.hiddenCols))
        if (c < dg_List->Cols())
            dg_List->SetColHidden(c, true);
    // Bill numbers, dates and state texts beside their pictures read whole or not at all.
    for (int i = 0; i < m_config.shownFields.size() && 3 + i < dg_List->Cols(); ++i) {
        if (m_config.shownFields[i] == QLatin1String("billNo"))
            dg_List->SetColSamples(3 + i, ScreenParts::BillNoSamples());
        else if (m_config.shownFields[i] == QLatin1String("createTime"))
            dg_List->SetColSamples(3 + i, ScreenParts::DateSamples());
    }
    if (m_config.statusCol >= 0 && m_config.statusCol < dg_List->Cols()) {
        QList<VSFlexGrid::ColSample> states;
        // Each status text gets its cached picture as a column sample.
        for (auto it = m_config.statusPictures.cbegin(); it != m_config.statusPictures.cend(); ++it)
            states.append({it.key(), picture(m_pictures, it.value())});
        dg_List->SetColSamples(m_config.statusCol, states);
    }
    for (int c = 0; c < dg_List->Cols(); ++c)
        dg_List->SetFixedAlignment(c, flexAlignCenterCenter);
    // Header cells merge (down over the marked columns, across the marked rows); data cells never.
    const bool merges = !m_config.mergeCols.isEmpty() || !m_config.mergeRows.isEmpty();
    dg_List->SetMergeCells(merges ? flexMergeFixedOnly : flexMergeNever);
    for (int c : std::as_const(m_config.mergeCols))
        if (c < dg_List->Cols())
            dg_List->SetMergeCol(c, true);
    for (int r : std::as_const(m_config.mergeRows))
        if (r < fixedRows)
            dg_List->SetMergeRow(r, true);
    for (const auto& colour : std::as_const(m_config.headerColors)) {
        dg_List->SetCell(flexcpBackColor, colour.row, colour.col1, colour.row, colour.col2, colour.back);
        dg_List->SetCell(flexcpForeColor, colour.row, colour.col1, colour.row, colour.col2, colour.fore);
    }
    // The minimum row height, 330 twips.
    dg_List->SetRowHeightMin(330);
    // The format string reset the widths: the form's width shares them out again.
    ApplyWidths();
    dg_List->SetRedraw(true);
    if (m_config.focusCol >= 0 && m_config.focusCol < dg_List->Cols())
        dg_List->Select(fixedRows, m_config.focusCol);
}

void frmReportFrame::Search()
{
    // Read before the grid is reset, so the ticks applied by the last SelectBatch decide the
    // search.
    const QString tag = AccountIds();
    // The grid is set up out of sight, its drawing suspended, then shown again.
    pic_content->hide();
    Pic_PagerBottom->hide();
    SetupGrid();
    pic_content->show();
    Pic_PagerBottom->show();
    // A whitespace-only Tag counts as no accounts: the pager is cleared and the account panel
    // opens.
    if (tag.trimmed().isEmpty()) {
        m_hasResult = false;
        ShowPager();
        MsgBox::Warn(QStringLiteral("请选中账目标识!"), m_config.caption);
        ShowPanelUnder(pic_Box, txt_accountType);
        return;
    }
    try {
        // The report's own search callback, which may throw DbError.
        m_result = m_config.search(*this, m_pageInfo);
    } catch (const DbError& e) {
        m_hasResult = false;
        m_result = m_rptRecordSet();
        txt_condition_list->clear();
        ShowPager();
        // A read after a good rebuild: the engine's text under the services' title.
        MsgBox::Warn(e.description());
        return;
    }
    if (!m_result.str_MsgBox.isEmpty() || !m_result.recordSet) {
        // A failed search leaves no result: export and print find no rows instead of the previous ones.
        const QString message = m_result.str_MsgBox;
        m_hasResult = false;
        m_result = m_rptRecordSet();
        txt_condition_list->clear();
        ShowPager();
        // A failed rebuild: the engine's text under the report's caption.
        if (!message.isEmpty())
            MsgBox::Error(message, m_config.caption);
        return;
    }
    m_hasResult = true;
    txt_condition_list->setPlainText(m_result.str_condition);
    // Keeps the current page number; FillPage lets ReportPager::Show adjust it to the new count.
    FillPage(m_page);
}

void frmReportFrame::FillPage(int page)
{
    // With no result or no rows, only the pager is updated.
    if (!m_hasResult || m_result.recordCount == 0) {
        ShowPager();
        return;
    }
    const ReportPager::State state = ReportPager::Show(m_result.recordCount, m_pageInfo.int_PageSize, page);
    m_page = state.page;
    KeyedRecordset& rs = *m_result.recordSet;
    try {
        // The page size and the absolute page are set on the recordset before any row of the page
        // is read.
        rs.SetPageSize(m_pageInfo.int_PageSize);
        rs.SetAbsolutePage(m_page);
        dg_List->SetRedraw(false);
        const int first = dg_List->FixedRows();
        // Drops every data row and keeps the header rows.
        dg_List->SetRows(first);
        int k = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            ++k;
            const int row = dg_List->Rows();
            dg_List->SetRows(row + 1);
            // The row number counts across pages: on page 3 with 20 rows a page, the first row
            // shows 41.
            dg_List->SetTextMatrix(row, 0, QString::number((m_page - 1) * m_pageInfo.int_PageSize + k));
            // The id goes in hidden column 2, where RowId can read it.
            dg_List->SetTextMatrix(row, 2, rs.Text(QStringLiteral("id")));
            for (int i = 0; i < m_config.shownFields.size() && 3 + i < dg_List->Cols(); ++i)
                dg_List->SetTextMatrix(row, 3 + i, rs.Text(m_config.shownFields[i]));
            // A status text with its picture; a text without one (or a missing file) stays alone.
            if (m_config.statusCol >= 0 && m_config.statusCol < dg_List->Cols()) {
                // Looked up by the status text just written to the cell.
                const QString file = m_config.statusPictures.value(dg_List->TextMatrix(row, m_config.statusCol));
                if (!file.isEmpty())
                    dg_List->SetCell(flexcpPicture, row, m_config.statusCol, picture(m_pictures, file));
            }
        }
        dg_List->SetRedraw(true);
    } catch (const DbError& e) {
        // Drawing is restored on failure too; the rows written before the error stay in the grid.
        dg_List->SetRedraw(true);
        MsgBox::Warn(e.description());
    }
    ShowPager();
}

void frmReportFrame::ShowPager()
{
    // Without a result the pager shows a count of 0.
    const int count = m_hasResult ? m_result.recordCount : 0;
    const ReportPager::State state = ReportPager::Show(count, m_pageInfo.int_PageSize, m_page);
    lab_recordCount->setText(state.countCaption);
    txt_PageIndex->setText(state.pageText);
    txt_MaxPageIndex->setText(state.maxPageText);
    btn_FirstPage->setEnabled(state.firstEnabled);
    btn_PrevPage->setEnabled(state.prevEnabled);
    btn_NextPage->setEnabled(state.nextEnabled);
    btn_LastPage->setEnabled(state.lastEnabled);
}

void frmReportFrame::PageBoxEntered()
{
    if (!m_hasResult || m_result.recordCount == 0) {
        ShowPager();
        return;
    }
    // The typed text is turned into a page number, and FillPage settles on the page it will
    // actually show.
    FillPage(ReportPager::PageFromText(txt_PageIndex->text()));
}

void frmReportFrame::HeaderClick(int col)
{
    // A list without rows keeps its order and direction.
    if (!m_hasResult || m_result.recordCount == 0)
        return;
    // A column outside sortFields gives an empty field, and HeaderSort decides what to do with it.
    const QString field = col >= 0 && col < m_config.sortFields.size() ? m_config.sortFields[col] : QString();
    // A new search rebuilds and rereads in the new order instead of sorting the page in place.
    if (ReportPager::HeaderSort(m_pageInfo, field))
        Search();
}

void frmReportFrame::ExportExcel()
{
    // Without the export right, nothing happens.
    if (!GetvalueFunction::HasFunction(m_config.exportRight, true))
        return;
    if (!m_hasResult || m_result.recordCount == 0 || !m_config.data) {
        // With no rows or no data source, an empty sheet with the captions is still exported.
        GetvalueFunction::ExportToExcel(RecordArray(), m_config.exportTitle, m_config.exportCaptions);
        return;
    }
    // Every row of the last search in the screen's order, streamed from the private rows.
    const ConditionSql condition = m_result.condition;
    // The stream uses copies of the last result's condition and of the sort as it is at this call.
    const m_PageInfor sort = m_pageInfo;
    ReportScratch& data = *m_config.data;
    try {
        GetvalueFunction::ExportRowsToExcel(
            [&](const std::function<void(const QStringList&)>& each) { data.StreamTexts(condition, &sort, true, each); },
            m_config.exportTitle, m_config.exportCaptions);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmReportFrame::PrintList()
{
    if (!m_config.print)
        return;
    // The rows are fetched only when the print job asks for them.
    ReportPrint::PrintReport(*m_config.print, [this]() -> DataRecordNode {
        // After a failed search (or none) there are no rows: the job's no-row message.
        if (!m_hasResult || m_result.recordCount == 0 || !m_config.data)
            return DataRecordNode();
        return m_config.data->PrintRows(m_result.condition, &m_pageInfo, m_config.print->templateName);
    });
}

void frmReportFrame::ToolbarKey(const QString& key)
{
    // Export and close are handled here, and print only when there is a print config. Every other
    // key, including print without one, goes to toolbarAction when it is set.
    if (key == QLatin1String("export"))
        ExportExcel();
    else if (key == QLatin1String("close"))
        close();
    else if (key == QLatin1String("print") && m_config.print)
        PrintList();
    else if (m_config.toolbarAction)
        m_config.toolbarAction(*this, key);
}

void frmReportFrame::PickPartner()
{
    // A cancelled pick leaves the box as it was.
    if (const std::optional<m_customer> partner = frmPartnerPick::Pick(this, m_config.partner.kind))
        txt_partner->setText(partner->uname);
}

QString frmReportFrame::Keyword() const { return KeywordAsTyped().trimmed(); }
QString frmReportFrame::KeywordAsTyped() const { return txt_KeyWord->text(); }

QString frmReportFrame::DateFrom() const
{
    // Empty when the report has no date boxes.
    return dt_createDateFrom ? dt_createDateFrom->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString frmReportFrame::DateTo() const
{
    return dt_createDateTo ? dt_createDateTo->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString frmReportFrame::PartnerAsTyped() const { return txt_partner ? txt_partner->text() : QString(); }
// False when the report has no state boxes.
bool frmReportFrame::PassTicked() const { return check_pass && check_pass->isChecked(); }
bool frmReportFrame::NoPassTicked() const { return check_nopass && check_nopass->isChecked(); }

int frmReportFrame::RowId(int col) const
{
    const int row = dg_List->Row();
    // Gives 0 when no data row is current or the column is out of range; a non-numeric or negative
    // cell also gives 0.
    if (row < dg_List->FixedRows() || row >= dg_List->Rows() || col < 0 || col >= dg_List->Cols())
        return 0;
    return std::max(0, dg_List->TextMatrix(row, col).trimmed().toInt());
}

void frmReportFrame::PopupRowMenu(const QPoint& gridPos)
{
    // An empty menu never pops up.
    if (!m_rowMenu->isEmpty())
        m_rowMenu->popup(dg_List->mapToGlobal(gridPos));
}

void frmReportFrame::PopupRowMenuBelow(const QString& key)
{
    QAction* action = utoolbar->findChild<QAction*>(key);
    QWidget* button = action ? utoolbar->widgetForAction(action) : nullptr;
    if (!button || m_rowMenu->isEmpty())
        return;
    // Below the button: its left, its height + 50 twips under its top.
    ProcessFuntion::PopupMenuBelow(this, m_rowMenu, button, 0, 50, 0);
}

QHBoxLayout* frmReportFrame::line(int number) const { return number == 1 ? m_line1 : m_line2; }

void frmReportFrame::AddFilter(int number, const QList<QWidget*>& widgets, const QString& before)
{
    QHBoxLayout* layout = line(number);
    int at = -1;
    // "before" is the object name of a widget on that line; when nothing matches, the widgets go
    // at the line's end.
    if (!before.isEmpty())
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* w = layout->itemAt(i)->widget(); w && w->objectName() == before) {
                at = i;
                break;
            }
    if (at < 0) {
        // At the line's end: before the search button on line 2, else before the stretch.
        at = layout->count() - 1;
        if (number != 1)
            at = layout->indexOf(btn_search);
    }
    for (QWidget* w : widgets) {
        w->setParent(pic_title);
        // Incrementing the index keeps the widgets in the order given.
        layout->insertWidget(at++, w);
    }
}

QComboBox* frmReportFrame::AddCombo(int number, const QString& text, const QString& name, bool editable,
                                    const QString& before)
{
    auto* box = new QComboBox(pic_title);
    box->setObjectName(name);
    box->setEditable(editable);
    AddFilter(number, {label(pic_title, text), box}, before);
    return box;
}

QCheckBox* frmReportFrame::AddCheck(int number, const QString& text, const QString& name, const QString& before)
{
    auto* box = new QCheckBox(text, pic_title);
    box->setObjectName(name);
    box->setStyleSheet(kLabelText);  // on the panel's colour, as the labels
    AddFilter(number, {box}, before);
    return box;
}

QLineEdit* frmReportFrame::AddTextBox(int number, const QString& text, const QString& boxName, const QString& before)
{
    auto* box = new QLineEdit(pic_title);
    box->setObjectName(boxName);
    box->setMaxLength(30);
    AddFilter(number, {label(pic_title, text), box}, before);
    return box;
}

QLineEdit* frmReportFrame::AddPickBox(int number, const QString& text, const QString& boxName,
                                      const QString& buttonName, const QString& before)
{
    QLineEdit* box = AddTextBox(number, text, boxName, before);
    QHBoxLayout* layout = line(number);
    // The pick button goes straight after the box.
    layout->insertWidget(layout->indexOf(box) + 1, pickButton(pic_title, buttonName));
    return box;
}

QLabel* frmReportFrame::CloseLabel(QWidget* panel, const QString& name)
{
    auto* x = new QLabel(QStringLiteral("X"), panel);
    x->setObjectName(name);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    x->setFont(arial);
    x->setAlignment(Qt::AlignCenter);
    x->setFixedWidth(Px(255));  // at the panel's top right
    // eventFilter reads this property to hide the panel on a release over the "X".
    x->setProperty("closes", QVariant::fromValue<QObject*>(panel));
    x->installEventFilter(this);
    return x;
}

void frmReportFrame::AddPanel(QFrame* panel)
{
    panel->setParent(this);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    // Stays hidden until ShowPanelUnder shows it.
    panel->hide();
}

void frmReportFrame::ShowPanelUnder(QWidget* panel, QWidget* box)
{
    // Left with the box, its top at the box's bottom (the toolbar's height, the box's top in the
    // filter panel and its height, in the window).
    panel->move(box->mapTo(this, QPoint(0, box->height())));
    // Raised so it shows above the grid and the filter panel.
    panel->raise();
    panel->show();
}

bool frmReportFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a state label toggles its box and is not passed on.
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* box = qobject_cast<QCheckBox*>(watched->property("toggles").value<QObject*>())) {
            box->toggle();
            return true;
        }
    // A click on a panel's "X" (released over it) closes the panel.
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto* panel = qobject_cast<QWidget*>(watched->property("closes").value<QObject*>())) {
            const auto* release = static_cast<QMouseEvent*>(event);
            const QWidget* x = static_cast<QWidget*>(watched);
            if (release->button() == Qt::LeftButton && x->rect().contains(release->position().toPoint()))
                panel->hide();
            // A release with another button or outside the "X" closes nothing but is still
            // consumed.
            return true;
        }
    // Return or Enter in the keyword box searches, and the key is not passed on.
    if (watched == txt_KeyWord && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Search();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmReportFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The column widths are shared out again at every resize.
    ApplyWidths();
}

void frmReportFrame::ApplyWidths()
{
    if (m_config.baseWidths.isEmpty())
        return;
    // The form's width in pixels times 15 gives twips: 1000 px is 15000 twips, above the
    // summaries' 13620.
    const int twips = width() * 15;
    const QList<int> widths =
        ReportPager::ColumnWidths(m_config.baseWidths, m_config.shares, twips, m_config.widthThreshold);
    for (int c = 0; c < widths.size() && c < dg_List->Cols(); ++c)
        if (!dg_List->ColHidden(c) && m_config.baseWidths[c] >= 0)
            dg_List->SetColWidth(c, widths[c]);
}
