/*
 * Runs both bill screens, stock-in and stock-out, as one window class; the BillScreenKind it is
 * given supplies the names, captions, format string, price column and store that differ between
 * them. The constructor builds the window, sets the column map (m_col) before the first grid
 * build, loads the pick lists and then starts an empty bill. Goods come in through the input
 * strip: Enter in the code box runs goodsLookup, which writes a grid row through addGoodsInforToVg
 * and recomputes the totals. GetBill_Infor, Form_Save, Form_Pass and Form_Delete keep m_loaded,
 * the fingerprint of the stored bill as this screen last read or wrote it. The writer compares it
 * with the stored bill inside each write, so a bill changed elsewhere is refused. The caption of
 * the pass button, "审核" or "反审", is what these methods read as the approval shown on screen.
 */
#include "frmBill.h"

#include "BillAmounts.h"
#include "BillHeadAccess.h"
#include "BillPrint.h"
#include "FormHelpers.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "ScreenParts.h"
#include "ScreenRegistry.h"
#include "VSFlexGrid.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "dal_goods_detail.h"
#include "dal_goods_head.h"
#include "dal_location.h"
#include "frmPartnerPick.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "m_customer.h"
#include "m_funCode.h"
#include "mod_public.h"
#include "m_user.h"
#include "uvg.h"

#include <QScopedValueRollback>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

// The two screens side by side.
const BillScreenKind kStockInScreen = {
    "frmImport", "入库业务", "importBill_infor", "供应商:", "txt_supplierName", "txt_supplierId",
    "txt_supplierChosenName", "txt_supplierChosenCode", "btn_searchSupplier", "supplier", "入库单号:", "入库类别:",
    "cobo_importType", "txt_inPrice", "vs_import",
    "^序号|^选中|<ID|<goodsId|<goodsChosenCode|<goodsChosenName|<goodsTypeId|<货品编码或条码    |<goodsDetailCode"
    "|<货品名称        |<规格        |<货品类别  |^单位  |>内装数|>重量   |>进价     |>数量   |>金额     |>locationId"
    "|>locationChosenCode|>locationChosenName|>存放库位   |<批次号    |<备注      ",
    false, "rpt_rkbill", "menu_rk_bill", &BillStore::StockIn,
};

// The screen recognises the stock-out kind by the address of this object (&kind ==
// &kStockOutScreen), which decides its writer, rights, messages and print side. Its format string
// has one column more than the stock-in one (售价 after 进价), and setDgCol shifts the later column
// indexes by one to match.
const BillScreenKind kStockOutScreen = {
    "frmExport", "出库业务", "exportBill_infor", "客户:", "txt_customerName", "txt_customerId",
    "txt_customerChosenName", "txt_customerChosenCode", "btn_searchCustomer", "customer", "出库单号:", "出库类别:",
    "cobo_exportType", "txt_salePrice", "vs_export",
    "^序号|^选中|<ID|<goodsId|<goodsChosenCode|<goodsChosenName|<goodsTypeId|<货品编码或条码    |<goodsDetailCode"
    "|<货品名称        |<规格        |<货品类别  |^单位  |>内装数|>重量   |>进价     |>售价     |>数量   |>金额     "
    "|>locationId|>locationChosenCode|>locationChosenName|>取货库位   |<批次号    |<备注      ",
    true, "export_searchBill", "menu_ck_bill", &BillStore::StockOut,
};

namespace {

using VbUi::Px;

constexpr int kRowHeight = 350;        // twips
constexpr int kTitleHeight = 705;      // twips
constexpr int kHeadHeight = 1290;      // twips
constexpr int kToolStripHeight = 360;  // twips
constexpr int kInputHeight = 930;      // twips
// The most characters the remark box keeps; limitLength cuts anything beyond it.
constexpr int kRemarkLength = 30;
// The original window's caption and borders, which its outer width and height counted.
constexpr double kFrameWidth = 120;
constexpr double kFrameHeight = 450;
constexpr int kBaseWidth = 12830;      // below this outer width the resized columns keep their base

// The kind's captions and names are UTF-8 C strings, so every text from m_kind goes through this.
QString utf8(const char* text) { return QString::fromUtf8(text); }

// A stamp of 92 x 34 pixels: the text in a rounded frame of its colour.
QPixmap stamp(const QString& text, const QColor& color)
{
    QPixmap pm(92, 34);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2));
    // The frame is inset by one pixel so that the 2-pixel pen stays inside the 92 x 34 pixmap.
    p.drawRoundedRect(QRectF(1, 1, 90, 32), 8, 8);
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

// A maxLength of 0 leaves QLineEdit's own limit in place; the hidden id and chosen-value boxes are
// built this way.
QLineEdit* newBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

// Without auto-fill the Window colour would not be painted behind the disabled box, and it would
// not show grey.
void grey(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, VbUi::Color(0xE0E0E0));
    pal.setColor(QPalette::Window, VbUi::Color(0xE0E0E0));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The list is not editable, so only names that were loaded can be chosen; loading and saving match
// these names by text.
QComboBox* newList(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    combo->setFont(f);
    return combo;
}

