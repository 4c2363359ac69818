/*
 * Checks that the settings and versions text one side produces is read back correctly into
 * NkServiceConfig. Most cases build plain NAME=value lines, encipher them with settingsFile() and
 * pass them through read(), which returns the filled config for comparison. The first case uses
 * the real writer, the table feeds hand-made lines with odd values, and a third uses its own key
 * to force line breaks into the enciphered bytes. The versions text takes a shorter road, with no
 * key and no enciphering.
 */
#include "core/cipher/NkServiceCipher.h"
#include "core/files/ServiceSettingsFiles.h"
#include "service/ServiceSettings.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The enciphered line as the main program writes it, with its CR LF.
QByteArray settingsFile(const QByteArray &plain, const QByteArray &key = NkServiceCipher::key())
{
    // The CR LF is added after enciphering, so the line end stays readable as such while the line
    // ends inside the plain text are enciphered.
    return NkServiceCipher::encipher(plain, key) + "\r\n";
}

NkServiceConfig read(const QByteArray &plain)
{
    // A new config for each call, so a value left by an earlier row cannot pass for one that was
    // read.
    NkServiceConfig config;
    nkReadServiceSettings(settingsFile(plain), NkServiceCipher::key(), config);
    return config;
}

} // namespace

class TestServiceSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsWhatTheMainProgramWrites()
    {
        NkServiceSettings written;
        written.databaseType = dbtSQLServer;
        written.userName = u"sa"_s;
        // Holds letters beyond Latin-1 as well as ';' and '=', so the value must survive the text
        // encoding and must not be cut at a second equals sign.
        written.password = u"ğüşİ;=x"_s;
        written.collation = u"Turkish_CI_AS"_s;
        written.charSet = u"WIN1254"_s;
        written.instance = u"SUNUCU\\SQL"_s;
        written.unicode = true;
        written.port = u"4100"_s;
        written.pathAddition = u"_A"_s;
        // The blanks around the value are deliberate: it is expected back as "SUBE", without them.
        written.aliasAddition = u"  SUBE  "_s;
        const NkServiceConfig config = read(ServisAyarIcerigi(written));
        QCOMPARE(config.databaseType, 1);
        QCOMPARE(config.userName, u"sa"_s);
        QCOMPARE(config.password, u"ğüşİ;=x"_s);
        QCOMPARE(config.collation, u"Turkish_CI_AS"_s);
        QCOMPARE(config.charSet, u"WIN1254"_s);
        QCOMPARE(config.instance, u"SUNUCU\\SQL"_s);
        QVERIFY(config.unicode);
        // Nothing above sets this one; "No" is what settings left at their defaults give.
        QCOMPARE(config.osAuthent, u"No"_s);
        QCOMPARE(config.port, quint16(4100));
        QCOMPARE(config.pathAddition, u"_A"_s);
        QCOMPARE(config.aliasAddition, u"SUBE"_s);
    }

    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("databaseType");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<int>("port");
        // In this table a port outside 1 to 65535, or one that is no number, falls back to 3095;
        // the rows give just the lines they need and expect defaults for the rest.
        QTest::newRow("port 0") << QByteArray("DATABASETYPE=1\r\nPORTNO=0\r\n") << 1 << false << 3095;
        QTest::newRow("empty port") << QByteArray("PORTNO=\r\n") << 0 << false << 3095;
        QTest::newRow("port abc") << QByteArray("PORTNO=abc\r\n") << 0 << false << 3095;
        // Cut down to 16 bits, 70000 would become 4464, so 3095 shows that the range is checked
        // before the value is narrowed.
        QTest::newRow("port beyond 65535") << QByteArray("PORTNO=70000\r\n") << 0 << false << 3095;
        // Narrowed without a check, -5 would wrap round to 65531.
        QTest::newRow("negative port") << QByteArray("PORTNO=-5\r\n") << 0 << false << 3095;
        QTest::newRow("good port") << QByteArray("PORTNO=3200\r\n") << 0 << false << 3200;
        QTest::newRow("type not a number") << QByteArray("DATABASETYPE=x\r\n") << 0 << false << 3095;
        // The flag is matched with its case: "True" in the next row switches it on, "true" does
        // not.
        QTest::newRow("lower-case true") << QByteArray("DBISUNICODE=true\r\n") << 0 << false << 3095;
        QTest::newRow("True") << QByteArray("DBISUNICODE=True\r\n") << 0 << true << 3095;
        QTest::newRow("nothing") << QByteArray() << 0 << false << 3095;
    }

    void readingRules()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, databaseType);
        QFETCH(bool, unicode);
        QFETCH(int, port);
        const NkServiceConfig config = read(plain);
        QCOMPARE(config.databaseType, databaseType);
        QCOMPARE(config.unicode, unicode);
        QCOMPARE(int(config.port), port);
        QVERIFY(config.userName.isEmpty());
    }

    // A key whose first bytes turn "DB" into CR and LF: the markers are
    // undone before the key is subtracted.
    void lineBreaksInTheEncipheredBytes()
    {
        QByteArray key(18, 'k');
        // Enciphering adds the key byte to the plain byte: 'D' is 68 and 68 + (13 - 68) = 13, a
        // CR; 'B' is 66 and 66 + (10 - 66) = 10, an LF.
        key[0] = char('\r' - 'D');
        key[1] = char('\n' - 'B');
        key[17] = '\x1A';
        const QByteArray plain = "DBUSERNAME=ADMIN\r\n";
        const QByteArray line = NkServiceCipher::encipher(plain, key);
        // Both break characters must appear as text markers, since a raw CR or LF here would split
        // the enciphered line in two.
        QVERIFY(line.startsWith("|^13||^10|"));
        NkServiceConfig config;
        nkReadServiceSettings(line + "\r\n", key, config);
        QCOMPARE(config.userName, u"ADMIN"_s);
    }

    void versionsFile()
    {
        NkServiceConfig config;
        nkReadServiceVersions(ServisSurumIcerigi(), config);
        // The expected numbers are written out here, so raising a version in ServisSurumIcerigi()
        // means changing them too.
        QCOMPARE(config.onMuhasebeDBVer, u"137"_s);
        QCOMPARE(config.gMuhasebeDBVer, u"41"_s);
        QCOMPARE(config.iMuhasebeDBVer, u"11"_s);
        QCOMPARE(config.iKaynakDBVer, u"34"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestServiceSettings)
#include "tst_servicesettings.moc"
