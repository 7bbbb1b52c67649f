#include "frmReportFrame.h"

#include "ExcelExport.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ReportPager.h"
#include "VSFlexGrid.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kLoadAccountType = QStringLiteral(
    "select id,uname from tb_dictionary where (utype='accountType') and (isstart=1) and (id in (@ids))"
    " order by id,orderby");

// The pager's texts in blue, its labels in dark grey.
const QString kPagerText = QStringLiteral("color: rgb(0,0,192);");
const QString kLabelText = QStringLiteral("color: rgb(64,64,64);");

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setStyleSheet(kLabelText);
    return l;
}

}  // namespace

frmReportFrame::frmReportFrame(ReportFrameConfig config, QWidget* parent) : QWidget(parent), m_config(std::move(config))
{
    setWindowTitle(m_config.caption);
    m_pageInfo.str_orderBy = m_config.defaultSort;
    m_pageInfo.isDesc = m_config.defaultDesc;
    m_pageInfo.int_PageSize = 20;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* utoolbar = new QToolBar(this);
    utoolbar->setObjectName(QStringLiteral("utoolbar"));
    const QList<QPair<QString, QString>> keys{{QStringLiteral("export"), QStringLiteral("导出")},
                                              {QStringLiteral("addNew"), QStringLiteral("新增")},
                                              {QStringLiteral("operation"), QStringLiteral("操作")},
                                              {QStringLiteral("sp2"), QString()},
                                              {QStringLiteral("print"), QStringLiteral("打印")},
                                              {QString(), QString()},
                                              {QStringLiteral("op"), QStringLiteral("操作")},
                                              {QStringLiteral("close"), QStringLiteral("关闭")}};
    for (const auto& key : keys) {
        QAction* action = key.second.isEmpty() ? utoolbar->addSeparator() : utoolbar->addAction(key.second);
        if (!key.first.isEmpty())
            action->setObjectName(key.first);
        if (!key.second.isEmpty())
            action->setVisible(m_config.shownKeys.contains(key.first));
        const QString name = key.first;
        if (name == QLatin1String("export"))
            connect(action, &QAction::triggered, this, &frmReportFrame::ExportExcel);
        else if (name == QLatin1String("close"))
            connect(action, &QAction::triggered, this, &QWidget::close);
        else if (!key.second.isEmpty())
            connect(action, &QAction::triggered, this, [this, name] {
                if (m_config.toolbarAction)
                    m_config.toolbarAction(name);
            });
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

    auto* filters = new QHBoxLayout;
    titleLayout->addLayout(filters);
    filters->addWidget(label(pic_title, QStringLiteral("账目标识:")));
    txt_accountType = new QLineEdit(pic_title);
    txt_accountType->setObjectName(QStringLiteral("txt_accountType"));
    txt_accountType->setReadOnly(true);
    filters->addWidget(txt_accountType);
    btn_selectAccountType = button(pic_title, "btn_selectAccountType", QStringLiteral("..."));
    filters->addWidget(btn_selectAccountType);
    filters->addWidget(label(pic_title, QStringLiteral("关键字:")));
    txt_KeyWord = new QLineEdit(pic_title);
    txt_KeyWord->setObjectName(QStringLiteral("txt_KeyWord"));
    txt_KeyWord->setMaxLength(30);
    txt_KeyWord->installEventFilter(this);
    filters->addWidget(txt_KeyWord);
    btn_search = button(pic_title, "btn_search", QStringLiteral("查询"));
    filters->addWidget(btn_search);
    filters->addStretch();
    outer->addWidget(pic_title);

    // The account panel: opened by "...", hidden by 确定, 取消 and "X".
    pic_Box = new QWidget(this);
    pic_Box->setObjectName(QStringLiteral("pic_Box"));
    auto* boxLayout = new QVBoxLayout(pic_Box);
    auto* boxHead = new QHBoxLayout;
    boxHead->addWidget(new QLabel(QStringLiteral("请选中账目标识:"), pic_Box));
    QPushButton* lb_close = button(pic_Box, "lb_close", QStringLiteral("X"));
    boxHead->addWidget(lb_close);
    boxLayout->addLayout(boxHead);
    tv_accountType = new QTreeWidget(pic_Box);
    tv_accountType->setObjectName(QStringLiteral("tv_accountType"));
    tv_accountType->setHeaderHidden(true);
    boxLayout->addWidget(tv_accountType);
    auto* boxButtons = new QHBoxLayout;
    QPushButton* btnAll = button(pic_Box, "btn_AllSelectAccountType", QStringLiteral("全选"));
    QPushButton* btnNone = button(pic_Box, "btn_NoneSelectAccountType", QStringLiteral("取消全选"));
    QPushButton* btnOk = button(pic_Box, "btn_SelectBath", QStringLiteral("确定"));
    QPushButton* btnCancel = button(pic_Box, "btn_cancel", QStringLiteral("取消"));
    for (QPushButton* b : {btnAll, btnNone, btnOk, btnCancel})
        boxButtons->addWidget(b);
    boxLayout->addLayout(boxButtons);
    pic_Box->hide();
    outer->addWidget(pic_Box);

    pic_content = new QWidget(this);
    pic_content->setObjectName(QStringLiteral("pic_content"));
    auto* contentLayout = new QVBoxLayout(pic_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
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
    pager->addWidget(label(Pic_PagerInnerBox, QStringLiteral("显示:")));
    comb_pageSize = new QComboBox(Pic_PagerInnerBox);
    comb_pageSize->setObjectName(QStringLiteral("comb_pageSize"));
    comb_pageSize->addItems({QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("150"),
                             QStringLiteral("200")});
    comb_pageSize->setEditable(false);
    pager->addWidget(comb_pageSize);
    txt_PageIndex = new QLineEdit(Pic_PagerInnerBox);
    txt_PageIndex->setObjectName(QStringLiteral("txt_PageIndex"));
    txt_PageIndex->setStyleSheet(kPagerText);
    pager->addWidget(txt_PageIndex);
    pager->addWidget(label(Pic_PagerInnerBox, QStringLiteral("of")));
    txt_MaxPageIndex = new QLineEdit(Pic_PagerInnerBox);
    txt_MaxPageIndex->setObjectName(QStringLiteral("txt_MaxPageIndex"));
    txt_MaxPageIndex->setEnabled(false);
    txt_MaxPageIndex->setStyleSheet(kPagerText);
    pager->addWidget(txt_MaxPageIndex);
    btn_FirstPage = button(Pic_PagerInnerBox, "btn_FirstPage", QStringLiteral("首页"));
    btn_PrevPage = button(Pic_PagerInnerBox, "btn_PrevPage", QStringLiteral("上一页"));
    btn_NextPage = button(Pic_PagerInnerBox, "btn_NextPage", QStringLiteral("下一页"));
    btn_LastPage = button(Pic_PagerInnerBox, "btn_LastPage", QStringLiteral("尾页"));
    for (QPushButton* b : {btn_FirstPage, btn_PrevPage, btn_NextPage, btn_LastPage})
        pager->addWidget(b);
    QPushButton* CheckAll = button(Pic_PagerInnerBox, "CheckAll", QString());
    CheckAll->hide();
    outer->addWidget(Pic_PagerBottom);

    txt_condition_list = new QTextEdit(this);
    txt_condition_list->setObjectName(QStringLiteral("txt_condition_list"));
    txt_condition_list->hide();

    connect(btn_selectAccountType, &QPushButton::clicked, pic_Box, &QWidget::show);
    connect(lb_close, &QPushButton::clicked, pic_Box, &QWidget::hide);
    connect(btnCancel, &QPushButton::clicked, pic_Box, &QWidget::hide);
    connect(btnAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(btnOk, &QPushButton::clicked, this, &frmReportFrame::SelectBatch);
    connect(btn_search, &QPushButton::clicked, this, &frmReportFrame::Search);
    connect(btn_FirstPage, &QPushButton::clicked, this, [this] { FillPage(1); });
    connect(btn_PrevPage, &QPushButton::clicked, this, [this] { FillPage(m_page - 1); });
    connect(btn_NextPage, &QPushButton::clicked, this, [this] { FillPage(m_page + 1); });
    connect(btn_LastPage, &QPushButton::clicked, this, [this] { FillPage(m_hasResult ? m_result.recordCount : 1); });
    connect(txt_PageIndex, &QLineEdit::returnPressed, this, &frmReportFrame::PageBoxEntered);
    connect(comb_pageSize, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        m_pageInfo.int_PageSize = text.toInt();
        if (!m_hasResult || m_result.recordCount == 0)
            return;
        FillPage(1);
    });
    // The grid never sorts its page itself: a header click searches again in the new order.
    dg_List->SetExplorerBar(flexExSort);
    connect(dg_List, &VSFlexGrid::BeforeSort, this, [this](int col, int& order) {
        order = flexSortNone;
        HeaderClick(col);
    });

    LoadAccountType();
    SetupGrid();
    ShowPager();
}

void frmReportFrame::LoadAccountType()
{
    tv_accountType->clear();
    try {
        sqlHelper::ReadRows(kLoadAccountType, {{QStringLiteral("@ids"), SqlValue::IdList(SysVar.Sys_accountJoinId)}},
                            [this](const Recordset& row) {
                                auto* item = new QTreeWidgetItem(tv_accountType, {row.Text(QStringLiteral("uname"))});
                                item->setData(0, Qt::UserRole, row.Text(QStringLiteral("id")));
                                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                                item->setCheckState(0, Qt::Unchecked);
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
    for (int i = 0; i < tv_accountType->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tv_accountType->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        text += item->text(0) + QLatin1Char(',');
        tag += item->data(0, Qt::UserRole).toString() + QLatin1Char(',');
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
    SelectAll(true);
    SelectBatch();
    m_hasResult = false;
    m_result = m_rptRecordSet();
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
    dg_List->SetFixedRows(1);
    dg_List->SetFixedCols(0);
    dg_List->SetRows(2);
    dg_List->SetTextMatrix(1, 0, QStringLiteral("1"));
    if (dg_List->Cols() > 2) {
        dg_List->SetColDataType(1, flexDTBoolean);
        dg_List->SetColHidden(1, true);
        dg_List->SetColHidden(2, true);
    }
    for (int c = 0; c < dg_List->Cols(); ++c)
        dg_List->SetFixedAlignment(c, flexAlignCenterCenter);
    dg_List->SetRowHeightMin(330);
    dg_List->SetRedraw(true);
}

void frmReportFrame::Search()
{
    const QString tag = AccountIds();
    pic_content->hide();
    Pic_PagerBottom->hide();
    SetupGrid();
    pic_content->show();
    Pic_PagerBottom->show();
    if (tag.trimmed().isEmpty()) {
        m_hasResult = false;
        ShowPager();
        MsgBox::Warn(QStringLiteral("请选中账目标识!"), m_config.caption);
        pic_Box->show();
        return;
    }
    ConditionList conditions;
    if (m_config.conditions)
        conditions = m_config.conditions(txt_KeyWord->text().trimmed());
    try {
        m_result = m_config.search(conditions, tag, m_pageInfo);
    } catch (const DbError& e) {
        m_hasResult = false;
        m_result = m_rptRecordSet();
        txt_condition_list->clear();
        ShowPager();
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
        if (!message.isEmpty())
            MsgBox::Error(message);
        return;
    }
    m_hasResult = true;
    txt_condition_list->setPlainText(m_result.str_condition);
    FillPage(m_page);
}

void frmReportFrame::FillPage(int page)
{
    if (!m_hasResult || m_result.recordCount == 0) {
        ShowPager();
        return;
    }
    const ReportPager::State state = ReportPager::Show(m_result.recordCount, m_pageInfo.int_PageSize, page);
    m_page = state.page;
    KeyedRecordset& rs = *m_result.recordSet;
    try {
        rs.SetPageSize(m_pageInfo.int_PageSize);
        rs.SetAbsolutePage(m_page);
        dg_List->SetRedraw(false);
        dg_List->SetRows(1);
        int k = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            ++k;
            const int row = dg_List->Rows();
            dg_List->SetRows(row + 1);
            dg_List->SetTextMatrix(row, 0, QString::number((m_page - 1) * m_pageInfo.int_PageSize + k));
            dg_List->SetTextMatrix(row, 1, QStringLiteral("False"));
            dg_List->SetTextMatrix(row, 2, rs.Text(QStringLiteral("id")));
            for (int i = 0; i < m_config.pageFields.size() && 3 + i < dg_List->Cols(); ++i)
                dg_List->SetTextMatrix(row, 3 + i, rs.Text(m_config.pageFields[i]));
        }
        dg_List->SetRedraw(true);
    } catch (const DbError& e) {
        dg_List->SetRedraw(true);
        MsgBox::Warn(e.description());
    }
    ShowPager();
}

void frmReportFrame::ShowPager()
{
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
    FillPage(ReportPager::PageFromText(txt_PageIndex->text()));
}

void frmReportFrame::HeaderClick(int col)
{
    const QString field = col >= 0 && col < m_config.colFields.size() ? m_config.colFields[col] : QString();
    if (ReportPager::HeaderSort(m_pageInfo, field))
        Search();
}

void frmReportFrame::ExportExcel()
{
    if (!GetvalueFunction::HasFunction(m_config.exportRight, true))
        return;
    if (!m_hasResult || m_result.recordCount == 0) {
        GetvalueFunction::ExportToExcel(RecordArray(), m_config.exportTitle, m_config.exportCaptions);
        return;
    }
    try {
        const RecordsetPtr rows = m_config.exportRows(AccountIds(), m_result.condition, m_pageInfo);
        GetvalueFunction::ExportToExcel(GetvalueFunction::RecordsetToArray(rows), m_config.exportTitle,
                                        m_config.exportCaptions);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

bool frmReportFrame::eventFilter(QObject* watched, QEvent* event)
{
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
    if (m_config.baseWidths.isEmpty())
        return;
    const int twips = width() * 15;
    const QList<int> widths =
        ReportPager::ColumnWidths(m_config.baseWidths, m_config.shares, twips, m_config.widthThreshold);
    for (int c = 0; c < widths.size() && c < dg_List->Cols(); ++c)
        if (!dg_List->ColHidden(c))
            dg_List->SetColWidth(c, widths[c]);
}
