/*
 * Pins the enciphered line format from its lowest layer upwards. The raw block cipher is held
 * against known vectors, then whole lines against results computed elsewhere, where text becomes
 * one byte per character, is padded to 8-byte blocks, enciphered and written as Base64. Two ways
 * back are told apart: the lenient decipher gives empty or garbled text for a bad line, the
 * checked one throws with a reason. The last tests cover line break markers, accelerator marks and
 * the character-wise scrambling, which need no key.
 */
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/cipher/NkBlowfish.h"
#include "core/cipher/NkLineCipher.h"
#include "core/genel/NkGenelCmp.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {
// Used as text: its 38 characters, braces and hyphens included, are the key bytes. The expected
// lines below were computed under it, so a changed character here invalidates nearly all of them.
const QString ProtocolKey = u"{5C7E3F61-0B9D-4E27-8F3C-6D1B0E94A57F}"_s;

// A settings source that knows one entry, the line cipher key.
class FixedSettings : public NkSettingsSource
{
public:
    QString read(const QString &name) const override
    {
        // The null string for other names stands for a setting that has no value here.
        return name == QLatin1StringView(NkSettingKeys::LineCipherKey.name) ? u"another key"_s : QString();
    }
};
} // namespace

// Qt Test runs a slot ending in _data first and then calls its partner once for each row it added.
class TestLineCipher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void blowfishPublishedVectors_data();
    void blowfishPublishedVectors();
    void blowfishVariableKeyLengths_data();
    void blowfishVariableKeyLengths();
    void blowfishDecryptsWhatItEncrypts();
    void knownLines_data();
    void knownLines();
    void paddingEdges_data();
    void paddingEdges();
    void unrepresentableCharactersAreEncipheredAsQuestionMarks();
    void malformedLinesDecipherToEmptyText_data();
    void malformedLinesDecipherToEmptyText();
    void peerBase64EndsAtPadding();
    void wrongKeyGivesGarbageWithoutError();
    void checkedDecipherRejectsBadLines_data();
    void checkedDecipherRejectsBadLines();
    void emptyKeyIsAnError();
    void protocolKeyIsASetting();
    void encodeLineBreak_data();
    void encodeLineBreak();
    void decodeLineBreakAndAccelerators();
    void enDeCrypt();
};

void TestLineCipher::blowfishPublishedVectors_data()
{
    // All three columns are hex text; keys, plain blocks and cipher blocks are 16 digits, so 8
    // bytes each.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("zeros") << "0000000000000000"_ba << "0000000000000000"_ba << "4EF997456198DD78"_ba;
    QTest::newRow("ones") << "FFFFFFFFFFFFFFFF"_ba << "FFFFFFFFFFFFFFFF"_ba << "51866FD5B85ECB8A"_ba;
    QTest::newRow("3000") << "3000000000000000"_ba << "1000000000000001"_ba << "7D856F9A613063F2"_ba;
    QTest::newRow("1111") << "1111111111111111"_ba << "1111111111111111"_ba << "2466DD878B963C9D"_ba;
    QTest::newRow("0123") << "0123456789ABCDEF"_ba << "1111111111111111"_ba << "61F9C3802281B096"_ba;
    QTest::newRow("FEDC") << "FEDCBA9876543210"_ba << "0123456789ABCDEF"_ba << "0ACEAB0FC6A0A28D"_ba;
}

void TestLineCipher::blowfishPublishedVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // The cipher works in place, so the same array holds the plain block before the call and the
    // enciphered one after it.
    QByteArray block = QByteArray::fromHex(plain);
    NkBlowfish(QByteArray::fromHex(key)).encryptEcb(block);
    // toHex() writes small letters while the table has capitals, hence toUpper().
    QCOMPARE(block.toHex().toUpper(), cipher);
}

void TestLineCipher::blowfishVariableKeyLengths_data()
{
    // The published set-key vectors: prefixes of one 24-byte key.
    static const char *const ciphers[] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
        "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
        "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
        "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080"};
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("cipher");
    // Entry n - 1 belongs to the key of n bytes, so the table must keep exactly 24 entries in
    // order of length.
    for (int length = 1; length <= 24; ++length)
        QTest::addRow("%d bytes", length) << length << QByteArray(ciphers[length - 1]);
}

