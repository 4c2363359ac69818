// Packs a script archive at build time:
//   merkan-pack-scripts <archive.azt> <text> [<part>=<file> ...]
// The archive holds one text file named as the archive without extension:
// the given text (UTF-8 source, stored in the ANSI code page with CR LF line
// breaks), where each <part>=<file> adds the file's lines at the end of that
// named part, so a part can be kept in several source files.
#include "core/NkErrors.h"
#include "core/files/ScriptArchive.h"
#include "platform/CodePage1254.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QStringList sourceLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"cannot read %1 (%2)"_s.arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(text.endsWith(u"\r\n"_s) ? 2 : 1);
    return text.split(QRegularExpression(u"\r\n|\r|\n"_s));
}

void appendToPart(QStringList &lines, const QString &part, const QStringList &added)
{
    const auto marker = [&lines](const QString &line, qsizetype from) {
        for (qsizetype i = from; i < lines.size(); ++i) {
            if (lines[i].compare(line, Qt::CaseInsensitive) == 0)
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype start = marker(u"<["_s + part + u"]>"_s, 0);
    const qsizetype end = start < 0 ? -1 : marker(u"</["_s + part + u"]>"_s, start + 1);
    if (end < 0)
        throw NkError(u"the text has no complete part \"%1\""_s.arg(part));
    for (qsizetype i = added.size() - 1; i >= 0; --i)
        lines.insert(end, added[i]);
}

QByteArray ansiText(const QStringList &lines)
{
    const QString text = lines.join(u"\r\n"_s) + u"\r\n"_s;
    const QByteArray ansi = platform::toCodePage1254(text);
    if (platform::fromCodePage1254(ansi) != text)
        throw NkError(u"the scripts hold characters the ANSI code page cannot store"_s);
    return ansi;
}

void pack(const QStringList &arguments)
{
    if (arguments.size() < 2)
        throw NkError(u"usage: merkan-pack-scripts <archive.azt> <text> [<part>=<file> ...]"_s);
    const QString archive = arguments[0];
    QStringList lines = sourceLines(arguments[1]);
    for (const QString &addition : arguments.mid(2)) {
        const qsizetype equals = addition.indexOf(u'=');
        if (equals <= 0)
            throw NkError(u"expected <part>=<file>, got \"%1\""_s.arg(addition));
        appendToPart(lines, addition.left(equals), sourceLines(addition.mid(equals + 1)));
    }
    nkWriteScriptArchive(archive, {NkArchiveEntry{{}, QFileInfo(archive).completeBaseName(), ansiText(lines)}});
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    try {
        pack(application.arguments().mid(1));
        return 0;
    } catch (const NkError &error) {
        QTextStream(stderr) << "merkan-pack-scripts: " << error.message() << Qt::endl;
        return 1;
    }
}
