/*
 * Checks the SMS path: validating the mobile number, simplifying the text and handing both to an
 * external tool, here replaced by a script. The number rules depend on the interface language,
 * which is recognised by the name of the loaded language file; without a translator the Turkish
 * rules apply. SmsGonder passes the message to the tool through files and reads its answer the
 * same way. Tests compare what the script received and the error text that comes back.
 */
#include "core/NkTranslator.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "core/senders/SmsSender.h"
#include "core/senders/SmsText.h"
#include "platform/CodePage1254.h"
#include "tests/support/FakeSmsTool.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A translator that only names its loaded language file: enough to tell the
// interface's language.
class NamedLanguage : public QObject, public NkTranslator
{
    Q_OBJECT
    Q_INTERFACES(NkTranslator)
public:
    explicit NamedLanguage(QString path) : m_path(std::move(path)) {}
    // Gives the key back unchanged, so messages appear in their untranslated form.
    QString DegerBul(const QString &key, bool) override { return key; }
    QString Filename() const override { return m_path; }
    void DilDosyasiYukle(QObject *, bool) override {}

private:
    QString m_path;
};

} // namespace

class TestSmsSender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mobileNumbers_data();
    void mobileNumbers();
    void mobileNumbersFollowTheInterface_data();
    void mobileNumbersFollowTheInterface();
    void numberCheckFollowsTheInterface();
    void toolIsTakenFromTheUtilsFolder();
    void smsText();
    void sentThroughTool();
    void toolReportsError();
    void toolWithoutAnswer_data();
    void toolWithoutAnswer();
    void missingTool();
    void invalidNumber();
    void programRunning();
};

// Turkish rules reduce the input to one form: "0532 123 45 67" loses its leading 0, "+90 532 123
// 4567" its country code, and both give "90-532-1234567". The landline code 212 and the too short
// 5321 are invalid. Under another language just the digits are kept, so "+49 (170) 1234" gives
// "491701234", and input without digits is invalid.
void TestSmsSender::mobileNumbers_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaced") << u"0532 123 45 67"_s << true << u"90-532-1234567"_s;
    QTest::newRow("dashed without 0") << u"532-123-4567"_s << true << u"90-532-1234567"_s;
    QTest::newRow("international") << u"+90 532 123 4567"_s << true << u"90-532-1234567"_s;
    QTest::newRow("landline") << u"0212 123 45 67"_s << true << NkInvalidMobile;
    QTest::newRow("empty") << u"  "_s << true << NkInvalidMobile;
    QTest::newRow("short") << u"5321"_s << true << NkInvalidMobile;
    QTest::newRow("other interface") << u"+49 (170) 1234"_s << false << u"491701234"_s;
    QTest::newRow("other interface no digits") << u"abc"_s << false << NkInvalidMobile;
}

void TestSmsSender::mobileNumbers()
{
    QFETCH(QString, input);
    QFETCH(bool, turkish);
    QFETCH(QString, expected);
    QCOMPARE(nkCepTelKontrol(input, turkish), expected);
}

void TestSmsSender::mobileNumbersFollowTheInterface_data()
{
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // An empty path means that no translator is set, which has to select the Turkish rules.
    QTest::newRow("no translator") << QString() << u"0532 123 45 67"_s << u"90-532-1234567"_s;
    QTest::newRow("Türkçe.lng") << u"/p/Language/Türkçe.lng"_s << u"+90 532 123 4567"_s << u"90-532-1234567"_s;
    QTest::newRow("TURKCE.LNG") << u"/p/Language/TURKCE.LNG"_s << u"532-123-4567"_s << u"90-532-1234567"_s;
    QTest::newRow("Turkish landline") << u"/p/Language/Türkçe.lng"_s << u"0212 123 45 67"_s << NkInvalidMobile;
    QTest::newRow("English") << u"/p/Language/English.lng"_s << u"+49 (170) 1234"_s << u"491701234"_s;
    QTest::newRow("English, Turkish mobile") << u"/p/Language/English.lng"_s << u"0532 123 45 67"_s
                                             << u"05321234567"_s;
    // The spellings Türkçe.lng and TURKCE.LNG count as Turkish, but this one does not, so the
    // number keeps its leading 0 and gets no 90 prefix.
    QTest::newRow("TÜRKÇE.lng is not Turkish") << u"/p/Language/TÜRKÇE.lng"_s << u"0532 123 45 67"_s
                                               << u"05321234567"_s;
    QTest::newRow("English, no digits") << u"/p/Language/English.lng"_s << u"yok"_s << NkInvalidMobile;
}

void TestSmsSender::mobileNumbersFollowTheInterface()
{
    QFETCH(QString, languageFile);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Declared before cmp and so destroyed after it; the pointer in FileSearch stays valid for as
    // long as cmp exists.
    NamedLanguage language(languageFile);
    TNkGenelCmp cmp;
    if (!languageFile.isEmpty())
        cmp.FileSearch = &language;
    QCOMPARE(cmp.CepTelKontrol(input), expected);
}

void TestSmsSender::numberCheckFollowsTheInterface()
{
    FakeSmsTool tool;
    NamedLanguage english(u"/p/Language/English.lng"_s);
    // SmsGonder is not given this object, yet setting its FileSearch changes the outcome below:
    // the language is looked up through shared state, so cmp must live through both calls.
    TNkGenelCmp cmp;
    QString error;
    // No translator is set yet, so the foreign number is refused; the same call succeeds once the
    // language is English.
    QVERIFY(!SmsGonder(u"+49 170 1234"_s, u"x"_s, error));
    QVERIFY2(error.startsWith(u"Cep telefonu numarası girilmemiş veya hatalı"_s), qPrintable(error));
    cmp.FileSearch = &english;
    QVERIFY2(SmsGonder(u"+49 170 1234"_s, u"x"_s, error), qPrintable(error));
    // The tool gets the number as it was typed, not its normalised form, twice with a bar after
    // each. The refused first call left nothing behind.
    QCOMPARE(tool.received(), QByteArray("x\r\n+49 170 1234|+49 170 1234|\r\n"));
}

