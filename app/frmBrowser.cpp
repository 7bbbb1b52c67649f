#include "frmBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace {

constexpr int twips(int t) { return t / 15; }

// The pages that the home and search buttons open.
const char* const kHomePage = "about:blank";
const char* const kSearchPage = "https://www.baidu.com/";

}  // namespace

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QString());
    resize(twips(6540), twips(5130));

    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setFixedHeight(twips(540));
    const struct { const char* key; const char* tip; QStyle::StandardPixmap picture; } buttons[] = {
        {"Back", "返回", QStyle::SP_ArrowBack},
        {"Forward", "向前", QStyle::SP_ArrowForward},
        {"Stop", "停止", QStyle::SP_BrowserStop},
        {"Refresh", "刷新", QStyle::SP_BrowserReload},
        {"Home", "主页", QStyle::SP_DirHomeIcon},
        {"Search", "搜索", QStyle::SP_FileDialogContentsView},
    };
    for (const auto& b : buttons) {
        QAction* action = tbToolBar->addAction(style()->standardIcon(b.picture), QString());
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromLatin1(b.key);
        connect(action, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }

    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    picAddress->setFixedHeight(twips(675));
    lblAddress = new QLabel(QStringLiteral("地址(&A):"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    lblAddress->setBuddy(cboAddress);
    auto* address = new QVBoxLayout(picAddress);
    address->setContentsMargins(twips(45), twips(60) / 2, twips(50), 0);
    address->setSpacing(1);
    address->addWidget(lblAddress);
    address->addWidget(cboAddress);

    brwWebBrowser = new QWebEngineView(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));

    // the resize rule: address box and page as wide as the window less 100 twips, the page
    // down to 100 twips above the bottom; the layout keeps the sizes valid when the window is tiny
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbToolBar);
    layout->addWidget(picAddress);
    auto* page = new QVBoxLayout;
    page->setContentsMargins(twips(50), 0, twips(50), twips(100));
    page->addWidget(brwWebBrowser, 1);
    layout->addLayout(page, 1);

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(5);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    connect(brwWebBrowser, &QWebEngineView::loadStarted, this, [this] { m_busy = true; });
    connect(brwWebBrowser, &QWebEngineView::loadFinished, this, [this](bool) {
        m_busy = false;
        setWindowTitle(locationName());  // the download is complete
    });
    // choosing an address of the list, or Enter in the box
    connect(cboAddress, &QComboBox::activated, this, [this](int) { navigate(cboAddress->currentText()); });
    connect(cboAddress->lineEdit(), &QLineEdit::returnPressed, this, [this] { navigate(cboAddress->currentText()); });
}

// The module's one entry point, looked up by frmBrowserLoader.
extern "C" Q_DECL_EXPORT QWidget* lindaro_create_frmBrowser(QWidget* parent)
{
    // The web engine draws through OpenGL contexts shared with Qt's. Mostrel does not ask for that
    // sharing before its application exists (it would cost every start a renderer that only this
    // window uses), so it is set up here, before the first web view, the late way that Qt offers:
    // QtWebEngineQuick::initialize() once the application runs, which warns that it is late.
    if (!QOpenGLContext::globalShareContext())
        QtWebEngineQuick::initialize();
    return new frmBrowser(parent);
}

void frmBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    if (!StartingAddress.isEmpty()) {
        cboAddress->setEditText(StartingAddress);
        cboAddress->addItem(StartingAddress);
        navigate(StartingAddress);
    }
}

void frmBrowser::navigate(const QString& address)
{
    timTimer->start();
    brwWebBrowser->setUrl(QUrl::fromUserInput(address));
}

QString frmBrowser::locationName() const
{
    const QString title = brwWebBrowser->title();
    return title.isEmpty() ? brwWebBrowser->url().toString() : title;
}

void frmBrowser::tbToolBar_ButtonClick(const QString& key)
{
    timTimer->start();
    if (key == QLatin1String("Back")) {
        brwWebBrowser->back();
    } else if (key == QLatin1String("Forward")) {
        brwWebBrowser->forward();
    } else if (key == QLatin1String("Refresh")) {
        brwWebBrowser->reload();
    } else if (key == QLatin1String("Home")) {
        brwWebBrowser->setUrl(QUrl(QString::fromLatin1(kHomePage)));
    } else if (key == QLatin1String("Search")) {
        brwWebBrowser->setUrl(QUrl(QString::fromLatin1(kSearchPage)));
    } else if (key == QLatin1String("Stop")) {
        timTimer->stop();
        brwWebBrowser->stop();
        setWindowTitle(locationName());
    }
}

void frmBrowser::timTimer_Timer()
{
    if (m_busy) {
        setWindowTitle(QStringLiteral("正在工作..."));
        return;
    }
    timTimer->stop();
    setWindowTitle(locationName());
}
