#pragma once
// frm_select: the lookup dialog "信息查找" through which a screen picks a record of one kind
// (a partner, a location, a goods packing unit, a dictionary item, a bill) by keyword.
//
// The dialog is a frame: it knows no kind. Each room registers the kinds it owns beside its data
// classes, at start-up (from its <Room>Screens::Register()):
//
//     frm_select::Kind kind;
//     kind.formatString = QStringLiteral("|<名称             |<状态      ...");  // the kind's columns
//     kind.query = [](const frm_select::Search& s) {
//         ConditionList list;                       // the kind's fixed conditions, then
//         if (s.hasKeyword()) list << m_condition(field, "like", s.keyword);
//         return dal_x().GetListForCondition(list, "select id,0,... ");  // "id" and 0 come first
//     };
//     kind.record = [](const frm_select::Row& row) {  // the record handed back for one row
//         m_x x; x.id = row.id(); x.uname = row.text(3); return std::any(x);
//     };
//     frm_select::RegisterKind(QStringLiteral("dictionary"), kind);
//
// A caller makes a new dialog, sets utbName and isHideCheckCol (and may prefill the keyword box or
// set append_Condition), calls RunSearch, runs exec() and then reads resultVal: a choice exists when
// isHasObject is true and resultValue holds at least one entry; entry 0 is a std::any holding the
// kind's record.
#include "ResultRecords.h"
#include "m_condition.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class VSFlexGrid;

class frm_select : public QDialog {
    Q_OBJECT

public:
    // What a kind's query is given.
    struct Search {
        QString keyword;               // the keyword box's text exactly as typed (not trimmed)
        m_condition append_Condition;  // the caller's extra condition (uField empty: none)
        // A keyword of blanks only adds no keyword condition.
        bool hasKeyword() const;
    };
    // One grid row as the kind reads it back: column 1 the id, 2 the check mark, 3.. the kind's
    // display columns in the order of its select list.
    struct Row {
        QStringList cells;
        long id() const;               // the numeric value of column 1; an empty cell gives 0
        QString text(int col) const;   // "" past the last column
    };
    struct Kind {
        // The kind's columns after "^行号 |^id |^选定   ": one "|" piece per display column, its
        // first character the alignment ("^" centre, "<" left, ">" right), the rest (blanks
        // included) the caption whose width sets the column's width.
        QString formatString;
        // Runs the kind's query. Its rows must select "id", the constant 0, then the display columns.
        // A database error is thrown (DbError); the dialog shows it.
        std::function<m_recordSet(const Search& search)> query;
        // The new record handed back for a chosen row; only the id and its display fields set.
        std::function<std::any(const Row& row)> record;
    };

    // Registers (or replaces) a kind under its name ("supplier", "location", "dictionary" ...),
    // compared exactly, case included.
    static void RegisterKind(const QString& utbName, const Kind& kind);
    static bool IsKindRegistered(const QString& utbName);
    // Forgets every kind (tests).
    static void ClearKinds();

    // The single pick most callers make: a dialog of the kind without check column, prepared by
    // `prepare` (a keyword, an extra condition), searched and run. The record picked, or none when
    // the user took none.
    template <class T>
    static std::optional<T> PickOne(QWidget* parent, const QString& kind,
                                    const std::function<void(frm_select&)>& prepare = {})
    {
        frm_select dialog(parent);
        dialog.utbName = kind;
        dialog.isHideCheckCol = true;
        if (prepare)
            prepare(dialog);
        dialog.RunSearch();
        dialog.exec();
        const m_result& answer = dialog.resultVal;
        if (!answer.isHasObject || !answer.resultValue || answer.resultValue->isEmpty())
            return std::nullopt;
        const T* picked = std::any_cast<T>(&answer.resultValue->first());
        return picked ? std::optional<T>(*picked) : std::nullopt;
    }

    explicit frm_select(QWidget* parent = nullptr);

    // ---- what the caller sets before the first search and reads after the dialog has closed ----
    QString utbName;               // the kind
    bool isHideCheckCol = false;   // true: no check column, no "全选"; 确定 takes the current row
    m_result resultVal;            // the answer
    m_condition append_Condition;  // one extra condition for the kinds that apply it
    QString appendSqlWhere;        // kept for callers' sake; no kind reads it

    // Runs the search of the current kind and keyword and refills the grid and the count label.
    void RunSearch();
    // Puts a keyword into the keyword box (its change runs the search), as a caller prefills it.
    void SetKeyword(const QString& keyword);
    // Marks (-1) or unmarks (0) the check column of every data row.
    void SetAllChecked(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void B_SelectInput_Click();
    void vgInput_Click();
    void vgInput_DblClick();
    void vgInput_KeyDown(int& KeyCode, int Shift);
    void vgInput_KeyPress(int& KeyAscii);
    void vgInput_AfterSort(int Col, int Order);
    void toggleMark(int row);
    Row gridRow(int row) const;
    void applyLayout();

    QLineEdit* utxtkeyword = nullptr;
    QLabel* Lblinfor = nullptr;
    QWidget* ProgressBar1 = nullptr;
    QPushButton* B_AllSelect = nullptr;
    QPushButton* B_SelectInput = nullptr;
    VSFlexGrid* vgInput = nullptr;

    double m_dialogWidth = 0;  // twips, from the last search; 0 until one has completed
    bool m_layingOut = false;
    bool m_shownOnce = false;
};