void TestSmsSender::toolIsTakenFromTheUtilsFolder()
{
    // The script is the usual accepting one; what differs is the place where the tool is
    // installed.
    FakeSmsTool tool(FakeSmsTool::acceptAll(), FakeSmsTool::Where::UtilsFolder);
    QString error;
    QVERIFY2(SmsGonder(u"05321234567"_s, u"x"_s, error), qPrintable(error));
    QCOMPARE(tool.received(), QByteArray("x\r\n05321234567|05321234567|\r\n"));
}

void TestSmsSender::smsText()
{
    // Each character is replaced by one other, so the length stays the same. The closing quote,
    // the tab and the "<" become the three spaces before "ilik"; the closing apostrophe, a space,
    // "&" and another space become the four before "cay".
    QCOMPARE(nkCepTelHarfDuzelt(u"\"Şeker\"\t<ılık> 'süt' & çay"_s), u" Seker   ilik   sut    cay"_s);
    QCOMPARE(nkCepTelHarfDuzelt(QString()), QString());
}

void TestSmsSender::sentThroughTool()
{
    FakeSmsTool tool;
    QString error;
    QVERIFY2(SmsGonder(u"0532 123 45 67"_s, u"A&B\r\nÇay"_s, error), qPrintable(error));
    QCOMPARE(error, QString());
    // In the text "&" becomes a space, the line break becomes a single space and Ç becomes C, so
    // the message fits on the first line and the number follows on the second.
    QCOMPARE(tool.received(), QByteArray("A B Cay\r\n0532 123 45 67|0532 123 45 67|\r\n"));
    QCOMPARE(tool.starts().size(), 1);
    QVERIFY2(tool.starts().constFirst().startsWith(u"TOPLUSMS_SILENT "_s), qPrintable(tool.starts().constFirst()));
    // The answer file must be gone after a send, or it could be mistaken for the answer to the
    // next one.
    QVERIFY(!QFileInfo::exists(tool.exchange() + u"/smsok.txt"_s));
}

void TestSmsSender::toolReportsError()
{
    // The doubled backslashes leave the escapes for the shell's printf. Octal 375 is byte 0xFD,
    // which is ı in code page 1254, so the check below also covers decoding. Of the answer, just
    // the DESCRIPTION text reaches the error.
    FakeSmsTool tool(u"printf 'CODE=7\\r\\nDESCRIPTION=Kredi yetersiz \\375\\r\\n' > smserror.txt\n"_s);
    QString error;
    QVERIFY(!SmsGonder(u"05321234567"_s, u"x"_s, error));
    QCOMPARE(error, u"Kredi yetersiz ı"_s);
    QVERIFY(!QFileInfo::exists(tool.exchange() + u"/smserror.txt"_s));
}

void TestSmsSender::toolWithoutAnswer_data()
{
    QTest::addColumn<QString>("script");
    // Ending without writing an answer file and not ending at all must lead to the same message.
    QTest::newRow("ends silently") << u"exit 0\n"_s;
    // With exec the sleep replaces the shell, so stopping the tool's process leaves no child
    // running.
    QTest::newRow("hangs") << u"exec sleep 600\n"_s;
}

void TestSmsSender::toolWithoutAnswer()
{
    QFETCH(QString, script);
    FakeSmsTool tool(script);
    // Has to be set before sending; the hanging script is then ended by this timeout and not after
    // its 600 seconds.
    tool.setTimeout(u"300"_s);
    QString error;
    QVERIFY(!SmsGonder(u"05321234567"_s, u"x"_s, error));
    QCOMPARE(error, u"Mesaj gönderilemedi."_s);
}

void TestSmsSender::missingTool()
{
    QTemporaryDir dir;
    // Points to a name inside an empty temporary folder, so the tool cannot be found. The message
    // uses the fixed name TextRelay.exe, not the configured path.
    ScriptedSettings settings({{u"SMS_TOOL"_s, dir.filePath(u"textrelay.exe"_s)}});
    QString error;
    QVERIFY(!SmsGonder(u"05321234567"_s, u"x"_s, error));
    QVERIFY2(error.startsWith(u"TextRelay.exe programı bulunamadı."_s), qPrintable(error));
}

void TestSmsSender::invalidNumber()
{
    QString error;
    // No fake tool is set up, since the number must be refused before one is needed. The error
    // repeats the number as typed.
    QVERIFY(!SmsGonder(u"0212 123 45 67"_s, u"x"_s, error));
    QCOMPARE(error, u"Cep telefonu numarası girilmemiş veya hatalı - 0212 123 45 67"_s);
}

void TestSmsSender::programRunning()
{
    // The test's own process is certain to be running, which makes it a dependable positive case.
    // Upper case must still match, and a folder in front of the name is ignored.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(ProgramCalisiyorMu(self.toUpper()));
    QVERIFY(ProgramCalisiyorMu(u"/some/folder/"_s + self));
    QVERIFY(!ProgramCalisiyorMu(u"no-such-program.exe"_s));
    // An empty name must not match some process by accident.
    QVERIFY(!ProgramCalisiyorMu(QString()));
}

MERKAN_TEST_GUILESS_MAIN(TestSmsSender)
#include "tst_smssender.moc"
