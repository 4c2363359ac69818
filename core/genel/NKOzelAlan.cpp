/*
 * Turns the user-defined field definitions into real table columns. The two CreateAllField methods
 * read the definitions and pass each to CreateOddField, which builds a checked statement, asks the
 * catalogue whether the table and column exist, and only then runs the ALTER TABLE. Problems
 * raised as NkError while preparing one column are logged and end that column alone, so the loop
 * goes on to the next definition. Running it all again is harmless, because existing columns are
 * left out.
 */
#include "core/genel/NKOzelAlan.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkCatalog.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The text ends inside its WHERE clause so that CreateAllFieldB can append a further AND
// condition; keep any ORDER BY out of it.
const QString DefinitionsSql = u"SELECT MODUL, OT.BLKODU BLTANIMKODU, UZUNLUK, VERITIPI FROM OZELALANGRUP OG, "
                               "OZELALANTANIM OT WHERE OG.BLKODU=OT.BLGRUPKODU"_s;

// Table and collation names stand unquoted in the statement and cannot be bound as parameters, so
// only letters, digits and underscores are let through.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_]{1,63}$"_s);
    return plain.match(name).hasMatch();
}

// Longest text column each engine takes, in characters.
int longestText(const TNkGenelCmp &genel)
{
    if (genel.DatabaseType != dbtSQLServer)
        return 32765;
    // NVARCHAR spends two bytes on a character, so the 8000-byte limit leaves 4000 characters.
    return genel.DBIsUnicode() ? 4000 : 8000;
}

QString collationOf(const TNkGenelCmp &genel)
{
    // A blank setting counts as none and gives way to the engine's own Turkish collation.
    const QString collate = genel.DBCollate.trimmed();
    if (!collate.isEmpty())
        return collate;
    return genel.DatabaseType == dbtSQLServer ? u"Turkish_CI_AS"_s : u"PXW_TURK"_s;
}

QString typePart(const TNkGenelCmp &genel, int uzunluk, int veriTipi)
{
    const bool sqlServer = genel.DatabaseType == dbtSQLServer;
    switch (veriTipi) {
    case TNKOzelAlan::Metin:
    case TNKOzelAlan::CoktanSecmeli: {
        // Only the text types look at the length. On a Unicode SQL Server database 4000 passes and
        // 4001 raises; 0 raises on either engine.
        if (uzunluk < 1 || uzunluk > longestText(genel))
            throw NkError(u"uzunluk %1 geçersiz"_s.arg(uzunluk));
        const QString collation = collationOf(genel);
        if (!isPlainName(collation))
            throw NkError(u"collation \"%1\" geçersiz"_s.arg(collation));
        return u" %1(%2) COLLATE %3"_s.arg(sqlServer && genel.DBIsUnicode() ? u"NVARCHAR"_s : u"VARCHAR"_s)
            .arg(uzunluk)
            .arg(collation);
    }
    case TNKOzelAlan::Tamsayi:
        return u" INTEGER"_s;
    case TNKOzelAlan::Ondalikli:
        return u" DOUBLE PRECISION"_s;
    case TNKOzelAlan::Tarih:
    case TNKOzelAlan::Saat:
        return sqlServer ? u" DATETIME"_s : u" TIMESTAMP"_s;
    case TNKOzelAlan::VarYok:
        return u" SMALLINT"_s;
    default:
        throw NkError(u"veri tipi %1 tanımsız"_s.arg(veriTipi));
    }
}

void logSkipped(const QString &tablo, const QString &tanimKodu, const QString &reason)
{
    HataLogYaz(u"Özel alan sütunu eklenmedi (%1.OZELALANTANIM_%2): %3"_s.arg(tablo, tanimKodu, reason));
}

