/*
 * Keeps a settings file in memory as a list of lines and finds an entry by its name=value prefix,
 * ignoring case. The constructor reads the whole file, setValue, remove and startWith change only
 * the lines in memory, and the disk is untouched until save() is called.
 */
#include "grid/NkNameValueFile.h"

#include "core/text/NkTextFile.h"
#include "platform/CodePage1254.h"

NkNameValueFile::NkNameValueFile(QString fileName) : m_fileName(std::move(fileName))
{
    m_loaded = nkReadTextLinesUtf8OrAnsi(m_fileName, m_lines);
}

QString NkNameValueFile::value(const QString &name) const
{
    const QString prefix = name + u'=';
    for (const QString &line : m_lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return {};
}

int NkNameValueFile::number(const QString &name, int defaultValue) const
{
    bool ok = false;
    const int result = value(name).trimmed().toInt(&ok);
    return ok ? result : defaultValue;
}

// Replaces the first matching line in place, taking over the caller's spelling of the name, and
// appends a line when none matches.
void NkNameValueFile::setValue(const QString &name, const QString &value)
{
    const QString prefix = name + u'=';
    for (QString &line : m_lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            line = prefix + value;
            return;
        }
    m_lines << prefix + value;
}

// Drops every matching line, so a name that occurs twice is gone entirely.
void NkNameValueFile::remove(const QString &name)
{
    const QString prefix = name + u'=';
    m_lines.removeIf([&](const QString &line) { return line.startsWith(prefix, Qt::CaseInsensitive); });
}

QStringList NkNameValueFile::names() const
{
    QStringList result;
    for (const QString &line : m_lines)
        if (const qsizetype equals = line.indexOf(u'='); equals >= 0 && !line.startsWith(u'['))
            result << line.left(equals);
    return result;
}

void NkNameValueFile::startWith(const QString &line)
{
    if (m_lines.isEmpty())
        m_lines << line;
}

void NkNameValueFile::save() const
{
    nkWriteFileAtomically(m_fileName, platform::toCodePage1254(m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}
