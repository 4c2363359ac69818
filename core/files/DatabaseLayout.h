#pragma once
#include "core/db/DatabaseType.h"

#include <QString>

class NkDataSet;

// Where the company and working-year databases live and how they are named on
// each engine. Firebird keeps one file per database under the data folder
// ("Database_FB" beside the program folder); SQL Server keeps one database per
// name, its files in the same folders.

// Settings of the main program the layout depends on.
struct NkLayoutSettings
{
    TDatabaseType databaseType = dbtFirebird;
    bool offline = false;          // a branch installation (OL_MODE)
    QString pathAddition;          // DBPATH_ADDITION, appended to the data folder's name
    QString aliasAddition;         // DBALIAS_ADDITION, prefix of SQL Server database names

    // The values of the settings store, for the given engine.
    static NkLayoutSettings fromSettings(TDatabaseType databaseType);
};

// The company and working year a year database belongs to.
struct NkCompanyYear
{
    QString sirketKodu;    // SIRKETKODU
    QString calismaYili;   // CALISMA_YILI
    bool veriYoluKul = false; // VERIYOLU_KUL: the company keeps its own folder
    QString veriYolu;      // VERIYOLU

    // The current rows of the company and working-year datasets; raises the
    // dataset's missing-field error when a column is absent.
    static NkCompanyYear fromDataSets(const NkDataSet &sirket, const NkDataSet &yil);
};

// Bare file names and name patterns of the databases, by engine.
struct NkDatabaseNames
{
    QString SirketDBDosyaAdi, DosyaDBDosyaAdi, PelmarDBDosyaAdi, GMuhasebeDBDosyaAdi, IMuhasebeDBDosyaAdi,
        IKaynakDBDosyaAdi, Dosya2DBDosyaAdi;
    QString SirketDBAdi, DosyaDBAdi, PelmarDBAdi, GMuhasebeDBAdi, IMuhasebeDBAdi, IKaynakDBAdi, Dosya2DBAdi;
};

// Company codes and name additions become folder and database names: only
// letters, digits, "_" and "-" are allowed. Raises NkError naming the value
// otherwise; `what` names the value for the message.
void nkCheckNamePart(const QString &value, const QString &what, bool allowEmpty);

class NkDatabaseLayout
{
public:
    explicit NkDatabaseLayout(NkLayoutSettings settings);

    TDatabaseType databaseType() const { return m_settings.databaseType; }

    // Parent folder of the program folder, with "/" at the end.
    static QString SuiteDizini();
    // The suite's tools folder beside the program folder; the one place that
    // names it.
    static QString UtilsDizini();
    // The data folder, with "/" at the end; created with its parents when absent.
    QString VeritabaniDizini() const;
    // Trimmed DBALIAS_ADDITION + "_" on SQL Server; empty otherwise.
    QString DBOnEki() const;
    NkDatabaseNames DBAdlari() const;
    // The name with its extension replaced by the engine's (".FDB" or ".MDF").
    QString VeritabaniUzantisi(const QString &dosyaAdi) const;

    // Path (Firebird) or database name (SQL Server) from a name pattern; mode
    // "S" fills in the company and year, any other mode is the filler itself.
    QString VeritabaniYolu(const QString &desen, const QString &mod, const NkCompanyYear &yil) const;
    // Folder-style path of a database file on either engine.
    QString VeritabaniDosyaYolu(const QString &dosyaAdi, const QString &mod, const NkCompanyYear &yil) const;

    // The company folder (its own folder when it keeps one) and the year folder,
    // on either engine; both end with "/".
    QString SirketDizini(const NkCompanyYear &yil) const;
    QString CalismaYiliDizini(const NkCompanyYear &yil) const;

private:
    // Folder holding the year databases under Firebird's rule (own folder only there).
    QString yearDatabaseFolder(const NkCompanyYear &yil) const;

    NkLayoutSettings m_settings;
};

// Path of a sibling program of the suite: suite folder + folder + "/" + file.
QString ProgramYolu(const QString &klasor, const QString &dosya);
