#pragma once
// The bill screen: one warehouse bill entered, shown, approved, printed and deleted. Stock-in and
// stock-out bills are the same screen over a description of their direction (BillScreenKind);
// frmImport and frmExport are its names.
//
// The screen keeps the bill's state in its controls: the hidden txt_id holds the id of the bill on
// screen ("" for a new bill), the caption of the toolbar button "pass" its approval state ("反审"
// approved, "审核" not approved or new), the date picker's enabled state whether the date may still
// change. Beside them it keeps the fingerprint of the stored bill it shows, so that its re-save,
// approval, withdrawal, deletion and print can tell that another program wrote the bill meanwhile,
// and, in hidden boxes and columns beside the partner's, the goods' and the locations' ids, what it
// read of each record it chose since the bill was loaded or last saved, which its save compares.
// Grid columns are addressed through the column map that setDgCol sets.
#include "BillStore.h"
#include "BillWriter.h"
#include "Recordset.h"
#include "m_goods_detail.h"
#include "m_location.h"

#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class VSFlexGrid;
class uvg;
struct BillSaveChecks;

// What differs between the stock-in and the stock-out screen.
struct BillScreenKind {
    const char* formName;         // frmImport
    const char* caption;          // 入库业务
    const char* headFrame;        // importBill_infor
    const char* partnerCaption;   // 供应商:
    const char* partnerNameBox;   // txt_supplierName
    const char* partnerIdBox;     // txt_supplierId
    const char* partnerChosenNameBox;  // txt_supplierChosenName: the partner's name as chosen (hidden)
    const char* partnerChosenCodeBox;  // txt_supplierChosenCode: its code as the picker gave it (hidden)
    const char* partnerButton;    // btn_searchSupplier
    const char* partnerKind;      // the lookup kind: supplier
    const char* billNoCaption;    // 入库单号:
    const char* billTypeCaption;  // 入库类别:
    const char* billTypeCombo;    // cobo_importType
    const char* priceBox;         // txt_inPrice
    const char* gridName;         // vs_import
    const char* formatString;     // the grid's columns
    bool hasSalePrice;            // stock-out: 售价 after a hidden 进价
    const char* searchRight;      // the right of the bill-search key: rpt_rkbill
    const char* listEntry;        // the bill list it opens: menu_rk_bill
    std::unique_ptr<BillStore> (*store)();
};

extern const BillScreenKind kStockInScreen;
extern const BillScreenKind kStockOutScreen;

class frmBill : public QWidget {
    Q_OBJECT

public:
    // The column of each role; -1 for a role the direction has not (the stock-in sale price). Beside
    // the goods id and the location id, hidden, what the screen read of the goods item (its own code
    // and name) and of the location (code and name) when it set them: blank on a row loaded with the
    // bill or last saved, whose records the save does not compare.
    struct DgCol {
        int col_no = 0, col_check = 1, col_id = 2, col_goodsId = 3, col_goodsChosenCode = 4, col_goodsChosenName = 5,
            col_goodsTypeId = 6, col_goodsCode = 7, col_goodsDetailCode = 8, col_goodsName = 9, col_goodsDesc = 10,
            col_goodsTypeName = 11, col_unit = 12, col_packQty = 13, col_weight = 14, col_inPrice = 15,
            col_salePrice = -1, col_qty = 16, col_totalAmount = 17, col_locationId = 18, col_locationChosenCode = 19,
            col_locationChosenName = 20, col_locationCode = 21, col_lotNo = 22, col_remark = 23;
        int col_price = 15;  // the row's price: 进价 on stock-in, 售价 on stock-out
    };

    frmBill(const BillScreenKind& kind, QWidget* parent);
    ~frmBill() override;

    const BillScreenKind& kind() const { return m_kind; }

    // The picture of the toolbar's picture key ("addnew", "save", "delete", "pass", "print",
    // "sheet", "refresh", "back"), as the bill screens show it; other screens whose buttons do the
    // same take theirs from here. An unknown key gives an empty icon.
    static QIcon ToolbarPicture(const QString& image);
    const DgCol& dgCol() const { return m_col; }

