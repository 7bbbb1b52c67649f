#include <QTest>
class Tstflexgrid : public QObject {
    Q_OBJECT
};
QTEST_MAIN(Tstflexgrid)
#include "tst_flexgrid.moc"
