/*
 * Tests helper functions that work from their arguments alone: duration texts, number formats,
 * fitting a picture into a box, escaping text for scripts, and turning a stored blob into a JPEG.
 * Most are tables of input and exact output, where the rows mark the limits and rounding. The
 * picture tests share one temporary folder, which is made the program folder before they run, and
 * they also check that no working file stays in its TEMP folder.
 */
#include "tests/support/TestMain.h"
#include "platform/ProgramFolder.h"
#include "web/OIIWResimler.h"
#include "web/OIIWServisler.h"
#include "tests/web/StoredPictures.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The session services that need no session: texts, formats, pictures.
class tst_webservices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Runs before every test function and data row, so the program folder is set whichever
        // test is run alone.
        QVERIFY(m_folder.isValid());
        qputenv(platform::ProgramFolderVariable, (m_folder.path() + u'/').toUtf8());
    }

    void sureMetni_data()
    {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("text");
        // 1505 minutes are 1440 + 60 + 5: one day, one hour and five minutes. Each part brings its
        // own leading space.
        QTest::newRow("day hour minute") << 1505.0 << u" 1 Gün 1 Saat 5 Dk"_s;
        QTest::newRow("hour") << 60.0 << u" 1 Saat"_s;
        QTest::newRow("under half") << 0.4 << QString();
        // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Ordinary rounding up
        // would show 3 here.
        QTest::newRow("half to even down") << 2.5 << u" 2 Dk"_s;
        QTest::newRow("half to even up") << 3.5 << u" 4 Dk"_s;
    }
    void sureMetni()
    {
        QFETCH(double, minutes);
        QFETCH(QString, text);
        QCOMPARE(SureMetni(minutes), text);
    }

    void hassasiyet_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::newRow("2") << 2 << u",0.00;-,0.00"_s << u"0.00;-0.00"_s;
        // The format stops at ten decimals.
        QTest::newRow("12") << 12 << u",0.0000000000;-,0.0000000000"_s << u"0.0000000000;-0.0000000000"_s;
        QTest::newRow("0") << 0 << u",0.;-,0."_s << u"0.;-0."_s;
        QTest::newRow("negative") << -1 << u",0.;-,0."_s << u"0.;-0."_s;
    }
    void hassasiyet()
    {
        QFETCH(int, decimals);
        QFETCH(QString, display);
        QFETCH(QString, edit);
        const THassasiyet format = THassasiyet::Olustur(decimals);
        QCOMPARE(format.GosterimFormati, display);
        QCOMPARE(format.DuzenlemeFormati, edit);
        // The number asked for is kept as given, even where the format was limited: 12 stays 12
        // and -1 stays -1.
        QCOMPARE(int(format.Ondalik), decimals);
    }

    void oranliSigdir_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QRect>("rect");
        // Halving 700 x 350 gives 350 x 175. The 175 rows left over are split, and 175 / 2 is cut
        // to 87 for the top.
        QTest::newRow("landscape") << QSize(700, 350) << QRect(0, 87, 350, 175);
        // A picture that fits is not enlarged, only centred: (350 - 100) / 2 = 125 and (350 - 80)
        // / 2 = 135.
        QTest::newRow("fits, centred") << QSize(100, 80) << QRect(125, 135, 100, 80);
        QTest::newRow("portrait") << QSize(350, 700) << QRect(87, 0, 175, 350);
        QTest::newRow("square") << QSize(700, 700) << QRect(0, 0, 350, 350);
        // With a height of 0 there is no ratio to keep, and the whole box is returned.
        QTest::newRow("no size, too wide") << QSize(400, 0) << QRect(0, 0, 350, 350);
    }
    void oranliSigdir()
    {
        QFETCH(QSize, source);
        QFETCH(QRect, rect);
        QCOMPARE(OranliSigdir(350, 350, source.width(), source.height()), rect);
    }

    void jsMetin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        QTest::newRow("quote") << u"a\"b"_s << u"a\\&quot;b"_s;
        // A CR LF pair and the two characters ^M become a written \n, while a lone LF becomes a
        // line-break tag.
        QTest::newRow("line breaks") << u"a\r\nb^Mc\nd"_s << u"a\\nb\\nc<br>d"_s;
        QTest::newRow("markup") << u"<b>&'x'"_s << u"&lt;b&gt;&amp;&#39;x&#39;"_s;
    }
    void jsMetin()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QCOMPARE(JSMetin(text), safe);
    }

    void scriptStringsCannotBeLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("messageJson");
        QTest::addColumn<QString>("singleQuoted");
        // The closing tag is broken up in every form, because an HTML parser ends the script at
        // that tag even inside a string.
        QTest::newRow("quote and script end") << u"a\"</script>"_s << u"\"a\\\"<\\/script>\""_s
                                              << u"\"a&quot;&lt;/script&gt;\""_s << u"'a\"\\x3C/script>'"_s;
        QTest::newRow("apostrophe") << u"Ali'nin"_s << u"\"Ali'nin\""_s << u"\"Ali&#39;nin\""_s << u"'Ali\\'nin'"_s;
        QTest::newRow("line breaks") << u"a\r\nb^Mc\nd"_s << u"\"a\\r\\nb^Mc\\nd\""_s << u"\"a\\nb\\nc<br>d\""_s
                                     << u"'a\\r\\nb^Mc\\nd'"_s;
        // The backslash must be doubled as well; left single, it would join with the escape of the
        // quote and let the string end early.
        QTest::newRow("backslash before a quote") << u"\\\""_s << u"\"\\\\\\\"\""_s << u"\"\\\\&quot;\""_s << u"'\\\\\"'"_s;
        QTest::newRow("backslash") << u"c:\\x"_s << u"\"c:\\\\x\""_s << u"\"c:\\\\x\""_s << u"'c:\\\\x'"_s;
    }
    // Whatever the text, it stays inside its string: JSON-encoded, the message
    // as the page shows it, single-quoted.
    void scriptStringsCannotBeLeft()
    {
        QFETCH(QString, text);
        QFETCH(QString, json);
        QFETCH(QString, messageJson);
        QFETCH(QString, singleQuoted);
        QCOMPARE(JSDizgi(text), json);
        QCOMPARE(JSMetinDizgi(text), messageJson);
        QCOMPARE(TekTirnakli(text), singleQuoted);
    }

    void pictureFromStoredBlob()
    {
        const QString target = m_folder.path() + u"/cache/a.jpg"_s;
        QDir().mkpath(m_folder.path() + u"/cache"_s);
        // The blob is a zlib-packed picture. It is unpacked, scaled into the box and saved as
        // JPEG, whatever its stored name says.
        ResimDosyasiOlustur(zlibOf(pngOf(700, 350)), u"RESIM.PNG"_s, 350, 350, target);
        QImageReader reader(target);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(350, 350));
        // The scaled picture fills rows 87 to 261, so row 20 lies in the white margin and row 175
        // in the red picture. The limits leave room for JPEG loss.
        QVERIFY(qRed(image.pixel(175, 20)) > 240 && qGreen(image.pixel(175, 20)) > 240);
        QVERIFY(qRed(image.pixel(175, 175)) > 200 && qGreen(image.pixel(175, 175)) < 60);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A progressive JPEG carries a SOF2 marker.
        QVERIFY(file.readAll().contains(QByteArray::fromHex("ffc2")));
        QVERIFY(QDir(m_folder.path() + u"/TEMP"_s).isEmpty());
    }

    void brokenPictureGivesNoFile()
    {
        const QString target = m_folder.path() + u"/b.jpg"_s;
        QVERIFY(!ResimBoyutlandir(350, 350, m_folder.path() + u"/missing.png"_s, target));
        // This blob unpacks correctly but holds no picture, which gives no file and no exception,
        // unlike the damaged streams in the next test.
        ResimDosyasiOlustur(zlibOf("not a picture"), u"X.PNG"_s, 350, 350, target);
        QVERIFY(!QFile::exists(target));
        QVERIFY(QDir(m_folder.path() + u"/TEMP"_s).isEmpty());
    }

    void brokenStreamRaises()
    {
        QVERIFY_THROWS_EXCEPTION(std::exception, ResimDosyasiOlustur("\x78\x9c garbage", u"X.PNG"_s, 350, 350, m_folder.path() + u"/c.jpg"_s));
        // Here the start of the stream is valid but it ends after 12 bytes, so an incomplete
        // stream counts as an error too.
        QVERIFY_THROWS_EXCEPTION(std::exception, ResimDosyasiOlustur(zlibOf(pngOf(10, 10)).left(12), u"X.PNG"_s, 350, 350, m_folder.path() + u"/c.jpg"_s));
        QVERIFY(QDir(m_folder.path() + u"/TEMP"_s).isEmpty());
    }

private:
    QTemporaryDir m_folder;
};

MERKAN_TEST_MAIN(tst_webservices)
#include "tst_webservices.moc"
