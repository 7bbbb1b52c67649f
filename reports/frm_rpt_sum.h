#pragma once
// The stock-in and stock-out summaries (入库汇总, 出库汇总): per goods item what the approved bills
// of one direction moved, in pieces, weight and default units. One screen over the report frame for
// both directions; frm_rpt_rkSum and frm_rpt_ckSum are its two names.
//
// Besides the frame's filters (partner, bill dates, accounts, keyword) it has the bill type box with
// its tree panel, the goods type list and "包括汇总为0的货品". The partner, the type (its Tag, never
// the typed text) and the dates narrow the counted bill rows inside the totals; the goods type, the
// keyword and the zero box narrow the listed items.
#include "dal_rpt_sum.h"
#include "frmReportFrame.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QTreeWidget;

// What differs between the two screens beyond their data.
struct SumScreen {
    const SumDirection& (*direction)();
    QString caption;        // "入库汇总" / "出库汇总"
    ReportFrameConfig::Partner partner;
    QString typeLabel;      // "入库类别:" / "出库类别:"
    QString typeBox;        // "txt_importType" / "txt_ExportType"
    QString typeName;       // "ImportType" / "ExportType": the names of the type's "...", panel, tree and buttons
    QString typeTitle;      // "请选中入库类别:" / "请选中出库类别:"
    QStringList shownKeys;  // the toolbar keys shown
    QString exportRight;
    ReportPrint::Job (*print)(const QString& caption);
};

class frm_rpt_sum : public frmReportFrame {
    Q_OBJECT
public:
    frm_rpt_sum(const SumScreen& screen, QWidget* parent = nullptr);

    // The sum conditions of the last search (partner, type, dates), as export and print get them.
    const ConditionList& SumConditions() const { return m_sumConditions; }

private:
    static ReportFrameConfig Config(const SumScreen& screen, const std::shared_ptr<dal_rpt_sum>& dal);
    m_rptRecordSet SearchRows(dal_rpt_sum& dal, const m_PageInfor& sort);
    void LoadTypeTree();
    void ShowTypePanel();
    void TypeTreeClick();
    void ClearType();
    bool eventFilter(QObject* watched, QEvent* event) override;

    const SumDirection& m_direction;
    ConditionList m_sumConditions;
    QLineEdit* txt_type;
    QFrame* pic_Box_type;
    QTreeWidget* tv_type;
    QComboBox* cobo_goodsTypeName;
    QCheckBox* Chk_ContainerZero;
};

// 入库汇总: approved stock-in per goods item.
class frm_rpt_rkSum : public frm_rpt_sum {
    Q_OBJECT
public:
    explicit frm_rpt_rkSum(QWidget* parent = nullptr);
};

// 出库汇总: approved stock-out per goods item.
class frm_rpt_ckSum : public frm_rpt_sum {
    Q_OBJECT
public:
    explicit frm_rpt_ckSum(QWidget* parent = nullptr);
};
