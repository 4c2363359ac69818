#pragma once
#include "gateway/NkGatewayLineFramer.h"
#include "offline/NkOfflineMerkezBilgisi.h"
#include "offline/NkOfflineProtocol.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;

// The branch's end of the centre's gateway and download service: logs in,
// asks for its address, requests a package, fetches the announced file and
// asks the centre to delete it. Everything happens on the thread that owns
// it; callers wait on its signals, so sockets and the screen stay alive.
class NkOfflineBaglanti : public QObject
{
    Q_OBJECT
public:
    // The longest line taken from the centre (a log-in reply lists every user).
    static constexpr qsizetype MaxLineBytes = 4 * 1024 * 1024;

    explicit NkOfflineBaglanti(QObject *parent = nullptr);
    ~NkOfflineBaglanti() override;

    // Connects; once up, sends the log-in line and then GETREMOTEIP.
    void Baglan(const QString &server, quint16 port, const QString &user, const QString &password,
                const QString &exeName);
    void Kapat();
    bool Bagli() const;

    const NkOfflineMerkezBilgisi &Merkez() const { return m_merkez; }
    QString UzakAdres() const { return m_uzakAdres; }

    void PaketIste(bool dbDosya);
    // Fetches the announced package into the folder under its own file name
    // (an older file of that name goes first); a failure leaves no file. A
    // size announced as zero or less is refused before any byte is read, and
    // more bytes than the announced size as they come.
    void Indir(const NkOfflineProtocol::PaketDosyasi &dosya, const QString &folder);
    void DosyaSil(const QString &packagePath);

Q_SIGNALS:
    // The connection never came up, or closed before the log-in reply.
    void Baglanamadi(const QString &reason);
    void GirisCevabi(const NkOfflineMerkezBilgisi &merkez);
    void AdresGeldi(const QString &address);
    void Mesaj(const QString &text, bool gizle);
    void IlerlemeMax(qint64 maximum);
    void IlerlemePoz(qint64 position);
    void Hata(const QString &text);
    void DosyaHazir(const NkOfflineProtocol::PaketDosyasi &dosya);
    void Indirildi(const QString &localPath, qint64 size);
    void IndirmeHatasi(const QString &text);
    void Kapandi();

private:
    void connected();
    void readLines();
    void closed();
    void dispatch(const QByteArray &line);
    void send(const QString &text);
    void downloadRead();
    void downloadDone();
    // Writes what has arrived; false when it passed the announced size, the
    // download then stopped and refused.
    bool downloadWrite();

    QTcpSocket *m_socket;
    QNetworkAccessManager *m_network;
    NkGatewayLineFramer m_framer{MaxLineBytes};
    QString m_key;
    QString m_server;
    QString m_user;
    QString m_password;
    QString m_exeName;
    bool m_answered = false;
    // a socket that ends tells of it by error and by disconnection
    bool m_closed = false;
    NkOfflineMerkezBilgisi m_merkez;
    QString m_uzakAdres;
    QPointer<QNetworkReply> m_download;
    QFile m_file;
    qint64 m_announced = 0;
    qint64 m_received = 0;
};
