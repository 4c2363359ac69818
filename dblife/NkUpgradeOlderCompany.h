#pragma once
#include "dblife/NkUpgradeCopy.h"

#include <QString>
#include <QStringList>
#include <functional>

class TNkAdConnection;
class TNkGenelCmp;

// What EskiSirketAktar left in the current installation.
struct NkUpgradeOlderCompanyResult
{
    qint64 companyKey = 0;
    QString year;        // the newest working year of the source; empty when it has none
    qint64 yearKey = 0;  // that year's key in the target (a new one when it was made here)
};

// EskiSirketAktar: the company of an older product (kinds 1 and 2) and its
// newest working year in the current company database. A company already
// there under the same code is used as it is, never made a second time; a
// working year already there is not made again. Values are bound.
class NkUpgradeOlderCompany
{
public:
    NkUpgradeOlderCompany(TNkGenelCmp &genel, TNkAdConnection &sourceCompany, TNkAdConnection &target);

    // Called before the new working-year row is committed (for the journal).
    std::function<void(const QString &table, const QString &keyColumn, const QVariant &key)> rowInserted;
    // YilVeritabanlariniOlustur for the new working year.
    std::function<void(const QString &year)> createYearDatabases;
    std::function<void()> companiesChanged;

    NkUpgradeOlderCompanyResult Aktar(const NkUpgradeCompanyYear &row, QStringList &log);

private:
    qint64 companyRow(const NkUpgradeCompanyYear &row, QStringList &log);
    qint64 newKey(const QString &generator, qint64 wanted, const QString &table);

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_source;
    TNkAdConnection &m_target;
};
