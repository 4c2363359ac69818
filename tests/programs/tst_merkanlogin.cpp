#include "core/NkAppExit.h"
#include "core/db/NkAdConnection.h"
#include "tests/gateway/GatewayFixture.h"
#include "tests/support/DbTestStatements.h"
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

    // The program reaches the private server, and a scripted user answers the
    // lost connection's message; any other box ends it with "unexpected message".
    static void answerTheLostConnection(MerkanProgram &merkan, const PrivateFirebird &server, const QString &steps)
    {
        QFile file(steps);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("answer Ok Dikkat : Veritabanı bağlantısı koptu!. / Şimdi program kapatılacaktır.\n"
                   "# whatever shows after it is unexpected\n"
                   "await never.txt\n");
        merkan.setEnvironment(u"FIREBIRD"_s, server.root());
        merkan.setEnvironment(u"QT_PLUGIN_PATH"_s, QStringLiteral(MERKAN_TEST_PLUGIN_DIR));
        merkan.setEnvironment(u"QT_QPA_GENERIC_PLUGINS"_s, u"merkanscripteduser:"_s + steps);
    }

    // The user was told once, in Turkish, and the program ended with the lost
    // connection's code.
    static void endsToldOnce(MerkanProgram &merkan)
    {
        const int exitCode = merkan.waitForEnd(WorkWaitMs);
        const QByteArray output = merkan.output();
        QVERIFY2(exitCode == ExitCodeConnectionLost, output.constData());
        QVERIFY2(!output.contains("unexpected message"), output.constData());
        QVERIFY2(output.count("scripted user: message: ") == 1, output.constData());
        QVERIFY2(output.contains("scripted user: message: Dikkat : Veritabanı bağlantısı koptu!."), output.constData());
    }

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
    // The server restarts, or the database administrator ends every
    // attachment, under the running program while its gateway serves: the
    // next log-in meets the company connection gone (its worker's connection
    // went too). The user is told once, in Turkish, and the program ends with
    // the lost connection's code.
    void gatewayMeetsTheServerGone_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("server restarted") << true;
        QTest::newRow("attachments deleted") << false;
    }
    void gatewayMeetsTheServerGone()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, restart);
        if (const QString why = PrivateFirebird::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        PrivateFirebird server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        QTemporaryDir work;
        MerkanProgram merkan;
        merkan.setSettings({{MerkanIni::OTOMATIKYEDEKLEME, u"False"_s}});
        answerTheLostConnection(merkan, server, work.filePath(u"steps.txt"_s));
        QVERIFY2(merkan.start(), merkan.output().constData());
        const QString administrator =
            GatewayFixture::loginLine(TestDatabase::user(), GatewayFixture::md5(TestDatabase::password()));
        {
            GatewayPeer before(merkan.gatewayPort());
            before.send(administrator);
            const QString reply = before.reply();
            QVERIFY2(!reply.isEmpty() && replyItem(reply, u"SERVER_ERROR"_s).isEmpty(), qPrintable(reply));
        }

        if (restart) {
            QVERIFY(server.stop());
            QVERIFY2(server.start(&why), qPrintable(why));
        } else {
            TNkAdConnection other;
            TestDatabase::configure(other, merkan.dataFolder() + u"SIRKET.FDB"_s);
            other.Params().SetValue(u"Port"_s, QString::number(server.port()));
            other.Open();
            dbRun(other, {u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                          "AND MON$SYSTEM_FLAG = 0"_s});
        }
        GatewayPeer peer(merkan.gatewayPort());
        peer.send(administrator);

        endsToldOnce(merkan);
    }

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
        MerkanProgram merkan;
        merkan.setSettings({{MerkanIni::OTOMATIKYEDEKLEME, automaticBackup}});
        answerTheLostConnection(merkan, server, work.filePath(u"steps.txt"_s));
        QVERIFY2(merkan.start(), merkan.output().constData());

        QVERIFY(server.stop());

        endsToldOnce(merkan);
    }
};

QTEST_GUILESS_MAIN(TestMerkanLogin)
#include "tst_merkanlogin.moc"
