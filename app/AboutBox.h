#pragma once
// The about box, written once for both brands: a welcome text and the contact channels of the
// brand (telephone, chat, web site, e-mail); the site, the chat and a new e-mail open on a click.
// FrmHelpLD and FrmHelp are its two brands.
#include <QDialog>
#include <QUrl>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    struct Brand {
        QString word;       // "Lindaro", "Varnek"
        QString telephone;
        QString chatNumber;
        QString webAddress;
        QString mailAddress;
        QString chatHost;
    };

    AboutBox(const Brand& brand, const QString& formName, QWidget* owner);

    // The link that the chat number and its picture open.
    QUrl ChatLink() const;

    QTextEdit* utxtinfor;
    QFrame* Text1;
    QLabel* lab_tel;
    QLabel* LabelQQ;
    QLabel* img_qq;
    QLabel* Label1;
    QLabel* Labelhttp;
    QLabel* Label6;
    QLabel* Labelmailto;
    QPushButton* btn_close;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Brand m_brand;
};