    // Sets the column map of the direction.
    void setDgCol();
    // Rebuilds the grid: the recordset's rows, or one blank row without one.
    void vs_init(const RecordsetPtr& uRecordset = RecordsetPtr());
    // Shows the stored bill: head, approval state, rows. All or nothing: head and rows are read and
    // checked against the pick lists first; any failure shows its text titled "System" and leaves a
    // new, empty bill, so that no other bill's rows stand under a stale id. The bill's fingerprint
    // is read before head and rows: a write by another program in between makes the screen's own
    // next write of the bill refused rather than lost or done unseen.
    void GetBill_Infor(int int_Id);
    // Opens a stored bill as the bill lists do: its id into txt_id, then GetBill_Infor.
    void OpenBill(int int_Id);
    // Loads the bill's rows into the grid.
    void Load_Detail(int int_headId);
    // Saves the bill on screen: the right, the head fields, the approval caption and the rows are
    // checked in that order (incomplete rows are removed on the way), then the head and its rows
    // are written in one transaction; a new bill gets its id and number there. A stored bill that
    // another program changed since this screen loaded it is not overwritten: the save is refused
    // and the screen stays as it is. So is a save whose account or type no item has by its name any
    // more, or whose partner, goods item or location chosen here is no longer the one read then
    // (BillSaveChecks): nothing written, the screen as typed, the lists read anew after an account or
    // type refused, the entry bar's locations after a partner, goods item or location refused. A row
    // of goods without category stops the save before its question, naming the goods item's own code.
    void Form_Save();
    // Approves the bill on screen, or takes the approval back when the screen shows it approved.
    // A bill deleted elsewhere is refused, and so is one that another program wrote since this
    // screen loaded or last wrote it; the screen stays as it is.
    void Form_Pass();
    // Deletes the unapproved bill on screen and leaves a new, empty bill. A bill that another
    // program wrote since this screen loaded or last wrote it is refused and stays; one deleted
    // elsewhere is gone as asked.
    void Form_Delete();
    // Shows an approval state: 0 not approved, anything else approved.
    void set_PassInfor(int ispass);
    // Starts a new bill for the partner (0 and "" for none).
    void Bill_Add(int int_partnerId, const QString& str_partnerName);
    // Sets the widths of the eight resized columns from the window's width.
    void vs_Resize();
    // Recomputes the row's price and amount cells and the bill total.
    void set_totalAmount(int int_rowIndex);
    // Writes the location into every row of the grid's selection, with its code and name as chosen.
    void Batch_setLocation(const m_location& objModel_location);

    // Goods entry. The picker of goods codes with the keyword; a chosen code row is entered at once.
    void searchGoods(const QString& str_KeyWord);
    // Writes the goods line into the row, or into a new last row when isAddRow and the row holds
    // goods already, the goods item's own code and name as chosen; then the amounts and the row
    // numbers. The row written.
    int addGoodsInforToVg(const m_goods_detail& objModel_goods_detail, int int_rowIndex, bool isAddRow);
    // Empties the code, the chosen code row and the price; the quantity back to "1"; the location stays.
    void InputBox_clear();
    // Empties columns 1 to the last of the row.
    void currentRow_clear(int int_rowIndex);
    // The screen's key preview: the bill shortcuts, the lookup on Enter in the code box and Enter
    // walking the controls. `active` is the control that has the focus. True when the key was used.
    bool Form_KeyDown(int& KeyCode, int Shift, QWidget* active);

    // The window's outer width and height in twips: the screen's own size plus the caption and
    // borders that the original window counted in them.
    double OuterWidth() const;
    double OuterHeight() const;
    // The widths (twips) of the goods code, goods name, 规格, price, 金额, location, 批次号 and
    // 备注 columns for an outer window width W.
    static QList<int> ResizedWidths(double W);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildTitle();
    void buildHead();
    void buildGrid();
    void buildStrips();

