#include <QTest>
class Tstutreeview : public QObject {
    Q_OBJECT
};
QTEST_MAIN(Tstutreeview)
#include "tst_utreeview.moc"
