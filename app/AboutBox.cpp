/*
 * Builds a fixed-size about dialog from one Brand: a welcome text, a teal strip, the telephone,
 * the chat number with its logo, the web address, the mail address and a close button. The
 * constructor keeps a copy of the brand, creates and lays out the widgets, then installs the
 * dialog as event filter on the four clickable labels. A left-button release on one of them
 * reaches eventFilter, which builds the matching address from the kept brand (the chat one through
 * ChatLink) and hands it to QDesktopServices.
 */
#include "AboutBox.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Integer division, so fractions drop: twips(4695) is 313 pixels and twips(90) is 6.
constexpr int twips(int t) { return t / 15; }

// Only styles a label as a link (blue text, hand cursor, underline as asked); the click itself is
// handled by AboutBox::eventFilter once the dialog is installed on the label.
QLabel* linkLabel(const QString& name, const QString& text, bool underline, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
    return label;
}

// The chat service's little round logo.
QPixmap chatLogo()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 120, 215));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 18, 18);
    painter.setBrush(Qt::white);
    painter.drawEllipse(6, 5, 8, 9);
    return pixmap;
}

}  // namespace

// The flags give a title bar with only a close button; the brand is copied into m_brand because
// the clicks read it long after construction.
AboutBox::AboutBox(const Brand& brand, const QString& formName, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_brand(brand)
{
    setObjectName(formName);
    setWindowTitle(QStringLiteral("关于我们"));
    setModal(true);

    utxtinfor = new QTextEdit(this);
    utxtinfor->setObjectName(QStringLiteral("utxtinfor"));
    utxtinfor->setAcceptRichText(false);
    // No wrapping, with both scroll bars always shown, so a long brand word scrolls sideways
    // instead of breaking the lines.
    utxtinfor->setLineWrapMode(QTextEdit::NoWrap);
    utxtinfor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    utxtinfor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // 313 by 89 pixels.
    utxtinfor->setFixedSize(twips(4695), twips(1335));
    utxtinfor->setPlainText(QStringLiteral("\n欢迎您使用") + brand.word + QStringLiteral("管理系统,如果想了解更多的信息;\n")
                            + QStringLiteral("请登陆我们的网站或根据以下方式与我们联系。\n"));

    Text1 = new QFrame(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFixedHeight(twips(90));
    // Without auto-fill the frame would not paint its palette's Window colour, and the 6-pixel
    // strip would not show.
    Text1->setAutoFillBackground(true);
    QPalette teal = Text1->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    Text1->setPalette(teal);

    lab_tel = new QLabel(QStringLiteral("联系电话:") + brand.telephone, this);
    lab_tel->setObjectName(QStringLiteral("lab_tel"));
    // The chat number is not underlined, unlike the web and mail labels below.
    LabelQQ = linkLabel(QStringLiteral("LabelQQ"), QStringLiteral("QQ: ") + brand.chatNumber, false, this);
    img_qq = new QLabel(this);
    img_qq->setObjectName(QStringLiteral("img_qq"));
    img_qq->setPixmap(chatLogo());
    img_qq->setCursor(Qt::PointingHandCursor);
    Label1 = new QLabel(QStringLiteral("网址:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Labelhttp = linkLabel(QStringLiteral("Labelhttp"), brand.webAddress, true, this);
    Label6 = new QLabel(QStringLiteral("邮箱:"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Labelmailto = linkLabel(QStringLiteral("Labelmailto"), brand.mailAddress, true, this);
    btn_close = new QPushButton(QStringLiteral("关闭"), this);
    btn_close->setObjectName(QStringLiteral("btn_close"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(utxtinfor);
    layout->addWidget(Text1);
    // Three columns: the captions sit in column 0, the addresses span columns 1 and 2, and the
    // stretch on column 2 keeps them packed to the left.
    auto* grid = new QGridLayout;
    grid->addWidget(lab_tel, 0, 0, 1, 3);
    auto* chat = new QHBoxLayout;
    chat->addWidget(LabelQQ);
    chat->addWidget(img_qq);
    chat->addStretch();
    grid->addLayout(chat, 1, 0, 1, 3);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(Labelhttp, 2, 1, 1, 2);
    grid->addWidget(Label6, 3, 0);
    grid->addWidget(Labelmailto, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_close);
    layout->addLayout(buttons);

    // 4890 by 3630 twips
    setFixedSize(QSize(twips(4890), twips(3630)).expandedTo(sizeHint()));

    // Without these filters the labels would not react to clicks; the logo opens the same chat
    // link as the number.
    for (QLabel* clickable : {LabelQQ, img_qq, Labelhttp, Labelmailto})
        clickable->installEventFilter(this);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::accept);
}

// Assembles the link from parts, so QUrlQuery percent-encodes the brand word and number; the host
// and the Uin and Site items come from the brand, and the rest is fixed, in the same order each
// time.
QUrl AboutBox::ChatLink() const
{
    QUrl link;
    link.setScheme(QStringLiteral("http"));
    link.setHost(m_brand.chatHost);
    link.setPath(QStringLiteral("/msgrd"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("V"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("Uin"), m_brand.chatNumber);
    query.addQueryItem(QStringLiteral("Exe"), QStringLiteral("QQ"));
    query.addQueryItem(QStringLiteral("Site"), m_brand.word);
    query.addQueryItem(QStringLiteral("Menu"), QStringLiteral("yes"));
    link.setQuery(query);
    return link;
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release counts as a click; the press passes on untouched.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // the desktop's own programs open the links; when none is set up, nothing is reported
        if (watched == Labelhttp)
            QDesktopServices::openUrl(QUrl(m_brand.webAddress));
        else if (watched == Labelmailto)
            QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + m_brand.mailAddress));
        else if (watched == LabelQQ || watched == img_qq)
            QDesktopServices::openUrl(ChatLink());
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
