#include <QTest>
class Tstformhelpers : public QObject {
    Q_OBJECT
};
QTEST_MAIN(Tstformhelpers)
#include "tst_formhelpers.moc"