    void Load_AccountType();
    void Load_BillType();
    void Load_Location();
    // The row's location as chosen on this screen: its code and name as read when it was set.
    void setChosenLocation(int row, const m_location& location);
    // What the screen chose of the partner: its name and code, or nothing for a partner not chosen.
    void setChosenPartner(const QString& name, const QString& code);
    // Forgets what the screen chose (the partner, every row's goods item and location): the bill
    // was loaded or saved, and its records are the stored bill's.
    void forgetChosen();
    void Form_New();
    void Form_Resize();
    // After the save's checks refused: the lists read anew with the refused box empty, or the focus
    // on the partner picker or on the refused row's goods or location cell (`gridRows`: the grid
    // row of each saved row), the entry bar's locations read anew (reloadLocations).
    void showRefused(const BillSaveChecks& checks, const QList<int>& gridRows);
    // The entry bar's locations read anew as at the load (the session's location rights), its
    // choice kept when that code is still offered, else none.
    void reloadLocations();
    void utoolbar_ButtonClick(const QString& key);
    void btn_searchPartner_Click();
    // Hands the stored bill (never unsaved edits) to the print program, when it is still the bill
    // the screen loaded or last wrote (m_loaded); one changed or made anew elsewhere is refused.
    void Form_Print();

    // the grid's handlers
    void vs_AfterEdit(int Row, int Col);
    void vs_AfterRowColChange(int OldRow, int OldCol, int NewRow, int NewCol);
    void vs_BeforeEdit(int Row, int Col, bool& Cancel);
    void vs_KeyPress(int& KeyAscii);
    void vs_KeyPressEdit(int Row, int Col, int& KeyAscii);
    void vs_MouseDown(int Button, int Shift, double X, double Y);
    void btn_addRow_Click();
    void btn_DeleteRow_Click();
    void menu_Batch_setLocation_Click();
    void colourRequiredCells(int fromRow);
    void goodsLookup();
    bool stockCheckAllows();
    void btn_searchGoods_Click();
    bool isInGrid(const QWidget* w) const;
    void numericBox(QLineEdit* box);

    const BillScreenKind& m_kind;
    DgCol m_col;
    std::unique_ptr<BillStore> m_store;
    std::unique_ptr<BillWriter> m_writer;
    std::unique_ptr<uvg> m_uvg;
    BillStoreHead m_head;  // the last loaded head
    // The stored bill as this screen last loaded or wrote it (empty for a new bill): a re-save, an
    // approval, a withdrawal, a deletion or a print is refused when the stored bill is no longer
    // this one, so another workstation's save since is never silently overwritten, approved,
    // deleted or printed.
    BillFingerprint m_loaded;
    int m_rowColChanges = 0;
    bool m_fillingRow = false;  // a scanned row being written: its own cursor moves total nothing
    m_goods_detail m_entry;  // the goods of the last lookup

    QToolBar* utoolbar = nullptr;
    QAction* m_passButton = nullptr;
    QFrame* pic_title = nullptr;
    QLabel* lab_title = nullptr;
    QLabel* img_pass = nullptr;
    QLabel* img_nopass = nullptr;
    QFrame* bill_infor = nullptr;
    QLineEdit* txt_partnerName = nullptr;
    QLineEdit* txt_partnerId = nullptr;
    QLineEdit* txt_partnerChosenName = nullptr;
    QLineEdit* txt_partnerChosenCode = nullptr;
    QPushButton* btn_searchPartner = nullptr;
    QComboBox* cobo_accountType = nullptr;
    QComboBox* cobo_billType = nullptr;
    QLineEdit* txt_billNo = nullptr;
    QPlainTextEdit* txt_remark = nullptr;
    QLineEdit* txt_ubillNo = nullptr;
    QDateEdit* dt_createDate = nullptr;
    QLineEdit* txt_creator = nullptr;
    QLineEdit* txt_id = nullptr;
    VSFlexGrid* vs_bill = nullptr;
    QFrame* picBox_vsToolBox = nullptr;
    QLabel* lab_vs_Desc = nullptr;
    QFrame* picBox_vsToolBtnBox = nullptr;
    QPushButton* btn_addRow = nullptr;
    QPushButton* btn_DeleteRow = nullptr;
    QFrame* Frame_inputBox = nullptr;
    QLineEdit* txt_GoodsCode = nullptr;
    QPushButton* btn_searchGoods = nullptr;
    QLineEdit* txt_Qty = nullptr;
    QLineEdit* txt_price = nullptr;
    QComboBox* cobo_location = nullptr;
    QLineEdit* txt_BillAmount = nullptr;
    QLabel* lb_NoGoods = nullptr;
    QLineEdit* txt_goodsId = nullptr;
    QMenu* vs_pop_menu = nullptr;
};