// Calls `add` with each definition row of the query: table (module), key, length, type.
template <typename Add> void forEachDefinition(TNkAdQuery &query, Add &&add)
{
    // Leaving here means the fields are not looked up on an empty result. Otherwise they are
    // fetched once, before the loop, and read again on each row.
    if (query.IsEmpty())
        return;
    NkField &modul = query.FieldByName(u"MODUL"_s);
    NkField &kod = query.FieldByName(u"BLTANIMKODU"_s);
    NkField &uzunluk = query.FieldByName(u"UZUNLUK"_s);
    NkField &veriTipi = query.FieldByName(u"VERITIPI"_s);
    // The key travels as text, so a 64-bit value is not narrowed to an int on its way into the
    // column name.
    for (query.First(); !query.Eof(); query.Next())
        add(modul.AsString().trimmed(), kod.AsString(), uzunluk.AsInteger(), veriTipi.AsInteger());
}

} // namespace

// With table STOK, key 12, length 50, type Metin, Firebird and no collation set, the result is
// "ALTER TABLE STOK ADD OZELALANTANIM_12  VARCHAR(50) COLLATE PXW_TURK;". The doubled space comes
// from both parts supplying one.
QString TNKOzelAlan::OddFieldStatement(const TNkGenelCmp &genel, const QString &tanimKodu, const QString &tablo,
                                       int uzunluk, int veriTipi)
{
    if (!isPlainName(tablo))
        throw NkError(u"tablo adı \"%1\" geçersiz"_s.arg(tablo));
    // Nineteen digits is the longest a positive 64-bit key can be; a sign or an empty key is
    // refused.
    static const QRegularExpression digits(u"^[0-9]{1,19}$"_s);
    if (!digits.match(tanimKodu).hasMatch())
        throw NkError(u"tanım kodu \"%1\" geçersiz"_s.arg(tanimKodu));
    return u"ALTER TABLE %1 ADD OZELALANTANIM_%2 "_s.arg(tablo, tanimKodu) + typePart(genel, uzunluk, veriTipi)
        + u';';
}

void TNKOzelAlan::CreateOddField(TNkGenelCmp &genel, TNkAdConnection *connection, const QString &tanimKodu,
                                 const QString &tablo, int uzunluk, int veriTipi)
{
    QString statement;
    try {
        // Built first because this is also the check of the names: the catalogue lookups below
        // then receive only a table and key that passed.
        statement = OddFieldStatement(genel, tanimKodu, tablo, uzunluk, veriTipi);
        if (!nkTableExists(genel.DatabaseType, connection, tablo)) {
            logSkipped(tablo, tanimKodu, u"tablo veritabanında yok"_s);
            return;
        }
        if (nkColumnExists(genel.DatabaseType, connection, tablo, u"OZELALANTANIM_"_s + tanimKodu))
            return;
    } catch (const NkError &error) {
        logSkipped(tablo, tanimKodu, error.message());
        return;
    }
    // The error-ignoring run logs a refused statement with its text and commits either way.
    genel.SQLCalistir1(connection, statement, {}, false);
}

void TNKOzelAlan::CreateAllFieldA(TNkGenelCmp &genel, TNkAdConnection *connection)
{
    const auto query = genel.QueryCreate(connection, DefinitionsSql, true);
    forEachDefinition(*query, [&](const QString &modul, const QString &kod, int uzunluk, int veriTipi) {
        CreateOddField(genel, connection, kod, modul, uzunluk, veriTipi);
    });
}

void TNKOzelAlan::CreateAllFieldB(TNkGenelCmp &genel, TNkAdConnection *connection, const QStringList &tablolar,
                                  const QString &modul)
{
    const auto query = genel.QueryCreate(connection, {}, true);
    // The module is bound as a parameter, so its text needs no checking here.
    query->SetSQL(DefinitionsSql + u" AND MODUL=:MODUL"_s);
    genel.DataSetAcInt(query.get(), {modul});
    forEachDefinition(*query, [&](const QString &, const QString &kod, int uzunluk, int veriTipi) {
        // The row's own module is ignored in favour of the caller's tables: 3 definitions and 2
        // tables give 6 calls.
        for (const QString &tablo : tablolar)
            CreateOddField(genel, connection, kod, tablo, uzunluk, veriTipi);
    });
}
