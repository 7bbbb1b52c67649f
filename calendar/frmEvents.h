#pragma once
// 日程: the dialog in which a user writes a new note for a day or changes an existing one. The
// calendar opens it for a new note with the moment set; the note list opens it for a note with
// txt_id set. A save asks first, writes, refreshes the opener and closes.
#include <QByteArray>
#include <QDialog>

class FrmCalendar;
class frm_qjcx;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmEvents : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxContent = 500;

    explicit frmEvents(QWidget* parent = nullptr);

    // Loads the note whose id stands in txt_id, and what its save will compare; nothing when that
    // id is not above 0. False when the note no longer exists (then nothing is loaded). Throws
    // DbError. A save of a stored note is refused when another user changed or deleted it since.
    bool load_EventsContent();
    void btn_Save_Click();

    // The windows refreshed after a save: the calendar after a new note, the list after a change.
    FrmCalendar* Calendar = nullptr;
    frm_qjcx* List = nullptr;

    QDateTimeEdit* dt_time = nullptr;
    QCheckBox* chk_start = nullptr;
    QComboBox* comb_flgtype = nullptr;
    QPushButton* btn_Save = nullptr;
    QPlainTextEdit* txt_content = nullptr;
    QLineEdit* txt_id = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool keyPreview(QKeyEvent* key);
    void limitContent();

    // What the save of a stored note compares with the table: read when the note was loaded,
    // renewed by a save (opaque).
    QByteArray m_seen;
};
