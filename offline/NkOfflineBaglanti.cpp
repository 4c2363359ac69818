/*
 * Talks to the centre over two channels: a line-based socket for log-in, requests and
 * announcements, and HTTP for the package itself. Incoming bytes pass through the framer, each
 * line is decoded with the key and dispatch turns it into a signal. The log-in reply must come
 * before Indir, which takes the download port from it. A download is written to disk as it arrives
 * and ends in either Indirildi or IndirmeHatasi, while a closed socket is reported once however
 * many ways it is noticed.
 */
#include "offline/NkOfflineBaglanti.h"

#include "core/NkTranslation.h"
#include "core/cipher/NkLineCipher.h"
#include "platform/CodePage1254.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// The file name part of the centre's path, whichever separator it uses; never
// a way out of the folder.
QString plainName(const QString &path)
{
    // "C:\PAKET\a.zip" gives "a.zip". A path that ends in a separator gives an empty name, which
    // Indir refuses.
    QString name = path;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    return name == u"." || name == u".." ? QString() : name;
}

} // namespace

NkOfflineBaglanti::NkOfflineBaglanti(QObject *parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_network(new QNetworkAccessManager(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &NkOfflineBaglanti::connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &NkOfflineBaglanti::readLines);
    connect(m_socket, &QTcpSocket::disconnected, this, &NkOfflineBaglanti::closed);
    // A connection attempt that fails gives an error but no disconnected signal, so it is closed
    // from here. While the socket still counts as connected, the disconnected signal does that.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            closed();
    });
}

NkOfflineBaglanti::~NkOfflineBaglanti()
{
    if (m_download)
        m_download->abort();
}

void NkOfflineBaglanti::Baglan(const QString &server, quint16 port, const QString &user, const QString &password,
                               const QString &exeName)
{
    // The old connection ends first, so its closing signals go out before the flags below are
    // reset for the new one.
    Kapat();
    m_key = NkLineCipher::protocolKey();
    m_server = server;
    m_user = user;
    m_password = password;
    m_exeName = exeName;
    m_answered = false;
    m_closed = false;
    m_merkez = {};
    m_uzakAdres.clear();
    // Half a line left from the former connection would otherwise be joined to the first new one.
    m_framer.clear();
    m_socket->connectToHost(server, port);
}

void NkOfflineBaglanti::Kapat()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

bool NkOfflineBaglanti::Bagli() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void NkOfflineBaglanti::connected()
{
    send(NkOfflineProtocol::GirisSatiri(m_user, m_password, m_exeName));
    send(NkOfflineProtocol::AdresSorusu());
}

void NkOfflineBaglanti::send(const QString &text)
{
    // Without a connection the text is dropped without an error, so callers that need to know ask
    // Bagli first.
    if (Bagli())
        m_socket->write(NkOfflineProtocol::Sifrele(text, m_key));
}

void NkOfflineBaglanti::PaketIste(bool dbDosya)
{
    send(NkOfflineProtocol::PaketIstegi(dbDosya));
}

void NkOfflineBaglanti::DosyaSil(const QString &packagePath)
{
    send(NkOfflineProtocol::DosyaSilSatiri(packagePath));
}

void NkOfflineBaglanti::readLines()
{
    for (const QByteArray &line : m_framer.feed(m_socket->readAll()))
        dispatch(line);
    // Checked after the complete lines have been dispatched; aborting then reaches the listeners
    // through closed.
    if (m_framer.overLimit())
        m_socket->abort();
}

