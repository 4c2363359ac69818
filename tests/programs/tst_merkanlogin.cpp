#include "controls/NkStorage.h"
#include "shell/MerkanIniKeys.h"
#include "tools/PeImage.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    return probe.serverPort();
}

} // namespace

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
        TempProgramFolder program(u"Merkan"_s);
        QDir().mkpath(program.suitePath() + u"erp"_s);
        QFile erp(program.suitePath() + u"erp/ptradedesk7.exe"_s);
        QVERIFY(erp.open(QIODevice::WriteOnly));
        erp.write(nkProgramFileWithVersion(u"7.32.01.5"_s));
        erp.close();
        writeFirebirdCreationArchive(program.path());
        QVERIFY(QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), program.filePath(u"mtsFBPRC.azt"_s)));
        const QString dataFolder = program.suitePath() + u"Database_FB/"_s;
        openFolderToServer(dataFolder, program.suitePath());
        {
            QDir().mkpath(program.path() + u"Settings/Ini"_s);
            TNkStorage settings(MerkanIni::StoredValues());
            settings.SetFileName(program.filePath(u"Settings/Ini/merkan.ini"_s));
            for (const auto &[key, value] : QList<QPair<MerkanIniKey, QString>>{
                     {MerkanIni::DB_TYPE, u"0"_s},
                     {MerkanIni::PWDHAT, u"True"_s},
                     {MerkanIni::ADMINPWD, TestDatabase::password()},
                     {MerkanIni::PORT, QString::number(freePort())},
                     {MerkanIni::PORT_GUNC, QString::number(freePort())}})
                MerkanIni::Set(settings, key, value);
            settings.SaveValues();
        }

        QProcess merkan;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"MERKAN_PROGRAM_DIR"_s, program.path());
        // The user's sealing key goes to the test's folder.
        env.insert(u"XDG_CONFIG_HOME"_s, program.suitePath() + u"config"_s);
        merkan.setProcessEnvironment(env);
        merkan.setProcessChannelMode(QProcess::MergedChannels);
        merkan.start(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/Merkan"), {});
        QVERIFY(merkan.waitForStarted());
        const auto output = [&] { return merkan.readAll(); };
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(program.filePath(u"startup.txt"_s))
                                      || merkan.state() == QProcess::NotRunning,
                                  output().constData(), 300'000);
        QVERIFY2(merkan.state() == QProcess::Running, output().constData());
        QVERIFY(QFile::exists(dataFolder + u"SIRKET.FDB"_s));
        QVERIFY(QFile::exists(dataFolder + u"DOSYA.FDB"_s));

        merkan.terminate();
        QVERIFY2(merkan.waitForFinished(60'000), output().constData());
        QCOMPARE(merkan.exitStatus(), QProcess::NormalExit);
        QCOMPARE(merkan.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMerkanLogin)
#include "tst_merkanlogin.moc"
