#include "frmMain.h"

#include "Ini.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "modMain.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <limits>

namespace {

const QString kCaption = QStringLiteral("数据库连接管理");
const QString kSection = QStringLiteral("DB_Link");

// The form's measures are kept in twips; 15 twips make one pixel.
int px(int twips) { return qRound(twips / 15.0); }

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QFont songTi()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    return f;
}

// Reads one value whole, as Mostrel reads it (a folder of any length); a missing file, section or
// key gives the empty text.
QString GetIniValue(const QString& section, const QString& key, const QString& file)
{
    return Ini::GetProfileString(section, key, QString(), file, std::numeric_limits<int>::max());
}

}  // namespace

frmMain::frmMain(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setFixedSize(px(5760), px(1890));

    // A border behind the upper area; it reaches past the window's edges so that only its
    // lower line shows.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, -600, -360, 6855, 1575);

    picBox2 = new QWidget(this);
    picBox2->setObjectName(QStringLiteral("picBox2"));
    place(picBox2, 240, 360, 5295, 495);

    Label1 = new QLabel(QStringLiteral("数据库路径:"), picBox2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->move(px(130), px(180));
    Label1->adjustSize();

    txtPath = new QLineEdit(picBox2);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    place(txtPath, 1230, 120, 3585, 330);

    cmdPath = new QPushButton(QStringLiteral("..."), picBox2);
    cmdPath->setObjectName(QStringLiteral("cmdPath"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    arial.setBold(true);
    cmdPath->setFont(arial);
    place(cmdPath, 4830, 120, 375, 300);

    op1 = new QRadioButton(QStringLiteral("单机模式"), this);
    op1->setObjectName(QStringLiteral("op1"));
    place(op1, 480, 120, 1095, 375);
    op1->setChecked(true);
    op1->hide();
    op2 = new QRadioButton(QStringLiteral("联网模式"), this);
    op2->setObjectName(QStringLiteral("op2"));
    place(op2, 1920, 120, 1095, 375);
    op2->hide();

    cmdSetDefault = new QPushButton(QStringLiteral("恢复默认值"), this);
    cmdSetDefault->setObjectName(QStringLiteral("cmdSetDefault"));
    cmdSetDefault->setFont(songTi());
    place(cmdSetDefault, 360, 1320, 1335, 405);

    cmdConnect = new QPushButton(QStringLiteral("确定应用"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdConnect->setFont(songTi());
    cmdConnect->setDefault(true);
    place(cmdConnect, 2850, 1320, 1335, 405);

    cmdClose = new QPushButton(QStringLiteral("关闭"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFont(songTi());
    place(cmdClose, 4200, 1320, 1335, 405);

    connect(cmdPath, &QPushButton::clicked, this, &frmMain::cmdPath_Click);
    connect(cmdConnect, &QPushButton::clicked, this, &frmMain::cmdConnect_Click);
    connect(cmdSetDefault, &QPushButton::clicked, this, &frmMain::cmdSetDefault_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmMain::close);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_iniFile = ProcessFuntion::AppFolder() + QStringLiteral("linkDB.ini");
    GetINI();
}

void frmMain::GetINI()
{
    if (!QFileInfo::exists(m_iniFile))
        return;
    txtPath->setText(GetIniValue(kSection, QStringLiteral("DBPath"), m_iniFile));
}

// Escape does not close the window: only "关闭" and the window's close button do.
void frmMain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMain::cmdPath_Click()
{
    txtPath->setText(modMain::BrowseFolder(this, QStringLiteral("请选择文件夹")));
}

void frmMain::cmdConnect_Click()
{
    const QString path = txtPath->text();
    if (ProcessFuntion::IsBlank(path)) {
        MsgBox::Warn(QStringLiteral("请选择数据库路径."), kCaption);
        return;
    }
    // Only an existing folder will do. A line break would split the value over two lines of the file.
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')) || !QFileInfo(path).isDir()) {
        MsgBox::Warn(QStringLiteral("数据库路径不正确,请重新选择."), kCaption);
        return;
    }
    // Mostrel puts the file name straight after DBPath, so the folder must end in its separator
    // even when it was typed without one.
    QString dbPath = path;
    if (!dbPath.endsWith(QLatin1Char('/')))
        dbPath += QLatin1Char('/');
    // Mostrel reads DBPath only in the networked mode (LinkType 1): a folder other than the
    // program folder is written in that mode, else "updated" would change nothing. The program
    // folder itself is the single-machine mode (LinkType 0).
    const bool programFolder = QFileInfo(dbPath).canonicalFilePath()
                               == QFileInfo(ProcessFuntion::AppFolder()).canonicalFilePath();
    (programFolder ? op1 : op2)->setChecked(true);
    const QString linkType = op1->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
    if (!WriteLink(linkType, dbPath)) {
        MsgBox::Warn(QStringLiteral("linkDB.ini写入失败,数据库路径未更新!"), kCaption);
        return;
    }
    MsgBox::Info(QStringLiteral("数据库路径更新成功!"), kCaption);
}

void frmMain::cmdSetDefault_Click()
{
    const QString folder = ProcessFuntion::AppFolder();
    op1->setChecked(true);
    if (!WriteLink(QStringLiteral("0"), folder)) {
        MsgBox::Warn(QStringLiteral("linkDB.ini写入失败,未能恢复默认值!"), kCaption);
        return;
    }
    txtPath->setText(folder);
    MsgBox::Info(QStringLiteral("已经恢复默认值!"), kCaption);
}

// The file is written anew each time, LinkType first, so that nothing of an older file stays.
bool frmMain::WriteLink(const QString& linkType, const QString& dbPath)
{
    if (QFileInfo::exists(m_iniFile))
        QFile::remove(m_iniFile);
    if (QFileInfo::exists(m_iniFile))
        return false;
    return Ini::WriteProfileString(kSection, QStringLiteral("LinkType"), linkType, m_iniFile)
        && Ini::WriteProfileString(kSection, QStringLiteral("DBPath"), dbPath, m_iniFile);
}
