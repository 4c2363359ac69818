/*
 * Runs one send on a QThread so that the caller's thread stays free. Baslat copies the settings
 * and the receive callback into the thread's lambda, so both have to be set before the call. The
 * run reports through callbacks that emit this object's signals, and Bitti ends it with an error
 * text or an empty string.
 */
#include "offline/NkOfflineGonderimIsi.h"

#include "core/NkErrors.h"
#include "core/db/NkKeptConnections.h"
#include "offline/NkOfflineGonderim.h"

#include <QThread>

using namespace Qt::StringLiterals;

NkOfflineGonderimIsi::NkOfflineGonderimIsi(NkOfflineGonderimAyarlari ayarlar, QObject *parent)
    : QObject(parent), m_ayarlar(std::move(ayarlar))
{
}

NkOfflineGonderimIsi::~NkOfflineGonderimIsi()
{
    if (m_thread) {
        // The lambda uses this object until it returns, so destruction blocks here first.
        m_thread->wait();
        delete m_thread;
    }
}

bool NkOfflineGonderimIsi::Calisiyor() const
{
    return m_thread && m_thread->isRunning();
}

void NkOfflineGonderimIsi::Baslat()
{
    if (Calisiyor())
        return;
    // Past the check above the old thread is finished or null, and deleting null does nothing.
    delete m_thread;
    m_thread = QThread::create([this, ayarlar = m_ayarlar, alis = otomatikVeriAl] {
        NkOfflineGonderim::Cikis cikis;
        cikis.log = [this](const QString &line) { Q_EMIT LogSatiri(line); };
        cikis.ilerleme = [this](qint64 position, qint64 maximum) { Q_EMIT Ilerleme(position, maximum); };
        cikis.durum = [this](const QString &line, bool withTime) { Q_EMIT DurumSatiri(line, withTime); };
        cikis.otomatikVeriAl = alis;
        QString hata;
        try {
            // a run that holds the databases goes first; one that starts meanwhile waits for this
            const NkKeptConnections::Use kullanim(
                {u"Offline veri gönderimi"_s, u"Offline veri gönderiminin bitmesi bekleniyor"_s});
            NkOfflineGonderim(ayarlar, cikis).VeriGonder();
        } catch (const std::exception &error) {
            // An exception leaving the thread's function would end the program, so it travels on
            // as text.
            hata = nkMessageOf(error);
        }
        Q_EMIT Bitti(hata);
    });
    m_thread->setObjectName(u"OfflineSend"_s);
    m_thread->start();
}
