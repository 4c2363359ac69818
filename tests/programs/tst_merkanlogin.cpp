#include "core/NkAppExit.h"
#include "tests/support/MerkanProgram.h"
#include "tests/support/PrivateFirebird.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkWait.h"

#include <QFile>
#include <QTemporaryDir>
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

    // The database server stops under the running program, which nobody
    // touches: a timer is the first to meet it gone, the backup schedule's
    // (every 30 s; a new installation's first backup is due) or, without
    // automatic backups, the scheduled tasks' (their first run comes a minute
    // after the log-in, on a connection of its own that cannot be made). The
    // user is told once, in Turkish, and the program ends with the lost
    // connection's code. A scripted user answers that one message; any other
    // box ends it with "unexpected message".
    void serverStoppedUnderTheProgram_data()
    {
        QTest::addColumn<QString>("automaticBackup");
        QTest::newRow("backup schedule") << u"True"_s;
        QTest::newRow("scheduled tasks") << u"False"_s;
    }
    void serverStoppedUnderTheProgram()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, automaticBackup);
        if (const QString why = PrivateFirebird::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        PrivateFirebird server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        QTemporaryDir work;
        const QString steps = work.filePath(u"steps.txt"_s);
        {
            QFile file(steps);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("answer Ok Dikkat : Veritabanı bağlantısı koptu!. / Şimdi program kapatılacaktır.\n"
                       "# whatever shows after it is unexpected\n"
                       "await never.txt\n");
        }
        MerkanProgram merkan;
        merkan.setSettings({{MerkanIni::OTOMATIKYEDEKLEME, automaticBackup}});
        merkan.setEnvironment(u"FIREBIRD"_s, server.root());
        merkan.setEnvironment(u"QT_PLUGIN_PATH"_s, QStringLiteral(MERKAN_TEST_PLUGIN_DIR));
        merkan.setEnvironment(u"QT_QPA_GENERIC_PLUGINS"_s, u"merkanscripteduser:"_s + steps);
        QVERIFY2(merkan.start(), merkan.output().constData());

        QVERIFY(server.stop());

        const int exitCode = merkan.waitForEnd(WorkWaitMs);
        const QByteArray output = merkan.output();
        QVERIFY2(exitCode == ExitCodeConnectionLost, output.constData());
        QVERIFY2(!output.contains("unexpected message"), output.constData());
        QVERIFY2(output.count("scripted user: message: ") == 1, output.constData());
        QVERIFY2(output.contains("scripted user: message: Dikkat : Veritabanı bağlantısı koptu!."), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestMerkanLogin)
#include "tst_merkanlogin.moc"
