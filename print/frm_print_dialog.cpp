/*
 * The label window: the constructor lays out fixed widgets from twip coordinates and fills the
 * printer list, and OK loads the data document once, reads the copies, printer and file option,
 * builds the label jobs and either sends each one as a raw job or writes it to a text file and
 * opens it. "查看" saves the data document under a newly claimed name and opens that file. Cancel,
 * reject, the close box and a "yes" to the closing question all go through endProgram, which
 * m_ending lets run only once and which also keeps OK from being re-enabled.
 */
#include "frm_print_dialog.h"

#include "DesktopFiles.h"
#include "Develop_Tool.h"
#include "LabelJobs.h"
#include "MsgBox.h"
#include "PrintLauncher.h"
#include "ProcessFuntion.h"
#include "Raw_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>

namespace {
// Converts twips to pixels at 15 twips per pixel with integer division, e.g. a width of 4335
// becomes 289 and 255 becomes 17.
QRect twips(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }

const QString kCaption = QStringLiteral("打印条码");
}  // namespace

frm_print_dialog::frm_print_dialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_print_dialog"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // 6330 by 2220 twips gives a fixed 422 by 148 pixel window.
    setFixedSize(6330 / 15, 2220 / 15);

    Frame1 = new QGroupBox(QStringLiteral("打印机"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(120, 120, 4335, 735));
    cobo_print = new QComboBox(Frame1);
    cobo_print->setObjectName(QStringLiteral("cobo_print"));
    cobo_print->setEditable(false);
    cobo_print->setGeometry(twips(120, 260, 4095, 300));

    Frame2 = new QGroupBox(QStringLiteral("选项"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twips(120, 1080, 4335, 975));
    Label2 = new QLabel(QStringLiteral("打印份数:"), Frame2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(480 / 15, 420 / 15);
    Label2->adjustSize();
    txt_copies = new QLineEdit(QStringLiteral("1"), Frame2);
    txt_copies->setObjectName(QStringLiteral("txt_copies"));
    txt_copies->setAlignment(Qt::AlignCenter);
    txt_copies->setGeometry(twips(1440, 360, 2505, 300));
    // Routes the box's key presses through eventFilter so that each typed character can be checked
    // before it reaches the box.
    txt_copies->installEventFilter(this);
    VScroll1 = new QScrollBar(Qt::Vertical, Frame2);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(twips(3960, 360, 255, 300));
    // The upper bound 32767 is the largest value of a signed 16-bit count.
    VScroll1->setRange(1, 32767);
    VScroll1->setValue(1);

    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(twips(4680, 240, 1500, 375));
    OKButton->setDefault(true);
    BrowseButton = new QPushButton(QStringLiteral("查看"), this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    BrowseButton->setGeometry(twips(4680, 720, 1500, 375));
    BrowseButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(twips(4680, 1200, 1500, 375));
    CancelButton->setAutoDefault(false);
    chk_printfile = new QCheckBox(QStringLiteral("输出到文件"), this);
    chk_printfile->setObjectName(QStringLiteral("chk_printfile"));
    chk_printfile->setGeometry(twips(4680, 1800, 1575, 255));

    // The scroll bar writes its value into the box; typing in the box leaves the bar alone.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { txt_copies->setText(QString::number(v)); });
    connect(OKButton, &QPushButton::clicked, this, &frm_print_dialog::OKButton_Click);
    connect(BrowseButton, &QPushButton::clicked, this, &frm_print_dialog::BrowseButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, [this] { endProgram(); });

    // The printer list is filled before the window is centered; the centering is skipped when
    // there is no primary screen.
    LoadPrinters();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frm_print_dialog::LoadPrinters()
{
    cobo_print->clear();
    Raw_print::Sink& sink = Raw_print::CurrentSink();
    cobo_print->addItems(sink.Printers());
    // The current printer is the system's default one until the first job names another.
    if (Raw_print::CurrentPrinter().isEmpty())
        Raw_print::SetCurrentPrinter(sink.DefaultPrinter());
    // When the current printer is not among the listed ones, the combo box keeps the item that
    // addItems selected.
    const int at = cobo_print->findText(Raw_print::CurrentPrinter());
    if (at >= 0)
        cobo_print->setCurrentIndex(at);
}

bool frm_print_dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txt_copies && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool backspace = key->key() == Qt::Key_Backspace;
        // Only Backspace (passed as 8) and printable characters are filtered; arrows, Delete and
        // other keys without printable text reach the box unchanged.
        if (backspace || (!text.isEmpty() && text.at(0).isPrint())) {
            int code = backspace ? 8 : text.at(0).unicode();
            mod_public::FilterDigitKey(code);
            // A code set to 0 by the filter means the key is refused, and returning true swallows
            // it.
            if (code == 0)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm_print_dialog::OKButton_Click()
{
    // The button stays disabled for the whole run, so a second press cannot start another run
    // while jobs are being sent.
    OKButton->setEnabled(false);
    OKButton->setText(QStringLiteral("正在打印..."));
    try {
        printLabels();
    } catch (const std::exception& e) {
        // Jobs sent before the error stay sent.
        MsgBox::Show(QString::fromStdString(e.what()), MsgBox::Critical, MsgBox::Ok, QStringLiteral("error"));
    }
    // After endProgram has run, the button is left as it is because the program is ending.
    if (!m_ending) {
        OKButton->setEnabled(true);
        OKButton->setText(QStringLiteral("确定"));
    }
}

void frm_print_dialog::printLabels()
{
    // The document is loaded only while it is still empty; later presses and "查看" reuse it.
    if (xmlDoc.documentElement().isNull()) {
        const XmlLoadResult loaded = Develop_Tool::LoadXmlData(xmlDoc);
        if (!loaded.isOk) {
            MsgBox::Show(loaded.message, MsgBox::Critical, MsgBox::Ok, kCaption);
            return;
        }
    }
    Copies = LabelJobs::CopiesOf(txt_copies->text());
    Print_name = cobo_print->currentText();
    Print_File = chk_printfile->isChecked();
    // With no printer installed, the file option still writes the jobs.
    if (Print_name.trimmed().isEmpty() && !Print_File) {
        MsgBox::Show(QStringLiteral("没有选择打印机..."), MsgBox::Critical, MsgBox::Ok, kCaption);
        return;
    }
    if (LabelJobs::CountLabels(xmlDoc) < 1) {
        MsgBox::Show(QStringLiteral("没有行记录..."), MsgBox::Critical, MsgBox::Ok, kCaption);
        return;
    }
    if (!LabelJobs::HasColumns(xmlDoc)) {
        MsgBox::Show(QStringLiteral("没有列记录..."), MsgBox::Critical, MsgBox::Ok, kCaption);
        return;
    }
    // Each job carries its own count, which also names its text file.
    const QList<LabelJob> jobs = LabelJobs::Build(xmlDoc, Copies);
    int failed = 0;
    QStringList notShown;  // label files the desktop could not show
    for (const LabelJob& job : jobs) {
        if (Print_File) {
            // The file is named after the job's count, e.g. a count of 3 gives "test3.txt" in the
            // application folder, and a later run with the same count replaces it.
            const QString file = ProcessFuntion::AppFolder() + QStringLiteral("test") + QString::number(job.count) + QStringLiteral(".txt");
            QSaveFile out(file);
            const QByteArray bytes = LabelJobs::FileBytes(job.text);
            // A write or commit failure throws, which skips the remaining jobs and goes to the
            // error message in OKButton_Click.
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                throw PrintError(out.errorString() + QStringLiteral(": ") + file);
            if (!PrintLauncher::Open(file))
                notShown << file;
        } else if (!Raw_print::PrintRaw(Print_name, job.text)) {
            ++failed;
        }
    }
    // The question does not report success after a failure.
    const QString first = failed ? QStringLiteral("有") + QString::number(failed) + QStringLiteral("个打印任务未能发送!")
                                 : QStringLiteral("打印内容已发送到指定打印机!");
    const bool close =
        MsgBox::Show(first + QStringLiteral("\r\n\r\n是否关闭打印窗口?"), MsgBox::Question, MsgBox::YesNo, kCaption) == MsgBox::AnsYes;
    // The list of files that could not be shown comes after the question, so it appears whether or
    // not the window is closing.
    if (!notShown.isEmpty())
        DesktopFiles::TellWhere(notShown, kCaption);
    if (close)
        endProgram();
}

void frm_print_dialog::BrowseButton_Click()
{
    BrowseButton->setEnabled(false);
    BrowseButton->setText(QStringLiteral("查看中..."));
    // Every return path below calls restore, so the button never stays disabled.
    auto restore = [this] {
        BrowseButton->setEnabled(true);
        BrowseButton->setText(QStringLiteral("查看"));
    };
    if (xmlDoc.documentElement().isNull()) {
        const XmlLoadResult loaded = Develop_Tool::LoadXmlData(xmlDoc);
        if (!loaded.isOk) {
            MsgBox::Show(loaded.message, MsgBox::Critical, MsgBox::Ok, kCaption);
            restore();
            return;
        }
    }
    // The name is claimed at once: a second copy of the same second and number gets "-2" and
    // never overwrites one another qvPrint is showing.
    QString file;
    try {
        // The stem is a random number from 0 to 99 padded to three digits, e.g. 7 gives "007",
        // then "_" and the current time as yyyyMMdd-HHmmss, with ".xml" as the suffix.
        file = ProcessFuntion::ClaimNewFile(
            ProcessFuntion::AppFolder(),
            QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(100), 3, 10, QLatin1Char('0')) + QLatin1Char('_')
                + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
            QStringLiteral(".xml"));
    } catch (const PrintError& e) {
        MsgBox::Show(e.description(), MsgBox::Critical, MsgBox::Ok, kCaption);
        restore();
        return;
    }
    QSaveFile out(file);
    // The document is written with an indent of one space per level.
    const QByteArray bytes = xmlDoc.toByteArray(1);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        MsgBox::Show(out.errorString() + QStringLiteral(": ") + file, MsgBox::Critical, MsgBox::Ok, kCaption);
        // The claimed name was already taken on disk, so a failed save removes that file.
        QFile::remove(file);
        restore();
        return;
    }
    // The result of Open is not checked; the button is restored either way.
    PrintLauncher::Open(file);
    restore();
}

void frm_print_dialog::endProgram()
{
    // Reject and the close event can both arrive during one close, and this guard keeps EndProgram
    // to a single call.
    if (m_ending)
        return;
    m_ending = true;
    PrintLauncher::EndProgram(0);
}

void frm_print_dialog::reject()
{
    // endProgram runs before the dialog is hidden, so closing with Esc ends the program as well.
    endProgram();
    QDialog::reject();
}

void frm_print_dialog::closeEvent(QCloseEvent* event)
{
    endProgram();
    QDialog::closeEvent(event);
}
