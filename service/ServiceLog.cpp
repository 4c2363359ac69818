#include "service/ServiceLog.h"

#include "core/ErrorLog.h"
#include "platform/CodePage1254.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A server's message may run over several lines: the entry stays one dated
// line, its lines joined by a separator that shows where each began.
QString oneLine(const QString &text)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    QStringList lines = text.split(lineBreak);
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines.join(u" | "_s);
}

} // namespace

QString NkServiceLog::fileName(const QDate &month)
{
    return u"PKService_"_s + month.toString(u"MMyyyy"_s) + u".Log"_s;
}

void NkServiceLog::LogAc(const QString &settingsFolder, const QDate &month)
{
    close();
    const QString folder = settingsFolder + u"ServiceLog/"_s;
    QDir().mkpath(folder);
    m_file.setFileName(folder + fileName(month));
    m_file.open(QIODevice::Append | QIODevice::WriteOnly);
}

void NkServiceLog::close()
{
    if (m_file.isOpen())
        m_file.close();
}

void NkServiceLog::LogYaz(const QString &text)
{
    if (text.trimmed().isEmpty() || !m_file.isOpen())
        return;
    m_file.write(platform::toCodePage1254(nkLogTimestamp() + u" : "_s + oneLine(text) + u"\r\n"_s));
    m_file.flush();
}
