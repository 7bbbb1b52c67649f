#pragma once
// The list view of the screens: items keyed like the tree's nodes, each with a text, a large and
// a small picture and one sub-item per column, shown in one of four view modes switched in place:
// large icons (0), small icons (1), list (2) and report (3), where report shows the columns with
// their headers. One model serves every mode, so the items, the selection and the sort stay when
// the mode changes. Sorting orders the texts of the sort column in the system's one text order
// (Cp936::Compare); items that compare equal keep the order in which they were added.
#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>

class QAbstractItemView;
class QHeaderView;
class QListView;
class QStackedLayout;
class QStandardItemModel;
class QTreeView;
class ListViewSortModel;

class ListView : public QWidget {
    Q_OBJECT
public:
    enum ViewModes { lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3 };
    enum SortOrders { lvwAscending = 0, lvwDescending = 1 };

    explicit ListView(QWidget* parent = nullptr);

    // The pictures that items name by key: the large ones for the large-icon mode, the small ones
    // for the other modes.
    void SetImageLists(const QHash<QString, QIcon>& large, const QHash<QString, QIcon>& small);

    // ---- columns: the first column shows the item's own text ----
    void ClearColumns();
    void AddColumn(const QString& key, const QString& caption, int widthTwips);
    int ColumnCount() const;
    QString ColumnKey(int column) const;
    QString ColumnCaption(int column) const;
    int ColumnWidth(int column) const;  // twips, as given

    // ---- items ----
    void ClearItems();
    // Adds an item at the end; the key is unique in the list (an existing key is replaced).
    void AddItem(const QString& key, const QString& text, const QString& icon, const QString& smallIcon);
    // Sets the sub-item of the item under the column of that key (nothing when either is missing).
    void SetSubItem(const QString& itemKey, const QString& columnKey, const QString& text);
    int ItemCount() const;
    // The item at that place in the order shown (0 is the first), its key and its texts.
    QString ItemKey(int index) const;
    QString ItemText(int index, int column = 0) const;
    QString ItemImage(int index) const;  // the picture key shown in the current mode

    // The selected item's key, "" when none is selected; SelectItem("") clears the selection.
    QString SelectedKey() const;
    void SelectItem(const QString& key);

    // ---- view mode and sorting ----
    int View() const { return m_view; }
    void SetView(int mode);  // a mode outside 0..3 leaves the mode
    int SortKey() const { return m_sortKey; }
    void SetSortKey(int column);
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool on);

    // The view that shows the items in the current mode, and the headers of the report mode.
    QAbstractItemView* ActiveView() const;
    QHeaderView* Header() const;

signals:
    // A click on an item (after the click has selected it).
    void ItemClick(const QString& key);
    // A click on the header of a column (0 is the item text's column).
    void ColumnClick(int column);
    // A key released while the list has the focus, as its key code.
    void KeyUp(int keyCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int sourceRow(const QString& key) const;
    void applySort();

    QStandardItemModel* m_model = nullptr;
    ListViewSortModel* m_sortModel = nullptr;
    QTreeView* m_report = nullptr;
    QListView* m_icons = nullptr;
    QStackedLayout* m_stack = nullptr;
    QStringList m_columnKeys;
    QList<int> m_columnWidths;  // twips
    QHash<QString, QPersistentModelIndex> m_rows;  // the item of each key, in the unsorted model
    QHash<QString, QIcon> m_large;
    QHash<QString, QIcon> m_small;
    int m_view = lvwIcon;
    int m_sortKey = 0;
    int m_sortOrder = lvwAscending;
    bool m_sorted = false;
};
