/*
 * Runs one bill print from a dialog: it loads the bill's XML data, fills a copy of the bill's
 * template workbook in memory, saves it under generateXls/ and then prints it or opens it.
 * frm_print_bill fills through BillFill. frm_print_bill_Group differs only in its name, its title
 * and Fill, which places grouped blocks through GroupFill. Both pass RunFill a prepare step that
 * reads settings and returns the writer, so bad data fails before the template is opened. xmlDoc
 * is loaded once and kept for later clicks, and m_ending makes the program end only once,
 * whichever path asks for it.
 */
#include "frm_print_bill.h"

#include "BillFill.h"
#include "DesktopFiles.h"
#include "Develop_Tool.h"
#include "GroupFill.h"
#include "MsgBox.h"
#include "PrintRunner.h"
#include "PrintFiles.h"
#include "PrintLauncher.h"
#include "ProcessFuntion.h"
#include "SubMain.h"
#include "XlsxText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>

namespace {
// 15 twips make one pixel.
QRect twips(int left, int top, int width, int height)
{
    // Integer division truncates. For example, twips(240, 360, 1250, 615) gives QRect(16, 24, 83,
    // 41).
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// File_Url.xml in the application folder holds the data source path under Conifg/FileURL.
// GetFileURL reads it and btn_SaveUrl_Click rewrites it.
QString fileUrlPath() { return ProcessFuntion::AppFolder() + QStringLiteral("File_Url.xml"); }

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    return b;
}
}  // namespace

frm_print_bill::frm_print_bill(QWidget* parent) : frm_print_bill(false, parent) {}

frm_print_bill::frm_print_bill(bool grouped, QWidget* parent) : QDialog(parent)
{
    setObjectName(grouped ? QStringLiteral("frm_print_bill_Group") : QStringLiteral("frm_print_bill"));
    setWindowTitle(grouped ? QStringLiteral("打印单据 (1003-Ver:20120801)") : QStringLiteral("打印单据 (1002-Ver:20120724)"));
    // Fixed dialog border, no minimise or maximise button, in front of every other window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // 6765 by 2340 twips make 451 by 156 pixels.
    setFixedSize(6765 / 15, 2340 / 15);

    btn_Ok = button(this, "btn_Ok", QStringLiteral("生成单据"), twips(240, 360, 1250, 615));
    // Ok is the default button, and the other buttons turn autoDefault off, so Enter runs the fill
    // even when one of them has focus.
    btn_Ok->setDefault(true);
    btn_Ok->setAutoDefault(true);
    btn_BillSet = button(this, "btn_BillSet", QStringLiteral("单据模板设置"), twips(1500, 360, 1250, 615));
    btn_PageSet = button(this, "btn_PageSet", QStringLiteral("纸张设置"), twips(2760, 360, 1250, 615));
    btn_DisplayURL = button(this, "btn_DisplayURL", QStringLiteral("查看数据源"), twips(4020, 360, 1250, 615));
    btn_Cancel = button(this, "btn_Cancel", QStringLiteral("取消关闭"), twips(5280, 360, 1250, 615));
    for (QPushButton* b : {btn_BillSet, btn_PageSet, btn_DisplayURL, btn_Cancel})
        b->setAutoDefault(false);

    lab_status = new QLabel(QStringLiteral("状态:"), this);
    lab_status->setObjectName(QStringLiteral("lab_status"));
    lab_status->setGeometry(twips(360, 1200, 6015, 375));
    // Texts from data files and commands show as typed.
    lab_status->setTextFormat(Qt::PlainText);
    // Setting the label's own text again applies kind 0's blue from the start.
    ShowStatus(lab_status->text(), 0);

    frame_url = new QGroupBox(QStringLiteral("数据源路径"), this);
    frame_url->setObjectName(QStringLiteral("frame_url"));
    frame_url->setGeometry(twips(240, 1560, 6255, 735));
    txt_URL = new QLineEdit(frame_url);
    txt_URL->setObjectName(QStringLiteral("txt_URL"));
    txt_URL->setGeometry(twips(120, 240, 4900, 375));
    btn_SaveUrl = button(frame_url, "btn_SaveUrl", QStringLiteral("更新路径"), twips(5040, 240, 1095, 375));
    btn_SaveUrl->setAutoDefault(false);
    // The path box appears only after a failed load or a click on the data-source button.
    frame_url->setVisible(false);

    connect(btn_Ok, &QPushButton::clicked, this, &frm_print_bill::btn_Ok_Click);
    connect(btn_BillSet, &QPushButton::clicked, this, &frm_print_bill::btn_BillSet_Click);
    connect(btn_PageSet, &QPushButton::clicked, this, [] { PrintLauncher::OpenPrinterSettings(); });
    connect(btn_DisplayURL, &QPushButton::clicked, this, &frm_print_bill::btn_DisplayURL_Click);
    connect(btn_SaveUrl, &QPushButton::clicked, this, &frm_print_bill::btn_SaveUrl_Click);
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { endProgram(); });

    // The dialog is centred on the primary screen's available area. Without a primary screen it
    // stays where Qt put it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frm_print_bill::~frm_print_bill() = default;

