/*
 * Locates, checks and removes the databases of a company's working year on the target, which are
 * either plain files or databases of an SQL Server. Each operation branches on sqlServer(): the
 * file side works with the path itself, the server side sends its statements through one shared
 * connection to "master". RemoveYear drives the rest, calling Remove for each year kind, which
 * first asks Exists, and then takes away the year's folder.
 */
#include "dblife/NkUpgradeDatabases.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkSqlNames.h"
#include "core/sql/NkSqlLiterals.h"
#include "core/text/NkTextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString fileBase(NkTransferKind kind)
{
    switch (kind) {
    case NkTransferKind::PO:
        return u"PELMAR"_s;
    case NkTransferKind::GM:
        return u"GMUHASEBE"_s;
    case NkTransferKind::ID:
        return u"IMUHASEBE"_s;
    case NkTransferKind::IK:
        return u"IKAYNAK"_s;
    case NkTransferKind::D2:
        return u"DOSYA_2"_s;
    case NkTransferKind::SRK:
        return u"SIRKET"_s;
    case NkTransferKind::D1:
        return u"DOSYA"_s;
    }
    return {};
}

} // namespace

NkUpgradeDatabases::NkUpgradeDatabases(NkTransferSide target) : m_target(std::move(target)) {}

NkUpgradeDatabases::~NkUpgradeDatabases()
{
    if (m_master)
        m_master->Close();
}

// The kinds that make up one working year. SRK and D1 are left out, so RemoveYear never touches
// those databases.
const QList<QPair<NkTransferKind, QString>> &NkUpgradeDatabases::YearKinds()
{
    static const QList<QPair<NkTransferKind, QString>> kinds{{NkTransferKind::PO, u"pelmardb"_s},
                                                             {NkTransferKind::GM, u"gmuhasebedb"_s},
                                                             {NkTransferKind::ID, u"imuhasebedb"_s},
                                                             {NkTransferKind::IK, u"ikaynakdb"_s},
                                                             {NkTransferKind::D2, u"dosya_2db"_s}};
    return kinds;
}

QString NkUpgradeDatabases::Name(NkTransferKind kind, const NkCompanyYear &year) const
{
    return m_target.DatabaseName(kind, year);
}

QString NkUpgradeDatabases::CreationFile(NkTransferKind kind, const NkCompanyYear &year) const
{
    if (!sqlServer())
        return Name(kind, year);
    const NkDatabaseLayout layout(m_target.layout);
    NkCompanyYear named = year;
    // Only the copy gets the converted code. RemoveYear converts it the same way before asking for
    // the year's folder, so change both together.
    named.sirketKodu = NkText::FUPEng(year.sirketKodu);
    return layout.VeritabaniDosyaYolu(layout.VeritabaniUzantisi(fileBase(kind)), u"S"_s, named);
}

// Made on first use and kept until destruction; a dropped connection is reopened on the next call.
// It borrows the SRK settings but swaps the database for "master", so it does not depend on the
// database being looked up or dropped.
TNkAdConnection &NkUpgradeDatabases::master()
{
    if (!m_master) {
        m_master = std::make_unique<TNkAdConnection>();
        m_target.Configure(*m_master, NkTransferKind::SRK);
        m_master->Params().SetValue(u"Database"_s, u"master"_s);
    }
    if (!m_master->Connected())
        m_master->Open();
    return *m_master;
}

bool NkUpgradeDatabases::Exists(const QString &name)
{
    if (!sqlServer())
        return QFileInfo::exists(name);
    QSqlQuery found = nkRunBound(master(), u"SELECT COUNT(*) FROM sys.databases WHERE name=N"_s + nkSqlQuoted(name));
    return nkNextRow(found) && found.value(0).toLongLong() > 0;
}

// On SQL Server a name can be free while its creation file is still on disk, so either one counts.
// For plain files both tests look at the same path.
bool NkUpgradeDatabases::Stands(NkTransferKind kind, const NkCompanyYear &year)
{
    return Exists(Name(kind, year)) || QFileInfo::exists(CreationFile(kind, year));
}

void NkUpgradeDatabases::Remove(const QString &name)
{
    if (!Exists(name))
        return;
    if (!sqlServer()) {
        if (!QFile::remove(name))
            throw NkError(u"%1 silinemedi"_s.arg(name));
        return;
    }
    TNkAdConnection &server = master();
    // DROP DATABASE leaves the backup history in msdb, so it is cleared separately.
    server.ExecuteDirect(u"EXEC msdb.dbo.sp_delete_database_backuphistory @database_name = N"_s + nkSqlQuoted(name));
    server.ExecuteDirect(u"DROP DATABASE "_s + nkQuoteSqlServerName(name));
}

bool NkUpgradeDatabases::RemoveYear(const NkCompanyYear &year, QStringList &log)
{
    bool all = true;
    for (const auto &kind : YearKinds()) {
        try {
            // An NkError here is logged and the loop goes on, so one stuck database does not keep
            // the others; the result is still false.
            Remove(Name(kind.first, year));
        } catch (const NkError &error) {
            log << error.message();
            all = false;
        }
    }
    NkCompanyYear named = year;
    if (sqlServer())
        named.sirketKodu = NkText::FUPEng(year.sirketKodu);
    // Comes after the databases because rmdir takes only an empty folder. A folder that is already
    // gone counts as success.
    const QString folder = NkDatabaseLayout(m_target.layout).CalismaYiliDizini(named);
    // a folder still holding anything else stays
    if (QFileInfo::exists(folder) && !QDir().rmdir(folder)) {
        log << u"%1 silinemedi"_s.arg(folder);
        all = false;
    }
    return all;
}