// A multi-line box keeps at most `limit` characters: what is typed or pasted beyond them is cut from
// the end of the insertion.
void limitLength(QPlainTextEdit* box, int limit)
{
    // QTextDocument::characterCount counts a closing paragraph separator, hence the -1. For
    // example, with a limit of 30, a box holding 28 characters and 5 pasted at position 10, length
    // is 33 and cut is min(3, 5) = 3, so positions 12 to 15, the last three inserted, are removed.
    // The removal raises contentsChange again with added 0, which returns at once. A deletion that
    // still leaves the box over the limit removes nothing.
    QObject::connect(box->document(), &QTextDocument::contentsChange, box, [box, limit](int pos, int, int added) {
        const int length = box->document()->characterCount() - 1;
        if (length <= limit || added <= 0)
            return;
        const int cut = std::min(length - limit, added);
        QTextCursor c(box->document());
        c.setPosition(pos + added - cut);
        c.setPosition(pos + added, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
}

}  // namespace

// The writer is chosen by the kind's address, as everywhere in this class. The build order
// matters: every part must exist before vs_init hides them and lays them out, m_col must be set
// before vs_init reads it, and the lists must be loaded before Form_New selects their first items.
frmBill::frmBill(const BillScreenKind& kind, QWidget* parent) : QWidget(parent), m_kind(kind), m_store(kind.store()),
      m_writer(&kind == &kStockOutScreen ? BillWriter::StockOut() : BillWriter::StockIn())
{
    setObjectName(QString::fromLatin1(kind.formName));
    setWindowTitle(utf8(kind.caption));
    resize(Px(12705), Px(7365));

    buildToolbar();
    buildTitle();
    buildHead();
    buildGrid();
    buildStrips();

    // Loading the window.
    setDgCol();
    vs_init();
    Load_AccountType();
    Load_BillType();
    Load_Location();
    Form_New();
    // The helper is created only after the first grid build and is attached to row 0 of vs_bill;
    // btn_addRow_Click and btn_DeleteRow_Click depend on it.
    m_uvg = std::make_unique<uvg>();
    m_uvg->Init(vs_bill, 0);
    m_uvg->IsCheckEnterToTab = true;
    Form_Resize();

    numericBox(txt_Qty);
    numericBox(txt_price);
    connect(btn_searchGoods, &QPushButton::clicked, this, &frmBill::btn_searchGoods_Click);
    // The screen sees every control's keys first; the grid's own keys belong to the grid, which the
    // screen watches only for its Ctrl+Z.
    ScreenParts::InstallKeyPreview(this, {vs_bill});
    // The grid's own filter brings its keys to eventFilter, where Form_KeyDown acts on Ctrl+Z only
    // and leaves every other grid key to the grid.
    vs_bill->installEventFilter(this);
}

frmBill::~frmBill() = default;

// ---- building the window ------------------------------------------------------------------------

namespace {

// The toolbar's buttons: key, caption, picture key and the picture drawn for it.
struct ToolButton {
    // The QAction's object name, which utoolbar_ButtonClick dispatches on.
    const char* key;
    const char* caption;
    // Stored as the action's "Image" property; ToolbarPicture maps it back to an icon.
    const char* image;
    // SP_CustomBase marks a separator entry instead of a button.
    QStyle::StandardPixmap icon;
};
// Buttons in toolbar order. The "pass" entry is the one whose caption set_PassInfor later toggles
// between 审核 and 反审.
const ToolButton kToolButtons[] = {
    {"add", "新增", "addnew", QStyle::SP_FileIcon},
    {"save", "保存", "save", QStyle::SP_DialogSaveButton},
    {"delete", "删除", "delete", QStyle::SP_TrashIcon},
    {"pass", "审核", "pass", QStyle::SP_DialogApplyButton},
    {"sp2", "-", "", QStyle::SP_CustomBase},
    {"print", "打印", "print", QStyle::SP_FileDialogDetailedView},
    {"seachBill", "查单", "sheet", QStyle::SP_FileDialogContentsView},
    {"refresh", "刷新", "refresh", QStyle::SP_BrowserReload},
    {"close", "关闭", "back", QStyle::SP_DialogCloseButton},
};

}  // namespace

// Searches the table for the image key and returns that entry's standard icon, skipping
// separators. A key with no entry, such as the "nopass" that set_PassInfor stores, gives an empty
// QIcon.
QIcon frmBill::ToolbarPicture(const QString& image)
{
    for (const ToolButton& b : kToolButtons)
        if (b.icon != QStyle::SP_CustomBase && image == QLatin1String(b.image))
            return QApplication::style()->standardIcon(b.icon);
    return QIcon();
}

// Each button's triggered signal carries its key to utoolbar_ButtonClick. The separator gets the
// same object name and text handling but no connection.
void frmBill::buildToolbar()
{
    using ScreenParts::AddToolButton;
    utoolbar = ScreenParts::NewToolbar(this);
    utoolbar->setObjectName(QStringLiteral("utoolbar"));
    for (const ToolButton& b : kToolButtons) {
        QAction* action = nullptr;
        if (b.icon == QStyle::SP_CustomBase) {
            action = utoolbar->addSeparator();
            action->setObjectName(QString::fromLatin1(b.key));
            action->setText(utf8(b.caption));
        } else {
            action = AddToolButton(utoolbar, b.key, b.caption, b.icon);
            action->setProperty("Image", QString::fromLatin1(b.image));
            const QString key = QString::fromLatin1(b.key);
            connect(action, &QAction::triggered, this, [this, key] { utoolbar_ButtonClick(key); });
        }
        // Kept so that Form_Save, Form_Pass and Form_Delete can read the approval state from its
        // caption, and so that set_PassInfor can change the caption and the icon.
        if (QLatin1String(b.key) == QLatin1String("pass"))
            m_passButton = action;
    }
}

// Both stamps are created hidden, and set_PassInfor decides which one shows. Form_Resize centres
// the title and places the stamps at the right.
void frmBill::buildTitle()
{
    pic_title = new QFrame(this);
    pic_title->setObjectName(QStringLiteral("pic_title"));
    pic_title->setAutoFillBackground(true);
    QPalette pal = pic_title->palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    pic_title->setPalette(pal);
    pic_title->setFixedHeight(Px(kTitleHeight));
    lab_title = new QLabel(utf8(m_kind.caption), pic_title);
    lab_title->setObjectName(QStringLiteral("lab_title"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    lab_title->setFont(f);
    lab_title->setAttribute(Qt::WA_TranslucentBackground);
    lab_title->adjustSize();
    img_pass = new QLabel(pic_title);
    img_pass->setObjectName(QStringLiteral("img_pass"));
    img_pass->setPixmap(stamp(QStringLiteral("已审核"), QColor(0, 160, 0)));
    // The stamp size is given in twips, 1380 x 510, and the 92 x 34 pixmap is scaled into it.
    img_pass->setFixedSize(Px(1380), Px(510));
    img_pass->setScaledContents(true);
    img_nopass = new QLabel(pic_title);
    img_nopass->setObjectName(QStringLiteral("img_nopass"));
    img_nopass->setPixmap(stamp(QStringLiteral("未审核"), QColor(255, 0, 0)));
    img_nopass->setFixedSize(Px(1380), Px(510));
    img_nopass->setScaledContents(true);
    img_pass->hide();
    img_nopass->hide();
}

// Hidden boxes hold the state behind the visible head. txt_partnerId holds the partner's id, and
// the two chosen boxes hold what this screen picked, which the save passes to the writer for
// comparison. txt_id holds the bill's id, and a positive value there is what marks a bill as
// already stored.
void frmBill::buildHead()
{
    bill_infor = new QFrame(this);
    bill_infor->setObjectName(QString::fromLatin1(m_kind.headFrame));
    bill_infor->setFrameShape(QFrame::StyledPanel);
    bill_infor->setFixedHeight(Px(kHeadHeight));

    // The partner name cannot be typed. Only the search button, Bill_Add or loading a bill sets
    // it.
    txt_partnerName = newBox(bill_infor, m_kind.partnerNameBox, 30);
    txt_partnerName->setEnabled(false);
    txt_partnerName->setReadOnly(true);
    txt_partnerId = newBox(bill_infor, m_kind.partnerIdBox, 0);
    txt_partnerId->hide();
    txt_partnerChosenName = newBox(bill_infor, m_kind.partnerChosenNameBox, 0);
    txt_partnerChosenName->hide();
    txt_partnerChosenCode = newBox(bill_infor, m_kind.partnerChosenCodeBox, 0);
    txt_partnerChosenCode->hide();
    btn_searchPartner = new QPushButton(QStringLiteral("..."), bill_infor);
    btn_searchPartner->setObjectName(QString::fromLatin1(m_kind.partnerButton));
    btn_searchPartner->setFixedWidth(Px(400));
    cobo_accountType = newList(bill_infor, "cobo_accountType");
    txt_billNo = newBox(bill_infor, "txt_billNo", 30);
    txt_billNo->setEnabled(false);
    txt_billNo->setReadOnly(true);
    grey(txt_billNo);
    txt_remark = new QPlainTextEdit(bill_infor);
    txt_remark->setObjectName(QStringLiteral("txt_remark"));
    txt_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    limitLength(txt_remark, kRemarkLength);
    cobo_billType = newList(bill_infor, m_kind.billTypeCombo);
    txt_ubillNo = newBox(bill_infor, "txt_ubillNo", 30);
    dt_createDate = new QDateEdit(bill_infor);
    dt_createDate->setObjectName(QStringLiteral("dt_createDate"));
    dt_createDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dt_createDate->setCalendarPopup(true);
    txt_creator = newBox(bill_infor, "txt_creator", 30);
    txt_creator->setEnabled(false);
    txt_creator->setReadOnly(true);
    grey(txt_creator);
    txt_id = newBox(bill_infor, "txt_id", 0);
    txt_id->hide();

    auto* partner = new QHBoxLayout;
    partner->setSpacing(0);
    partner->addWidget(txt_partnerName, 1);
    partner->addWidget(btn_searchPartner);
    auto* grid = new QGridLayout(bill_infor);
    grid->setContentsMargins(Px(120), Px(60), Px(120), Px(60));
    grid->setVerticalSpacing(Px(45));
    // Every caption label belongs to the head frame, so the frame's layout owns it.
    auto label = [this](const char* caption) { return new QLabel(utf8(caption), bill_infor); };
    grid->addWidget(label(m_kind.partnerCaption), 0, 0, Qt::AlignRight);
    grid->addLayout(partner, 0, 1);
    grid->addWidget(label("账目标识:"), 0, 2, Qt::AlignRight);
    grid->addWidget(cobo_accountType, 0, 3);
    grid->addWidget(label(m_kind.billNoCaption), 0, 4, Qt::AlignRight);
    grid->addWidget(txt_billNo, 0, 5);
    grid->addWidget(label("备注:"), 1, 0, Qt::AlignRight | Qt::AlignTop);
    // The remark spans rows 1 and 2 of column 1, beside the bill type and the create date.
    grid->addWidget(txt_remark, 1, 1, 2, 1);
    grid->addWidget(label(m_kind.billTypeCaption), 1, 2, Qt::AlignRight);
    grid->addWidget(cobo_billType, 1, 3);
    grid->addWidget(label("原始单号:"), 1, 4, Qt::AlignRight);
    grid->addWidget(txt_ubillNo, 1, 5);
    grid->addWidget(label("建单日期:"), 2, 2, Qt::AlignRight);
    grid->addWidget(dt_createDate, 2, 3);
    grid->addWidget(label("建单人:"), 2, 4, Qt::AlignRight);
    grid->addWidget(txt_creator, 2, 5);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    connect(btn_searchPartner, &QPushButton::clicked, this, &frmBill::btn_searchPartner_Click);
}

void frmBill::buildGrid()
{
    vs_bill = new VSFlexGrid(this);
    vs_bill->setObjectName(QString::fromLatin1(m_kind.gridName));
    // The grid's events run these handlers in its own order: BeforeEdit may cancel an edit,
    // KeyPressEdit filters keys while editing, and AfterEdit and AfterRowColChange recompute the
    // amounts.
    connect(vs_bill, &VSFlexGrid::AfterEdit, this, &frmBill::vs_AfterEdit);
    connect(vs_bill, &VSFlexGrid::AfterRowColChange, this, &frmBill::vs_AfterRowColChange);
    connect(vs_bill, &VSFlexGrid::BeforeEdit, this, &frmBill::vs_BeforeEdit);
    connect(vs_bill, &VSFlexGrid::KeyPress, this, &frmBill::vs_KeyPress);
    connect(vs_bill, &VSFlexGrid::KeyPressEdit, this, &frmBill::vs_KeyPressEdit);
    connect(vs_bill, &VSFlexGrid::MouseDown, this, &frmBill::vs_MouseDown);

    // The right-click menu opened by vs_MouseDown. Adding and deleting rows share their handlers
    // with the + and - buttons below the grid.
    vs_pop_menu = new QMenu(this);
    vs_pop_menu->setObjectName(QStringLiteral("vs_pop_menu"));
    QAction* addRow = vs_pop_menu->addAction(QStringLiteral("增加行"));
    addRow->setObjectName(QStringLiteral("menu_addRow"));
    QAction* deleteRow = vs_pop_menu->addAction(QStringLiteral("删除行"));
    deleteRow->setObjectName(QStringLiteral("menu_deleteRow"));
    vs_pop_menu->addSeparator();
    QAction* batch = vs_pop_menu->addAction(QStringLiteral("批量设置库位"));
    batch->setObjectName(QStringLiteral("menu_Batch_setLocation"));
    connect(addRow, &QAction::triggered, this, &frmBill::btn_addRow_Click);
    connect(deleteRow, &QAction::triggered, this, &frmBill::btn_DeleteRow_Click);
    connect(batch, &QAction::triggered, this, &frmBill::menu_Batch_setLocation_Click);
}

void frmBill::buildStrips()
{
    // The tool strip under the grid.
    picBox_vsToolBox = new QFrame(this);
    picBox_vsToolBox->setObjectName(QStringLiteral("picBox_vsToolBox"));
    picBox_vsToolBox->setFixedHeight(Px(kToolStripHeight));
    // Describes the Ctrl+Z switch handled in Form_KeyDown.
    lab_vs_Desc = new QLabel(QStringLiteral("快捷键: Ctrl + Z : 切换"), picBox_vsToolBox);
    lab_vs_Desc->setObjectName(QStringLiteral("lab_vs_Desc"));
    QPalette pal = lab_vs_Desc->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
    lab_vs_Desc->setPalette(pal);
    lab_vs_Desc->move(0, Px(60));
    picBox_vsToolBtnBox = new QFrame(picBox_vsToolBox);
    picBox_vsToolBtnBox->setObjectName(QStringLiteral("picBox_vsToolBtnBox"));
    picBox_vsToolBtnBox->setFixedSize(Px(900), Px(kToolStripHeight));
    btn_addRow = new QPushButton(QStringLiteral("+"), picBox_vsToolBtnBox);
    btn_addRow->setObjectName(QStringLiteral("btn_addRow"));
    btn_addRow->setToolTip(QStringLiteral("增加明细行"));
    btn_addRow->setGeometry(0, 0, Px(420), Px(kToolStripHeight));
    btn_DeleteRow = new QPushButton(QStringLiteral("-"), picBox_vsToolBtnBox);
    btn_DeleteRow->setObjectName(QStringLiteral("btn_DeleteRow"));
    btn_DeleteRow->setToolTip(QStringLiteral("删除明细行"));
    btn_DeleteRow->setGeometry(Px(480), 0, Px(420), Px(kToolStripHeight));
    connect(btn_addRow, &QPushButton::clicked, this, &frmBill::btn_addRow_Click);
    connect(btn_DeleteRow, &QPushButton::clicked, this, &frmBill::btn_DeleteRow_Click);

    // The goods input strip.
    Frame_inputBox = new QFrame(this);
    Frame_inputBox->setObjectName(QStringLiteral("Frame_inputBox"));
    Frame_inputBox->setFrameShape(QFrame::StyledPanel);
    Frame_inputBox->setFixedHeight(Px(kInputHeight));
    txt_GoodsCode = newBox(Frame_inputBox, "txt_GoodsCode", 50);
    btn_searchGoods = new QPushButton(QStringLiteral("..."), Frame_inputBox);
    btn_searchGoods->setObjectName(QStringLiteral("btn_searchGoods"));
    btn_searchGoods->setFixedWidth(Px(400));
    // Starts at "1" and returns to "1" after each entry through InputBox_clear; numericBox and
    // eventFilter keep it to digits and ".".
    txt_Qty = newBox(Frame_inputBox, "txt_Qty", 15);
    txt_Qty->setText(QStringLiteral("1"));
    // Named from the kind (txt_inPrice or txt_salePrice). When not empty, it overrides the
    // looked-up price in goodsLookup.
    txt_price = newBox(Frame_inputBox, m_kind.priceBox, 15);
    cobo_location = newList(Frame_inputBox, "cobo_location");
    txt_BillAmount = newBox(Frame_inputBox, "txt_BillAmount", 0);
    txt_BillAmount->setReadOnly(true);
    txt_BillAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette blue = txt_BillAmount->palette();
    blue.setColor(QPalette::Text, QColor(0, 0, 255));
    txt_BillAmount->setPalette(blue);
    txt_BillAmount->setText(QStringLiteral("0.00"));
    // Shown by goodsLookup for a blank code or one that matches nothing, and hidden again at the
    // next lookup.
    lb_NoGoods = new QLabel(QStringLiteral("没有找到货品,请重新输入..."), Frame_inputBox);
    lb_NoGoods->setObjectName(QStringLiteral("lb_NoGoods"));
    QPalette red = lb_NoGoods->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lb_NoGoods->setPalette(red);
    lb_NoGoods->hide();
    auto* hint = new QLabel(QStringLiteral("F3:数量       F5:价格         F6:库位  "), Frame_inputBox);
    hint->setObjectName(QStringLiteral("lab_inputHint"));
    QPalette greyText = hint->palette();
    greyText.setColor(QPalette::WindowText, QColor(128, 128, 128));
    hint->setPalette(greyText);
    txt_goodsId = newBox(Frame_inputBox, "txt_goodsId", 0);
    txt_goodsId->hide();

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("货品信息"), Frame_inputBox));
    row->addWidget(txt_GoodsCode, 3);
    row->addWidget(btn_searchGoods);
    row->addWidget(new QLabel(QStringLiteral("数量"), Frame_inputBox));
    row->addWidget(txt_Qty, 1);
    row->addWidget(new QLabel(QStringLiteral("价格"), Frame_inputBox));
    row->addWidget(txt_price, 1);
    row->addWidget(new QLabel(QStringLiteral("库位"), Frame_inputBox));
    row->addWidget(cobo_location, 1);
    row->addWidget(new QLabel(QStringLiteral("本单金额"), Frame_inputBox));
    row->addWidget(txt_BillAmount, 2);
    auto* under = new QHBoxLayout;
    under->addWidget(lb_NoGoods);
    under->addStretch();
    under->addWidget(hint);
    auto* box = new QVBoxLayout(Frame_inputBox);
    box->setContentsMargins(Px(120), Px(45), Px(120), Px(30));
    box->setSpacing(Px(30));
    box->addLayout(row);
    box->addLayout(under);
}

// ---- the grid -----------------------------------------------------------------------------------

void frmBill::setDgCol()
{
    // Starts from DgCol's default positions, which the stock-in layout uses as they are. By the
    // stock-out format string, 进价 stays at column 15, 售价 takes 16, and 数量 through 备注 move from
    // 16..23 to 17..24. col_price then names the column that is edited and priced: 售价 on
    // stock-out, 进价 on stock-in.
    m_col = DgCol();
    if (m_kind.hasSalePrice) {
        // 售价 after 进价, and the columns after it one further
        m_col.col_salePrice = m_col.col_inPrice + 1;
        for (int* col : {&m_col.col_qty, &m_col.col_totalAmount, &m_col.col_locationId, &m_col.col_locationChosenCode,
                         &m_col.col_locationChosenName, &m_col.col_locationCode, &m_col.col_lotNo, &m_col.col_remark})
            ++*col;
        m_col.col_price = m_col.col_salePrice;
    } else {
        m_col.col_price = m_col.col_inPrice;
    }
}

// Paints the price, quantity and location cells of rows fromRow to the last with the colour for
// required fields. When fromRow lies past the last row, as in a grid with no data rows, nothing is
// painted.
void frmBill::colourRequiredCells(int fromRow)
{
    const int last = vs_bill->Rows() - 1;
    if (fromRow > last)
        return;
    const qint64 color = SysVar.Sys_NotNullColor;
    vs_bill->SetCell(flexcpBackColor, fromRow, m_col.col_price, last, m_col.col_price, color);
    vs_bill->SetCell(flexcpBackColor, fromRow, m_col.col_qty, last, m_col.col_qty, color);
    vs_bill->SetCell(flexcpBackColor, fromRow, m_col.col_locationCode, last, m_col.col_locationCode, color);
}

// Rebuilds the grid, empty or from a recordset. Everything is hidden and redraw is off while it is
// built, so no half-built state shows. SetRows(1) followed by SetRows(2) clears all data rows and
// leaves one blank data row. BindGrid then replaces the rows with the recordset's when one is
// given.
void frmBill::vs_init(const RecordsetPtr& uRecordset)
{
    VSFlexGrid* g = vs_bill;
    g->setVisible(false);
    Frame_inputBox->setVisible(false);
    picBox_vsToolBox->setVisible(false);

    g->SetRedraw(false);
    g->SetRows(1);
    g->SetRows(2);
    g->SetCols(20);
    g->SetFocusRect(flexFocusSolid);
    g->SetGridColor(0xE8E8E8);
    g->SetRowHeightMin(kRowHeight);
    if (uRecordset) {
        RecordsetPtr rs = uRecordset;
        sqlHelper::BindGrid(g, rs);
    }
    // Numbers the data rows from 1 in column 0 and gives them the standard row height.
    mod_public::SetRowNumbers(g, 1, g->Rows() - 1, 0, kRowHeight, 1);
    // Two data rows or more: the build marks the cells every row must have filled.
    if (g->Rows() > 2)
        colourRequiredCells(1);
    g->SetFormatString(utf8(m_kind.formatString));
    g->SetEditable(flexEDKbdMouse);
    // The 选中 column shows check boxes.
    g->SetColDataType(m_col.col_check, flexDTBoolean);
    // The ids and the chosen values stay in hidden cells, so they go with the row through edits
    // and saves. On stock-out 进价 is hidden as well, so only 售价 shows as the price.
    QList<int> hidden = {m_col.col_check,           m_col.col_id,           m_col.col_goodsId,
                         m_col.col_goodsChosenCode, m_col.col_goodsChosenName, m_col.col_goodsTypeId,
                         m_col.col_goodsDetailCode};
    if (m_kind.hasSalePrice)
        hidden << m_col.col_inPrice;
    hidden << m_col.col_locationId << m_col.col_locationChosenCode << m_col.col_locationChosenName
           << m_col.col_goodsTypeName;
    for (int c : hidden)
        g->SetColHidden(c, true);

    g->Refresh();
    g->SetRedraw(true);
    // The move to the goods code raises the after-move handling, which puts the total on screen;
    // when the cursor stood there already, the total is computed all the same.
    const int before = m_rowColChanges;
    g->Select(1, m_col.col_goodsCode);
    if (m_rowColChanges == before)
        set_totalAmount(1);
    for (int c = 1; c < g->Cols(); ++c)
        g->SetFixedAlignment(c, flexAlignLeftCenter);
    vs_Resize();

    g->setVisible(true);
    Frame_inputBox->setVisible(true);
    picBox_vsToolBox->setVisible(true);
}

// Spreads the outer width beyond 12830 twips over eight columns by fixed shares that add up to 1.
// For example, W = 14830 gives extra = 2000 and widths 1910, 1930, 1370, 1100, 1100, 1280, 1190
// and 1300. At W of 12830 or less each column keeps its base width.
QList<int> frmBill::ResizedWidths(double W)
{
    static const int kBase[] = {1710, 1530, 1170, 900, 900, 1080, 990, 900};
    static const double kShare[] = {0.1, 0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2};
    const double extra = std::nearbyint(W - kBaseWidth);
    QList<int> widths;
    for (int i = 0; i < 8; ++i)
        widths << (extra > 0 ? kBase[i] + int(std::nearbyint(extra * kShare[i])) : kBase[i]);
    return widths;
}

// The eight columns are listed in the same order as the widths ResizedWidths returns.
void frmBill::vs_Resize()
{
    const QList<int> widths = ResizedWidths(OuterWidth());
    const int cols[] = {m_col.col_goodsCode, m_col.col_goodsName,    m_col.col_goodsDesc, m_col.col_price,
                        m_col.col_totalAmount, m_col.col_locationCode, m_col.col_lotNo,    m_col.col_remark};
    for (int i = 0; i < 8; ++i)
        vs_bill->SetColWidth(cols[i], widths.at(i));
}

// Rows outside the data range are ignored. ComputeRow formats the row's price and amount from its
// quantity and price texts, and the price cell is rewritten with its formatted text. The bill
// total is then summed by TotalText over every data row's amount, not just this one.
void frmBill::set_totalAmount(int int_rowIndex)
{
    VSFlexGrid* g = vs_bill;
    if (int_rowIndex < g->FixedRows() || int_rowIndex >= g->Rows())
        return;
    g->SetRow(int_rowIndex);
    const BillAmounts::RowAmount row = BillAmounts::ComputeRow(g->TextMatrix(int_rowIndex, m_col.col_qty),
                                                               g->TextMatrix(int_rowIndex, m_col.col_price));
    g->SetTextMatrix(int_rowIndex, m_col.col_price, row.price);
    g->SetTextMatrix(int_rowIndex, m_col.col_totalAmount, row.amount);
    QStringList amounts;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        amounts << g->TextMatrix(r, m_col.col_totalAmount);
    txt_BillAmount->setText(BillAmounts::TotalText(amounts));
}

// The edited row is the grid's current row, so its amount and the total are recomputed.
void frmBill::vs_AfterEdit(int, int) { set_totalAmount(vs_bill->Row()); }

void frmBill::vs_AfterRowColChange(int OldRow, int, int NewRow, int)
{
    // Counts every move so that vs_init can tell whether its Select raised this event.
    ++m_rowColChanges;
    // While addGoodsInforToVg writes a row, m_fillingRow skips the totals, which it computes once
    // the row is complete.
    if (NewRow > 0 && !m_fillingRow)
        set_totalAmount(NewRow);
    if (NewRow == OldRow)
        return;
    // The required cells are repainted only on a change of row, and only when the layout has more
    // than 15 columns and at least one data row.
    if (vs_bill->Cols() > 15 && vs_bill->Rows() > 1)
        colourRequiredCells(1);
}

void frmBill::vs_BeforeEdit(int, int Col, bool& Cancel)
{
    // These columns are filled from the goods and location records and cannot be typed into. Among
    // the columns still editable are the goods name, 规格, the visible price, the quantity, the lot
    // number and the remark.
    const int readOnly[] = {m_col.col_goodsCode, m_col.col_goodsTypeName, m_col.col_unit,
                            m_col.col_packQty,   m_col.col_weight,        m_col.col_totalAmount,
                            m_col.col_locationCode, m_col.col_locationId};
    for (int c : readOnly)
        if (Col == c)
            Cancel = true;
}

// In the price and quantity cells only digits, Backspace (8), Enter (13), "-" and "." get through.
// Any other key beeps, and setting KeyAscii to 0 drops it.
void frmBill::vs_KeyPressEdit(int, int Col, int& KeyAscii)
{
    if (Col != m_col.col_price && Col != m_col.col_qty)
        return;
    switch (KeyAscii) {
    case 8:
    case 13:
    case 45:  // "-"
    case 46:  // "."
        return;
    default:
        if (KeyAscii >= 48 && KeyAscii <= 57)
            return;
        VbUi::Beep();
        KeyAscii = 0;
    }
}

void frmBill::vs_KeyPress(int& KeyAscii)
{
    // Enter on the goods code or the unit lands on the price: the shared Enter walk, which hears the
    // key next, moves on from the weight.
    if (KeyAscii == 13 && (vs_bill->Col() == m_col.col_goodsCode || vs_bill->Col() == m_col.col_unit))
        vs_bill->SetCol(m_col.col_weight);
}

// Only the right button opens the row menu, at the mouse position.
void frmBill::vs_MouseDown(int Button, int, double, double)
{
    if (Button == VbUi::vbRightButton)
        vs_pop_menu->popup(QCursor::pos());
}

void frmBill::btn_addRow_Click() { m_uvg->AddRow(); }

void frmBill::btn_DeleteRow_Click() { m_uvg->DeleteRows(); }

// A cancelled pick returns no value and a pick without a positive id is ignored, so the rows are
// left as they were. A read error is shown and changes nothing.
void frmBill::menu_Batch_setLocation_Click()
{
    try {
        const std::optional<m_location> location = frm_select::PickOne<m_location>(this, QStringLiteral("location"));
        if (location && location->id > 0)
            Batch_setLocation(*location);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmBill::Batch_setLocation(const m_location& objModel_location)
{
    VSFlexGrid* g = vs_bill;
    // If either end of the selection lies in the fixed rows, nothing is set.
    if (g->Row() < g->FixedRows() || g->RowSel() < g->FixedRows())
        return;
    const int hi = std::max(g->Row(), g->RowSel());
    const int lo = std::min(g->Row(), g->RowSel());
    // Applies to every row between Row and RowSel inclusive, whichever is larger. For example, Row
    // 5 and RowSel 2 set rows 5, 4, 3 and 2. The chosen code and name are set as well, so the save
    // compares each row with this pick.
    for (int r = hi; r >= lo; --r) {
        g->SetTextMatrix(r, m_col.col_locationCode, objModel_location.locationCode);
        g->SetTextMatrix(r, m_col.col_locationId, QString::number(objModel_location.id));
        setChosenLocation(r, objModel_location);
    }
    // Selecting the column again refreshes the current row and the total.
    const int col = g->Col();
    g->SetCol(g->FixedCols());
    g->SetCol(col);
}

// The chosen columns hold what this screen picked, and Form_Save passes them to the writer in
// BillSaveChecks.
void frmBill::setChosenLocation(int row, const m_location& location)
{
    vs_bill->SetTextMatrix(row, m_col.col_locationChosenCode, location.locationCode);
    vs_bill->SetTextMatrix(row, m_col.col_locationChosenName, location.uname);
}

void frmBill::setChosenPartner(const QString& name, const QString& code)
{
    txt_partnerChosenName->setText(name);
    txt_partnerChosenCode->setText(code);
}

// Called after a successful save. It clears the partner's chosen values and every row's chosen
// goods and location.
void frmBill::forgetChosen()
{
    setChosenPartner(QString(), QString());
    for (int r = vs_bill->FixedRows(); r < vs_bill->Rows(); ++r)
        for (int c : {m_col.col_goodsChosenCode, m_col.col_goodsChosenName, m_col.col_locationChosenCode,
                      m_col.col_locationChosenName})
            vs_bill->SetTextMatrix(r, c, QString());
}

// ---- the pick lists, a new bill, loading --------------------------------------------------------

void frmBill::Load_AccountType()
{
    // The list is cleared only after the read succeeds, so a failed read leaves the old items in
    // place and shows the error.
    try {
        const QStringList names = m_store->Load_AccountType(SysVar.Sys_accountJoinId);
        cobo_accountType->clear();
        cobo_accountType->addItems(names);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmBill::Load_BillType()
{
    try {
        const QStringList names = m_store->Load_BillType();
        cobo_billType->clear();
        cobo_billType->addItems(names);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmBill::Load_Location()
{
    try {
        // Only locations in the session's location list (Sys_locationJoinId) are offered.
        const QStringList names = m_store->Load_Location(SysVar.Sys_locationJoinId);
        cobo_location->clear();
        cobo_location->addItems(names);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmBill::Form_New()
{
    // A new bill has no stored fingerprint. Whether a bill counts as already stored is decided
    // from txt_id, which is cleared below.
    m_loaded.clear();
    // Each step stands alone: a failing one is passed over.
    try {
        for (QLineEdit* box : {txt_id, txt_partnerName, txt_partnerId, txt_partnerChosenName, txt_partnerChosenCode,
                               txt_ubillNo, txt_billNo})
            box->clear();
        // The grid is left as it is; callers pair Form_New with vs_init.
        txt_remark->clear();
    } catch (...) {
    }
    try {
        txt_creator->setText(CurrentUser.user);
    } catch (...) {
    }
    try {
        dt_createDate->setDate(QDate::currentDate());
        dt_createDate->setEnabled(true);
    } catch (...) {
    }
    try {
        txt_BillAmount->setText(QStringLiteral("0"));
    } catch (...) {
    }
    try {
        for (QComboBox* list : {cobo_accountType, cobo_billType, cobo_location})
            if (list->count() > 0)
                list->setCurrentIndex(0);
    } catch (...) {
    }
    try {
        // set_PassInfor resets the button caption to 审核, and both stamps are then hidden, so a new
        // bill shows neither stamp.
        set_PassInfor(0);
        img_pass->hide();
        img_nopass->hide();
    } catch (...) {
    }
}

// The account and bill type names must match list items exactly (findText). If they do not, the
// load is refused before any box changes. Any DbError leaves a blank new bill with an empty grid,
// and Form_New also clears txt_id.
void frmBill::GetBill_Infor(int int_Id)
{
    try {
        // Everything is read and checked before the screen changes. The fingerprint first: a save
        // from elsewhere between it and the reads below can only make the next save here refused.
        const BillFingerprint stored = m_store->Fingerprint(int_Id);
        const BillStoreHead head = m_store->GetModel(int_Id);
        if (head.id == 0)
            throw DbError(BillRefusal::Missing());
        const m_recordSet rows = m_store->GetRows(int_Id);
        const int account = cobo_accountType->findText(head.accountName);
        if (account < 0)
            throw DbError(QStringLiteral("账目标识[%1]不在可选列表中!").arg(head.accountName));
        const int billType = cobo_billType->findText(head.utype);
        if (billType < 0)
            throw DbError(utf8(m_kind.billTypeCaption).chopped(1) + QStringLiteral("[%1]不在可选列表中!").arg(head.utype));

        m_head = head;
        m_loaded = stored;
        txt_partnerId->setText(QString::number(head.partnerId));
        txt_partnerName->setText(head.partnerName);
        // The loaded partner is not a choice made on this screen, so its chosen values are left
        // empty.
        setChosenPartner(QString(), QString());
        txt_billNo->setText(head.billNo);
        txt_ubillNo->setText(head.ubillNo);
        txt_creator->setText(head.creator);
        const QDateTime date = VbFormat::ToDateTime(head.createTime);
        // An unreadable stored date leaves the date box as it was. The date is locked for a stored
        // bill in either case.
        if (date.isValid())
            dt_createDate->setDate(date.date());
        dt_createDate->setEnabled(false);
        txt_remark->setPlainText(head.remark);
        cobo_accountType->setCurrentIndex(account);
        cobo_billType->setCurrentIndex(billType);
        set_PassInfor(head.ispass);
        vs_init(rows.recordSet);
        vs_bill->setFocus();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        m_head = BillStoreHead();
        vs_init();
        Form_New();
    }
}

void frmBill::OpenBill(int int_Id)
{
    // GetBill_Infor does not set the id box itself, so it is set first. If the load fails,
    // Form_New clears it again.
    txt_id->setText(QString::number(int_Id));
    GetBill_Infor(int_Id);
}

// Only the grid is rebuilt. The head and m_loaded stay as they were.
void frmBill::Load_Detail(int int_headId)
{
    try {
        const m_recordSet rows = m_store->GetRows(int_headId);
        vs_init(rows.recordSet);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// ---- saving, approval, deletion -----------------------------------------------------------------

namespace {

// A failed conversion while the save runs: shown titled "System", as every run-time error.
struct SaveError {
    // Thrown by WholeNumber and caught in Form_Save and Form_Delete, where the text is shown as a
    // warning.
    QString text;
};

// The cell as a whole number, as the row number, goods id and goods type id are stored.
qint32 WholeNumber(const QString& text)
{
    // Rounds to the nearest whole number, with halves going to even under the default rounding
    // mode: "12.6" gives 13 and "2.5" gives 2. Text that is not a number, or a value beyond
    // ±2147483647, throws.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
        throw SaveError{QStringLiteral("类型不匹配")};
    return qint32(std::nearbyint(value));
}

// The number the cell begins with, 0 for none; "-0" is stored as 0.
double LeadingNumber(const QString& text)
{
    const double value = VbFormat::Val(text);
    // -0.0 compares equal to 0, so it comes back as +0.0.
    return value == 0 ? 0.0 : value;
}

// True when the number survives storage: it reads back as the same number of at most 15
// significant digits, so what was typed reloads as typed.
bool KeepsItsDigits(double value)
{
    return std::isfinite(value) && VbFormat::Val(VbFormat::NumberText(value)) == value;
}

}  // namespace

void frmBill::Form_Save()
{
    const QString title = utf8(m_kind.caption);
    const bool out = &m_kind == &kStockOutScreen;
    try {
        VSFlexGrid* g = vs_bill;
        const double screenId = VbFormat::Val(txt_id->text());
        // A positive id means the bill is stored. That selects the update right, sends the loaded
        // fingerprint and keeps the bill number.
        const bool existing = screenId > 0;
        // 1. the right
        const QString right = out ? (existing ? FunCode.export_update() : FunCode.export_save())
                                  : (existing ? FunCode.import_update() : FunCode.import_save());
        if (!GetvalueFunction::HasFunction(right, true))
            return;
        // 2.-4. the head fields
        if (VbFormat::Val(txt_partnerId->text()) < 1 || ProcessFuntion::IsBlank(txt_partnerName->text())) {
            MsgBox::Warn(out ? QStringLiteral("客户不能为空!") : QStringLiteral("供应商不能为空!"), title);
            btn_searchPartner->setFocus();
            return;
        }
        if (ProcessFuntion::IsBlank(cobo_accountType->currentText())) {
            MsgBox::Warn(QStringLiteral("请选择账目标识!"), title);
            cobo_accountType->setFocus();
            return;
        }
        if (ProcessFuntion::IsBlank(cobo_billType->currentText())) {
            MsgBox::Warn(out ? QStringLiteral("请选择出库类型!") : QStringLiteral("请选择入库类型!"), title);
            cobo_billType->setFocus();
            return;
        }
        // 5. the approval shown on screen
        if (m_passButton->text().trimmed() == QStringLiteral("反审")) {
            MsgBox::Warn(BillRefusal::ApprovedSave(), title);
            return;
        }
        // 6. the rows, from the last up: incomplete rows go silently; a complete row needs goods
        // with a category, a location and a name, and numbers that storage keeps as typed.
        const QString locationMessage = out ? QStringLiteral("取货库位不能为空,可以单击【鼠标右键】去批量预设!")
                                            : QStringLiteral("存放库位不能为空,可以单击【鼠标右键】去批量预设!");
        auto pointAt = [g](int row, int col) {
            g->setFocus();
            g->Select(row, col);
        };
        QList<int> numberCols = {m_col.col_inPrice, m_col.col_packQty, m_col.col_weight, m_col.col_qty};
        if (m_col.col_salePrice >= 0)
            numberCols << m_col.col_salePrice;
        // The loop runs from the last row up, because RemoveItem shifts the rows below the removed
        // one and would otherwise make the loop skip rows. The removals stay even when a later
        // check or the question stops the save.
        for (int r = g->Rows() - 1; r >= 1; --r) {
            if (ProcessFuntion::IsBlank(g->TextMatrix(r, m_col.col_goodsCode))
                || VbFormat::Val(g->TextMatrix(r, m_col.col_goodsId)) == 0) {
                g->RemoveItem(r);
                continue;
            }
            if (VbFormat::Val(g->TextMatrix(r, m_col.col_goodsTypeId)) == 0) {
                // the goods item's own code, not a bar code the row was entered by: as chosen on
                // this screen, else as stored under the row's goods id
                QString code = g->TextMatrix(r, m_col.col_goodsChosenCode);
                // Falls back to the code stored under the row's goods id. WholeNumber may throw,
                // which ends the save with a warning.
                if (code.isEmpty())
                    code = dal_goods_head().GetModel(WholeNumber(g->TextMatrix(r, m_col.col_goodsId))).goodsCode;
                if (code.isEmpty())
                    code = g->TextMatrix(r, m_col.col_goodsCode);
                MsgBox::Warn(QStringLiteral("第%1行货品[%2]没有货品类别,请在货品信息中选择类别后重新录入!")
                                 .arg(g->TextMatrix(r, m_col.col_no), code),
                             title);
                pointAt(r, m_col.col_goodsCode);
                return;
            }
            if (ProcessFuntion::IsBlank(g->TextMatrix(r, m_col.col_locationCode))) {
                MsgBox::Warn(locationMessage, title);
                pointAt(r, m_col.col_locationCode);
                return;
            }
            if (ProcessFuntion::IsBlank(g->TextMatrix(r, m_col.col_goodsName))) {
                MsgBox::Warn(QStringLiteral("货品名称不能为空!"), title);
                pointAt(r, m_col.col_goodsName);
                return;
            }
            // Each number column in turn. Its leading number must read back unchanged after
            // formatting, or the save stops at that cell.
            for (int c : numberCols) {
                if (!KeepsItsDigits(LeadingNumber(g->TextMatrix(r, c)))) {
                    MsgBox::Warn(QStringLiteral("[") + g->TextMatrix(0, c).trimmed()
                                     + QStringLiteral("]的数字超过15位有效数字,不能保存!"),
                                 title);
                    pointAt(r, c);
                    return;
                }
            }
        }
        // 7. an emptied grid is rebuilt; a bill without rows can be saved
        if (g->Rows() == 1)
            vs_init();
        // 8. the question
        if (!MsgBox::AskYesNo(QStringLiteral("确定保存当前单据吗?"), title))
            return;
        // 9.-10. the head; a new bill's id and number are drawn inside the write, and so are the
        // ids of the account and the type the lists show, checked there with what the screen chose
        BillStoreHead head;
        // A new bill goes with id 0 and no number; the writer draws both inside its transaction.
        head.id = existing ? qint32(std::nearbyint(screenId)) : 0;
        head.billNo = existing ? txt_billNo->text() : QString();
        BillSaveChecks checks;
        checks.accountName = cobo_accountType->currentText();
        checks.billTypeName = cobo_billType->currentText();
        checks.partner = BillChosen{txt_partnerChosenCode->text(), txt_partnerChosenName->text()};
        head.ubillNo = ProcessFuntion::NullToDefault(txt_ubillNo->text(), QString());
        head.partnerId = WholeNumber(txt_partnerId->text());
        head.partnerName = txt_partnerName->text();
        head.remark = txt_remark->toPlainText();
        // Every save stores the bill as not approved. Approval is set only through Form_Pass.
        head.ispass = 0;
        head.creator = CurrentUser.user;
        head.createTime = dt_createDate->date().toString(SysVar.Sys_DateFormat);
        head.updateLastUser = CurrentUser.user;
        head.updateLastTime = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        head.userId = CurrentUser.id;
        // 11. the rows, top to bottom, each beside what the screen chose of its records
        QList<BillSaveRow> rows;
        QList<int> gridRows;
        for (int r = 1; r < g->Rows(); ++r) {
            // Uses the same completeness test as the first loop, written the other way round. A
            // row whose goods id reads negative passed that loop but is left out here.
            if (!(VbFormat::Val(g->TextMatrix(r, m_col.col_goodsId)) > 0
                  && !ProcessFuntion::IsBlank(g->TextMatrix(r, m_col.col_locationCode))
                  && !ProcessFuntion::IsBlank(g->TextMatrix(r, m_col.col_goodsCode))))
                continue;
            BillSaveRow row;
            row.rowNo = WholeNumber(g->TextMatrix(r, m_col.col_no));
            row.goodsTypeId = WholeNumber(g->TextMatrix(r, m_col.col_goodsTypeId));
            row.goodsTypeName = g->TextMatrix(r, m_col.col_goodsTypeName);
            row.goodsId = WholeNumber(g->TextMatrix(r, m_col.col_goodsId));
            row.goodsCode = g->TextMatrix(r, m_col.col_goodsCode);
            row.goodsDetailCode = g->TextMatrix(r, m_col.col_goodsDetailCode);
            row.goodsName = g->TextMatrix(r, m_col.col_goodsName);
            row.goodsDesc = g->TextMatrix(r, m_col.col_goodsDesc);
            row.unit = g->TextMatrix(r, m_col.col_unit);
            row.inPrice = LeadingNumber(g->TextMatrix(r, m_col.col_inPrice));
            if (m_col.col_salePrice >= 0)
                row.salePrice = LeadingNumber(g->TextMatrix(r, m_col.col_salePrice));
            row.packQty = LeadingNumber(g->TextMatrix(r, m_col.col_packQty));
            row.weight = LeadingNumber(g->TextMatrix(r, m_col.col_weight));
            row.qty = LeadingNumber(g->TextMatrix(r, m_col.col_qty));
            row.locationId = qint32(std::nearbyint(LeadingNumber(g->TextMatrix(r, m_col.col_locationId))));
            row.lotNo = g->TextMatrix(r, m_col.col_lotNo);
            row.remark = g->TextMatrix(r, m_col.col_remark);
            rows << row;
            // gridRows[i] is the grid row of rows[i], so a refusal's refusedRow, an index into
            // rows, can be turned back into a grid row by showRefused.
            gridRows << r;
            checks.rows << BillSaveChecks::Row{
                BillChosen{g->TextMatrix(r, m_col.col_goodsChosenCode), g->TextMatrix(r, m_col.col_goodsChosenName)},
                BillChosen{g->TextMatrix(r, m_col.col_locationChosenCode),
                           g->TextMatrix(r, m_col.col_locationChosenName)}};
        }
        // 12. one transaction; the stored bill refuses a re-save when it was approved, deleted or
        // otherwise written since it was loaded here, then the checks refuse what the screen names
        // and is no more
        const BillSaveResult saved = m_writer->Save(head, rows, existing ? m_loaded : BillFingerprint(), &checks);
        const QString failure = saved.result.str_MsgBox;
        // The outcomes are checked in order. A refused chosen record comes first; then an approved
        // bill, which turns the stamp to approved; then a missing or changed bill. Each of these
        // returns without touching the form. A success, or any other failure, falls through to the
        // not-approved state below.
        if (!saved.result.isResult && checks.refused != BillSaveChecks::Refused::Nothing) {
            MsgBox::Warn(failure, title);
            showRefused(checks, gridRows);
            return;
        }
        if (!saved.result.isResult && existing && failure == BillRefusal::ApprovedSave()) {
            set_PassInfor(1);
            MsgBox::Warn(failure, title);
            return;
        }
        if (!saved.result.isResult && existing
            && (failure == BillRefusal::Missing() || failure == BillRefusal::Changed())) {
            MsgBox::Warn(failure, title);
            return;
        }
        // 13.-14. the outcome
        set_PassInfor(0);
        if (saved.result.isResult) {
            // The fingerprint is renewed so that this screen's next save, approval or deletion is
            // not refused as a change made elsewhere.
            m_loaded = saved.fingerprint;
            forgetChosen();
            txt_billNo->setText(saved.billNo);
            txt_id->setText(QString::number(saved.id));
            dt_createDate->setEnabled(false);
            MsgBox::Info(QStringLiteral("保存成功!"), title);
        } else {
            MsgBox::Warn(failure, title);
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    } catch (const SaveError& e) {
        MsgBox::Warn(e.text);
    }
}

// Points the user at what the writer refused. For the account or the type, both lists are
// reloaded; the other list keeps its choice by text and the refused list is left with no choice.
// For goods or a location, the refused row's cell is selected, but only when refusedRow lies
// within gridRows.
void frmBill::showRefused(const BillSaveChecks& checks, const QList<int>& gridRows)
{
    using Refused = BillSaveChecks::Refused;
    switch (checks.refused) {
    case Refused::Account:
    case Refused::BillType: {
        // the lists read anew; the refused box without a choice, so the item is chosen again
        const QString account = cobo_accountType->currentText();
        const QString type = cobo_billType->currentText();
        Load_AccountType();
        Load_BillType();
        const bool accountRefused = checks.refused == Refused::Account;
        cobo_accountType->setCurrentIndex(accountRefused ? -1 : cobo_accountType->findText(account));
        cobo_billType->setCurrentIndex(accountRefused ? cobo_billType->findText(type) : -1);
        (accountRefused ? cobo_accountType : cobo_billType)->setFocus();
        break;
    }
    case Refused::Partner:
        reloadLocations();
        btn_searchPartner->setFocus();
        break;
    case Refused::Goods:
    case Refused::Location:
        reloadLocations();
        if (checks.refusedRow >= 0 && checks.refusedRow < gridRows.size()) {
            vs_bill->setFocus();
            vs_bill->Select(gridRows.at(checks.refusedRow),
                            checks.refused == Refused::Goods ? m_col.col_goodsCode : m_col.col_locationCode);
        }
        break;
    case Refused::Nothing: break;
    }
}

void frmBill::reloadLocations()
{
    // A location no longer in the reloaded list gives findText -1, which leaves no choice, and an
    // empty choice stays empty.
    const QString chosen = cobo_location->currentIndex() < 0 ? QString() : cobo_location->currentText();
    Load_Location();
    cobo_location->setCurrentIndex(chosen.isEmpty() ? -1 : cobo_location->findText(chosen));
}

// The button's caption decides the action: 审核 approves and anything else unapproves, each needing
// its own right. The flag goes into m_head, and the writer checks m_loaded against the stored
// bill, renewing it on success.
void frmBill::Form_Pass()
{
    const QString title = utf8(m_kind.caption);
    const bool out = &m_kind == &kStockOutScreen;
    try {
        if (ProcessFuntion::IsBlank(txt_id->text())) {
            MsgBox::Warn(BillRefusal::Missing(), title);
            return;
        }
        const QString caption = m_passButton->text().trimmed();
        const bool approve = caption == QStringLiteral("审核");
        const QString right = out ? (approve ? FunCode.export_pass() : FunCode.export_nopass())
                                  : (approve ? FunCode.import_pass() : FunCode.import_nopass());
        if (!GetvalueFunction::HasFunction(right, true))
            return;
        if (!MsgBox::AskYesNo(QStringLiteral("是否 [") + caption + QStringLiteral("] 当前单据?"), title))
            return;
        const int flag = approve ? 1 : 0;
        // m_head.id is taken from the id box at the time of the click, not from the bill as it was
        // loaded.
        m_head.id = qint32(std::nearbyint(VbFormat::Val(txt_id->text())));
        m_head.ispass = qint16(flag);
        m_head.updateLastUser = CurrentUser.user;
        m_head.updateLastTime = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // A bill written elsewhere since this screen loaded it is refused: what is approved is
        // what the screen shows. A successful write renews the screen's fingerprint of the bill;
        // a failed one leaves it.
        const m_DBresult result =
            m_writer->Update_pass(m_head.id, flag, m_head.updateLastUser, m_head.updateLastTime, &m_loaded);
        if (!result.isResult) {
            // A bill deleted or changed elsewhere is told in the screen's words; an engine error
            // as any error.
            BillRefusal::ShowFailure(result, title);
            return;
        }
        set_PassInfor(flag);
        MsgBox::Info(caption + QStringLiteral("成功!"), title);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmBill::Form_Delete()
{
    const QString title = utf8(m_kind.caption);
    const bool out = &m_kind == &kStockOutScreen;
    try {
        // The right is checked before the id, so a user without the right gets that message even
        // on an empty screen.
        if (!GetvalueFunction::HasFunction(out ? FunCode.export_delete() : FunCode.import_delete(), true))
            return;
        if (ProcessFuntion::IsBlank(txt_id->text())) {
            MsgBox::Warn(BillRefusal::Missing(), title);
            return;
        }
        if (m_passButton->text().trimmed() == QStringLiteral("反审")) {
            MsgBox::Warn(BillRefusal::ApprovedDelete(), title);
            return;
        }
        if (!MsgBox::AskYesNo(QStringLiteral("是否删除当前单据?"), title))
            return;
        // The stored bill decides inside the deletion: one approved, or written by anyone but
        // this screen since it loaded it, is refused. One deleted meanwhile is gone as asked.
        const m_DBresult result = m_writer->Delete(WholeNumber(txt_id->text()), m_loaded);
        if (!result.isResult) {
            // The bill stays stored, so it stays on screen.
            BillRefusal::ShowFailure(result, title);
            return;
        }
        // After a deletion the screen becomes a blank new bill. Form_New also clears m_loaded and
        // the id.
        Form_New();
        vs_init();
        MsgBox::Info(QStringLiteral("删除成功!"), title);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    } catch (const SaveError& e) {
        MsgBox::Warn(e.text);
    }
}

// Any non-zero value counts as approved. The matching stamp is raised above the other, and the
// button's caption, image key and icon switch together.
void frmBill::set_PassInfor(int ispass)
{
    const bool approved = ispass != 0;
    img_pass->setVisible(approved);
    img_nopass->setVisible(!approved);
    (approved ? img_pass : img_nopass)->raise();
    m_passButton->setText(approved ? QStringLiteral("反审") : QStringLiteral("审核"));
    m_passButton->setProperty("Image", approved ? QStringLiteral("nopass") : QStringLiteral("pass"));
    m_passButton->setIcon(style()->standardIcon(approved ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton));
}

// The grid and the form are cleared first, because Form_New empties the partner boxes filled just
// below.
void frmBill::Bill_Add(int int_partnerId, const QString& str_partnerName)
{
    vs_init();
    Form_New();
    txt_partnerId->setText(QString::number(int_partnerId));
    txt_partnerName->setText(str_partnerName);
    // a partner the list showed: chosen by its name
    if (int_partnerId > 0)
        setChosenPartner(str_partnerName, QString());
}

void frmBill::btn_searchPartner_Click()
{
    // The kind's partnerKind ("supplier" or "customer") selects the list shown. A cancelled pick
    // returns no value and changes nothing.
    const std::optional<m_customer> partner = frmPartnerPick::Pick(this, QString::fromLatin1(m_kind.partnerKind));
    if (!partner)
        return;
    txt_partnerName->setText(partner->uname);
    txt_partnerId->setText(QString::number(partner->id));
    setChosenPartner(partner->uname, partner->customerCode);
}

void frmBill::Form_Print()
{
    // The fingerprint goes with the id, so the print can be checked against the bill as this
    // screen last saw it.
    BillPrint::Form_Print(&m_kind == &kStockOutScreen ? BillPrint::Side::StockOut : BillPrint::Side::StockIn,
                          txt_id->text(), utf8(m_kind.caption), m_loaded);
}

void frmBill::utoolbar_ButtonClick(const QString& key)
{
    try {
        // A new bill clears the grid first, then the form.
        if (key == QLatin1String("add")) {
            vs_init();
            Form_New();
        } else if (key == QLatin1String("save")) {
            Form_Save();
        } else if (key == QLatin1String("pass")) {
            Form_Pass();
        } else if (key == QLatin1String("delete")) {
            Form_Delete();
        } else if (key == QLatin1String("print")) {
            Form_Print();
        } else if (key == QLatin1String("refresh")) {
            // Refresh reloads only a stored bill, one with a positive id, and does nothing on an
            // unsaved one.
            const double id = VbFormat::Val(txt_id->text());
            if (id > 0)
                GetBill_Infor(int(std::nearbyint(id)));
        } else if (key == QLatin1String("seachBill")) {
            if (!GetvalueFunction::HasFunction(QString::fromLatin1(m_kind.searchRight), true))
                return;
            // The list screen is shown by the kind's entry name, after its own search right is
            // checked.
            ScreenRegistry::Show(QString::fromLatin1(m_kind.listEntry));
        } else if (key == QLatin1String("close")) {
            close();
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// ---- layout -------------------------------------------------------------------------------------

double frmBill::OuterWidth() const { return VbUi::Twips(width()) + kFrameWidth; }
// The outer size in twips adds the fixed frame allowance to the client size: a client height of
// 6915 twips counts as 7365.
double frmBill::OuterHeight() const { return VbUi::Twips(height()) + kFrameHeight; }

void frmBill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The whole layout follows every resize.
    Form_Resize();
}

void frmBill::Form_Resize()
{
    // The constructor resizes the window before any part is built, and there is nothing to place
    // until the grid exists.
    if (!vs_bill)
        return;
    // Twips throughout; each step stands alone and a step whose size comes out negative (as while
    // the window is minimised) is passed over.
    const double W = OuterWidth();
    const double H = OuterHeight();
    const double SH = VbUi::Twips(height());
    const int toolbarHeight = VbUi::Twips(utoolbar->sizeHint().height());
    utoolbar->setGeometry(0, 0, width(), utoolbar->sizeHint().height());
    pic_title->setGeometry(0, Px(toolbarHeight), width(), Px(kTitleHeight));
    auto place = [](QWidget* w, double left, double top, double widthTwips, double heightTwips) {
        if (widthTwips < 0 || heightTwips < 0)
            return;
        w->setGeometry(Px(left), Px(top), Px(widthTwips), Px(heightTwips));
    };
    // 1. the head frame
    const double headTop = toolbarHeight + kTitleHeight - 80;
    place(bill_infor, 20, headTop, W - 150, kHeadHeight);
    // 2. the grid
    const double gridTop = headTop + kHeadHeight + 50;
    // With SH = 7365 twips and a toolbar 360 twips high, the grid is 7365 - 705 - 360 - 1290 - 930
    // - 500 = 3580 twips high and starts at 360 + 705 - 80 + 1290 + 50 = 2325.
    const double gridHeight = SH - kTitleHeight - toolbarHeight - kHeadHeight - kInputHeight - 500;
    place(vs_bill, 20, gridTop, W - 150, gridHeight);
    // 3. the tool strip, 4. its buttons at its right
    if (gridHeight >= 0) {
        place(picBox_vsToolBox, 20, gridTop + gridHeight + 50, W - 150, kToolStripHeight);
        picBox_vsToolBtnBox->move(picBox_vsToolBox->width() - picBox_vsToolBtnBox->width(), 0);
    }
    // 5. the goods input strip
    place(Frame_inputBox, 20, H - kInputHeight - 600, W - 150, kInputHeight);
    // 6. the title in the middle, 7. the stamps at the right
    const double labelWidth = VbUi::Twips(lab_title->width());
    // The centre is rounded to a whole twip and then halved in integer arithmetic, so an odd
    // difference loses its half twip.
    const long long titleLeft = static_cast<long long>(std::nearbyint(W - labelWidth)) / 2;
    lab_title->move(Px(double(titleLeft)), (pic_title->height() - lab_title->height()) / 2);
    const double stampLeft = W - VbUi::Twips(img_nopass->width()) - 500;
    const int stampTop = (pic_title->height() - img_nopass->height()) / 2;
    img_nopass->move(Px(stampLeft), stampTop);
    img_pass->move(img_nopass->x(), stampTop);
    // 8. the grid's columns
    vs_Resize();
}

// ---- goods entry --------------------------------------------------------------------------------

// The quantity and price boxes take digits, Backspace and "." from the keys; text pasted, dropped or
// composed by an input method holding any other character is refused whole and the box keeps its text.
void frmBill::numericBox(QLineEdit* box)
{
    // Unlike the grid cells, these boxes take no "-". Text set by code is remembered only when it
    // is clean. An edit by the user that brings in any other character restores the last clean
    // text, with the cursor placed no further than its end. For example, "12" with "a" pasted goes
    // back to "12" with the cursor at 2.
    auto clean = [](const QString& text) {
        for (const QChar ch : text)
            if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) && ch != QLatin1Char('.'))
                return false;
        return true;
    };
    auto accepted = std::make_shared<QString>(box->text());
    connect(box, &QLineEdit::textChanged, box, [accepted, clean](const QString& text) {
        if (clean(text))
            *accepted = text;
    });
    connect(box, &QLineEdit::textEdited, box, [box, accepted, clean](const QString& text) {
        if (clean(text)) {
            *accepted = text;
            return;
        }
        const int cursor = std::min(int(accepted->size()), box->cursorPosition());
        box->setText(*accepted);
        box->setCursorPosition(cursor);
    });
}

// The grid's in-place editor is a child of the grid, so a key typed into a cell counts as being in
// the grid.
bool frmBill::isInGrid(const QWidget* w) const { return w && (w == vs_bill || vs_bill->isAncestorOf(w)); }

bool frmBill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // A key is the screen's once, at the control it was typed into.
        if (widget && (widget == focus || !focus || !isAncestorOf(focus))) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int asciiBefore = VbUi::KeyAscii(key);
            int code = VbUi::KeyCode(key);
            if (code && Form_KeyDown(code, VbUi::ShiftState(key->modifiers()), widget))
                return true;
            // The quantity and price boxes: their key filter.
            if ((widget == txt_Qty || widget == txt_price) && asciiBefore >= 32) {
                int ascii = asciiBefore;
                // A result of 0 from the key filter drops the key before the box sees it.
                if (ProcessFuntion::FilterNumericKey(ascii) == 0)
                    return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmBill::Form_KeyDown(int& KeyCode, int Shift, QWidget* active)
{
    using namespace VbUi;
    const bool ctrl = Shift == vbCtrlMask;
    const bool inGrid = isInGrid(active);
    // Ctrl+Z moves between the grid and the goods code box. From the code box it lands on the
    // grid's price column, and from anywhere else it goes to the code box.
    if (ctrl && KeyCode == vbKeyZ) {
        if (inGrid) {
            txt_GoodsCode->setFocus();
        } else if (active == txt_GoodsCode) {
            vs_bill->setFocus();
            vs_bill->SetCol(m_col.col_price);
        } else {
            txt_GoodsCode->setFocus();
        }
        return true;
    }
    if (inGrid)
        return false;  // the grid's own keys belong to the grid
    // These shortcuts apply only outside the grid. Ctrl+A clears the grid before the form, as the
    // toolbar's add does.
    if (ctrl) {
        switch (KeyCode) {
        case vbKeyF: btn_searchGoods_Click(); return true;
        case vbKeyS: Form_Save(); return true;
        case vbKeyA:
            vs_init();
            Form_New();
            return true;
        case vbKeyP: Form_Print(); return true;
        default: break;
        }
    }
    switch (KeyCode) {
    case vbKeyF3:
        txt_Qty->setFocus();
        txt_Qty->selectAll();
        return true;
    case vbKeyF5:
        txt_price->setFocus();
        txt_price->selectAll();
        return true;
    case vbKeyF6: cobo_location->setFocus(); return true;
    // Enter in the code box looks the goods up, and Enter in the quantity, price or location
    // returns to the code box with its text selected. Anywhere else it moves the focus on.
    case vbKeyReturn:
        if (active == txt_GoodsCode) {
            goodsLookup();
            return true;
        }
        if (active == txt_Qty || active == txt_price || active == cobo_location) {
            txt_GoodsCode->setFocus();
            txt_GoodsCode->selectAll();
            return true;
        }
        ProcessFuntion::MoveFocusByKey(KeyCode, false, false);
        return true;  // no control takes Enter as a character
    case vbKeyUp:
    case vbKeyDown:
        if (qobject_cast<QComboBox*>(active))
            return false;  // a combo box keeps its arrow keys
        ProcessFuntion::MoveFocusByKey(KeyCode, false, false);
        return true;
    default: return false;
    }
}

// Resolves the typed code to one goods item and writes it as a grid row. Exactly one match is
// added at once. Several matches open the picker with the code as keyword, and none falls back to
// a like-search on code, name and pinyin together. The hidden goods id set by searchGoods narrows
// the lookup to the picked item.
void frmBill::goodsLookup()
{
    const QString code = txt_GoodsCode->text();
    if (ProcessFuntion::IsBlank(code)) {
        lb_NoGoods->show();
        txt_GoodsCode->setFocus();
        return;
    }
    lb_NoGoods->hide();
    try {
        // m_entry is reset before the read, so a failed read leaves no earlier goods behind.
        m_entry = m_goods_detail();
        m_entry = dal_goods_detail().GetModelForInput(code, int(VbFormat::Val(txt_goodsId->text())));
    } catch (const DbError& e) {
        // The entry adds nothing: no earlier goods stand in for the ones that could not be read.
        m_entry = m_goods_detail();
        MsgBox::Warn(e.description());
        return;
    }
    if (m_entry.irowsCount == 1) {
        m_entry.qty = VbFormat::Val(txt_Qty->text());
        // Only the stock-out kind checks the stock, and a refusal adds nothing.
        if (m_kind.hasSalePrice && !stockCheckAllows())
            return;
        // The price is chosen in this order: the record's own price, then the partner's last price
        // for this code, then the price box when it is not empty. For example, with a record price
        // of 2.5, a last price of 3 and a box reading "2.8", the row gets 2.8; with an empty box
        // it gets 3.
        double& price = m_kind.hasSalePrice ? m_entry.salePrice : m_entry.inPrice;
        try {
            const QVariant last = m_store->LastPrice(VbFormat::Val(txt_partnerId->text()), code);
            if (!last.isNull() && !ProcessFuntion::IsBlank(last))
                price = VbFormat::Val(VbFormat::ValueText(last));
        } catch (const DbError& e) {
            // the packing unit's price stays, unless the file was read as damaged: then the entry stops
            if (e.damagedFile()) {
                MsgBox::Warn(e.description());
                return;
            }
        }
        if (!txt_price->text().isEmpty())
            price = VbFormat::Val(txt_price->text());
        // The location is taken from the location list's text, and only a location that resolves
        // to a positive id is kept. Otherwise the row goes without one.
        m_entry.locationCode.clear();
        m_entry.locationId = 0;
        m_location location;
        try {
            const QString place = cobo_location->currentText();
            if (!place.trimmed().isEmpty()) {
                location = dal_location().GetModelForLocationCode(0, place);
                if (location.id > 0) {
                    m_entry.locationCode = place;
                    m_entry.locationId = location.id;
                }
            }
        } catch (const DbError& e) {
            // the row goes without a location, unless the file was read as damaged: then the entry stops
            if (e.damagedFile()) {
                MsgBox::Warn(e.description());
                return;
            }
        }
        // Written at the last row. A new row is added only when that row already holds goods.
        const int row = addGoodsInforToVg(m_entry, vs_bill->Rows() - 1, true);
        if (m_entry.locationId > 0)
            setChosenLocation(row, location);
        InputBox_clear();
        return;
    }
    if (m_entry.irowsCount > 1) {
        MsgBox::Show(QStringLiteral("找到") + QString::number(m_entry.irowsCount) +
                         QStringLiteral("个条码相同货品信息,单击【确定】后选择其中的一项"),
                     MsgBox::Information, MsgBox::Ok, utf8(m_kind.caption));
        searchGoods(code);
        return;
    }
    // The like-search only decides whether the picker opens. The box is cleared in both outcomes.
    try {
        ConditionList conditions;
        conditions << m_condition(QStringLiteral("status"), QStringLiteral("="), QStringLiteral("启用"));
        conditions << m_condition(QStringLiteral("ifnull(inputGoodsCode,'')||ifnull(goodsName,'')||ifnull(pinyin,'')"),
                                  QStringLiteral("like"), code);
        const m_recordSet like = dal_goods_detail().GetListForInputAndCondition(conditions);
        if (like.recordCount > 0) {
            txt_GoodsCode->clear();
            searchGoods(code);
        } else {
            lb_NoGoods->show();
            txt_GoodsCode->clear();
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// The stock-out quantity counts single pieces: qty times packQty. For example, 2 packs of 12 is 24
// against a balance of 20, leaving -4, and the user is asked whether to go on. When no balance is
// given, the entry goes ahead; when the balance cannot be read, the entry stops.
bool frmBill::stockCheckAllows()
{
    const double out = m_entry.qty * m_entry.packQty;
    std::optional<double> balance;
    try {
        balance = BillStore::StockBalance(m_entry.headId, SysVar.Sys_accountJoinId);
    } catch (const DbError& e) {
        // a balance that cannot be read allows nothing: the entry stops
        MsgBox::Warn(e.description());
        return false;
    }
    if (!balance)
        return true;
    const double remainder = *balance - out;
    if (remainder >= 0)
        return true;
    using VbFormat::NumberText;
    return MsgBox::AskYesNo(QStringLiteral("货品[") + m_entry.goodsName + QStringLiteral("]的库存总数(") +
                                NumberText(*balance) + QStringLiteral(")-出库数(") + NumberText(out) +
                                QStringLiteral(") = ") + NumberText(remainder) +
                                QStringLiteral(" 出现负数,是否继续出库?"),
                            utf8(m_kind.caption));
}

void frmBill::searchGoods(const QString& str_KeyWord)
{
    try {
        // Stock-out picks from its own goods list. The keyword comes from the code that was typed,
        // or is empty when the search button opened the picker.
        const std::optional<m_goods_detail> goods = frm_select::PickOne<m_goods_detail>(
            this, m_kind.hasSalePrice ? QStringLiteral("inputGoodsForExport") : QStringLiteral("inputGoods"),
            [&](frm_select& dialog) { dialog.SetKeyword(str_KeyWord); });
        if (!goods || goods->id <= 0)
            return;
        txt_goodsId->setText(QString::number(goods->id));
        txt_GoodsCode->setText(goods->inputGoodsCode);
        txt_GoodsCode->setFocus();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return;
    }
    // Simulates Enter in the code box, so the pick is looked up and added with its id through the
    // usual path of goodsLookup.
    int enter = VbUi::vbKeyReturn;
    Form_KeyDown(enter, 0, txt_GoodsCode);
}

void frmBill::btn_searchGoods_Click() { searchGoods(QString()); }

// Returns the row actually written, which is one past the last row when that row already held
// goods and isAddRow is set. The goods id cell gets the record's headId, which the save and the
// stock balance use as the goods item.
int frmBill::addGoodsInforToVg(const m_goods_detail& objModel_goods_detail, int int_rowIndex, bool isAddRow)
{
    VSFlexGrid* g = vs_bill;
    int row = int_rowIndex;
    // The cursor's moves to the row total nothing: the row's amount and the bill's total are
    // computed once it is written, below.
    const QScopedValueRollback<bool> filling(m_fillingRow, true);
    g->SetRow(row);
    if (VbFormat::Val(g->TextMatrix(row, m_col.col_goodsId)) > 0 && isAddRow) {
        g->SetRows(g->Rows() + 1);
        row = g->Rows() - 1;
        g->SetRow(row);
    }
    const m_goods_detail& m = objModel_goods_detail;
    using VbFormat::NumberText;
    g->SetTextMatrix(row, m_col.col_goodsId, QString::number(m.headId));
    g->SetTextMatrix(row, m_col.col_goodsChosenCode, m.goodsCode);
    g->SetTextMatrix(row, m_col.col_goodsChosenName, m.goodsName);
    g->SetTextMatrix(row, m_col.col_goodsTypeId, QString::number(m.goodsTypeId));
    g->SetTextMatrix(row, m_col.col_goodsCode, m.inputGoodsCode);
    g->SetTextMatrix(row, m_col.col_goodsName, m.goodsName);
    g->SetTextMatrix(row, m_col.col_goodsDesc, m.goodsDesc);
    g->SetTextMatrix(row, m_col.col_goodsTypeName, m.goodsTypeName);
    g->SetTextMatrix(row, m_col.col_unit, m.unit);
    g->SetTextMatrix(row, m_col.col_packQty, NumberText(m.packQty));
    g->SetTextMatrix(row, m_col.col_weight, NumberText(m.weight));
    g->SetTextMatrix(row, m_col.col_inPrice, NumberText(m.inPrice));
    if (m_col.col_salePrice >= 0)
        g->SetTextMatrix(row, m_col.col_salePrice, NumberText(m.salePrice));
    g->SetTextMatrix(row, m_col.col_qty, NumberText(m.qty));
    g->SetTextMatrix(row, m_col.col_goodsDetailCode, m.goodsDetailCode);
    g->SetTextMatrix(row, m_col.col_locationCode, m.locationCode);
    g->SetTextMatrix(row, m_col.col_locationId, QString::number(m.locationId));
    // the record has no location name: the caller that read the location tells it
    setChosenLocation(row, m_location());
    g->SetTopRow(row);
    set_totalAmount(row);
    // Row numbers are rewritten over every data row, so a new row gets the next number.
    mod_public::SetRowNumbers(g, 1, g->Rows() - 1, 0, kRowHeight, 1);
    return row;
}

void frmBill::InputBox_clear()
{
    txt_GoodsCode->clear();
    txt_goodsId->clear();
    txt_price->clear();
    // The hidden goods id is cleared as well, so the next lookup is not tied to the previous pick.
    txt_Qty->setText(QStringLiteral("1"));
}

void frmBill::currentRow_clear(int int_rowIndex)
{
    // Column 0, the row number, is kept, and every other cell of the row is emptied.
    for (int c = 1; c < vs_bill->Cols(); ++c)
        vs_bill->SetTextMatrix(int_rowIndex, c, QString());
}
