#pragma once
// The label window "打印条码": prints the labels of a label data file to a chosen printer as raw
// jobs, or writes the jobs to text files, and saves and opens a copy of the data file.
#include <QDialog>
#include <QDomDocument>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class frm_print_dialog : public QDialog {
    Q_OBJECT
public:
    explicit frm_print_dialog(QWidget* parent = nullptr);

    // Fills the printer list, the current (default) printer selected.
    void LoadPrinters();

    // Set by each press of OK.
    QString Print_name;
    int Copies = 1;
    bool Print_File = false;
    // The window's data document, loaded by the first OK or "查看".
    QDomDocument xmlDoc;

    QGroupBox* Frame1 = nullptr;
    QComboBox* cobo_print = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txt_copies = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* BrowseButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QCheckBox* chk_printfile = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OKButton_Click();
    void BrowseButton_Click();
    // Runs steps 2 to 11 of OK; false when it ended through a message (the button is restored).
    void printLabels();
    void endProgram();

    bool m_ending = false;
};