void TestLineCipher::blowfishVariableKeyLengths()
{
    QFETCH(int, length);
    QFETCH(QByteArray, cipher);
    // The key grows by one byte per row: length 3 takes F0 E1 D2. The plain block stays the same,
    // so a differing result can come from the key schedule alone.
    const QByteArray key = QByteArray::fromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677").left(length);
    QByteArray block = QByteArray::fromHex("FEDCBA9876543210");
    NkBlowfish(key).encryptEcb(block);
    QCOMPARE(block.toHex().toUpper(), cipher);
}

void TestLineCipher::blowfishDecryptsWhatItEncrypts()
{
    const NkBlowfish cipher(ProtocolKey.toLatin1());
    // These are 20 bytes: two whole blocks, "sixteen " and "bytes!!!", and 4 bytes left over.
    QByteArray data = "sixteen bytes!!!tail"_ba;
    cipher.encryptEcb(data);
    // Without this check a cipher that did nothing would pass the comparison after the decryption.
    QVERIFY(!data.startsWith("sixteen"));
    QVERIFY(data.endsWith("tail")); // a trailing incomplete block stays as it is
    cipher.decryptEcb(data);
    QCOMPARE(data, "sixteen bytes!!!tail"_ba);
}

// Lines computed with OpenSSL's Blowfish (BF_set_key/BF_ecb_encrypt, full key
// length), Python's cp1254 codec and its Base64 encoder.
void TestLineCipher::knownLines_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    // Seven letters take seven bytes in the Turkish code page, and one padding byte fills the
    // block; 8 bytes make 12 Base64 characters.
    QTest::newRow("turkish letters") << u"çğıİöşü"_s << ProtocolKey << u"ndgav6ixC30="_s;
    QTest::newRow("both cases") << u"İı Şş Çç Ğğ Üü Öö"_s << ProtocolKey << u"LZhK68YHpgaEi0/mE02JbPJ8CXvgrJSQ"_s;
    QTest::newRow("log-in request")
        << u"USERNAME=SYSDBA^MPASSWORD=6ADE33D21B5906D1F0E31F36190A547B^MCLIENTID=KASA-01"_s << ProtocolKey
        << u"q2m7nEGrwbKvstvuIAnKjUwDSym4Oc9FvxflYUCm1E+MVCIreqr6riTQmUNdnrzhUHgTMAG1F8oGvarxQN4qGHpCX/TMbUlJN7bVxtzV4K8="_s;
    // The shortest key possible; Blowfish repeats a short key over its whole key schedule.
    QTest::newRow("one-byte key") << u"Merkan"_s << u"k"_s << u"AOu2u7z33V0="_s;
    // Blowfish's key schedule takes in 72 bytes, so an 80-byte key reaches past it and must still
    // be accepted.
    QTest::newRow("80-byte key") << u"Merkan"_s << QString(80, u'x') << u"LLjsw9SmQYs="_s;
}

void TestLineCipher::knownLines()
{
    QFETCH(QString, plain);
    QFETCH(QString, key);
    QFETCH(QString, line);
    // A peer must be able to read the line, so the text is compared exactly in the enciphering
    // direction too, not just after a round trip.
    QCOMPARE(TNkGenelCmp::MadSifrele(plain, key), line);
    QCOMPARE(TNkGenelCmp::MadSifreCoz(line, key), plain);
    QCOMPARE(NkLineCipher::decipherChecked(line, key), plain);
}

void TestLineCipher::paddingEdges_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("line");
    // Empty text is the exception to the padding rule: it gives an empty line, not a block made up
    // of padding.
    QTest::newRow("0 bytes") << QString() << QString();
    QTest::newRow("1 byte") << u"A"_s << u"Yd1WksJgVtw="_s;
    QTest::newRow("7 bytes") << u"Merkan1"_s << u"yakoKqCuTxI="_s;
    // Text that ends on a block boundary gets a further block, so that the last byte can be read
    // as the padding length in every non-empty line. The 8 bytes become 16, or 24 Base64
    // characters.
    QTest::newRow("8 bytes: a whole block of eights") << u"Merkan12"_s << u"cdF0OAEuEchKmRnpUeCNdA=="_s;
    // Nine bytes get seven of padding. The line starts like the one above, because ECB enciphers
    // the equal first block "Merkan12" to equal bytes.
    QTest::newRow("9 bytes") << u"Merkan123"_s << u"cdF0OAEuEcj/2RakOrieYQ=="_s;
}

