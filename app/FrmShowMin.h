#pragma once
// The floating window: a small picture that stays above every other window while the older
// calendar window is hidden; its menu brings that window back behind the lock screen, or ends
// the program.
#include <QWidget>

class QAction;
class QLabel;
class QMenu;

class FrmShowMin : public QWidget {
    Q_OBJECT
public:
    // Arranges and shows itself.
    explicit FrmShowMin(QWidget* parent = nullptr);

    QLabel* picMain;
    QMenu* menu_pop;
    QAction* menu_exit;
    QAction* menu_frmain;

public slots:
    void menu_exit_Click();
    void menu_frmain_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint m_pressAt;
    bool m_dragging = false;
};
