#pragma once
#include "dblife/NkTransferProblem.h"
#include "dblife/NkUpgradeTables.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>

class TNkAdConnection;
class TNkGenelCmp;
class QSqlQuery;

// The wizard's three gauges: companies, tables, records.
enum class NkUpgradeGauge { Sirket, Tablo, Kayitlar };

// One company-year offered by the wizard (a VornSIRKET row).
struct NkUpgradeCompanyYear
{
    bool aktif = false;
    QString srKodu;    // as the target keeps it
    QString srAdi;
    QString cYili;
    qint64 blKodu = 0; // the company key in the source, kept in the target
    qint64 cYiliBlKodu = 0;
    bool veriyoluKul = false;
    QString veriyolu;
    QString srKoduOrj; // as the source keeps it

    QString Name() const { return srKodu + u'_' + cYili; } // its line in "UpGradeSrk.ini"
};

// A date or timestamp of an old database outside what the current one takes
// (a DateError_T row). With `newValue` set it is a correction: applied to the
// row as the copy reads it; the old database itself is never written.
struct NkUpgradeDateError
{
    QString database;  // full path of the old file
    QString table;
    QString field;
    QString keyColumn; // BLKODU_F: the first column of the primary key, else BLKODU
    QString key;       // BLKODU: its value in the row
    QString value;     // DEGER: the date as it stands
    int fieldType = 12; // 12 DATE, 35 TIMESTAMP
    QString sirketBilgi;
    QString calismaYili;
    QVariant newValue; // DEGER_YENI

    QString TableField() const { return table + u'.' + field; }
    QString File() const;
    // The same field of the same row of the same file.
    bool SamePlace(const NkUpgradeDateError &other) const;
};
using NkUpgradeDateCorrections = QList<NkUpgradeDateError>;

// What the copy needs of the target company data around it.
struct NkUpgradeTargetLinks
{
    std::function<bool(const QString &code)> companyExists;              // by SIRKETKODU
    std::function<bool(qint64 blKodu)> companyKeyExists;                 // by BLKODU
    std::function<bool(qint64 blKodu, const QString &year)> yearExists;  // that company's working year
    std::function<void(const QString &year)> createYearDatabases;       // YilVeritabanlariniOlustur
    std::function<void()> companiesChanged;                              // a company row arrived
    // Called before a row of the company or file database is committed, so a
    // failure can take exactly those rows back: table, key column, key.
    std::function<void(const QString &table, const QString &keyColumn, const QVariant &key)> rowInserted;
};

// The generic copy of the previous version (TabloAktar and its neighbours),
// without widgets: rows are read forward-only from a source that is only
// read, converted column by column and written through one prepared INSERT,
// committed every LIMIT rows. Old values reach SQL only as bound values.
// What cannot move as it stands is listed (table, key, column, reason) and
// the copy goes on; a failing statement of the row loop raises.
class NkUpgradeCopy
{
public:
    using Progress = std::function<void(NkUpgradeGauge gauge, qint64 position, qint64 maximum, const QString &text)>;

    NkUpgradeCopy(TNkGenelCmp &genel, TNkAdConnection &source, TNkAdConnection &target);

    // Settings of the run.
    int kaynakTipi = 0; // 0 the previous version, 1 and 2 the older products
    int limit = 100;
    bool azeri = false;     // CheckAZ visible and ticked
    QStringList sirketAnahtarlari;
    QString kpbSimgesi;
    bool demirbas = false; // CheckDM: the fixed assets come with the ledgers
    NkUpgradeCompanyYear row;
    NkUpgradeDateCorrections dateCorrections;
    NkUpgradeTargetLinks links;
    TNkAdConnection *sourceCompany = nullptr; // LANG_CUSTOMIZE's source
    TNkAdConnection *targetCompany = nullptr; // TELEFON_ADRES's target
    Progress progress;
    // Told of each row written to a target.
    std::function<void()> rowPosted;

    // Every table of the kind's list, then the kind's closing steps.
    void VeritabaniAktar(const QString &kind);
    // One table; false when it was passed over.
    bool TabloAktar(const NkUpgradeEntry &entry);
    void GeneratorAktar();
    qint64 GeneratorDegeri(const QString &generator);
    void GeneratorSonDegerAyarla(const QString &table, const QString &key, qint64 value, const QString &generator);
    // The old order system of the company-year made the advanced one; false
    // when the source already uses it.
    bool SiparisSistemiDuzenle(TNkAdConnection &sourceMain);

    const QList<NkTransferProblem> &Problems() const { return m_problems; }
    const QStringList &Log() const { return m_log; }

    // For the older products' routines, which read and write these themselves.
    TNkAdConnection &Source() { return m_source; }
    TNkAdConnection &Target() { return m_target; }
    TNkGenelCmp &Genel() { return m_genel; }
    void Logla(const QString &line) { log(line); }
    void Listele(const NkTransferProblem &problem) { m_problems << problem; }
    void Gosterge(NkUpgradeGauge which, qint64 position, qint64 maximum, const QString &text)
    {
        gauge(which, position, maximum, text);
    }
    // A source row with the wizard's date corrections applied.
    QSqlRecord DuzeltilmisSatir(const QString &table, const QSqlRecord &row) const;
    // The statement or row in hand, for the failure message.
    QString HataBilgisi() const;
    qint64 KayitSayaci() const { return m_kayitSayaci; }
    // A row written to the target: counted, and rowPosted told.
    void KayitYazildi();

private:
    struct Plan;

    void log(const QString &line) { m_log << line; }
    void list(const QString &table, const QString &key, const QString &column, const QString &reason);
    void gauge(NkUpgradeGauge which, qint64 position, qint64 maximum, const QString &text);
    QString sourceSelect(const QString &table) const;
    bool skipped(const QString &table, QSqlQuery &read, const QSqlRecord &first);
    bool planTable(const NkUpgradeEntry &entry, TNkAdConnection &target, Plan &plan);
    bool convertRow(Plan &plan, const QSqlRecord &source, QVariantList &values);
    void applyRules(Plan &plan, const QSqlRecord &source, QVariantList &values);
    // A text source value for a column that holds no text: its number or moment, NULL (listed) when it reads as none.
    QVariant typedValue(const Plan &plan, int at, const QSqlRecord &source, const QString &text);
    // A timestamp column's value from its part or parts (a mapping's second
    // part at `second`, -1 for none); a part that reads as no moment is listed.
    QVariant momentValue(const Plan &plan, int at, const QSqlRecord &source, int first, int second);
    // The smallint rule's value, a text that is no number listed.
    QVariant smallintValue(const Plan &plan, int at, const QSqlRecord &source, const QVariant &value);
    void addCurrencyLimit(TNkAdConnection &target, const QSqlRecord &source);
    bool alreadyThere(TNkAdConnection &target, const QString &table, const QVariant &key);
    void addCustomFieldColumn(const QSqlRecord &definition);
    void insertFileCopies(Plan &plan, QSqlQuery &insert, const QVariantList &values);
    QSqlRecord correctedRow(const QString &database, const QString &table, QSqlRecord row) const;

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_source;
    TNkAdConnection &m_target;
    QList<NkTransferProblem> m_problems;
    QStringList m_log;
    QString m_hataBilgisi;
    // The row in hand; its text is made only when a failure asks for it.
    struct RowInHand
    {
        QString database;
        QString table;
        QString firstColumn;
        qint64 recNo = 0;
        QVariant key;
    } m_row;
    qint64 m_kayitSayaci = 0;
    QStringList m_pendingExtraKeys;
};