void TestLineCipher::paddingEdges()
{
    QFETCH(QString, plain);
    QFETCH(QString, line);
    const QString enciphered = NkLineCipher::encipher(plain, ProtocolKey);
    QCOMPARE(enciphered, line);
    // Holds for the empty line too, since 0 % 8 is 0.
    QCOMPARE(QByteArray::fromBase64(enciphered.toLatin1()).size() % 8, 0);
    QCOMPARE(NkLineCipher::decipher(line, ProtocolKey), plain);
    QCOMPARE(NkLineCipher::decipherChecked(line, ProtocolKey), plain);
}

void TestLineCipher::unrepresentableCharactersAreEncipheredAsQuestionMarks()
{
    // The euro sign exists in code page 1254 and survives; the lira sign does not and is replaced
    // by a question mark before enciphering, so the loss cannot be undone by the key.
    const QString plain = u"Ağrı Dağı'nın eteğinde ılık bir gün: 12.345,67 ₺ / € 89"_s;
    const QString line = u"NFtXyADg3Q7WSSMw8SstqgNLu1vLkBL6gyNYUItLdCUIB7EZ0XjXZoC/1WgLu5nkntshmF+uiOo="_s;
    QCOMPARE(NkLineCipher::encipher(plain, ProtocolKey), line);
    // The replacement is made on a copy; plain itself is const.
    QCOMPARE(NkLineCipher::decipher(line, ProtocolKey), QString(plain).replace(u'₺', u'?'));
}

void TestLineCipher::malformedLinesDecipherToEmptyText_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << QString();
    // Base64 comes in groups of four characters, and 13 leaves one over.
    QTest::newRow("13 characters") << u"yakoKqCuTxI=A"_s;
    QTest::newRow("bad character early") << u"ya*oKqCuTxI="_s;
    // Padding may close a line but not be followed by more characters; the whole line is then
    // dropped, not just the part after it.
    QTest::newRow("padding in the middle") << u"ya==KqCuTxI="_s;
    QTest::newRow("only padding") << u"===="_s;
    QTest::newRow("non-ascii") << u"yakİKqCuTxI="_s;
}

void TestLineCipher::malformedLinesDecipherToEmptyText()
{
    QFETCH(QString, line);
    // No exception here: a caller of this function cannot tell a malformed line from an empty one.
    // decipherChecked() throws for several of these same lines.
    QCOMPARE(TNkGenelCmp::MadSifreCoz(line, ProtocolKey), QString());
}

void TestLineCipher::peerBase64EndsAtPadding()
{
    // "QUI=" is the bytes "AB" and "QQ==" the byte "A": no whole block, so the
    // bytes stay as they are and hold no valid padding.
    QCOMPARE(NkLineCipher::decipher(u"QUI="_s, ProtocolKey), u"AB"_s);
    QCOMPARE(NkLineCipher::decipher(u"QQ=="_s, ProtocolKey), u"A"_s);
}

void TestLineCipher::wrongKeyGivesGarbageWithoutError()
{
    const QString line = NkLineCipher::encipher(u"KOMUT=LOGIN"_s, ProtocolKey);
    const QString garbage = NkLineCipher::decipher(line, u"{00000000-0000-0000-0000-000000000000}"_s);
    // The lenient decipher reports no bad padding, so a wrong key shows only in the content. What
    // the garbage looks like is of no interest, just that the text is gone.
    QVERIFY(!garbage.contains(u"KOMUT"_s));
}

void TestLineCipher::checkedDecipherRejectsBadLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");
    // This line also has padding before its end, yet the reason expected is the length.
    QTest::newRow("13 characters") << u"yakoKqCuTxI=A"_s << ProtocolKey << u"not a multiple of 4"_s;
    QTest::newRow("bad character") << u"ya*oKqCuTxI="_s << ProtocolKey << u"not Base64"_s;
    QTest::newRow("padding in the middle") << u"ya==KqCuTxI="_s << ProtocolKey << u"not Base64"_s;
    // The Base64 is in order and decodes to the seven bytes "ABCDEFG", one short of a block.
    QTest::newRow("incomplete block") << u"QUJDREVGRw=="_s << ProtocolKey << u"not whole 8-byte blocks"_s;
    // A good line from knownLines_data(), read with another key: the last block then decodes to
    // bytes that are no padding.
    QTest::newRow("wrong key") << u"LZhK68YHpgaEi0/mE02JbPJ8CXvgrJSQ"_s << u"wrong"_s << u"padding is not valid"_s;
    // The final Q became R, which flips the last bit of the last byte. A block cipher spreads that
    // over its whole block, so the padding is destroyed.
    QTest::newRow("damaged last block") << u"LZhK68YHpgaEi0/mE02JbPJ8CXvgrJSR"_s << ProtocolKey
                                        << u"padding is not valid"_s;
}

