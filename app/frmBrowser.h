#pragma once
// A small web browser inside the main window: back, forward, stop, refresh, home and search,
// and an address box. Its caption follows the page.
//
// The window and the web engine under it live in the module "frmBrowser.so" beside Mostrel,
// which frmBrowserLoader loads the first time the window opens; Mostrel itself never links the
// web engine.
#include <QWidget>

class QComboBox;
class QLabel;
class QTimer;
class QToolBar;
class QWebEngineView;

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    explicit frmBrowser(QWidget* parent = nullptr);

    // The address to open when the window loads; nothing sets it, so the window opens empty.
    QString StartingAddress;

    QToolBar* tbToolBar;
    QWidget* picAddress;
    QLabel* lblAddress;
    QComboBox* cboAddress;
    QWebEngineView* brwWebBrowser;
    QTimer* timTimer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void navigate(const QString& address);
    void tbToolBar_ButtonClick(const QString& key);
    void timTimer_Timer();
    QString locationName() const;

    bool m_loaded = false;
    bool m_busy = false;
};
