#pragma once
#include <QString>
#include <QStringList>

// The statement texts of a package build. Values from outside never enter a
// text: user names are bound (:KULLANICI, a LIKE pattern of whole "|" items),
// keys are whole numbers, branch codes go through the literal formatter.
namespace NkOfflinePaketSql {

// The pattern a user name matches in a "|"-joined list: one whole item,
// LIKE wildcards escaped with "\".
QString KullaniciDeseni(const QString &userName);
// The condition a list column meets when the bound :KULLANICI names one of
// its items.
QString KullaniciListesinde(const QString &column);

// Companies with their latest working year and the user's rights there; for
// anyone but the administrator only those he may take offline. An empty or
// non-numeric key matches no rights row.
QString SirketListesi(const QString &personelKodu, bool isAdmin);
// The user's branches of a company (bound :KULLANICI).
QString SubeListesi(qint64 sirketKodu);
// The quoted, distinct, non-empty codes joined by ","; '-1' when none.
QString SubeListesiMetni(const QStringList &codes);

// " AND alias.SUBE_KODU IN (list)"; empty without a list.
QString SubeFiltresi(const QString &alias, const QString &subeListesi);
// The company's CARI_YETKI condition as " AND (...)", every "CARI." made
// alias + "."; empty when there is none. Raises NkError when it holds ";" or a
// comment: a condition can narrow the rows, never add a statement.
QString CariYetkiFiltresi(const QString &cariYetki, const QString &alias);
// Banks of the user's branches and, by mode, those with a shared account (1)
// or the shared accounts themselves (2).
QString BankaSubeFiltresi(const QString &alias, const QString &sharedAlias, int mode, const QString &subeListesi);
// Price lists (alias: the list's) valid today in one of the branches.
QString FiyatListesiFiltresi(const QString &subeListesi, const QString &alias = {});

// Warehouses and cash registers of the user (bound :KULLANICI), and counters.
QString DepoSorgusu();     // K1
QString KasaSorgusu();     // K2 (without the branch part)
QString SayacSorgusu(const QString &subeFiltresi, bool isAdmin); // K3
QString DepoKosulu(bool isAdmin); // W: warehouses of the user, nothing for the administrator

// Balance and serial statements (precision p for money, q for quantity).
QString CariBakiye(int p, const QString &subeFiltresiC);    // S1
QString BonusBakiye(int p, const QString &subeFiltresiC);   // S2
QString StokBakiye(int q, const QString &subeFiltresi);     // S3, closed
QString DepoBakiye(int q, const QString &depoKosulu, const QString &subeFiltresi); // S4, closed
QString KasaBakiye(int p, const QString &subeFiltresi);     // S5, closed
QString SeriNoBakiye(const QString &depoKosulu, const QString &subeFiltresi); // S6, closed
QString BankaBakiye(int p, const QString &subeFiltresiB);

// SQL Server's whole-table copy across databases: the target's columns, then
// one INSERT ... SELECT naming the source database.
QString MssqlKolonlar(const QString &table);
QString MssqlAktar(const QString &table, const QStringList &columns, const QString &condition,
                   const QString &sourceDatabase);
QString MssqlDurum(const QString &table);
// A backup restored as a new database of the given files; the names come
// from the build, the paths are quoted.
QString MssqlGeriYukle(const QString &database, const QString &backup, const QString &dataFile, const QString &logFile);
QString MssqlSil(const QString &database);

} // namespace NkOfflinePaketSql
