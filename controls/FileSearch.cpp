/*
 * Finds translations by plain substring search in one text buffer. SetFilename reads a language
 * file and joins its lines with CR LF, and DegerBul then looks up a key and cuts out the text up
 * to the next carriage return. Callers put texts into key form with EncodeLngKey and turn values
 * back with DecodeLngValue. The pattern, result and buffer are shared state behind m_lock.
 */
#include "controls/FileSearch.h"

#include "core/NkTranslation.h"
#include "core/text/NkTextFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString EncodeLngKey(const QString &text)
{
    QString key = nkMarkLineBreaks(text);
    // An "=" inside a key would end it too early in the "key=value" line, hence the mark:
    // "&Ad='x'" becomes "Ad^E^Tx^T".
    key.replace(u'\'', u"^T"_s);
    key.replace(u'=', u"^E"_s);
    const qsizetype accelerator = key.indexOf(u'&');
    if (accelerator >= 0)
        key.remove(accelerator, 1);
    return key;
}

QString DecodeLngValue(const QString &value)
{
    QString text = value;
    text.replace(u"^M"_s, u"\r\n"_s);
    text.replace(u"^T"_s, u"'"_s);
    text.replace(u"^E"_s, u"="_s);
    return text;
}

TBaseSearch::TBaseSearch(QObject *owner) : QObject(owner) {}

QString TBaseSearch::Pattern() const
{
    QMutexLocker lock(&m_lock);
    return m_pattern;
}

void TBaseSearch::SetPattern(const QString &key)
{
    QMutexLocker lock(&m_lock);
    setPatternUnlocked(key);
}

// The caller must hold m_lock. The mutex is not recursive, so DegerBul uses this method; calling
// SetPattern there would deadlock.
void TBaseSearch::setPatternUnlocked(const QString &key)
{
    m_pattern = key.isEmpty() ? QString() : u'\n' + key + u'=';
}

QString TBaseSearch::DonusDegeri() const
{
    QMutexLocker lock(&m_lock);
    return m_result;
}

QChar TBaseSearch::Ayirac() const
{
    QMutexLocker lock(&m_lock);
    return m_separator;
}

void TBaseSearch::SetAyirac(QChar separator)
{
    QMutexLocker lock(&m_lock);
    m_separator = separator;
}

void TBaseSearch::SetBuffer(const QString &text)
{
    QMutexLocker lock(&m_lock);
    m_buffer = text;
}

QString TBaseSearch::DegerBul(const QString &key, bool returnKeyWhenMissing)
{
    QMutexLocker lock(&m_lock);
    setPatternUnlocked(key);
    m_result.clear();
    if (!m_pattern.isEmpty() && !m_separator.isNull()) {
        // Qt's substring search is a skip-table search itself and, like any
        // exact search from the start, finds the first line holding the key.
        const qsizetype found = QStringView(m_buffer).indexOf(m_pattern);
        if (found >= 0) {
            // For the key "Ad" the pattern has 4 characters, so a match at 5 puts the start of the
            // value at 9.
            const qsizetype start = found + m_pattern.size();
            qsizetype end = m_buffer.indexOf(u'\r', start);
            if (end < 0)
                end = m_buffer.size();
            m_result = m_buffer.mid(start, end - start);
        }
    }
    if (m_result.isEmpty() && returnKeyWhenMissing)
        m_result = key;
    return m_result;
}

TFileSearch::TFileSearch(QObject *owner) : TBaseSearch(owner) {}

QString TFileSearch::Filename() const
{
    QMutexLocker lock(&m_lock);
    return m_fileName;
}

void TFileSearch::SetFilename(const QString &fileName)
{
    QStringList lines;
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        nkReadTextLines(fileName, lines);
    {
        // The lock ends with this block because SetBuffer takes the same mutex itself.
        QMutexLocker lock(&m_lock);
        m_fileName = fileName;
    }
    SetBuffer(lines.isEmpty() ? QString() : lines.join(u"\r\n"_s) + u"\r\n"_s);
}

bool TFileSearch::isBaseLanguage() const
{
    return nkLanguageFileName(Filename()) == u"türkçe.lng"_s;
}
