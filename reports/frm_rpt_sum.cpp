/*
 * Builds the stock-in and stock-out summary screens, each from one SumScreen table. Config turns
 * the table into the frame config, whose search calls SearchRows with the screen's data object.
 * The constructor adds a goods-type box, a zero-sum box and a pick box for the bill type, plus a
 * panel holding a tree of the direction's bill types. A click in the tree stores the chosen type's
 * id in the pick box's Tag property, and 清空 clears it. SearchRows reads every filter at each
 * search and keeps the sum conditions it built in m_sumConditions.
 */
#include "frm_rpt_sum.h"

#include "DictionaryTree.h"
#include "MsgBox.h"
#include "TreeNodes.h"
#include "VbUi.h"
#include "dal_rpt_types.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Parented at creation, so Qt deletes the button with its panel.
QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Static, because it runs before the screen exists; the search lambda casts the frame back and
// hands SearchRows the dal it captured.
ReportFrameConfig frm_rpt_sum::Config(const SumScreen& s, const std::shared_ptr<dal_rpt_sum>& dal)
{
    const SumDirection& d = s.direction();
    ReportFrameConfig c;
    c.caption = c.title = s.caption;
    c.dates = true;
    c.partner = s.partner;
    c.partnerFirst = true;

    c.SetColumns(d.columns);

    c.defaultSort = QStringLiteral("goodsCode");
    c.defaultDesc = true;
    c.data = dal;
    c.search = [dal](frmReportFrame& frame, const m_PageInfor& sort) {
        return static_cast<frm_rpt_sum&>(frame).SearchRows(*dal, sort);
    };

    c.shownKeys = s.shownKeys;
    c.exportRight = s.exportRight;
    c.exportTitle = s.caption;
    // The print setting is made from the caption by the screen's own print function.
    c.print = s.print(s.caption);
    return c;
}

frm_rpt_sum::frm_rpt_sum(const SumScreen& s, QWidget* parent)
    : frmReportFrame(Config(s, std::make_shared<dal_rpt_sum>(s.direction())), parent), m_direction(s.direction())
{
    if (auto* dates = findChild<QLabel*>(QStringLiteral("lab_createDate")))
        dates->setText(QStringLiteral("建单日期:"));
    cobo_goodsTypeName = AddCombo(1, QStringLiteral("货品类别:"), QStringLiteral("cobo_goodsTypeName"), true);
    Chk_ContainerZero = AddCheck(1, QStringLiteral("包括汇总为0的货品"), QStringLiteral("Chk_ContainerZero"));
    Chk_ContainerZero->setChecked(true);
    // Tag starts as an empty string, and SearchRows passes Tag on as the type, so no type is
    // chosen until a tree click.
    txt_type = AddPickBox(2, s.typeLabel, s.typeBox, QStringLiteral("btn_select") + s.typeName,
                          QStringLiteral("lab_accountType"));
    txt_type->setProperty("Tag", QString());

    // The type panel: its tree, 清空, 取消 and "X".
    pic_Box_type = new QFrame;
    pic_Box_type->setObjectName(QStringLiteral("pic_Box_") + s.typeName);
    pic_Box_type->setFixedSize(VbUi::Px(3075), VbUi::Px(3970));
    auto* panel = new QVBoxLayout(pic_Box_type);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(s.typeTitle, pic_Box_type));
    head->addWidget(CloseLabel(pic_Box_type, QStringLiteral("lb_Close") + s.typeName));
    panel->addLayout(head);
    tv_type = new QTreeWidget(pic_Box_type);
    tv_type->setObjectName(QStringLiteral("tv_") + s.typeName);
    tv_type->setHeaderHidden(true);
    TreeNodes::SetImageList(tv_type, {{QStringLiteral("book"), style()->standardIcon(QStyle::SP_DirHomeIcon)}});
    // The filter goes on the viewport, where the tree's mouse events arrive, not on the tree
    // widget itself.
    tv_type->viewport()->installEventFilter(this);
    panel->addWidget(tv_type);
    auto* buttons = new QHBoxLayout;
    QPushButton* clear = button(pic_Box_type, QStringLiteral("btn_Clear") + s.typeName, QStringLiteral("清空"));
    QPushButton* cancel = button(pic_Box_type, QStringLiteral("btn_") + s.typeName + QStringLiteral("Cancel"),
                                 QStringLiteral("取消"));
    buttons->addWidget(clear);
    buttons->addWidget(cancel);
    panel->addLayout(buttons);
    AddPanel(pic_Box_type);

    // Found by name after AddPickBox created it, so the name must be btn_select followed by
    // typeName.
    connect(findChild<QPushButton*>(QStringLiteral("btn_select") + s.typeName), &QPushButton::clicked, this,
            &frm_rpt_sum::ShowTypePanel);
    connect(clear, &QPushButton::clicked, this, &frm_rpt_sum::ClearType);
    // 取消 only hides the panel and keeps the earlier choice.
    connect(cancel, &QPushButton::clicked, pic_Box_type, &QWidget::hide);

    try {
        // No current item, so no goods type is chosen at start.
        cobo_goodsTypeName->addItems(ReportScratch::GoodsTypeNames());
        cobo_goodsTypeName->setCurrentIndex(-1);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    LoadTypeTree();
}

