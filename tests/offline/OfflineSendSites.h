#pragma once
#include "offline/NkOfflineGonderimAyarlari.h"
#include "tests/offline/OfflinePackageSites.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A branch made from a real package of OfflinePackageSites for "ali": the
// package's company, ERP, general-ledger and file databases extracted into
// the branch's own database folder, and the centre's connection data taken
// from ali's log-in reply (its data folder pointed at the package sites'
// server folder, where the centre's databases are).
class OfflineSendSites
{
public:
    OfflineSendSites();
    ~OfflineSendSites();

    OfflinePackageSites &package() { return *m_package; }
    QString branchErp(const QString &company = QStringLiteral("DEMO")) const;
    QString branchCompany() const;
    QString centreErp() const { return m_package->erpPath(QStringLiteral("DEMO"), 2026); }
    QString centreGm() const { return m_package->paths().gm(QStringLiteral("DEMO"), 2026); }
    QString centreCompany() const { return m_package->paths().companyDatabase; }
    QString logFolder() const { return m_logs.path(); }

    // What the exchange form would copy for a run.
    NkOfflineGonderimAyarlari ayarlar() const { return m_ayarlar; }
    NkOfflineGonderimAyarlari &ayarlar() { return m_ayarlar; }

    // The centre's keys of the sent tables start at 1001; its voucher series 1 at 71.
    void centreKeysFrom1000();
    // A branch row for each built step: new and changed cards with details,
    // movements of centre and branch cards, a tied cash row, transfers,
    // stock, serials, cash with its bank row, bank and card rows, day ends,
    // a counter and a voucher.
    void addBranchRecords();
    // Documents of every kind with their whole graphs, restaurant cards,
    // bills and card movements, over a new card and stock card of the branch
    // (those of addBranchRecords: both may be added).
    void addBranchDocuments();
    // The centre's second company "IKI" (2026) at the branch too: its year in
    // the branch's company database, its ERP and ledger databases copies of
    // DEMO's as the package brought them (nothing to send).
    void addSecondCompany();
    // Rows of every centre table a run writes, as "TABLE=count".
    QStringList centreCounts();

    // A run on its worker, with the automatic receive as its hook; its log
    // lines. `hata` gets the end's failure text.
    QStringList send(QString *hata = nullptr);
    // The status-log lines of the last run.
    QStringList statusLines() const { return m_statusLines; }

private:
    std::unique_ptr<OfflinePackageSites> m_package;
    QString m_branchFolder;
    QTemporaryDir m_logs;
    NkOfflineGonderimAyarlari m_ayarlar;
    QStringList m_statusLines;
};
