#pragma once
#include "core/databases/OfflineTriggers.h"
#include "core/files/DatabaseLayout.h"

#include <QHash>
#include <memory>

class TD_Genel;

// What the offline trigger rebuild reads, taken from the data module: AYAR's
// settings and the companies through a connection of its own to the company
// database, and the file, ERP and general-ledger databases where the layout
// puts them. One instance serves one rebuild.
class TD_GenelOfflineTriggerSource : public NkOfflineTriggerSource
{
public:
    explicit TD_GenelOfflineTriggerSource(TD_Genel &module);
    ~TD_GenelOfflineTriggerSource() override;

    QString tablolar() override;
    bool veriAlma() override;
    QList<NkOfflineCompany> sirketler(qint64 sirketKodu) override;
    bool stokResimGonderenVar() override;
    std::unique_ptr<TNkAdConnection> dosyaVeritabani() override;
    std::unique_ptr<TNkAdConnection> erpVeritabani(const NkOfflineCompany &sirket) override;
    std::unique_ptr<TNkAdConnection> genelMuhasebeVeritabani(const NkOfflineCompany &sirket) override;

private:
    TNkAdConnection &sirketBaglantisi();
    void ayarOku();
    std::unique_ptr<TNkAdConnection> baglan(const QString &veritabani) const;
    // The database of the company's latest working year; null when the module
    // is not installed or the company has no year yet.
    std::unique_ptr<TNkAdConnection> yilVeritabani(const NkOfflineCompany &sirket, bool kurulu,
                                                  QString NkDatabaseNames::*desen);

    TD_Genel &m_module;
    NkDatabaseLayout m_layout;
    std::unique_ptr<TNkAdConnection> m_sirketBaglantisi;
    bool m_ayarOkundu = false;
    QString m_tablolar;
    bool m_veriAlma = false;
    QHash<qint64, NkCompanyYear> m_sonYillar; // by company BLKODU
};