// Kind 0 paints the text blue and kind 1 red. Any other kind changes only the text and keeps the
// last colour.
void frm_print_bill::ShowStatus(const QString& text, int kind)
{
    lab_status->setText(text);
    if (kind != 0 && kind != 1)
        return;
    QPalette p = lab_status->palette();
    p.setColor(QPalette::WindowText, kind == 0 ? QColor(0, 0, 192) : QColor(255, 0, 0));
    lab_status->setPalette(p);
}

// Each failure shows in red and leaves txt_URL as it was.
void frm_print_bill::GetFileURL()
{
    QFile file(fileUrlPath());
    if (!file.open(QIODevice::ReadOnly)) {
        ShowStatus(QStringLiteral("系统找不到指定的文件: ") + fileUrlPath(), 1);
        return;
    }
    QDomDocument doc;
    if (!Develop_Tool::ParseXml(doc, file.readAll())) {
        ShowStatus(QStringLiteral("文件格式不正确: ") + fileUrlPath(), 1);
        return;
    }
    const QDomElement url = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Conifg/FileURL"));
    if (url.isNull()) {
        ShowStatus(QStringLiteral("缺少节点: Conifg/FileURL"), 1);
        return;
    }
    txt_URL->setText(url.text());
}

// The Ok button is disabled and relabelled, and processEvents repaints it before the blocking
// load. Data is loaded only while xmlDoc is still empty, so later clicks reuse it. A failed load
// opens the path box with the stored path so it can be corrected.
bool frm_print_bill::StartRunAndLoad()
{
    btn_Ok->setEnabled(false);
    btn_Ok->setText(QStringLiteral("正在执行..."));
    ShowStatus(QStringLiteral("正在获取数据,请稍后..."), 0);
    QCoreApplication::processEvents();
    if (xmlDoc.documentElement().isNull()) {
        const XmlLoadResult loaded = Develop_Tool::LoadXmlData(xmlDoc);
        if (!loaded.isOk) {
            ShowStatus(loaded.message, 1);
            GetFileURL();
            frame_url->setVisible(true);
            return false;
        }
    }
    // This check also catches a load that reported success but left no root element.
    if (xmlDoc.documentElement().isNull()) {
        ShowStatus(QStringLiteral("未加载数据..."), 1);
        return false;
    }
    return true;
}

void frm_print_bill::EndRun()
{
    btn_Ok->setEnabled(true);
    btn_Ok->setText(QStringLiteral("生成单据"));
}

void frm_print_bill::Fill()
{
    // prepare runs inside RunFill's try, so anything ReadSettings throws ends up in the status
    // line. The writer captures the settings by value but reads xmlDoc through this.
    RunFill([this]() -> SheetWriter {
        const BillFill::Settings settings = BillFill::ReadSettings(xmlDoc);
        return [this, settings](WorkbookEditor& sheet) { BillFill::Fill(xmlDoc, settings, sheet, SheetPassword()); };
    });
}

