/*
 * Pins down the two files written for the service, byte by byte, together with the cipher used for
 * one of them. Sample settings go through ServisAyarlariniYaz(), and the result is compared with a
 * vector computed elsewhere, then deciphered and compared as plain text. The vectors hold for one
 * key, so init() skips the tests in builds made with another. The last test makes enciphering fail
 * and checks that the earlier file survives.
 */
#include "core/NkErrors.h"
#include "core/cipher/NkServiceCipher.h"
#include "core/files/ServiceSettingsFiles.h"
#include "platform/CodePage1254.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The build's default key; the vectors below were computed for it outside
// this program.
const QByteArray DefaultKey = QByteArrayLiteral("R-M4071952836140+\x1A");

// Plain lines of the settings below, each ended by CR LF, in Windows-1254.
NkServiceSettings sampleSettings()
{
    NkServiceSettings s;
    s.databaseType = dbtFirebird;
    s.userName = u"SYSDBA"_s;
    s.password = u"gizli;Şifre"_s;
    s.collation = u"PXW_TURK"_s;
    s.charSet = u"WIN1254"_s;
    s.unicode = false;
    s.port = u"3095"_s;
    s.pathAddition = u"_TEST"_s;
    s.aliasAddition = u"ŞUBE"_s;
    return s;
}

// The whole enciphered line without its closing CR LF, which the tests add themselves. A change to
// sampleSettings() or to the order of the lines makes it stale.
const QByteArray SampleLine = QByteArray::fromHex(
    "966ea1757278847e898b88787361413a6f5ca78092867e787e7e728591867a73753d355e947d8e87838e808b796f9f9cb09d9d6b0983b8"
    "9fb2413a7b737c847e84748a7a837e686aaa84ac8885897c463f767a767e728683706e8f8496826169666d423c7c757f7f87846c689572"
    "8a413a7b73828887867c798078756860b399c0993d41757b848579888a79797e7f57a09c5a3e8086838d83817566666a693d355e947d8e"
    "887896727d797b8c7c857f718f7f5fa5815a3e747972857e738b92777578797f63a17b8a12857976463f");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestServiceSettingsFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QSKIP in init() skips the test about to run, so a build with its own key reports skipped
    // tests and not failures.
    void init()
    {
        if (NkServiceCipher::key() != DefaultKey)
            QSKIP("the vectors are made for the default MERKAN_SERVICE_SETTINGS_KEY");
    }

    void bothFilesAreWrittenByteForByte()
    {
        QTemporaryDir dir;
        // The folder is passed with its closing slash, and both files are then expected inside it.
        ServisAyarlariniYaz(dir.path() + u'/', sampleSettings());
        QCOMPARE(readAll(dir.filePath(u"PKSrv_DBVers.Ini"_s)),
                 QByteArray("PONDBVersion=137\r\nPGMDBVersion=41\r\nPIDDBVersion=11\r\nPIKDBVersion=34\r\n"));
        const QByteArray written = readAll(dir.filePath(u"PKSrv_Settings.Ini"_s));
        QCOMPARE(written, SampleLine + "\r\n");

        // Deciphered as the service reads it: one line, marks back, key off.
        const QByteArray plain = NkServiceCipher::decipher(written.chopped(2), DefaultKey);
        // The cipher works on Windows-1254 bytes, so they are turned back into text first. Note
        // the two spellings: DBISUNICODE is written as False, DBOSAUTHENT as No.
        QCOMPARE(platform::fromCodePage1254(plain),
                 u"DATABASETYPE=0\r\nDBUSERNAME=SYSDBA\r\nDBPASSWORD=gizli;Şifre\r\nDBCOLLATION=PXW_TURK\r\n"
                 "DBCHARSET=WIN1254\r\nDBINSTANCE=\r\nDBISUNICODE=False\r\nDBOSAUTHENT=No\r\nPORTNO=3095\r\n"
                 "DBPATH_ADDITION=_TEST\r\nDBALIAS_ADDITION=ŞUBE\r\n"_s);
        // The mask keeps the read and write rights of group and others, and none of them may be
        // set, as the settings hold a password. The rights of the owner are not looked at.
        for (const char *name : {"PKSrv_DBVers.Ini", "PKSrv_Settings.Ini"})
            QCOMPARE(QFile::permissions(dir.filePath(QString::fromLatin1(name)))
                         & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                            | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
    }

    // Bytes that encipher to CR and LF are written as marks: one line.
    void cipherMarksLineBreaks_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QByteArray>("enciphered");
        // The 13 characters become 21 bytes, since a mark is longer than the one byte it replaces.
        // The breaks in the plain text itself must come back as well.
        QTest::newRow("breaks in the result") << u"»İ\r\nŞifre=1\r\n"_s
                                              << QByteArray::fromHex("7c5e31337c7c5e31307c5a3e0ea097ab9a6f694040");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void cipherMarksLineBreaks()
    {
        QFETCH(QString, plain);
        QFETCH(QByteArray, enciphered);
        const QString line = NkServiceCipher::Sifrele(plain);
        QCOMPARE(platform::toCodePage1254(line), enciphered);
        // A raw break here would split the settings line in two for whoever reads the file by
        // lines.
        QVERIFY(!line.contains(u'\r') && !line.contains(u'\n'));
        QCOMPARE(NkServiceCipher::SifreCoz(line), plain);
    }

    // A value the code page cannot hold would not come back: the old file
    // stays and the error says so.
    void failedCipherKeepsTheOldFile()
    {
        QTemporaryDir dir;
        ServisAyarlariniYaz(dir.path() + u'/', sampleSettings());
        NkServiceSettings bad = sampleSettings();
        bad.password = u"密码"_s;
        // Failure is reported as an empty result. Empty input gives the same, as the row "empty"
        // shows, so a caller has to look at the input to tell them apart.
        QVERIFY(NkServiceCipher::Sifrele(bad.password).isEmpty());
        QVERIFY_THROWS_EXCEPTION(NkError, ServisAyarlariniYaz(dir.path() + u'/', bad));
        // The first call above wrote this file, so the comparison shows that the failed one
        // neither emptied nor replaced it.
        QCOMPARE(readAll(dir.filePath(u"PKSrv_Settings.Ini"_s)), SampleLine + "\r\n");
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServiceSettingsFiles)
#include "tst_servicesettingsfiles.moc"
