#include "dblife/BackupMd5List.h"

#include "core/NkErrors.h"
#include "core/files/CommonRoutines.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

NkMd5Listesi::NkMd5Listesi(QString path) : m_path(std::move(path)) {}

void NkMd5Listesi::Yukle()
{
    m_lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            m_lines << trimmed;
    }
}

void NkMd5Listesi::Kaydet() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw NkError(u"\"%1\" yazılamadı: %2"_s.arg(m_path, file.errorString()));
    QByteArray bytes;
    for (const QString &line : m_lines)
        bytes += (line + u"\r\n"_s).toUtf8();
    // a short write (a full disk) is no error to QSaveFile: it would commit the cut list
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw NkError(u"\"%1\" yazılamadı: %2"_s.arg(m_path, file.errorString()));
}

QString NkMd5Listesi::Anahtar(const QString &dosya)
{
    return TurkceHarfCevir(dosya);
}

qsizetype NkMd5Listesi::indexOf(const QString &key) const
{
    const QString prefix = key + u'=';
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString NkMd5Listesi::Deger(const QString &dosya) const
{
    const QString key = Anahtar(dosya);
    const qsizetype index = indexOf(key);
    return index < 0 ? QString() : m_lines[index].mid(key.size() + 1);
}

void NkMd5Listesi::DegerAyarla(const QString &dosya, const QString &md5)
{
    const QString key = Anahtar(dosya);
    const qsizetype index = indexOf(key);
    if (md5.isEmpty()) {
        if (index >= 0)
            m_lines.removeAt(index);
        else
            m_lines << key + u'=';
        return;
    }
    if (index >= 0)
        m_lines[index] = key + u'=' + md5;
    else
        m_lines << key + u'=' + md5;
}

QString NkMd5Listesi::DosyaMd5(const QString &dosya)
{
    QFile file(dosya);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw NkError(u"\"%1\" okunamadı: %2"_s.arg(dosya, file.errorString()));
    return QString::fromLatin1(hash.result().toHex().toUpper());
}