void frm_print_bill::RunFill(const std::function<SheetWriter()>& prepare)
{
    const int n = BillFill::CountRecords(xmlDoc);
    // Above 10,000 records the user must confirm. Answering No clears the status and writes
    // nothing.
    if (n > 10000
        && MsgBox::Show(QStringLiteral("记录大于10000条时,输出需要花费比较长的时间,是否继续输出?"), MsgBox::Question, MsgBox::YesNo,
                        windowTitle()) != MsgBox::AnsYes) {
        ShowStatus(QString(), 0);
        return;
    }
    ShowStatus(QStringLiteral("正在处理单据格式,请稍后..."), 0);
    QCoreApplication::processEvents();
    QString workbook;
    QList<CellAddress> cut;
    try {
        // Everything is checked and filled in memory first: a failed run leaves generateXls/ as it was.
        const SheetWriter write = prepare();
        // The command is lowered in place before BillCode is read, just as btn_BillSet_Click does.
        PrintCommand() = PrintCommand().toLower();
        const QString templ = PrintFiles::FindTemplateWorkbook(Develop_Tool::GetCommandValue(PrintCommand(), QStringLiteral("BillCode")));
        if (templ.isEmpty())
            throw PrintError(QStringLiteral("单据模板不存在!"));
        WorkbookEditor sheet;
        sheet.Open(templ);
        ShowStatus(QStringLiteral("正在处理单据内容,请稍后..."), 0);
        QCoreApplication::processEvents();
        // The fill works only on the in-memory package; nothing reaches disk until Save.
        write(sheet);
        cut = sheet.CutCells();
        workbook = BillFill::OutputPath(QDateTime::currentDateTime());
        try {
            sheet.Save(workbook);
        } catch (...) {
            QFile::remove(workbook);  // the name was claimed empty
            throw;
        }
        // Earlier days' workbooks go once this one is complete.
        ProcessFuntion::DeleteOldFiles(ProcessFuntion::AppFolder() + QStringLiteral("generateXls/"), QStringLiteral("*.xlsx"), 1);
    } catch (const PrintError& e) {
        ShowStatus(e.description(), 1);
        return;
    } catch (const std::exception& e) {
        ShowStatus(QString::fromStdString(e.what()), 1);
        return;
    }
    // The clerk hears of the texts cut to a cell's limit before the fill asks what to do next.
    if (!cut.isEmpty()) {
        QStringList names;
        // At most ten cut cells are named, but the message carries the full count. With 25 cut
        // cells it names the first 10 and says 25.
        for (const CellAddress& a : cut.mid(0, 10))
            names << XlsxText::CutCellName(a.row, a.col, QString());
        MsgBox::Show(XlsxText::CutMessage(names, int(cut.size())), MsgBox::Exclamation, MsgBox::Ok, windowTitle());
    }
    PrintOrShow(workbook);
}

void frm_print_bill::PrintOrShow(const QString& workbook)
{
    // Yes prints and shows any failure text. No opens the workbook. Either way, the program ends
    // afterwards.
    if (MsgBox::Show(QStringLiteral("是否直接打印?"), MsgBox::NoIcon, MsgBox::YesNo, windowTitle()) == MsgBox::AnsYes) {
        const QString failed = PrintRunner::Print(workbook);
        if (!failed.isEmpty())
            MsgBox::Show(failed, MsgBox::Critical, MsgBox::Ok, windowTitle());
    } else if (!PrintRunner::Show(workbook)) {
        // No program on this desktop shows workbooks: the user is told where the bill lies.
        DesktopFiles::TellWhere({workbook}, windowTitle());
    }
    endProgram();
}

void frm_print_bill::btn_Ok_Click()
{
    if (StartRunAndLoad())
        Fill();
    // Once PrintOrShow has ended the program, the button is not restored.
    if (!m_ending)
        EndRun();
}

void frm_print_bill::btn_BillSet_Click()
{
    // The bill code as the command gives it, lower-cased; only a shipped workbook is opened.
    PrintCommand() = PrintCommand().toLower();
    const QString code = Develop_Tool::GetCommandValue(PrintCommand(), QStringLiteral("BillCode"));
    const QString workbook = PrintFiles::FindTemplateWorkbook(code);
    if (!workbook.isEmpty())
        PrintLauncher::Open(workbook);
}