// Every enabled bill type of the direction, one top-level node each, the first expanded.
void frm_rpt_sum::LoadTypeTree()
{
    // Hidden while it is refilled, and shown again even after a database error.
    tv_type->hide();
    tv_type->clear();
    try {
        dal_rpt_types::ReadBillTypes(m_direction.bills, [this](const Recordset& row) {
            // The node key is made from the row's trimmed id; TypeTreeClick reads the number back
            // with DictionaryTree::NodeId.
            TreeNodes::Add(tv_type, nullptr, DictionaryTree::NodeKey(row.Text(QStringLiteral("id")).trimmed().toInt()),
                           row.Text(QStringLiteral("uname")), QStringLiteral("book"));
        });
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    if (tv_type->topLevelItemCount() > 0)
        tv_type->topLevelItem(0)->setExpanded(true);
    tv_type->show();
}

void frm_rpt_sum::ShowTypePanel() { ShowPanelUnder(pic_Box_type, txt_type); }

// A click in the tree: the chosen type, or with no node selected no type and the panel left open.
void frm_rpt_sum::TypeTreeClick()
{
    // Cleared first, so a click with no node selected leaves both the text and the Tag empty.
    txt_type->clear();
    txt_type->setProperty("Tag", QString());
    const QList<QTreeWidgetItem*> selected = tv_type->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected node counts.
    txt_type->setText(selected.first()->text(0));
    txt_type->setProperty("Tag", QString::number(DictionaryTree::NodeId(selected.first())));
    pic_Box_type->hide();
}

void frm_rpt_sum::ClearType()
{
    txt_type->clear();
    txt_type->setProperty("Tag", QString());
    pic_Box_type->hide();
}

bool frm_rpt_sum::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release in the tree's viewport counts. The event still goes on to the
    // base filter, so the tree also handles it as usual.
    if (watched == tv_type->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        TypeTreeClick();
    return frmReportFrame::eventFilter(watched, event);
}

m_rptRecordSet frm_rpt_sum::SearchRows(dal_rpt_sum& dal, const m_PageInfor& sort)
{
    const SumDirection& d = m_direction;
    const ConditionList goods =
        dal_rpt_sum::GoodsConditions(d, cobo_goodsTypeName->currentText(), KeywordAsTyped(), Chk_ContainerZero->isChecked());
    // Dates parse as ISO yyyy-MM-dd; a text that fails becomes an invalid QDate handed on as is.
    const QDate from = QDate::fromString(DateFrom(), Qt::ISODate);
    const QDate to = QDate::fromString(DateTo(), Qt::ISODate);
    // Stored in the member as well as passed on, so the screen keeps the sum conditions of its
    // last search.
    m_sumConditions = dal_rpt_sum::SumConditions(d, PartnerAsTyped(), txt_type->property("Tag").toString(), from, to);
    return dal.GetListForCondition(goods, m_sumConditions, AccountIds() + QStringLiteral("0"), sort,
                                   d.columns.SelectHead(), QString());
}

namespace {

// Stock-in settings: the supplier filter, and panel names built from ImportType, such as
// pic_Box_ImportType and btn_selectImportType.
const SumScreen kStockInScreen{
    &dal_rpt_sum::StockIn,
    QStringLiteral("入库汇总"),
    {QStringLiteral("supplier"), QStringLiteral("供应商:"), QStringLiteral("txt_supplierName"),
     QStringLiteral("btn_searchSupplier")},
    QStringLiteral("入库类别:"),
    QStringLiteral("txt_importType"),
    QStringLiteral("ImportType"),
    QStringLiteral("请选中入库类别:"),
    {QStringLiteral("export"), QStringLiteral("close")},
    QStringLiteral("rpt_rksum_export"),
    &ReportPrint::ImportSum,
};

// Stock-out settings: the customer filter, and names built from ExportType, such as tv_ExportType
// and btn_ClearExportType; print and op are shown too.
const SumScreen kStockOutScreen{
    &dal_rpt_sum::StockOut,
    QStringLiteral("出库汇总"),
    {QStringLiteral("customer"), QStringLiteral("客户:"), QStringLiteral("txt_customerName"),
     QStringLiteral("btn_searchCustomer")},
    QStringLiteral("出库类别:"),
    QStringLiteral("txt_ExportType"),
    QStringLiteral("ExportType"),
    QStringLiteral("请选中出库类别:"),
    {QStringLiteral("export"), QStringLiteral("sp2"), QStringLiteral("print"), QStringLiteral("op"), QStringLiteral("close")},
    QStringLiteral("rpt_cksum_export"),
    &ReportPrint::ExportSum,
};

}  // namespace

frm_rpt_rkSum::frm_rpt_rkSum(QWidget* parent) : frm_rpt_sum(kStockInScreen, parent) {}

frm_rpt_ckSum::frm_rpt_ckSum(QWidget* parent) : frm_rpt_sum(kStockOutScreen, parent) {}
