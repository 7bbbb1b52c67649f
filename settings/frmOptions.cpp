/*
 * Modal options dialog with two tabs: system initialisation, which wipes everything through
 * dal_options::Initialise, and data management, which lists dal_options::DataGroups as a checkable
 * tree for clearing, plus backup and compact buttons. Only the pane of the current tab is enabled.
 * Access is decided once in the constructor from the optionset function right. exec() then refuses
 * to open, and showEvent closes any show that bypasses exec. Both destructive actions first ask,
 * then take a backup with Backup(false), and stop with nothing cleared when that backup fails.
 */
#include "frmOptions.h"

#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "SqlValue.h"
#include "dal_options.h"
#include "m_funCode.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("选项");
// Item data role holding the DataGroup key; cmd_clear_Click reads it back to name what to clear.
constexpr int kKeyRole = Qt::UserRole;

// autoDefault is off so that Enter does not press whichever button has focus in this dialog.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Sets the state on the item and, recursively, on every descendant.
void setCheckedDeep(QTreeWidgetItem* item, Qt::CheckState state)
{
    item->setCheckState(0, state);
    for (int i = 0; i < item->childCount(); ++i)
        setCheckedDeep(item->child(i), state);
}
}  // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));

    // "系统初始化"
    auto* pane0 = new QWidget;
    pane0->setObjectName(QStringLiteral("picOptions"));
    pane0->setProperty("index", 0);
    auto* image = new QLabel(pane0);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* note = new QLabel(QStringLiteral("注意："), pane0);
    note->setStyleSheet(QStringLiteral("color: #800000;"));
    auto* line1 = new QLabel(QStringLiteral("执行初始化后,会把所有的业务数据,基础信息清空。"), pane0);
    auto* line2 = new QLabel(QStringLiteral("数据清空后无法恢复,请慎重该操作。"), pane0);
    line1->setStyleSheet(QStringLiteral("color: #0000ff;"));
    line2->setStyleSheet(QStringLiteral("color: #0000ff;"));
    cmd_clearAll = button(QStringLiteral("cmd_clearAll"), QStringLiteral("执行初始化"), pane0);
    auto* grid0 = new QGridLayout(pane0);
    grid0->addWidget(image, 0, 0, 3, 1, Qt::AlignTop);
    grid0->addWidget(note, 0, 1);
    grid0->addWidget(line1, 1, 1);
    grid0->addWidget(line2, 2, 1);
    grid0->setRowStretch(3, 1);
    grid0->addWidget(cmd_clearAll, 4, 1, Qt::AlignRight);
    tbsOptions->addTab(pane0, QStringLiteral("系统初始化"));

    // "数据管理"
    auto* pane1 = new QWidget;
    pane1->setObjectName(QStringLiteral("picOptions"));
    pane1->setProperty("index", 1);
    tv_db_table = new QTreeWidget(pane1);
    tv_db_table->setObjectName(QStringLiteral("tv_db_table"));
    tv_db_table->setHeaderHidden(true);
    tv_db_table->setColumnCount(1);
    btn_checkall = button(QStringLiteral("btn_checkall"), QStringLiteral("全选"), pane1);
    btn_check = button(QStringLiteral("btn_check"), QStringLiteral("反选"), pane1);
    cmd_clear = button(QStringLiteral("cmd_clear"), QStringLiteral("清空"), pane1);
    cmd_copyData = button(QStringLiteral("cmd_copyData"), QStringLiteral("备份数据"), pane1);
    cmd_ysData = button(QStringLiteral("cmd_ysData"), QStringLiteral("压缩数据"), pane1);
    auto* side = new QVBoxLayout;
    side->addWidget(btn_checkall);
    side->addWidget(btn_check);
    side->addWidget(cmd_clear);
    side->addStretch();
    auto* treeRow = new QHBoxLayout;
    treeRow->addWidget(tv_db_table, 1);
    treeRow->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmd_copyData);
    bottom->addWidget(cmd_ysData);
    bottom->addStretch();
    auto* box1 = new QVBoxLayout(pane1);
    box1->addWidget(new QLabel(QStringLiteral("数据列表:"), pane1));
    box1->addLayout(treeRow, 1);
    box1->addLayout(bottom);
    tbsOptions->addTab(pane1, QStringLiteral("数据管理"));
    tbsOptions->tabBar()->setTabData(0, QStringLiteral("Group1"));
    tbsOptions->tabBar()->setTabData(1, QStringLiteral("Group2"));

    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("关闭"), this);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addStretch();
    bottomRow->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbsOptions);
    layout->addLayout(bottomRow);
    resize(480, 360);
    // Fixed at the larger of the layout's size hint and 480×360 in each direction.
    setFixedSize(sizeHint().expandedTo(QSize(480, 360)));

    // The dialog sees Ctrl+Tab before its controls: the next tab, and from the last the first.
    auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(nextTab, &QShortcut::activated, this,
            [this] { tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count()); });

    // Each tab switch re-enables only the chosen pane, through tbsOptions_Click.
    connect(tbsOptions, &QTabWidget::currentChanged, this, &frmOptions::tbsOptions_Click);
    connect(tv_db_table, &QTreeWidget::itemChanged, this, &frmOptions::tv_db_table_NodeCheck);
    // Both buttons go through set_AllChecked, which blocks itemChanged, so tv_db_table_NodeCheck
    // does not run for every item.
    connect(btn_checkall, &QPushButton::clicked, this, [this] { set_AllChecked(tv_db_table, true); });
    connect(btn_check, &QPushButton::clicked, this, [this] { set_AllChecked(tv_db_table, false); });
    connect(cmd_clear, &QPushButton::clicked, this, &frmOptions::cmd_clear_Click);
    connect(cmd_clearAll, &QPushButton::clicked, this, &frmOptions::cmd_clearAll_Click);
    connect(cmd_copyData, &QPushButton::clicked, this, &frmOptions::cmd_copyData_Click);
    connect(cmd_ysData, &QPushButton::clicked, this, &frmOptions::cmd_ysData_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc presses it too

    // The tree is filled before the tab is chosen. tbsOptions_Click(0) is called by hand because
    // setCurrentIndex(0) on a widget already at 0 emits no currentChanged, and pane 1 would
    // otherwise stay enabled.
    load_TableTree();
    tbsOptions->setCurrentIndex(0);
    tbsOptions_Click(0);
    // The second argument's meaning is not visible here. Until this line runs, the dialog is built
    // but not yet allowed.
    m_allowed = GetvalueFunction::HasFunction(FunCode.optionset(), true);
}

