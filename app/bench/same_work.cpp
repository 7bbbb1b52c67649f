// The same-work reference of the start-up benchmark: a program of Qt alone (and the probe that tells
// the benchmark when a window is shown) that draws exactly the windows Mostrel draws before its
// user can type, and nothing more:
//   - the main window at Mostrel's normal size (792 by 566, centred on the screen), shown
//     maximised, titled "Lindaro仓库管理系统" with the computer picture as its icon; along its top
//     a strip 39 pixels high holding a fixed toolbar of 11 buttons and 2 separators, captions under
//     24-pixel pictures, of which 8 are shown (往来单位 仓库管理 报表分析 日程管理 | 基础档案
//     系统管理 | 帮助 退出系统); an empty MDI area; a grey status bar 25 pixels high with three
//     sunken panels: the version line, "当前用户:" and "Lindaro科技";
//   - then, once the display shows the main window, the modal login "登录" centred over it: the
//     labels "用户名称(&U):" and "密码(&P):" with their boxes (the name box holding the focus, the
//     password hidden), the buttons "确定" (default) and "取消", at its fixed size of at least 250
//     by 103.
// The pictures, a toolbar's overflow arrows among them, are the very pixels the build draws into
// Mostrel (the same images, held in the program: no image file is read). The application font is
// the desktop's simplified-Chinese face, named by the first argument (`--font <family>`; the
// benchmark asks the font library for it), set with QApplication::setFont as Mostrel sets it.
// Nothing else: no database, no menus, no translations, no thread of its own. What Mostrel does
// beyond this before its login shows (its font and session-bus preparation, its database open,
// the rest of its code) is what the benchmark measures against this program.
#include "StartupProbe.h"

#include "MainPictures.inc"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <cstring>

namespace {

// Every image of the picture `key`.
QIcon picture(const char* key)
{
    QIcon icon;
    for (const MainPictureData::Picture& p : MainPictureData::kPictures)
        if (std::strcmp(p.key, key) == 0)
            icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(p.pixels), p.width, p.height,
                                                     QImage::Format_ARGB32_Premultiplied)));
    return icon;
}

// The desktop's style, with a toolbar's overflow arrows (made with every toolbar, shown only when
// its buttons do not fit) from the same pixels rather than read from Qt's image files.
class Style : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        const bool leftToRight = (option ? option->direction
                                  : widget ? widget->layoutDirection()
                                           : QGuiApplication::layoutDirection())
                                 == Qt::LeftToRight;
        if (which == SP_ToolBarHorizontalExtensionButton && leftToRight)
            return picture("toolbar-ext-h");
        if (which == SP_ToolBarVerticalExtensionButton)
            return picture("toolbar-ext-v");
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

struct Button {
    const char* caption;  // empty: a separator
    const char* picture;
    bool shown;
};

const Button kButtons[] = {
    {"往来单位", "customer", true}, {"仓库管理", "house", true},  {"报表分析", "report", true},
    {"系统网站", "web", false},     {"日程管理", "calendar", true}, {"", "", true},
    {"基础档案", "basic", true},    {"模板设置", "docset", false}, {"系统管理", "sysset", true},
    {"", "", true},                 {"权限刷新", "funLimited", false}, {"帮助", "help", true},
    {"退出系统", "back", true},
};

void buildMainWindow(QMainWindow& window)
{
    window.setObjectName(QStringLiteral("main"));
    window.setWindowTitle(QStringLiteral("Lindaro仓库管理系统"));
    window.setWindowIcon(picture("window"));
    window.setCentralWidget(new QMdiArea(&window));

    auto* strip = new QWidget(&window);
    strip->setMinimumHeight(39);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 1, 0, 0);
    auto* toolbar = new QToolBar(strip);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(24, 24));
    stripLayout->addWidget(toolbar);
    window.setMenuWidget(strip);
    for (const Button& b : kButtons) {
        if (!*b.caption)
            toolbar->addSeparator();
        else
            toolbar->addAction(picture(b.picture), QString::fromUtf8(b.caption))->setVisible(b.shown);
    }

    auto* status = new QStatusBar(&window);
    status->setSizeGripEnabled(false);
    status->setFixedHeight(25);
    status->setAutoFillBackground(true);
    QPalette palette = status->palette();
    palette.setColor(QPalette::Window, QColor(232, 232, 232));
    status->setPalette(palette);
    const QString version = QStringLiteral("Version 1.0 [ Building: 20080925 Update:20120803]");
    const struct {
        QString text;
        int width;
    } panels[] = {{version, 333}, {QStringLiteral("当前用户:"), 200}, {QStringLiteral("Lindaro科技"), 333}};
    for (const auto& p : panels) {
        auto* panel = new QLabel(p.text, status);
        panel->setFixedWidth(p.width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (p.text == version)
            panel->setToolTip(version);
        status->addWidget(panel);
    }
    window.setStatusBar(status);

    window.resize(792, 566);
    if (const QScreen* s = window.screen())
        window.move(s->availableGeometry().center() - window.rect().center());
}

class Login : public QDialog {
public:
    explicit Login(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                             | Qt::WindowCloseButtonHint)
    {
        setObjectName(QStringLiteral("login"));
        setWindowTitle(QStringLiteral("登录"));
        setWindowModality(Qt::ApplicationModal);
        auto* nameLabel = new QLabel(QStringLiteral("用户名称(&U):"), this);
        m_name = new QLineEdit(this);
        m_name->setMaxLength(30);
        nameLabel->setBuddy(m_name);
        auto* passwordLabel = new QLabel(QStringLiteral("密码(&P):"), this);
        auto* password = new QLineEdit(this);
        password->setMaxLength(50);
        password->setEchoMode(QLineEdit::Password);
        passwordLabel->setBuddy(password);
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setAutoDefault(false);
        auto* grid = new QGridLayout(this);
        grid->addWidget(nameLabel, 0, 0);
        grid->addWidget(m_name, 0, 1);
        grid->addWidget(passwordLabel, 1, 0);
        grid->addWidget(password, 1, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        grid->addLayout(buttons, 2, 0, 1, 2);
        resize(250, 103);
        setFixedSize(sizeHint().expandedTo(QSize(250, 103)));
    }

    // Centred over the main window, placed before the display makes it.
    void openOver(const QWidget& owner)
    {
        const QRect area = owner.geometry();
        move(area.topLeft() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2));
        show();
        m_name->setFocus();
    }

private:
    QLineEdit* m_name;
};

// Opens the login once the display shows the main window.
class OpenWhenShown : public QObject {
public:
    OpenWhenShown(QMainWindow& window, Login& login) : m_window(window), m_login(login)
    {
        window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !m_opened)
            QTimer::singleShot(0, this, [this] {
                if (!m_opened && m_window.windowHandle()->isExposed()) {
                    m_opened = true;
                    m_login.openOver(m_window);
                }
            });
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow& m_window;
    Login& m_login;
    bool m_opened = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new Style);
    StartupProbe::InstallIfAsked();
    if (argc > 2 && std::strcmp(argv[1], "--font") == 0) {
        QFont font = QApplication::font();
        font.setFamily(QString::fromUtf8(argv[2]));
        QApplication::setFont(font);
    }
    QMainWindow window;
    buildMainWindow(window);
    window.ensurePolished();
    window.layout()->activate();
    window.showMaximized();
    Login login(&window);
    const OpenWhenShown opener(window, login);
    return app.exec();
}