void frm_print_bill::btn_DisplayURL_Click()
{
    GetFileURL();
    // The stored path is read again on every click, including the click that hides the box.
    frame_url->setVisible(!frame_url->isVisible());
}

void frm_print_bill::btn_SaveUrl_Click()
{
    // An empty path is refused. The file is read and parsed before writing, so a missing or
    // malformed file is reported and left untouched.
    const QString newUrl = txt_URL->text();
    if (newUrl.isEmpty()) {
        ShowStatus(QStringLiteral("数据源路径不能为空!"), 1);
        return;
    }
    QFile file(fileUrlPath());
    if (!file.open(QIODevice::ReadOnly)) {
        ShowStatus(QStringLiteral("系统找不到指定的文件: ") + fileUrlPath(), 1);
        return;
    }
    const QByteArray original = file.readAll();
    file.close();
    QDomDocument doc;
    if (!Develop_Tool::ParseXml(doc, original)) {
        ShowStatus(QStringLiteral("文件格式不正确: ") + fileUrlPath(), 1);
        return;
    }
    QDomElement conifg = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Conifg"));
    const QDomElement old = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Conifg/FileURL"));
    if (conifg.isNull() || old.isNull()) {
        ShowStatus(QStringLiteral("缺少节点: Conifg/FileURL"), 1);
        return;
    }
    // The old FileURL element is replaced by a fresh one holding only the typed text.
    conifg.removeChild(old);
    QDomElement fresh = doc.createElement(QStringLiteral("FileURL"));
    fresh.appendChild(doc.createTextNode(newUrl));
    conifg.appendChild(fresh);
    // The declaration goes back as the shipped file spells it; Qt would rewrite its quotes.
    QByteArray bytes;
    // The original bytes up to "?>" are kept, and the parsed declaration node is removed so the
    // declaration is not written twice.
    if (original.startsWith("<?xml") && original.indexOf("?>") > 0) {
        bytes = original.left(original.indexOf("?>") + 2) + '\n';
        if (doc.firstChild().isProcessingInstruction())
            doc.removeChild(doc.firstChild());
    }
    bytes += doc.toByteArray(2);
    // The whole file or nothing: a failed write leaves the old file in place.
    QSaveFile out(fileUrlPath());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0 || !out.commit()) {
        ShowStatus(out.errorString() + QStringLiteral(": ") + fileUrlPath(), 1);
        return;
    }
    // The box hides only after the commit has succeeded.
    frame_url->setVisible(false);
}

void frm_print_bill::endProgram()
{
    // Later calls from Cancel, reject, closeEvent or PrintOrShow return here, so
    // PrintLauncher::EndProgram runs only once.
    if (m_ending)
        return;
    m_ending = true;
    PrintLauncher::EndProgram(0);
}

void frm_print_bill::reject()
{
    // Both reject and closeEvent end the program before the dialog's own handling runs.
    endProgram();
    QDialog::reject();
}

void frm_print_bill::closeEvent(QCloseEvent* event)
{
    endProgram();
    QDialog::closeEvent(event);
}

void frm_print_bill::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted and dropped, so it neither closes the dialog nor calls reject.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

frm_print_bill_Group::frm_print_bill_Group(QWidget* parent) : frm_print_bill(true, parent) {}

void frm_print_bill_Group::Fill()
{
    // The placement is computed during prepare, before the template opens, with its own status
    // message. The writer captures settings and placement by value and does not touch the dialog.
    RunFill([this]() -> SheetWriter {
        const GroupFill::Settings settings = GroupFill::ReadSettings(xmlDoc);
        ShowStatus(QStringLiteral("正在处理分组内容,请稍后..."), 0);
        QCoreApplication::processEvents();
        const GroupFill::Placement placement = GroupFill::Place(xmlDoc, settings);
        return [settings, placement](WorkbookEditor& sheet) { GroupFill::Apply(placement, settings, sheet, SheetPassword()); };
    });
}
