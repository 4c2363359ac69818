#include "tests/support/MerkanProgram.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// The program as built, started on a fresh program folder without a display:
// its login form logs in with the remembered password, creates the
// databases, reaches the main form, and the program ends cleanly when asked to.
class TestMerkanLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsLogsInAndEndsCleanly()
    {
        REQUIRE_TEST_DATABASE();
        MerkanProgram merkan;
        QVERIFY2(merkan.start(), merkan.output().constData());
        QVERIFY(QFile::exists(merkan.dataFolder() + u"SIRKET.FDB"_s));
        QVERIFY(QFile::exists(merkan.dataFolder() + u"DOSYA.FDB"_s));
        QVERIFY2(merkan.endCleanly(), merkan.output().constData());
    }
};

QTEST_GUILESS_MAIN(TestMerkanLogin)
#include "tst_merkanlogin.moc"
