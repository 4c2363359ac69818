#include "shell/MailGonderilenler.h"

#include "core/ErrorLog.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

NkMailGonderilenler::NkMailGonderilenler(QString dosyaYolu) : m_dosyaYolu(std::move(dosyaYolu))
{
    yukle();
}

bool NkMailGonderilenler::Var(qint64 blkodu) const
{
    const QMutexLocker lock(&m_lock);
    return m_keys.contains(blkodu);
}

NkMailGonderilenler::Eksik NkMailGonderilenler::Neyi(qint64 blkodu) const
{
    const QMutexLocker lock(&m_lock);
    return m_keys.value(blkodu, Eksik::LogVeSilme);
}

void NkMailGonderilenler::Ekle(qint64 blkodu, Eksik eksik)
{
    const QMutexLocker lock(&m_lock);
    m_keys.insert(blkodu, eksik);
    kaydet();
}

void NkMailGonderilenler::Cikar(qint64 blkodu)
{
    const QMutexLocker lock(&m_lock);
    if (m_keys.remove(blkodu))
        kaydet();
}

qsizetype NkMailGonderilenler::Sayi() const
{
    const QMutexLocker lock(&m_lock);
    return m_keys.size();
}

// One line a key: the key, a blank and "L" (log and deletion missing) or "D"
// (deletion missing).
void NkMailGonderilenler::yukle()
{
    QFile file(m_dosyaYolu);
    if (m_dosyaYolu.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
        bool ok = false;
        const qint64 key = parts.value(0).toLongLong(&ok);
        if (ok && parts.size() == 2)
            m_keys.insert(key, parts[1] == "D" ? Eksik::Silme : Eksik::LogVeSilme);
    }
}

void NkMailGonderilenler::kaydet() const
{
    if (m_dosyaYolu.isEmpty())
        return;
    QSaveFile file(m_dosyaYolu);
    if (file.open(QIODevice::WriteOnly)) {
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
            file.write(QByteArray::number(it.key()) + (it.value() == Eksik::Silme ? " D\n" : " L\n"));
        if (file.commit())
            return;
    }
    HataLogYaz(u"Mail/SMS: "_s + m_dosyaYolu + u" : "_s + file.errorString());
}
