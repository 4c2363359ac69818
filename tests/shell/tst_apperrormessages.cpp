#include "core/NkExceptionGuard.h"
#include "shell/AppErrorMessages.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Password values never reach the error log.
class TestAppErrorMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void passwordsAreHidden_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hidden");
        QTest::newRow("SQL literal") << u"ALTER USER A PASSWORD 'it''s secret'"_s << u"ALTER USER A PASSWORD '***'"_s;
        QTest::newRow("connection text") << u"DRIVER=X;UID=sa;PWD=s3cret;DATABASE=D"_s
                                         << u"DRIVER=X;UID=sa;PWD=***;DATABASE=D"_s;
        QTest::newRow("settings line") << u"DBPASSWORD=s3cret\r\nPORTNO=3095"_s << u"DBPASSWORD=***\r\nPORTNO=3095"_s;
        QTest::newRow("the login's password") << u"login failed for masterkey2"_s << u"login failed for ***"_s;
        QTest::newRow("nothing") << u"deadlock"_s << u"deadlock"_s;
    }
    void passwordsAreHidden()
    {
        QFETCH(QString, text);
        QFETCH(QString, hidden);
        QCOMPARE(ParolalariGizle(text, u"masterkey2"_s), hidden);
    }

    void logEntryCarriesMessageAndStack()
    {
        NkErrorReport report;
        report.message = u"boom PASSWORD 'x'"_s;
        report.stackTrace = u"#0 0x1 f+0x10\n#1 0x2 g+0x20\n"_s;
        QCOMPARE(HataLogMetni(report, {}), u"\r\nboom PASSWORD '***'\r\n.\r\n#0 0x1 f+0x10\r\n#1 0x2 g+0x20"_s);
    }
};

MERKAN_TEST_MAIN(TestAppErrorMessages)
#include "tst_apperrormessages.moc"
