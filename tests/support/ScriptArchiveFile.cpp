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
    const QString packed = QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR) + u"/mtsFB.azt"_s;
    const QString target = QDir(folder).filePath(u"mtsFB.azt"_s);
    QFile::remove(target);
    if (!QFile::copy(packed, target))
        throw NkError(u"Cannot copy the packed archive %1 to %2"_s.arg(packed, target));
}
