#pragma once
// 日程管理: one month of calendar notes as a grid of seven columns (Sunday to Saturday) and six
// week rows. Every day with notes carries a picture: one bar per note in its flag's colour (list
// view) or one icon (icon view). From here the user writes a note for the selected day, lists the
// notes of all days or of one day, moves through the months of 1998 to 2101, and switches the
// view, which is kept in tb_setting under "viewType".
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class VSFlexGrid;

class FrmCalendar : public QDialog {
    Q_OBJECT

public:
    // The owner is the main window, whose size places the calendar.
    explicit FrmCalendar(QWidget* owner = nullptr);
    ~FrmCalendar() override;

    // Reads the notes of the shown month and sets the picture of every day cell, in the view that
    // comb_ViewType shows now. The editor and the list call it after they changed notes.
    void load_Events();

    void InitCalendarGrid();
    void LayoutCalendarGrid();
    void FillMonth();
    // Selects the cell of day d, or of the nearest earlier day that the month has.
    void SelectDay(VSFlexGrid* grid, int d);
    // The number of days of the month of a date text ("yyyy-M-d").
    static int uGetDays(const QString& date);
    static bool IsLeapYearB(int year);

    // The moment a new note for the current cell is for: "yyyy-MM-dd HH:mm" with the time now.
    QString NewNoteTime() const;
    // The current cell's day: "yyyy-MM-dd".
    QString DayText() const;
    // The shown year (the year box's text when it holds one, else the up-down control's value).
    int ShownYear() const;

    // form state
    float uRowHeight = 0;
    float uColWidth = 0;
    QString uViewType;
    int uSelectedDay = 0;

    // controls
    QLineEdit* utxtYear = nullptr;
    QSpinBox* uUpDownYear = nullptr;
    QComboBox* uCombMonth = nullptr;
    QComboBox* comb_ViewType = nullptr;
    QPushButton* btn_reset = nullptr;
    QPushButton* btn_today = nullptr;
    QPushButton* btn_list = nullptr;
    QPushButton* btn_addNew = nullptr;
    VSFlexGrid* VgCalendar = nullptr;
    QLabel* PicBox = nullptr;
    QPushButton* btn_ShowMin = nullptr;
    QPushButton* btn_lock = nullptr;
    QPushButton* btn_modifyPw = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load(QWidget* owner);
    void ApplyYear();
    void setPicBox(const QString& flags, const QString& day);
    QPixmap iconPicture() const;
    void clearPictures();

    // the grid's place and size in twips, as the layout set them
    int m_gridTop = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;

    void btn_reset_Click();
    void btn_today_Click();
    void btn_addNew_Click();
    void btn_list_Click();
    void VgCalendar_DblClick();
    void VgCalendar_BeforeRowColChange(int OldRow, int OldCol, int NewRow, int NewCol, bool& Cancel);
    void uUpDownYear_Change(int value);
    void btn_ShowMin_Click();
    void btn_lock_Click();
    void btn_modifyPw_Click();
};
