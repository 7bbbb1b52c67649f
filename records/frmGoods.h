#pragma once
// The goods screen "货品信息": the goods list narrowed by the goods category tree and a keyword,
// sorted by a header click and exported; the editor panel under the list.
#include "frmRecordList.h"

class QMenu;

class frmGoods : public frmRecordList {
    Q_OBJECT
public:
    explicit frmGoods(QWidget* parent = nullptr);

    // The column of each list field, set once at load.
    void setDgColForList();
    // Rebuilds the goods category tree: the root and the first level, the root selected.
    void Load_GoodsTypeTree();
    // A node's first click reads its child categories; the root reads nothing.
    void tv_LoadChildNodes(QTreeWidgetItem* node);
    void vsGoodsList_Resize() { List_Resize(); }
    // Widens the packing-unit grid's columns for the current form width (when the grid exists).
    void vsGoodsDetail_Resize();
    // The widths of the packing-unit grid's widened columns at a form width (twips).
    static QList<int> DetailWidths(double formWidth);
    void export_GoodsList() { ExportList(); }

    int col_check = 1, col_id = 2, col_status = 3, col_goodsCode = 4, col_goodsName = 5, col_goodsDesc = 6,
        col_goodsTypeName = 7, col_upqty = 8, col_downqty = 9, col_creator = 10, col_createTime = 11;

protected:
    ConditionList BuildConditions() override;
    m_recordSet QueryList(const ConditionList& conditions) override;
    RecordsetPtr QueryExport(const ConditionList& conditions) override;
    void LoadChildNodes(QTreeWidgetItem* node) override { tv_LoadChildNodes(node); }
    void ShowConditionText(const QString& text) override;
    void OtherGrids_Resize() override { vsGoodsDetail_Resize(); }

private:
    void utoolbar_ButtonClick(const QString& key);
    void menu_refresh_Click();

    QPushButton* btn_checkdel = nullptr;
    QMenu* node_edit = nullptr;
};
