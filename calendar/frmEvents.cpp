/*
 * The note editor. It lays out its controls in twips scaled by VbUi::Px, caps the note's text at
 * kMaxContent characters, and treats Esc and Ctrl+S as close and save from any control. A note is
 * loaded by id from txt_id through load_EventsContent, which reads the digest m_seen before the
 * values. btn_Save_Click then either adds a new note or updates the stored one with that digest,
 * refreshes Calendar or List, and accepts the dialog only on success.
 */
#include "frmEvents.h"

#include "FrmCalendar.h"
#include "MsgBox.h"
#include "SqlValue.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "dal_events.h"
#include "frm_qjcx.h"
#include "m_user.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("日程");

// Coordinates are in twips and converted with VbUi::Px. Without a width, the widget is sized to
// its content and only moved.
void place(QWidget* w, int left, int top, int width = -1, int height = -1)
{
    if (width < 0) {
        w->adjustSize();
        w->move(VbUi::Px(left), VbUi::Px(top));
        return;
    }
    w->setGeometry(VbUi::Px(left), VbUi::Px(top), VbUi::Px(width), VbUi::Px(height));
}

QDateTime momentOf(const QString& text)
{
    // The formats are tried from the longest down. "2024-05-03 09:30" fails the first and matches
    // the second, and text matching none gives an invalid moment.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return QDateTime();
}

}  // namespace

