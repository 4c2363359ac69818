#pragma once
#include <QString>
#include <QStringList>

class NkSirketDevir;
struct NkDevirSecenekleri;

// The ERP documents of the rollover: open documents stay in the new year as
// they are; closed ones dated up to the last transaction date go with their
// detail rows, and what is left pointing at nothing is cleaned up. Every
// statement goes to the statement file, except the stock-reservation cleanup,
// which runs directly after the replay.
class NkBelgeDevir
{
public:
    explicit NkBelgeDevir(NkSirketDevir &devir);

    void ServisDevir();
    void SiparisDevir();
    void SeriNoDevir();
    void IrsaliyeDevir();
    void TeklifDevir();
    void CekSenetDevir();
    void DovizHareketDevir();
    void TupSuDevir();
    void BasitUretimDevir();
    void MrpDevir();
    void GenelTemizlik();
    void DegisimLogTemizle();
    // Reservations of offers, orders and production orders that are gone.
    void StokBlokeTemizle();

    // Removes the rows of `tablo` whose `alan` names no BLKODU of `ana`;
    // `ekKosul` (beginning with " AND") narrows the rows looked at.
    static QString Yetimler(const QString &tablo, const QString &alan, const QString &ana,
                            const QString &ekKosul = {});
    // "AND <alan> NOT IN(<codes>)" over the checked status codes, empty
    // when none is checked; codes that are not integers are left out.
    static QString TersDurumKosulu(const QString &alan, const QString &kodlar);
    // The one-statement removal of change-log rows whose row is gone.
    static QString DegisimLogIfadesi(bool sqlServer);
    // The reservation cleanup, one statement a prefix, ";" between them.
    static QString StokBlokeIfadesi();

private:
    void ekle(const QString &ifade);
    QString T(const QString &alan) const;
    const NkDevirSecenekleri &secenek() const;
    bool sqlServer() const;

    NkSirketDevir &m_devir;
};