void TestLineCipher::checkedDecipherRejectsBadLines()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(QString, reason);
    try {
        NkLineCipher::decipherChecked(line, key);
        // Reached when nothing was thrown; QFAIL makes a silently accepted line a failure.
        QFAIL("the line was accepted");
    } catch (const NkError &error) {
        // The reason tells the rows apart; the fixed beginning checked next is common to all of
        // them.
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        QVERIFY2(error.message().startsWith(u"The enciphered line cannot be read"_s), qPrintable(error.message()));
    }
}

void TestLineCipher::emptyKeyIsAnError()
{
    QVERIFY_THROWS_EXCEPTION(NkError, NkLineCipher::encipher(u"x"_s, QString()));
    // This is the good line for "A" from paddingEdges_data(), so the empty key is the one thing
    // wrong with the call.
    QVERIFY_THROWS_EXCEPTION(NkError, NkLineCipher::decipher(u"Yd1WksJgVtw="_s, QString()));
}

void TestLineCipher::protocolKeyIsASetting()
{
    QCOMPARE(NkLineCipher::protocolKey(), ProtocolKey);
    // Installing returns the source that was there before. It is put back at the end, since the
    // source is shared by the whole process and later calls would otherwise see the other key.
    auto previous = nkInstallSettingsSource(std::make_shared<FixedSettings>());
    QCOMPARE(NkLineCipher::protocolKey(), u"another key"_s);
    nkInstallSettingsSource(previous);
}

void TestLineCipher::encodeLineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    // CR LF, a lone CR and a lone LF each give one marker, and the ampersand before "dört" is
    // dropped in the same pass.
    QTest::newRow("four lines, every ending") << u"bir\r\niki\rüç\n&dört"_s << u"bir^Miki^Müç^Mdört"_s;
    // Only CR followed by LF counts as one break; in the reverse order each character is a break
    // of its own.
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_s << u"a^M^Mb"_s;
    // A doubled ampersand is removed as well, not reduced to one, which leaves the two spaces
    // around it side by side.
    QTest::newRow("accelerators anywhere") << u"&Kaydet && Çık"_s << u"Kaydet  Çık"_s;
    QTest::newRow("plain") << u"tek satır"_s << u"tek satır"_s;
}

void TestLineCipher::encodeLineBreak()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(TNkGenelCmp::EncodeLineBreak(text, u"^M"_s), encoded);
}

void TestLineCipher::decodeLineBreakAndAccelerators()
{
    // Each marker becomes CR LF, also one at the very end. Text that had lone CR or LF therefore
    // comes back from encoding and decoding with CR LF.
    QCOMPARE(TNkGenelCmp::DecodeLineBreak(u"KOMUT=EVENT^MMESAJ=a^M"_s, u"^M"_s), u"KOMUT=EVENT\r\nMESAJ=a\r\n"_s);
    QCOMPARE(TNkGenelCmp::AccellTemizle(u"&Dosya &Aç"_s), u"Dosya Aç"_s);
}

void TestLineCipher::enDeCrypt()
{
    // 'A' is 65, and 65535 - 65 = 65470: the complement of the 16-bit character.
    QCOMPARE(TNkGenelCmp::EnDeCrypt(u"A"_s), QString(QChar(char16_t(65470))));
    const QString text = u"Şifre: gizli İçerik"_s;
    // Applying it twice restores the text, so one function serves both directions; the check after
    // this one rules out a function that changes nothing.
    QCOMPARE(TNkGenelCmp::EnDeCrypt(TNkGenelCmp::EnDeCrypt(text)), text);
    QVERIFY(TNkGenelCmp::EnDeCrypt(text) != text);
}

QTEST_GUILESS_MAIN(TestLineCipher)
#include "tst_linecipher.moc"
