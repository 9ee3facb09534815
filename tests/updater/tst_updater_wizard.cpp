#include <QTest>
class WizardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};
QTEST_MAIN(WizardTest)
#include "tst_updater_wizard.moc"
