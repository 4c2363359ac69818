/*
 * Decides before the restart whether a transfer may go, by reading the source and looking for
 * target files. Each check raises NkError, and CheckBeforeRestart turns the first one into the
 * message it returns, so later faults show only after the earlier ones are mended. The company and
 * file databases are checked first, then the company codes and each working year's databases.
 */
#include "dblife/NkTransferRun.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkReadOnlySource.h"
#include "dblife/NkTransferJournal.h"
#include "dblife/NkTransferStructure.h"
#include "dblife/NkUpgradeDatabases.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The source side of the checks, with what is needed to open a database and read its version.
struct SourceCheck
{
    TNkGenelCmp &genel;
    const NkTransferSide &source;

    // Raises naming the database when it does not stand at the program's version.
    void requireCurrent(NkTransferKind kind, const NkCompanyYear &year = {}) const
    {
        // A connection of its own for each call, so the caller's open query on the company
        // database is not disturbed.
        TNkAdConnection connection;
        source.Configure(connection, kind, year);
        const QString name = source.DatabaseName(kind, year);
        qint64 version = -1;
        try {
            const NkReadOnlySource readOnly(connection);
            version = nkTransferDatabaseVersion(genel, connection);
            connection.Close();
        } catch (const NkError &error) {
            throw NkError(DilCevir(u"Veritabanına bağlanılamadı : "_s) + name + u"\r\n"_s + error.message());
        }
        // Compared outside the try block, so a wrong version is not reported as a failed
        // connection. Only an equal version passes; a newer one is refused as well.
        if (version != nkTransferProgramVersion(kind, source.layout.databaseType))
            throw NkError(DilCevir(u"Veritabanı programın yapı sürümünde değil, önce veritabanlarını güncelleyiniz : "_s)
                          + name);
    }
};

// A Firebird database already at a place the transfer is to make one would
// take its rows (a year's databases are made only where missing); SQL Server's
// are known only once the target's server is logged in to, and the run
// refuses them then.
void requireNoTarget(const NkTransferSide &target, NkTransferKind kind, const NkCompanyYear &year = {})
{
    // On SQL Server this returns without looking, so passing here proves nothing about such a
    // target.
    if (target.layout.databaseType != dbtFirebird)
        return;
    const QString name = target.DatabaseName(kind, year);
    if (QFileInfo::exists(name))
        throw NkError(NkTransferJournal::AlreadyThere(name));
}

} // namespace

QString NkTransferRun::CheckBeforeRestart(TNkGenelCmp &genel, const NkTransferSide &source,
                                          const NkTransferSide &target, const QString &dbType)
{
    try {
        // Blanks around the value are accepted, but the message shows it as it was given.
        if (dbType.trimmed() != u"0"_s && dbType.trimmed() != u"1"_s)
            throw NkError(DilCevir(u"Veritabanı türü tanınmıyor (DB_TYPE) : "_s) + dbType);
        for (NkTransferKind kind : {NkTransferKind::SRK, NkTransferKind::D1})
            requireNoTarget(target, kind);
        const SourceCheck check{genel, source};
        check.requireCurrent(NkTransferKind::SRK);
        check.requireCurrent(NkTransferKind::D1);
        TNkAdConnection company;
        source.Configure(company, NkTransferKind::SRK);
        const NkReadOnlySource readOnly(company);
        TNkAdQuery years;
        years.SetConnection(&company);
        // The left join keeps a company without years as one row, so its code is still checked.
        years.SetSQL(u"SELECT S.SIRKETKODU, S.VERIYOLU_KUL, S.VERIYOLU, Y.CALISMA_YILI FROM SIRKET S "
                     "LEFT JOIN SIRKET_YIL Y ON Y.BLMASKODU=S.BLKODU ORDER BY S.BLKODU, Y.CALISMA_YILI"_s);
        years.Open();
        QHash<QString, QString> codes; // plain capitals -> the code they come from
        for (; !years.Eof(); years.Next()) {
            NkCompanyYear year;
            year.sirketKodu = years.FieldByName(u"SIRKETKODU"_s).AsString();
            year.veriYoluKul = years.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() == 1;
            year.veriYolu = years.FieldByName(u"VERIYOLU"_s).AsString();
            year.calismaYili = years.FieldByName(u"CALISMA_YILI"_s).AsString();
            const QString plain = TNkGenelCmp::FUPEng(year.sirketKodu);
            nkCheckNamePart(plain, DilCevir(u"Şirket kodu"_s), false);
            // A code not met before falls back to itself and passes, as does the same company's
            // row for its next year. If "abc" and "ABC" both become "ABC", the second finds the
            // first under that key, differs from it and is refused.
            const QString earlier = codes.value(plain, year.sirketKodu);
            if (earlier != year.sirketKodu)
                throw NkError(DilCevir(u"Şirket kodları büyük harfe çevrildiğinde aynı oluyor : "_s) + earlier
                              + u", "_s + year.sirketKodu);
            codes.insert(plain, year.sirketKodu);
            // The row of a company without years names no year databases to check.
            if (year.calismaYili.isEmpty())
                continue;
            for (const auto &kind : NkUpgradeDatabases::YearKinds())
                requireNoTarget(target, kind.first, year);
            for (NkTransferKind kind : nkTransferYearKinds())
                check.requireCurrent(kind, year);
        }
    } catch (const NkError &error) {
        return error.message();
    }
    return {};
}
