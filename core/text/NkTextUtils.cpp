#include "core/text/NkTextUtils.h"

#include <QLocale>

namespace NkText {

bool NkIn(const QString &text, const QStringList &texts)
{
    return texts.contains(text, Qt::CaseSensitive);
}

QString NkUpperCase(const QString &text)
{
    return QLocale().toUpper(text);
}

QChar CharFUpEng(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit >= u'a' && unit <= u'z')
        return QChar(static_cast<char16_t>(unit - u'a' + u'A'));
    switch (unit) {
    case u'Ç': case u'ç': return QChar(u'C');
    case u'Ö': case u'ö': return QChar(u'O');
    case u'Ü': case u'ü': return QChar(u'U');
    case u'Ğ': case u'ğ': return QChar(u'G');
    case u'İ': case u'ı': return QChar(u'I');
    case u'Ş': case u'ş': return QChar(u'S');
    case u'\'': return QChar(u'\0');
    default: return c;
    }
}

QString FUPEng(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        c = CharFUpEng(c);
    return result;
}

bool CheckTCNoA(const QString &text)
{
    if (text.size() != 11)
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        d[i] = text[i].unicode() - u'0';
    }
    const int weighted = 7 * (d[0] + d[2] + d[4] + d[6] + d[8]) - (d[1] + d[3] + d[5] + d[7]);
    const int tenth = ((weighted % 10) + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    return d[9] == tenth && d[10] == sum % 10;
}

QString PathLines(const QString &path, int columns)
{
    QStringList lines;
    QString line;
    qsizetype start = 0;
    while (start < path.size()) {
        const qsizetype separator = path.indexOf(u'/', start);
        const qsizetype end = separator < 0 ? path.size() : separator + 1;
        const QStringView name = QStringView(path).mid(start, end - start);
        if (!line.isEmpty() && line.size() + name.size() > columns) {
            lines << line;
            line.clear();
        }
        line += name;
        start = end;
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(u'\n');
}

} // namespace NkText
