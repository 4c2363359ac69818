#include "core/text/NkTextParts.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The lines of a text as a string list holds them: a final line break ends
// the last line rather than starting an empty one.
QStringList linesOf(const QString &text)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString joinedWithBreaks(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return text;
}

qsizetype indexOfLine(const QStringList &lines, const QString &line)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct PartBounds
{
    qsizetype start = -1;
    qsizetype end = -1;
    bool found() const { return start >= 0 && end > start; }
};

PartBounds boundsOf(const QStringList &lines, const QString &name)
{
    return {indexOfLine(lines, u"<["_s + name + u"]>"_s), indexOfLine(lines, u"</["_s + name + u"]>"_s)};
}

} // namespace

namespace NkText {

QString StringGetPart(const QString &text, const QString &name)
{
    const QStringList lines = linesOf(text);
    const PartBounds part = boundsOf(lines, name);
    if (!part.found())
        return {};
    return lines.mid(part.start + 1, part.end - part.start - 1).join(u"\r\n"_s);
}

QString StringDeletePart(const QString &text, const QString &name)
{
    QStringList lines = linesOf(text);
    const PartBounds part = boundsOf(lines, name);
    if (part.found())
        lines.remove(part.start, part.end - part.start + 1);
    return joinedWithBreaks(lines);
}

QString StringSetPart(const QString &text, const QString &name, const QString &value)
{
    return StringDeletePart(text, name) + joinedWithBreaks({u"<["_s + name + u"]>"_s, value, u"</["_s + name + u"]>"_s});
}

} // namespace NkText
