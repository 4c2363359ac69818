#pragma once
#include "offline/NkOfflineGonderimAyarlari.h"
#include "offline/NkOfflineMerkezBilgisi.h"
#include "offline/NkOfflineOnKontrol.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

namespace Ui {
class TK_OfflineVeriF;
}
class NkOfflineBaglanti;
struct NkOfflineAlimAyarlari;
class NkOfflineGonderimIsi;
class QTimer;
class TD_Genel;
class TNkGenelCmp;
class TNkStorage;
namespace NkOfflineProtocol {
struct PaketDosyasi;
}

// What the exchange form needs of the main form, given by it.
struct NkOfflineVeriBaglantilari
{
    std::function<QString()> AnaFormBasligi;
    std::function<void(bool active)> SunucuAktifAyarla;
    std::function<int()> BagliKullaniciSayisi;
    // A log line relayed to the gateway client that started an automatic run.
    std::function<void(const QString &text)> OfflineLogGonder;
    std::function<void(const QString &text, bool withTime)> LogEkle;
    // The branch side of a send run (layout, connection, send log), copied now.
    std::function<NkOfflineGonderimAyarlari()> GonderimAyarlari;
    // The data folder and how its databases are opened and seen attached.
    std::function<QString()> VeriDizini;
    std::function<void(const QString &database)> VeritabaniAc;
    std::function<QStringList()> BagliVeritabanlari;
    // SQL Server: the instance's side of a receive (registry, master connection, DBALIAS_ADDITION).
    std::function<void(NkOfflineAlimAyarlari &)> SqlServerAyarla;
    // Closes the company connection and the file store before a receive.
    std::function<void()> BaglantilariKapat;
    // The pre-check's branch side (layout and connection).
    std::function<NkOfflineOnKontrolAyarlari()> OnKontrolAyarlari;
};

// "Veri Al/Gönder": the branch connects to the centre, sends its new records
// first when it has any, or receives a whole package that replaces its data.
// Everything waits on signals; the form is also run hidden by the offline timer.
class TK_OfflineVeriF : public QDialog
{
    Q_OBJECT
public:
    // The connection step gives up after this long without the centre's reply.
    static constexpr int BaglantiSuresiMs = 30'000;

    TK_OfflineVeriF(TNkGenelCmp &genel, TD_Genel &data, TNkStorage &ayarlar, NkOfflineVeriBaglantilari links,
                    QWidget *parent = nullptr);
    ~TK_OfflineVeriF() override;

    Ui::TK_OfflineVeriF &Form() const { return *ui; }
    const NkOfflineMerkezBilgisi &Merkez() const;
    bool Islemde() const { return FIslemde; }

    void FormCreate();
    void FormShow();
    void KapatExecute();
    void BtnBAGLANClick();
    void BtnALVERClick();
    void LogYaz(const QString &text);
    // A failed check: a message when shown, else the status log and the
    // relaying client; a silent abort either way.
    void KontrolMesaj(bool condition, const QString &message, QWidget *control = nullptr);
    void OnKontrol();
    void VeriAl();
    void VeriGonder();
    QString IPAdresi() const;

    // The SQL Server database name of a backup under the data folder.
    static QString MSSQLVeritabaniAdi(const QString &backupPath, const QString &aliasAddition);

Q_SIGNALS:
    // The connection step ended: connected and checked, or not.
    void Baglandi(bool ok);
    // A receive or send ended; empty when it went through.
    void IslemBitti(const QString &hata);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void baglantiBitti(const QString &hata);
    void PaketIndir(const NkOfflineProtocol::PaketDosyasi &dosya);
    void paketKur(const QString &arsiv, qint64 size, qint64 duyurulan);
    void islemBitti(const QString &hata);
    void busy(bool on);

    TNkGenelCmp &m_genel;
    TD_Genel &m_data;
    TNkStorage &m_ayarlar;
    NkOfflineVeriBaglantilari m_links;
    std::unique_ptr<Ui::TK_OfflineVeriF> ui;
    NkOfflineBaglanti *WSocket1;
    QTimer *m_baglantiSuresi;
    QPointer<NkOfflineGonderimIsi> FOffline;
    bool FIslemde = false;
    bool m_bekliyor = false;
    QString FUzakIP;
    QString m_paketYolu;
};

// Makes the form openable by its class name.
void nkOfflineVeriFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data, TNkStorage &ayarlar,
                                std::function<NkOfflineVeriBaglantilari()> links);