frmEvents::frmEvents(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEvents"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window keeps this one size, so the controls placed below need no layout on resize.
    setFixedSize(VbUi::Px(5775), VbUi::Px(3870));

    place(new QLabel(QStringLiteral("日期:"), this), 120, 180);
    dt_time = new QDateTimeEdit(this);
    dt_time->setObjectName(QStringLiteral("dt_time"));
    dt_time->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    dt_time->setCalendarPopup(true);
    // A new note starts at the current moment and enabled, unless load_EventsContent replaces
    // these values.
    dt_time->setDateTime(QDateTime::currentDateTime());
    place(dt_time, 120, 480, 2415, 375);

    chk_start = new QCheckBox(QStringLiteral("启用"), this);
    chk_start->setObjectName(QStringLiteral("chk_start"));
    chk_start->setChecked(true);
    place(chk_start, 2640, 480, 855, 375);

    place(new QLabel(QStringLiteral("标注:"), this), 3600, 577);
    comb_flgtype = new QComboBox(this);
    comb_flgtype->setObjectName(QStringLiteral("comb_flgtype"));
    comb_flgtype->addItems({QStringLiteral("一般"), QStringLiteral("重要"), QStringLiteral("非常重要")});
    comb_flgtype->setCurrentIndex(0);
    place(comb_flgtype, 4080, 517, 1575, 300);

    btn_Save = new QPushButton(QStringLiteral("保存"), this);
    btn_Save->setObjectName(QStringLiteral("btn_Save"));
    // Not an auto-default button, so Enter is not caught by the dialog's default-button handling
    // and triggers no save.
    btn_Save->setAutoDefault(false);
    place(btn_Save, 4080, 80, 1575, 360);

    place(new QLabel(QStringLiteral("主题内容:"), this), 120, 960);
    txt_content = new QPlainTextEdit(this);
    txt_content->setObjectName(QStringLiteral("txt_content"));
    txt_content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_content->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(12);
    txt_content->setFont(font);
    place(txt_content, 120, 1200, 5535, 2535);

    txt_id = new QLineEdit(this);
    txt_id->setObjectName(QStringLiteral("txt_id"));
    // A hidden holder of the note's id. An empty text or a value of 0 or less means a new note.
    txt_id->hide();

    connect(btn_Save, &QPushButton::clicked, this, &frmEvents::btn_Save_Click);
    // Called on each edit, typed or pasted, so the text never stays longer than the limit.
    connect(txt_content, &QPlainTextEdit::textChanged, this, &frmEvents::limitContent);
    // The dialog sees every key first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void frmEvents::limitContent()
{
    const QString text = txt_content->toPlainText();
    // A text of no more than 500 UTF-16 units cannot hold more than 500 characters, so the count
    // below is skipped.
    if (text.size() <= kMaxContent)
        return;
    // The limit counts characters: a character outside the basic plane (an emoji) is two UTF-16
    // units and counts once, and is kept or dropped whole.
    int end = 0;
    // With 499 plain characters followed by an emoji, the count reaches 499 with end at 499. The
    // emoji then moves end to 501, and the loop stops at 500 characters.
    for (int count = 0; count < kMaxContent && end < text.size(); ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    // The whole text fits the limit in characters, even though it is longer in UTF-16 units, so it
    // stays as it is.
    if (end >= text.size())
        return;
    const int position = txt_content->textCursor().position();
    // This emits textChanged again. The shortened text counts exactly up to its end, so the
    // re-entered call returns without changing anything.
    txt_content->setPlainText(text.left(end));
    QTextCursor cursor = txt_content->textCursor();
    // The cursor returns to where it was, or to the new end when that place was cut away.
    cursor.setPosition(qMin(position, end));
    txt_content->setTextCursor(cursor);
}

bool frmEvents::load_EventsContent()
{
    // The id is taken from txt_id's text through VbFormat::Val. Text that is empty or not a number
    // is treated as a new note.
    const int id = int(VbFormat::Val(txt_id->text()));
    if (id <= 0)
        return true;
    // What the save compares is read before the values shown.
    m_seen = dal_events().Seen(id);
    const m_events model = dal_events().GetModel(id);
    // An id of 0 means GetModel found no row. The controls keep their defaults, and the caller
    // reports the note as gone.
    if (model.id == 0)
        return false;
    txt_content->setPlainText(model.eventContent);
    chk_start->setChecked(model.isstart);
    const QDateTime moment = momentOf(model.createTime);
    // A stored time in none of the three formats leaves the editor's current moment in place.
    if (moment.isValid())
        dt_time->setDateTime(moment);
    const int flag = comb_flgtype->findText(model.flgType);
    // A flag that is not one of the combo's three texts leaves the current choice unchanged.
    if (flag >= 0)
        comb_flgtype->setCurrentIndex(flag);
    return true;
}

void frmEvents::btn_Save_Click()
{
    // Text that is only spaces or line breaks is refused, and the focus goes back to the text box.
    if (txt_content->toPlainText().trimmed().isEmpty()) {
        MsgBox::Warn(QStringLiteral("主题内容不能为空"), kCaption);
        txt_content->setFocus();
        return;
    }
    // A new note is known by txt_id alone; its id is drawn when it is inserted.
    const int id = int(VbFormat::Val(txt_id->text()));
    const bool isNew = id <= 0;
    m_events model;
    model.id = isNew ? 0 : id;
    // The seconds are always written as 00, so 09:30 is saved as "2024-05-03 09:30:00", in the
    // stored text format.
    model.createTime = dt_time->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:00"));
    // The creator is the current user. Update never writes this column.
    model.createUserId = CurrentUser.id;
    model.eventContent = txt_content->toPlainText();
    model.flgType = comb_flgtype->currentText();
    model.isstart = chk_start->isChecked();
    // The model is built before the question, and answering no leaves the dialog open and
    // unchanged.
    if (!MsgBox::AskYesNo(QStringLiteral("确认保存日程!"), kCaption))
        return;
    try {
        dal_events dal;
        if (isNew) {
            // A failed insert throws and is caught below. Add's returned id is not needed here,
            // because the calendar is reloaded instead.
            dal.Add(model);
            if (Calendar)
                Calendar->load_Events();
        } else {
            // m_seen is passed by reference, so a successful save renews it for a later save from
            // this same dialog.
            const m_DBresult result = dal.Update(model, m_seen);
            if (!result.isResult) {
                // Deleted or changed meanwhile (from another program): nothing written, the text
                // stays on screen to be copied.
                if (result.str_MsgBox == dal_events::GoneText() || result.str_MsgBox == dal_events::ChangedText())
                    MsgBox::Warn(result.str_MsgBox, kCaption);
                else
                    MsgBox::Warn(result.str_MsgBox);
                // The dialog stays open with its text, and m_seen stays as it was.
                return;
            }
            if (List)
                List->load_listView();
        }
    } catch (const DbError& e) {
        // DbError comes from Add or from Update's own failures before its result. The dialog stays
        // open.
        MsgBox::Warn(e.description());
        return;
    }
    // Reached only after a save that succeeded.
    accept();
}

bool frmEvents::keyPreview(QKeyEvent* key)
{
    // Esc closes the dialog only without modifiers.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        reject();
        return true;
    }
    // Only Ctrl+S with no other modifier saves, and it runs the same checks and question as the
    // button.
    if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier) {
        btn_Save_Click();
        return true;
    }
    return false;
}

bool frmEvents::eventFilter(QObject* watched, QEvent* e)
{
    // A key that keyPreview handled is consumed and never reaches the control that has focus.
    if (e->type() == QEvent::KeyPress && keyPreview(static_cast<QKeyEvent*>(e)))
        return true;
    return QDialog::eventFilter(watched, e);
}
