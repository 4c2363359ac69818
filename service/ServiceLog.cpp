#include "service/ServiceLog.h"

#include "core/ErrorLog.h"
#include "platform/CodePage1254.h"

#include <QDir>

using namespace Qt::StringLiterals;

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
    m_file.write(platform::toCodePage1254(nkLogTimestamp() + u" : "_s + text + u"\r\n"_s));
    m_file.flush();
}
