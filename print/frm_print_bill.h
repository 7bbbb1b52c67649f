#pragma once
// The bill print window: one design for the paged bill (TypeId 1002, frm_print_bill) and the
// grouped bill (TypeId 1003, frm_print_bill_Group), which differ in caption and in their fill.
#include <QDialog>
#include <QDomDocument>
#include <functional>

class WorkbookEditor;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frm_print_bill : public QDialog {
    Q_OBJECT
public:
    explicit frm_print_bill(QWidget* parent = nullptr);
    ~frm_print_bill() override;

    // The status line: kind 0 blue 192, kind 1 red, any other kind the text only.
    void ShowStatus(const QString& text, int kind);
    // Puts Conifg/FileURL of "File_Url.xml" into the path box; failures go to the status line.
    void GetFileURL();

    // The data document of the window's fills; loaded by the first press of "生成单据".
    QDomDocument xmlDoc;

    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_BillSet = nullptr;
    QPushButton* btn_PageSet = nullptr;
    QPushButton* btn_DisplayURL = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QLabel* lab_status = nullptr;
    QGroupBox* frame_url = nullptr;
    QLineEdit* txt_URL = nullptr;
    QPushButton* btn_SaveUrl = nullptr;

public slots:
    void reject() override;

protected:
    // Which window this is: the caption and the fill differ.
    frm_print_bill(bool grouped, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    // Esc does nothing: the window closes only by "取消关闭", its close box or a completed fill.
    void keyPressEvent(QKeyEvent* event) override;

    // Steps 1 to 3 of a fill: the button shows "正在执行...", the data file is loaded when the
    // window holds none. False when the run stops there (the status line says why).
    bool StartRunAndLoad();
    // The button back to "生成单据".
    void EndRun();
    // The fill after a successful load: the paged bill here, the grouped bill in its window.
    virtual void Fill();
    // The common run of both fills: the size question, the settings (`prepare`, which returns the
    // writer of the sheet), the template, the fill in memory, the workbook saved whole and the
    // purge; then one message naming the cells whose texts were cut to the cell's limit, if any,
    // and the print question. A failure shows its cause and writes nothing.
    using SheetWriter = std::function<void(WorkbookEditor&)>;
    void RunFill(const std::function<SheetWriter()>& prepare);
    // Asks "是否直接打印?", prints or shows the workbook, and ends the program.
    void PrintOrShow(const QString& workbook);
    void endProgram();

private:
    void btn_Ok_Click();
    void btn_BillSet_Click();
    void btn_DisplayURL_Click();
    void btn_SaveUrl_Click();

    bool m_ending = false;
};

class frm_print_bill_Group : public frm_print_bill {
    Q_OBJECT
public:
    explicit frm_print_bill_Group(QWidget* parent = nullptr);

protected:
    void Fill() override;
};
