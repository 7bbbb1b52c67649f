#pragma once
// The goods screen "货品信息": the goods list narrowed by the goods category tree and a keyword,
// sorted by a header click and exported; the editor panel under the list. A save or delete of the
// goods item, 设为默认, the packing-unit save and a unit's delete are refused when another workstation
// changed what they guard since the panel loaded the item or last wrote it (GoodsSeen).
#include "GoodsUnits.h"
#include "dal_goods_head.h"
#include "frmRecordList.h"

#include "m_goods_detail.h"
#include "m_goods_head.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class VSFlexGrid;
class uvg;

class frmGoods : public frmRecordList {
    Q_OBJECT
public:
    explicit frmGoods(QWidget* parent = nullptr);
    ~frmGoods() override;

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

    // ---- the editor panel ----
    // Empties the panel: the first entry of each list, pack quantity "1", the required fields in
    // their colour.
    void ClearForm();
    // The one namespace of goods codes and bar codes (the candidates and the stored-unit pairs).
    m_DBresult check_GoodsCode(const QStringList& candidates, const QList<QPair<QString, QString>>& objArr);
    // Loads the current list row's goods item and its default unit into the panel.
    void vsGoodsList_Click();
    void Load_GoodsTypeCombo();
    void btn_GoodsSave_Click();
    void btn_GoodsAdd_Click();
    void btn_GoodsCopy_Click();
    void btn_GoodsDelete_Click();
    void btn_GoodsDeleteList_Click() { btn_GoodsDelete_Click(); }
    void btn_goodsTypeMg_Click();
    // Adds a goods type under the selected node: its name asked until it is new among all goods
    // types, stored as typed, shown in the tree and chosen in the type list.
    void addnew_type_Click();
    void cobo_status_Click();

    // ---- the packing units of the goods item ----
    // The column of each unit field, set once at load.
    void setDgColForDetail();
    // Shows the units of the goods item in txt_id: the default unit first, then by row number.
    void Load_GoodsDetailData();
    // Rebuilds the unit grid from the recordset, or as one blank row for none.
    void vsGoodsDetail_init(RecordsetPtr uRecordset);
    void btn_addBarCode_Click();
    void btn_DetailDelete_Click();
    void btn_setDefault_Click();
    void btn_DetailSave_Click();
    void vsflg_Detail_AfterRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    void vsflg_Detail_BeforeEdit(int Row, int Col, bool& Cancel);
    void vsflg_Detail_KeyPressEdit(int Row, int Col, int& KeyAscii);

    int col_detail_check = 1, col_detail_id = 2, col_detail_isDefault = 3, col_detail_flgIco = 4,
        col_detail_goodsDetailCode = 5, col_detail_unit = 6, col_detail_packQty = 7, col_detail_weight = 8,
        col_detail_inPrice = 9, col_detail_salePrice = 10, col_detail_rowNo = 0;

    int col_check = 1, col_id = 2, col_status = 3, col_goodsCode = 4, col_goodsName = 5, col_goodsDesc = 6,
        col_goodsTypeName = 7, col_upqty = 8, col_downqty = 9, col_creator = 10, col_createTime = 11;

protected:
    ConditionList BuildConditions() override;
    m_recordSet QueryList(const ConditionList& conditions) override;
    RecordsetPtr QueryExport(const ConditionList& conditions) override;
    void LoadChildNodes(QTreeWidgetItem* node) override { tv_LoadChildNodes(node); }
    void ShowConditionText(const QString& text) override;
    void OtherGrids_Resize() override { vsGoodsDetail_Resize(); }
    void List_Click() override { vsGoodsList_Click(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void utoolbar_ButtonClick(const QString& key);
    void menu_refresh_Click();

    void buildPanel();
    void buildDetailGrid();
    // The required colour over the unit and pack quantity cells of every data row.
    void colourDetailRequired();
    void selectGoods(int id);
    // The unit buttons begin alike: the goods item must be stored (else `unsaved` is said) and the
    // user must hold the right to change it. The goods item's id, or 0 where the button stops.
    int unitHeadId(const char* unsaved);
    // The unit grid's data rows as typed, and what the row `row` stands for in the database.
    QList<GoodsUnits::Row> unitRows() const;
    GoodsUnits::Stored storedUnitOf(int row) const;
    // The unit buttons' failure: the engine's text for a database error, else the exception's.
    static void warnFailure(const std::exception& e);

    m_goods_head m_model;           // the goods item of the panel
    m_goods_detail m_modelDetail;  // its default unit
    GoodsSeen m_seen;              // what its saves guard: the stored rows as loaded or last saved
    QLineEdit *txt_goodsCode = nullptr, *txt_goodsName = nullptr, *txt_goodsDesc = nullptr, *txt_upqty = nullptr,
              *txt_downqty = nullptr, *txt_unit = nullptr, *txt_goodsDetailCode = nullptr, *txt_packQty = nullptr,
              *txt_weight = nullptr, *txt_inPrice = nullptr, *txt_salePrice = nullptr, *txt_id = nullptr;
    QList<QLineEdit*> numberBoxes;
    QComboBox *cobo_status = nullptr, *cobo_goodsTypeName = nullptr;
    QLabel* lab_status = nullptr;
    QPushButton* btn_goodsTypeMg = nullptr;
    QPushButton* btn_GoodsDeleteList = nullptr;
    QPushButton* btn_checkdel = nullptr;
    QMenu* node_edit = nullptr;
    VSFlexGrid* vsflg_Detail = nullptr;
    std::unique_ptr<uvg> m_uvgDetail;
};
