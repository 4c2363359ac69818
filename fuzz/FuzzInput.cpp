/*
 * Turns a run's raw bytes into the form a reader takes. The file form reuses one path per name, so
 * its content lasts only until the next call with that name.
 */
#include "fuzz/FuzzInput.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString fuzzFile(const uint8_t *data, size_t size, const QString &name)
{
    // Static, so one folder serves the whole process and is removed when it exits.
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort(); // the harness, not the reader, failed
    return path;
}
