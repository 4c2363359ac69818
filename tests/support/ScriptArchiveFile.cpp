#include "tests/support/ScriptArchiveFile.h"

#include "core/NkErrors.h"
#include "core/NkZlib.h"
#include "platform/CodePage1254.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

using namespace Qt::StringLiterals;

QByteArray scriptArchiveEntry(const QString &folder, const QString &name, const QByteArray &content)
{
    QByteArray entry;
    const QByteArray folderBytes = platform::toCodePage1254(folder), nameBytes = platform::toCodePage1254(name);
    const QByteArray stream = nkZlibCompress(content);
    char size[4];
    entry.append(char(folderBytes.size())).append(folderBytes);
    entry.append(char(nameBytes.size())).append(nameBytes);
    qToLittleEndian<quint32>(quint32(content.size()), size);
    entry.append(size, 4);
    qToLittleEndian<quint32>(quint32(stream.size()), size);
    entry.append(size, 4);
    return entry + stream;
}

void writeFirebirdCreationArchive(const QString &folder)
{
    const QString source = QStringLiteral(MERKAN_SCHEMA_DIR) + u"/mtsFB.txt"_s;
    QFile text(source);
    if (!text.open(QIODevice::ReadOnly))
        throw NkError(u"Cannot read %1"_s.arg(source));
    const QByteArray parts = platform::toCodePage1254(QString::fromUtf8(text.readAll()));
    QFile archive(QDir(folder).filePath(u"mtsFB.azt"_s));
    if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || archive.write(scriptArchiveEntry(QString(), u"mtsFB"_s, parts)) < 0)
        throw NkError(u"Cannot write %1"_s.arg(archive.fileName()));
}
