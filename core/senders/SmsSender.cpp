/*
 * Sends an SMS by exchanging files with an external program. The number is checked first, then the
 * text is flattened to one line and written with the number into the exchange folder, and the tool
 * is started with that file's name. Whichever answer file it leaves decides the outcome. The error
 * text doubles as the result: empty means sent.
 */
#include "core/senders/SmsSender.h"

#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/files/DatabaseLayout.h"
#include "core/senders/SmsText.h"
#include "platform/CodePage1254.h"
#include "platform/Processes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

const QString OkFile = u"smsok.txt"_s;
const QString ErrorFile = u"smserror.txt"_s;

// The tool's texts are ANSI with CR LF line ends.
bool writeAnsiLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    const QByteArray bytes = platform::toCodePage1254(lines.join(u"\r\n"_s) + u"\r\n"_s);
    // Writes are buffered, so a failure such as a full disk may show only at the flush.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.flush();
}

QString errorDescription(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Splitting at LF leaves the CR on each line, hence its removal below; 12 is the length of
    // "DESCRIPTION=".
    const QStringList lines = platform::fromCodePage1254(file.readAll()).split(u'\n');
    for (const QString &line : lines)
        if (line.startsWith(u"DESCRIPTION="_s))
            return line.mid(12).remove(u'\r');
    return {};
}

void removeResults(QDir exchange)
{
    exchange.remove(OkFile);
    exchange.remove(ErrorFile);
}

QString runTool(const QString &tool, const QDir &exchange, const QString &messageFile)
{
    QProcess process;
    process.setWorkingDirectory(QFileInfo(tool).absolutePath());
    process.start(tool, {u"TOPLUSMS_SILENT"_s, messageFile});
    // A missing or unreadable setting converts to 0 and becomes 1 ms; a negative value would make
    // QProcess wait without end. The limit applies to the start and to the run separately.
    const int limit = std::max(1, nkSetting(NkSettingKeys::SmsToolTimeout).toInt());
    if (process.waitForStarted(limit) && !process.waitForFinished(limit)) {
        process.kill(); // a tool that hangs is stopped
        process.waitForFinished(-1);
    }
    // The exit code is not looked at: the success file wins even after a kill, and an error file
    // without a description falls through to the general message.
    if (exchange.exists(OkFile))
        return {};
    if (exchange.exists(ErrorFile)) {
        const QString description = errorDescription(exchange.filePath(ErrorFile));
        if (!description.isEmpty())
            return description;
    }
    return nkTranslate(u"Mesaj gönderilemedi."_s);
}

} // namespace

QString nkSmsAraci()
{
    const QString configured = nkSetting(NkSettingKeys::SmsTool);
    return configured.isEmpty() ? NkDatabaseLayout::UtilsDizini() + u"textrelay.exe"_s : configured;
}

bool nkSmsGonder(const QString &telefon, const QString &metin, QString &hata, bool turkceAraYuz)
{
    hata.clear();
    // A rejected number comes back as question marks, while an accepted one holds digits and
    // hyphens only.
    if (nkCepTelKontrol(telefon, turkceAraYuz).contains(u'?')) {
        hata = nkTranslate(u"Cep telefonu numarası girilmemiş veya hatalı"_s) + u" - "_s + telefon;
        return false;
    }
    QString text = metin;
    // The pair is replaced first so that it leaves one blank: "A", CR LF, "B" becomes "A B". The
    // text must stay on one line because the number follows on the next.
    text.replace(u"\r\n"_s, u" "_s).remove(u'\r').remove(u'\n');
    text = nkCepTelHarfDuzelt(text);

    const QString tool = nkSmsAraci();
    QDir exchange(QFileInfo(tool).absolutePath() + u"/SMS"_s);
    const QString messageFile = QDateTime::currentDateTime().toString(u"yyyyMMddhhmmsszzz"_s) + u".txt"_s;
    if (!QDir().mkpath(exchange.path())
        || !writeAnsiLines(exchange.filePath(messageFile), {text, telefon + u'|' + telefon + u'|'})) {
        hata = nkTranslate(u"Mesaj gönderilemedi."_s) + u" ("_s + exchange.path() + u')';
        return false;
    }
    // runTool only tests whether the answer files exist, so one left from an earlier run would
    // pass for this run's answer.
    removeResults(exchange);
    if (!QFileInfo::exists(tool))
        hata = nkTranslate(u"TextRelay.exe programı bulunamadı. Bu programı Cd nizdeki NK_ARAC klasöründen veya internet sitemizden edinebilirsiniz."_s);
    else
        hata = runTool(tool, exchange, messageFile);
    removeResults(exchange);
    return hata.isEmpty();
}

bool ProgramCalisiyorMu(const QString &exeAdi)
{
    return platform::processRunning(exeAdi);
}
