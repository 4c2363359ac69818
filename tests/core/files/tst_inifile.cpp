/*
 * Checks reading and writing of INI files, and the text decoding helpers beside it, down to the
 * exact bytes. The usual path is to put raw bytes into one temporary file, open NkIniFile on it,
 * read or change values, call updateFile() and compare the whole file with what is expected. Saved
 * files come out in one form whatever was read: a byte order mark first, then lines ended by CR
 * LF. The last tests leave files aside and call the codec functions directly.
 */
#include "core/NkErrors.h"
#include "core/files/IniFile.h"
#include "core/text/NkTextFile.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The temporary folder lives as long as the test object, so the tests share one path. Qt Test runs
// a slot once for each row added by the slot of the same name ending in _data.
class TstIniFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name = u"test.ini"_s) const { return m_dir.filePath(name); }

    // QVERIFY returns from this helper alone, so after a failed open the calling test goes on,
    // already marked as failed. The file is closed when the local QFile goes out of scope, which
    // puts the bytes on disk before the path is opened again.
    void write(const QByteArray &bytes) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A file that cannot be opened gives an empty array, just like an empty file.
    QByteArray read() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Runs before each test and each data row. Without it loneSurrogatesSurviveTheFile() would
    // start from the sections that firstOfDuplicatesWins() left behind.
    void init() { QFile::remove(path()); }

    void missingFileReadsEmptyAndWritesNewSection()
    {
        NkIniFile ini(path());
        QCOMPARE(ini.readString(u"NkStored"_s, u"PORT"_s, u"3055"_s), u"3055"_s);
        // The default just returned equals the value written below, so this shows that reading
        // with a default stores nothing.
        QVERIFY(!ini.valueExists(u"NkStored"_s, u"PORT"_s));
        ini.writeString(u"NkStored"_s, u"PORT"_s, u"3055"_s);
        ini.writeString(u"NkStored"_s, u"DB_TYPE"_s, u"0"_s);
        ini.updateFile();
        // A new section is closed by a blank line, hence the two line ends at the end.
        QCOMPARE(read(), QByteArray("\xEF\xBB\xBF[NkStored]\r\nPORT=3055\r\nDB_TYPE=0\r\n\r\n"));
    }

    void namesMatchWithoutRegardToCase()
    {
        write("[NkStored]\nPort=3055\n");
        NkIniFile ini(path());
        QCOMPARE(ini.readString(u"nkstored"_s, u"PORT"_s, {}), u"3055"_s);
        ini.writeString(u"NKSTORED"_s, u"port"_s, u"4000"_s);
        ini.updateFile();
        // Section and key keep the spelling of the file and the value alone changes. No blank line
        // is added here, because the section was already there.
        QCOMPARE(read(), QByteArray("\xEF\xBB\xBF[NkStored]\r\nPort=4000\r\n"));
    }

    void otherSectionsKeysCommentsAndOrderSurvive()
    {
        write("; written by hand\r\n[First]\r\nB=2\r\nA=1\r\n\r\n[NkStored]\r\nX=old\r\n; note\r\n\r\n[Last]\r\nZ=9\r\n");
        NkIniFile ini(path());
        ini.writeString(u"NkStored"_s, u"X"_s, u"new"_s);
        ini.writeString(u"NkStored"_s, u"Y"_s, u"added"_s);
        ini.writeString(u"Extra"_s, u"K"_s, u"v"_s);
        ini.updateFile();
        // Y goes below the last filled line of its section, the note, and above the blank line
        // that closes it. Extra is new and goes to the end, straight after Z=9 without a blank
        // line in front.
        QCOMPARE(read(), QByteArray("\xEF\xBB\xBF; written by hand\r\n[First]\r\nB=2\r\nA=1\r\n\r\n[NkStored]\r\nX=new\r\n"
                                    "; note\r\nY=added\r\n\r\n[Last]\r\nZ=9\r\n[Extra]\r\nK=v\r\n\r\n"));
    }

    void erasedSectionLeavesTheOthers()
    {
        write("[First]\r\nA=1\r\n\r\n[Style_Edit1]\r\nCOLOR=255\r\n\r\n[Last]\r\nZ=9\r\n");
        NkIniFile ini(path());
        QVERIFY(ini.sectionExists(u"style_edit1"_s));
        QCOMPARE(ini.sectionNames(), (QStringList{u"First"_s, u"Style_Edit1"_s, u"Last"_s}));
        ini.eraseSection(u"STYLE_EDIT1"_s);
        QCOMPARE(ini.sectionNames(), (QStringList{u"First"_s, u"Last"_s}));
        QVERIFY(!ini.sectionExists(u"Style_Edit1"_s));
        ini.updateFile();
        // The blank line below the erased section goes with it, so its neighbours stay one blank
        // line apart.
        QCOMPARE(read(), QByteArray("\xEF\xBB\xBF[First]\r\nA=1\r\n\r\n[Last]\r\nZ=9\r\n"));
    }

    void valuesAreTakenAsWritten_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("equals in value") << QByteArray("K=a=b") << u"a=b"_s;
        // Blanks around key and value are cut, while the one between v and w stays.
        QTest::newRow("blanks around") << QByteArray("  K =  v w  ") << u"v w"_s;
        QTest::newRow("quotes kept") << QByteArray("K=\"q\"") << u"\"q\""_s;
        // The key exists, so the result is empty text and not the default.
        QTest::newRow("empty") << QByteArray("K=") << u""_s;
        // \x65 is the letter e; written plainly it would be taken as one more hex digit of the
        // escape before it.
        QTest::newRow("turkish") << QByteArray("K=t\xC3\xBCrk\xC3\xA7\x65") << u"türkçe"_s;
    }

    void valuesAreTakenAsWritten()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        write("[S]\r\n" + line + "\r\n");
        QCOMPARE(NkIniFile(path()).readString(u"S"_s, u"K"_s, u"default"_s), value);
    }

    void anyLineEndAndByteOrderMarkAreRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("[S]\r\nA=1\r\nB=2\r\n");
        // The last line has no line end, and B must still be found.
        QTest::newRow("LF") << QByteArray("[S]\nA=1\nB=2");
        QTest::newRow("CR") << QByteArray("[S]\rA=1\rB=2\r");
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[S]\r\nA=1\r\nB=2\r\n");
    }

    void anyLineEndAndByteOrderMarkAreRead()
    {
        QFETCH(QByteArray, bytes);
        write(bytes);
        NkIniFile ini(path());
        QCOMPARE(ini.readString(u"S"_s, u"A"_s, {}), u"1"_s);
        QCOMPARE(ini.readString(u"S"_s, u"B"_s, {}), u"2"_s);
    }

    void firstOfDuplicatesWins()
    {
        // Repeats the key within its section and then the section itself; both later values must
        // lose.
        write("[S]\r\nK=first\r\nK=second\r\n[S]\r\nK=third\r\n");
        NkIniFile ini(path());
        QCOMPARE(ini.readString(u"S"_s, u"K"_s, {}), u"first"_s);
    }

    void loneSurrogatesSurviveTheFile()
    {
        // Neither surrogate has a partner: the low one stands first, and the high one is followed
        // by U+FFFE, which is no surrogate.
        const QString value = QString(QChar(0xDF53)) + u"x"_s + QChar(0xD800) + QChar(0xFFFE);
        NkIniFile ini(path());
        ini.writeString(u"S"_s, u"K"_s, value);
        ini.updateFile();
        QCOMPARE(NkIniFile(path()).readString(u"S"_s, u"K"_s, {}), value);
        // Each lone surrogate is stored as a three-byte sequence of its own: 0xDF53 becomes ED BD
        // 93 and 0xD800 becomes ED A0 80.
        QVERIFY(read().contains("\xED\xBD\x93x\xED\xA0\x80"));
    }

    void whatTheFormatCannotHoldIsRefusedAndTheFileStays_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in value") << u"S"_s << u"K"_s << u"a\r\nb"_s;
        QTest::newRow("equals in key") << u"S"_s << u"K=1"_s << u"v"_s;
        QTest::newRow("bracket in section") << u"S]"_s << u"K"_s << u"v"_s;
        QTest::newRow("empty key") << u"S"_s << u""_s << u"v"_s;
    }

    void whatTheFormatCannotHoldIsRefusedAndTheFileStays()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        write("[S]\r\nK=old\r\n");
        NkIniFile ini(path());
        // The refusal must come from writeString() itself. The prepared file has no byte order
        // mark, so even a save with unchanged values would show in the comparison below.
        QVERIFY_THROWS_EXCEPTION(NkError, ini.writeString(section, key, value));
        QCOMPARE(read(), QByteArray("[S]\r\nK=old\r\n"));
    }

    void unwritableFileRaisesNamingIt()
    {
        // These two calls stand outside the try block: a missing folder must raise nothing before
        // updateFile().
        NkIniFile ini(m_dir.filePath(u"no/such/folder/x.ini"_s));
        ini.writeString(u"S"_s, u"K"_s, u"v"_s);
        try {
            ini.updateFile();
            QFAIL("no error");
        } catch (const NkError &error) {
            QVERIFY(error.message().contains(u"x.ini"_s));
        }
    }

    void utf8CodecRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << u"abc"_s;
        QTest::newRow("turkish") << u"ğüşıöçİ"_s;
        QTest::newRow("pair") << u"a😀b"_s;
        QTest::newRow("lone low") << QString(QChar(0xDC00));
        QTest::newRow("high then text") << (QString(QChar(0xDBFF)) + u"z"_s);
    }

    void utf8CodecRoundTrips()
    {
        QFETCH(QString, text);
        const QByteArray bytes = nkEncodeUtf8(text);
        QCOMPARE(nkDecodeUtf8(bytes), text);
        // QString::toUtf8() does not keep lone surrogates, so the rows holding them are not
        // compared with Qt. The pair row is compared, as its two halves are other values.
        if (!text.contains(QChar(0xDC00)) && !text.contains(QChar(0xDBFF)))
            QCOMPARE(bytes, text.toUtf8());
    }

    void malformedBytesBecomeReplacementCharacters()
    {
        // The literal is split because b would count as a hex digit after \xFF. C3 opens a
        // two-byte sequence that the end cuts off, which gives one replacement character.
        QCOMPARE(nkDecodeUtf8(QByteArray("a\xFF" "b\xC3")), u"a\uFFFDb\uFFFD"_s);
    }

    void utf8OrAnsiTellsTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("English") << u"English"_s;
        QTest::newRow("utf-8") << QByteArray("T\xC3\xBCrk\xC3\xA7\x65") << u"Türkçe"_s;
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF\xC4\xB0\xC5\x9F") << u"İş"_s;
        // After a mark there is no falling back to the code page: FF becomes U+FFFD, where
        // Windows-1254 would give ÿ.
        QTest::newRow("mark wins over malformed bytes") << QByteArray("\xEF\xBB\xBF" "a\xFF") << u"a\uFFFD"_s;
        // FC cannot begin a UTF-8 sequence, so the whole text is read by the code page: FC is ü
        // and DD is İ.
        QTest::newRow("code page 1254") << QByteArray("T\xFCrk\xE7\x65 \xDD\xFE\xE7i \xF0\xFD") << u"Türkçe İşçi ğı"_s;
    }

    void utf8OrAnsiTellsTheEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(nkDecodeUtf8OrAnsi(bytes), text);
    }
};

MERKAN_TEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
