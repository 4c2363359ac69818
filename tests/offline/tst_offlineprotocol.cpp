/*
 * Checks the text protocol between a branch and the centre: the lines a branch sends, how replies
 * are sorted by kind, and the values read out of them. Reply texts go through the plain reader,
 * and in the dispatch test also through the cipher and back, where both ways must agree. Further
 * tests cover the fields of the log-in reply, the address a package is downloaded from and the
 * steps at which progress is reported. The functions under test are called directly, without a
 * network connection.
 */
#include "core/cipher/NkLineCipher.h"
#include "core/text/NkTextEncodings.h"
#include "offline/NkOfflineProtocol.h"
#include "platform/CodePage1254.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Tur = NkOfflineProtocol::Cevap::Tur;

// Lets Qt Test keep the enum in a data column. It must stand outside the class and before the
// first addColumn<Tur>, because it specialises a template.
Q_DECLARE_METATYPE(NkOfflineProtocol::Cevap::Tur)

class TestOfflineProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The lines are made while the rows are set up, so the test slot itself has only two strings
    // to compare.
    void branchLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Fields are separated by the two characters "^" and "M", not by a control character. The
        // password goes out as its MD5 text, and CLIENTID is sent even when empty.
        QTest::newRow("log-in") << NkOfflineProtocol::GirisSatiri(u"ali"_s, u"şifre"_s, u"Merkan"_s)
                                << u"PROGRAM=PKP7^MUSERNAME=ali^MPASSWORD="_s + NkText::Md5Metni(u"şifre"_s)
                                       + u"^MEXENAME=Merkan^MEXEDIRNAME=1^MCLIENTID="_s;
        QTest::newRow("address") << NkOfflineProtocol::AdresSorusu() << u"GETREMOTEIP"_s;
        QTest::newRow("package") << NkOfflineProtocol::PaketIstegi(false) << u"OFFLINEDBGONDER"_s;
        // Asking for pictures adds a "|DBDOSYA=1" part; without them the request is the bare
        // command.
        QTest::newRow("package with pictures") << NkOfflineProtocol::PaketIstegi(true)
                                               << u"OFFLINEDBGONDER|DBDOSYA=1"_s;
        QTest::newRow("delete") << NkOfflineProtocol::DosyaSilSatiri(u"/tmp/a.zip"_s) << u"DOSYASIL=/tmp/a.zip"_s;
        // 5000000000 lies above 2^32 (4294967296), so the size has to stay a 64-bit number all the
        // way into the text.
        QTest::newRow("announcement")
            << NkOfflineProtocol::PaketSatiri(NkOfflineProtocol::DosyaIndir,
                                             NkOfflineProtocol::DosyaDuyurusu(u"/t/p.zip"_s, 5'000'000'000))
            << u"|FILEDOWNLOAD=FILENAME=/t/p.zip^MFILESIZE=5000000000"_s;
    }

    void branchLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(line, expected);
    }

    // Uses the well-known MD5 of "abc" to fix the digest's form: 32 hex digits in upper case,
    // ended by the next separator.
    void passwordDigestIsUpperHex()
    {
        const QString line = NkOfflineProtocol::GirisSatiri(u"u"_s, u"abc"_s, u"x"_s);
        QVERIFY(line.contains(u"PASSWORD=90DAD17FCFF9DC007EECF3757E79146E^M"_s));
    }

    void dispatch_data()
    {
        // The columns after the text are the fields of the reply. Those a kind does not use must
        // keep their defaults: an empty string, 0 or false.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tur>("tur");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<bool>("gizle");
        QTest::newRow("message") << u"MSG=Stok bilgileri oluşturuluyor"_s << Tur::Mesaj
                                 << u"Stok bilgileri oluşturuluyor"_s << qint64(0) << false;
        QTest::newRow("OK hides nothing") << u"MSG=OK"_s << Tur::Mesaj << u"OK"_s << qint64(0) << false;
        // Only the exact text "OK..." sets gizle. The rows on either side, with no dots and with
        // four, prove that neither a shorter nor a longer text does.
        QTest::newRow("OK... hides the gauge") << u"MSG=OK..."_s << Tur::Mesaj << u"OK..."_s << qint64(0) << true;
        QTest::newRow("OK... and more") << u"MSG=OK...."_s << Tur::Mesaj << u"OK...."_s << qint64(0) << false;
        QTest::newRow("maximum") << u"|PRGMAX=25"_s << Tur::IlerlemeMax << QString() << qint64(25) << false;
        // The whole value must be a number: "x5" gives 0, not 5, and the kind is still recognised.
        QTest::newRow("maximum not a number") << u"|PRGMAX=x5"_s << Tur::IlerlemeMax << QString() << qint64(0)
                                              << false;
        // A missing "=" is accepted here and counts as 0, unlike FILEDOWNLOAD further down, which
        // without "=" is no reply at all.
        QTest::newRow("maximum empty") << u"|PRGMAX"_s << Tur::IlerlemeMax << QString() << qint64(0) << false;
        QTest::newRow("position") << u"|PRGPOS=12"_s << Tur::IlerlemePoz << QString() << qint64(12) << false;
        // Exponents are not read, so "1e3" gives neither 1 nor 1000 but 0.
        QTest::newRow("position not a number") << u"|PRGPOS=1e3"_s << Tur::IlerlemePoz << QString() << qint64(0)
                                               << false;
        QTest::newRow("error") << u"|ERROR=Offline sisteminde kullanılan şirket kaydı bulunamadı."_s << Tur::Hata
                               << u"Offline sisteminde kullanılan şirket kaydı bulunamadı."_s << qint64(0) << false;
        QTest::newRow("address") << u"REMOTEIP=127.0.0.1"_s << Tur::UzakAdres << u"127.0.0.1"_s << qint64(0)
                                 << false;
        // Events are not replies to the branch's request, so they yield Yok, with or without
        // content.
        QTest::newRow("event") << u"EVENT^MPONG."_s << Tur::Yok << QString() << qint64(0) << false;
        QTest::newRow("bare event") << u"EVENT"_s << Tur::Yok << QString() << qint64(0) << false;
        QTest::newRow("download without =") << u"|FILEDOWNLOAD"_s << Tur::Yok << QString() << qint64(0) << false;
        // Keywords are matched with their case, so "msg" is not MSG.
        QTest::newRow("lower case") << u"msg=x"_s << Tur::Yok << QString() << qint64(0) << false;
        QTest::newRow("unknown") << u"HELLO"_s << Tur::Yok << QString() << qint64(0) << false;
        QTest::newRow("empty") << QString() << Tur::Yok << QString() << qint64(0) << false;
        // Checks the kind alone; the fields of such a reply are covered by loginReply.
        QTest::newRow("log-in reply") << u"SERVER_DBTYPE=0^MSERVER_USERNAME=SYSDBA"_s << Tur::Giris << QString()
                                      << qint64(0) << false;
    }

    // Reads each text twice, as plain text and enciphered, and expects the same result. Turkish
    // letters in the messages must therefore survive the cipher.
    void dispatch()
    {
        QFETCH(QString, text);
        QFETCH(Tur, tur);
        QFETCH(QString, value);
        QFETCH(qint64, number);
        QFETCH(bool, gizle);
        const QString key = NkLineCipher::protocolKey();
        // as received: enciphered, still with its CR LF
        const QString line = QString::fromLatin1(NkOfflineProtocol::Sifrele(text, key));
        for (const NkOfflineProtocol::Cevap &cevap : {NkOfflineProtocol::MetinOku(text),
                                                      NkOfflineProtocol::CevapOku(line, key)}) {
            QCOMPARE(cevap.tur, tur);
            QCOMPARE(cevap.text, value);
            QCOMPARE(cevap.number, number);
            QCOMPARE(cevap.gizle, gizle);
        }
    }

    // Base64 comes in groups of four characters, and none of these lines has a length that is a
    // multiple of four: 3, 9 and 5.
    void undecipherableMatchesNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("not Base64 groups") << u"abc"_s;
        // MetinOku would accept this text, as the dispatch rows show. CevapOku must not fall back
        // to reading a line as plain text when it cannot be deciphered.
        QTest::newRow("plain text") << u"MSG=OK..."_s;
        QTest::newRow("cut short") << u"AAAA="_s;
    }

    void undecipherableMatchesNothing()
    {
        QFETCH(QString, line);
        QCOMPARE(NkOfflineProtocol::CevapOku(line, NkLineCipher::protocolKey()).tur, Tur::Yok);
    }

    void announcement_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("fileSize");
        QTest::newRow("small") << u"FILENAME=/tmp/p.zip^MFILESIZE=1024"_s << u"/tmp/p.zip"_s << qint64(1024);
        // 2147483648 is one more than a signed 32-bit number can hold.
        QTest::newRow("above 2^31") << u"FILENAME=/tmp/p.zip^MFILESIZE=2147483648"_s << u"/tmp/p.zip"_s
                                    << qint64(2147483648);
        // 6442450944 is 2^32 + 2^31; cut to 32 bits it would lose 4294967296 and still look like a
        // plausible size.
        QTest::newRow("above 2^32") << u"FILENAME=/tmp/p.zip^MFILESIZE=6442450944"_s << u"/tmp/p.zip"_s
                                    << qint64(6442450944);
        // A size that is missing or unreadable becomes 0, and the file name is kept all the same.
        QTest::newRow("size not a number") << u"FILENAME=/tmp/p.zip^MFILESIZE=big"_s << u"/tmp/p.zip"_s
                                           << qint64(0);
        QTest::newRow("size missing") << u"FILENAME=/tmp/p.zip"_s << u"/tmp/p.zip"_s << qint64(0);
        // Fields are found by name and not by position, and the path may contain blanks and
        // Turkish letters.
        QTest::newRow("other order") << u"FILESIZE=7^MFILENAME=/a b/ç.zip"_s << u"/a b/ç.zip"_s << qint64(7);
        // With "=" present but nothing after it, the reply is still a download, with an empty name
        // and size 0.
        QTest::newRow("empty") << QString() << QString() << qint64(0);
    }

    void announcement()
    {
        QFETCH(QString, value);
        QFETCH(QString, fileName);
        QFETCH(qint64, fileSize);
        const NkOfflineProtocol::Cevap cevap = NkOfflineProtocol::MetinOku(u"|FILEDOWNLOAD="_s + value);
        QCOMPARE(cevap.tur, Tur::DosyaIndir);
        QCOMPARE(cevap.dosya.fileName, fileName);
        QCOMPARE(cevap.dosya.fileSize, fileSize);
    }

    // Reads one full reply and checks the fields taken from it, including those with awkward
    // values.
    void loginReply()
    {
        // A value runs up to the next "^M" and is split from its name at the first "=", so the
        // password "p=w" stays whole. The "%s" in the aliases is left as it came.
        const QString reply = u"SERVER_DBTYPE=1^MSERVER_USERNAME=sa^MSERVER_PASSWORD=p=w^MSERVER_COLLATE=TR"
                              "^MSERVER_ISUNICODE=1^MSERVER_DBPATH=/data/^MSERVER_CHARSET=WIN1254"
                              "^MALIAS_SIRKET=%sSIRKET.FDB^MALIAS_OM=%sPELMAR.FDB^MALIAS_GM=%sGMUHASEBE.FDB"
                              "^MALIAS_IK=%sIKAYNAK.FDB^MALIAS_IM=%sIMUHASEBE.FDB^MALIAS_DS=%sDOSYA.FDB"
                              "^MALIAS_DS2=%sDOSYA_2.FDB^MSERVER_KULLANICIADI=Ali^MSERVER_KULLANICISOYADI=Kaya"
                              "^MSERVER_PERSONELBLKODU=7^MSERVER_USERS=ali|veli|^MSERVER_ACTIVEUSERS=ali|"
                              "^MSERVER_TERMINALS=T1|T2^MSERVER_ERROR=^MSERVER_ONMUHASEBEYUKLU=True"
                              "^MSERVER_GENELMUHASEBEYUKLU=False^MSERVER_BEYANNAMEYUKLU=True"
                              "^MSERVER_ISLETMEYUKLU=False^MSERVER_DEMIRBASYUKLU=True^MSERVER_IKYUKLU=False"
                              "^MSERVER_EDEFTERYUKLU=False^MONMHDBVER=137^MGMDBVER=41^MIDDBVER=x"
                              "^MSERVER_SURUM=7.32.01^MDB_INSTANCE=(local)^MDB_OSAUTHENT=No"
                              "^MKP_VERSION=7.03.69^MISSETUPEXISTS=1^MUPDATEPORT=3056^MOFFLINEMODE=0"_s;
        const NkOfflineProtocol::Cevap cevap = NkOfflineProtocol::MetinOku(reply);
        QCOMPARE(cevap.tur, Tur::Giris);
        const NkOfflineMerkezBilgisi &m = cevap.merkez;
        QCOMPARE(m.dbType, 1);
        QCOMPARE(m.userName, u"sa"_s);
        QCOMPARE(m.password, u"p=w"_s);
        QCOMPARE(m.collate, u"TR"_s);
        QVERIFY(m.isUnicode);
        QCOMPARE(m.dbPath, u"/data/"_s);
        QCOMPARE(m.charSet, u"WIN1254"_s);
        QCOMPARE(m.aliasSirket, u"%sSIRKET.FDB"_s);
        QCOMPARE(m.aliasOm, u"%sPELMAR.FDB"_s);
        QCOMPARE(m.aliasGm, u"%sGMUHASEBE.FDB"_s);
        QCOMPARE(m.aliasIk, u"%sIKAYNAK.FDB"_s);
        QCOMPARE(m.aliasIm, u"%sIMUHASEBE.FDB"_s);
        // ALIAS_DS is also the beginning of ALIAS_DS2, so the two values come out right only if
        // the whole name is compared.
        QCOMPARE(m.aliasDs, u"%sDOSYA.FDB"_s);
        QCOMPARE(m.aliasDs2, u"%sDOSYA_2.FDB"_s);
        QCOMPARE(m.kullaniciAdi, u"Ali"_s);
        QCOMPARE(m.kullaniciSoyadi, u"Kaya"_s);
        QCOMPARE(m.personelBlKodu, u"7"_s);
        // The "|" at the end of "ali|veli|" adds no empty item; "T1|T2", which has none at the
        // end, gives two items just the same.
        QCOMPARE(m.users, (QStringList{u"ali"_s, u"veli"_s}));
        QCOMPARE(m.terminals, (QStringList{u"T1"_s, u"T2"_s}));
        QVERIFY(m.error.isEmpty());
        // These flags arrive as True or False, whereas SERVER_ISUNICODE and ISSETUPEXISTS arrive
        // as 1.
        QVERIFY(m.onMuhasebeYuklu);
        QVERIFY(!m.genelMuhasebeYuklu);
        QVERIFY(m.beyannameYuklu);
        QVERIFY(!m.isletmeYuklu);
        QVERIFY(m.demirbasYuklu);
        QVERIFY(!m.ikYuklu);
        QCOMPARE(m.onmhDbVer, 137);
        QCOMPARE(m.gmDbVer, 41);
        // The reply has "x" for IDDBVER and no field at all for the next version checked; both are
        // read as 0.
        QCOMPARE(m.idDbVer, 0);
        QCOMPARE(m.ikDbVer, 0);
        QCOMPARE(m.surum, u"7.32.01"_s);
        QCOMPARE(m.dbInstance, u"(local)"_s);
        QCOMPARE(m.kpVersion, u"7.03.69"_s);
        QVERIFY(m.setupExists);
        QCOMPARE(m.updatePort, u"3056"_s);
        // The name sent as SERVER_USERNAME counts as administrator, while a name from the user
        // list does not.
        QVERIFY(m.IsAdministrator(u"sa"_s));
        QVERIFY(!m.IsAdministrator(u"ali"_s));
    }

    void failedLoginReply()
    {
        const NkOfflineMerkezBilgisi m = NkOfflineProtocol::MerkezBilgisiOku(
            u"SERVER_DBTYPE=0^MSERVER_USERNAME=^MSERVER_PASSWORD=^MSERVER_ERROR= Kullanıcı adı veya parolası yanlış."_s);
        // The message keeps its leading blank, so values are not trimmed.
        QCOMPARE(m.error, u" Kullanıcı adı veya parolası yanlış."_s);
        QVERIFY(m.userName.isEmpty());
        // A failed log-in leaves the server's user name empty. An empty name must still not pass
        // as administrator, although the two are equal.
        QVERIFY(!m.IsAdministrator(QString()));
    }

    void downloadAddress_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << u"/tmp/20260101_101010123_0123456789abcdef0123456789abcdef.zip"_s;
        // "?" at the third place of a group of three makes a "/" in Base64
        QTest::newRow("Base64 with /") << u"/t?/p.zip"_s;
        // These letters are single bytes in code page 1254 but two bytes in UTF-8, so the choice
        // of encoding shows in the Base64 text.
        QTest::newRow("Turkish letters") << u"/tmp/şube ğ.zip"_s;
    }

    // The address carries the path to the file as Base64 of its code page 1254 bytes, and the
    // port, passed in as text, must come out as a number.
    void downloadAddress()
    {
        QFETCH(QString, path);
        const QUrl url = NkOfflineProtocol::IndirmeAdresi(u"127.0.0.1"_s, u"3056"_s, path);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), u"http"_s);
        QCOMPARE(url.host(), u"127.0.0.1"_s);
        QCOMPARE(url.port(), 3056);
        const QString base64 = QString::fromLatin1(platform::toCodePage1254(path).toBase64());
        // A "/" inside the Base64 text must stay as it is. In "/t?/p.zip" the first three bytes
        // are 2F 74 3F, which encode to "L3Q/".
        QCOMPARE(url.path(), u"/FILENAME="_s + base64 + u"^MLONGFILENAME=True"_s);
    }

    void cadence_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QList<qint64>>("positions");
        // The step is a tenth of the count, rounded to a whole number, and a position is sent when
        // it is a multiple of the step.
        QTest::newRow("none") << qint64(0) << QList<qint64>{};
        QTest::newRow("4 rows") << qint64(4) << QList<qint64>{};
        // 5 / 10 is 0.5, which goes to the even 0. A step of 0 sends nothing, and so does the row
        // above with 0.4.
        QTest::newRow("5 rows, half to even") << qint64(5) << QList<qint64>{};
        // 0.6 rounds to 1, so each of the six records is reported.
        QTest::newRow("6 rows") << qint64(6) << QList<qint64>{1, 2, 3, 4, 5, 6};
        // 1.5 goes to the even 2. Record 15 is not a multiple of it, so the last position sent is
        // 14 and not the maximum.
        QTest::newRow("15 rows, half to even") << qint64(15) << QList<qint64>{2, 4, 6, 8, 10, 12, 14};
        // 2.5 also goes to 2; rounding halves up would give 3 and the positions 3, 6, 9 and so on.
        QTest::newRow("25 rows") << qint64(25) << QList<qint64>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24};
        QTest::newRow("100 rows") << qint64(100) << QList<qint64>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    }

    void cadence()
    {
        QFETCH(qint64, count);
        QFETCH(QList<qint64>, positions);
        const qint64 step = NkOfflineProtocol::IlerlemeAdimi(count);
        QList<qint64> sent;
        // Records are counted from 1 up to and including the count, so 100 rows with a step of 10
        // end on 100. With a count of 0 the loop does not run.
        for (qint64 record = 1; record <= count; ++record)
            if (NkOfflineProtocol::IlerlemeGonderilir(record, step))
                sent << record;
        QCOMPARE(sent, positions);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflineProtocol)
#include "tst_offlineprotocol.moc"