int frmOptions::exec()
{
    // Without the right the dialog is never shown and the caller sees Rejected.
    if (!m_allowed)
        return QDialog::Rejected;
    return QDialog::exec();
}

void frmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Covers show() or open() calls that skip exec(). The zero-delay timer rejects only after the
    // show has completed, not from inside the show event.
    if (!m_allowed)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmOptions::load_TableTree()
{
    // The tree is hidden while it is rebuilt, and its signals are blocked so the setCheckState
    // calls below do not reach tv_db_table_NodeCheck.
    tv_db_table->setVisible(false);
    const QSignalBlocker block(tv_db_table);
    tv_db_table->clear();
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QHash<QString, QTreeWidgetItem*> groups;
    for (const dal_options::DataGroup& g : dal_options::DataGroups()) {
        QTreeWidgetItem* item = nullptr;
        // An entry with no parent key becomes a top-level group. Others attach to a group already
        // in `groups`, so a parent must come before its children in DataGroups.
        if (g.parentKey.isEmpty()) {
            item = new QTreeWidgetItem(tv_db_table);
            item->setIcon(0, closed);
            groups.insert(g.key, item);
        } else {
            item = new QTreeWidgetItem(groups.value(g.parentKey));
            item->setIcon(0, open);
        }
        item->setText(0, g.text);
        item->setData(0, kKeyRole, g.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    // Groups are expanded only after all their children exist.
    for (QTreeWidgetItem* g : std::as_const(groups))
        g->setExpanded(true);
    tv_db_table->setVisible(true);
}

void frmOptions::set_AllChecked(QTreeWidget* tree, bool checked)
{
    const QSignalBlocker block(tree);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        setCheckedDeep(tree->topLevelItem(i), checked ? Qt::Checked : Qt::Unchecked);
}

// Checking a node checks everything below it; unchecking changes no other node.
void frmOptions::tv_db_table_NodeCheck(QTreeWidgetItem* item, int column)
{
    // Unchecking, or a change in any other column, is ignored, so a parent can end up unchecked
    // over checked children.
    if (column != 0 || item->checkState(0) != Qt::Checked)
        return;
    // Blocking stops each child's change from re-entering this slot during the recursion.
    const QSignalBlocker block(tv_db_table);
    setCheckedDeep(item, Qt::Checked);
}

void frmOptions::tbsOptions_Click(int index)
{
    for (int i = 0; i < tbsOptions->count(); ++i)
        tbsOptions->widget(i)->setEnabled(i == index);
}

void frmOptions::cmd_clear_Click()
{
    if (!MsgBox::AskYesNo(QStringLiteral("是否清空选中的数据?"), kCaption))
        return;
    // A failed backup ends the action before anything is collected or deleted.
    if (!dal_options::Backup(false).isResult)
        return;
    QStringList checked;
    // The iterator visits every item, groups and children alike, so a checked group and its
    // checked children all contribute their keys.
    QTreeWidgetItemIterator it(tv_db_table);
    for (; *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            checked << (*it)->data(0, kKeyRole).toString();
    dal_options::ClearOutcome outcome;
    try {
        // A DbError is shown as a warning. A failed result or a refusal text is shown and stops
        // the action. The success message appears only when clearedKeys is not empty, so an
        // outcome that cleared nothing shows no message.
        outcome = dal_options().ClearData(checked);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return;
    }
    if (!outcome.result.isResult) {
        MsgBox::Warn(outcome.result.str_MsgBox);
        return;
    }
    if (!outcome.refusal.isEmpty()) {
        MsgBox::Warn(outcome.refusal, kCaption);
        return;
    }
    if (!outcome.clearedKeys.isEmpty())
        MsgBox::Info(QStringLiteral("数据清空完成!"), kCaption);
}

void frmOptions::cmd_clearAll_Click()
{
    if (!MsgBox::AskYesNo(QStringLiteral("是否执行初始化操作?"), kCaption))
        return;
    if (!dal_options::Backup(false).isResult)
        return;
    // Failure comes back in the m_DBresult and is shown from its str_MsgBox.
    const m_DBresult result = dal_options().Initialise();
    if (!result.isResult) {
        MsgBox::Warn(result.str_MsgBox);
        return;
    }
    MsgBox::Info(QStringLiteral("执行初始化完成!"), kCaption);
}

// The result is not inspected here; any message is left to Backup itself.
void frmOptions::cmd_copyData_Click() { dal_options::Backup(true); }

void frmOptions::cmd_ysData_Click() { dal_options::Compact(); }