void NkOfflineBaglanti::dispatch(const QByteArray &line)
{
    using Tur = NkOfflineProtocol::Cevap::Tur;
    // Latin-1 maps each byte to one character, so no byte is lost before decoding.
    const NkOfflineProtocol::Cevap cevap = NkOfflineProtocol::CevapOku(QString::fromLatin1(line), m_key);
    switch (cevap.tur) {
    case Tur::Mesaj:
        Q_EMIT Mesaj(cevap.text, cevap.gizle);
        break;
    case Tur::IlerlemeMax:
        Q_EMIT IlerlemeMax(cevap.number);
        break;
    case Tur::IlerlemePoz:
        Q_EMIT IlerlemePoz(cevap.number);
        break;
    case Tur::Hata:
        Q_EMIT Hata(cevap.text);
        break;
    case Tur::DosyaIndir:
        Q_EMIT DosyaHazir(cevap.dosya);
        break;
    case Tur::UzakAdres:
        m_uzakAdres = cevap.text;
        Q_EMIT AdresGeldi(cevap.text);
        break;
    case Tur::Giris:
        // From here a closed socket is an ordinary end and no longer a failed log-in.
        m_answered = true;
        m_merkez = cevap.merkez;
        Q_EMIT GirisCevabi(m_merkez);
        break;
    case Tur::Yok:
        break;
    }
}

// Runs once per connection, however often it is called. Before a log-in reply it reports
// Baglanamadi first and then Kapandi; after one, only Kapandi.
void NkOfflineBaglanti::closed()
{
    if (m_closed)
        return;
    m_closed = true;
    if (!m_answered) {
        m_answered = true;
        Q_EMIT Baglanamadi(m_socket->errorString());
    }
    Q_EMIT Kapandi();
}

void NkOfflineBaglanti::Indir(const NkOfflineProtocol::PaketDosyasi &dosya, const QString &folder)
{
    const QString name = plainName(dosya.fileName);
    if (name.isEmpty()) {
        Q_EMIT IndirmeHatasi(dosya.fileName);
        return;
    }
    // the size bounds what is taken: without one nothing is fetched
    if (dosya.fileSize <= 0) {
        Q_EMIT IndirmeHatasi(nkTranslate(u"Merkezin bildirdiği dosya boyutu geçersiz : "_s)
                             + QString::number(dosya.fileSize));
        return;
    }
    // Must come before the file name changes: ending the old reply can run downloadDone, which
    // closes and removes whatever m_file names.
    if (m_download)
        m_download->abort();
    m_file.setFileName(QDir(folder).filePath(name));
    QFile::remove(m_file.fileName());
    if (!m_file.open(QIODevice::WriteOnly)) {
        Q_EMIT IndirmeHatasi(m_file.errorString());
        return;
    }
    m_announced = dosya.fileSize;
    m_received = 0;
    // The centre gets the path as it announced it; only the local file uses the shortened name.
    const QUrl url = NkOfflineProtocol::IndirmeAdresi(m_server, m_merkez.updatePort, dosya.fileName);
    m_download = m_network->get(QNetworkRequest(url));
    connect(m_download, &QNetworkReply::readyRead, this, &NkOfflineBaglanti::downloadRead);
    connect(m_download, &QNetworkReply::finished, this, &NkOfflineBaglanti::downloadDone);
}

void NkOfflineBaglanti::downloadRead()
{
    if (m_download)
        downloadWrite();
}

bool NkOfflineBaglanti::downloadWrite()
{
    const QByteArray part = m_download->readAll();
    // Counted before writing: with 1000 announced and 900 received, a part of 200 makes 1100 and
    // is refused without being written.
    m_received += part.size();
    if (m_received <= m_announced) {
        m_file.write(part);
        return true;
    }
    // The member is cleared and the signals are cut before abort, whose finished signal would
    // otherwise enter downloadDone and report a second failure.
    QNetworkReply *reply = m_download;
    m_download = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    m_file.close();
    QFile::remove(m_file.fileName());
    Q_EMIT IndirmeHatasi(nkTranslate(u"Transfer edilen dosya boyutları eşit değil."_s));
    return false;
}

void NkOfflineBaglanti::downloadDone()
{
    QNetworkReply *reply = m_download;
    if (!reply)
        return;
    reply->deleteLater();
    // Takes the bytes still in the reply. On false the failure has been reported and the file is
    // gone.
    if (!downloadWrite())
        return;
    const bool written = m_file.flush();
    m_file.close();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200 || !written) {
        QFile::remove(m_file.fileName());
        Q_EMIT IndirmeHatasi(reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                      : m_file.errorString());
        return;
    }
    // The size is read from the disk, so the receiver can compare it with the announced one.
    Q_EMIT Indirildi(m_file.fileName(), QFileInfo(m_file.fileName()).size());
}
