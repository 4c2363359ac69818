/*
 * Sets up throwaway Firebird databases for tests that move data from an older product into the
 * current modules. The constructor fills the shared settings, writes the creation archive and
 * opens a company database; source() and target() then rely on all three. Both create a database
 * file in a folder of its own and hand the caller an open connection to it. The folders sit under
 * one root, which goes when the site is destroyed.
 */
#include "tests/dblife/OlderProductSite.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/PelmarGenelBase.h"
#include "dblife/ErpRoutines.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/ServerObjects.h"
#include "tests/dblife/ModuleUpdateRun.h"
#include "tests/dblife/UpgradeSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QUuid>

using namespace Qt::StringLiterals;

OlderProductSite::OlderProductSite()
{
    genel.DatabaseType = dbtFirebird;
    genel.DBUserName = TestDatabase::user();
    genel.DBPassword = TestDatabase::password();
    genel.DBCharSet = u"WIN1254"_s;
    genel.DBCollate = moduleTestCollation;
    // the ERP scripts' routines build their rows through the statement classes
    m_sqlHelper.GenelCmp = &genel;
    TPelmarBase::SetComponents(&genel, &m_sqlHelper);
    m_folder = TestDatabase::folder() + u"/o_"_s + QUuid::createUuid().toString(QUuid::Id128);
    openFolderToServer(m_folder, m_folder);
    writeFirebirdCreationArchive(m_program.path());
    m_company.create();
    m_companyConnection = m_company.database().connection();
    m_companyConnection->Open();
}

OlderProductSite::~OlderProductSite()
{
    // Dropped here so that the connection ends before m_company is destroyed, whatever order the
    // members are declared in.
    m_companyConnection.reset();
    QDir(m_folder).removeRecursively();
}

QString OlderProductSite::newFolder()
{
    // A fresh id per call lets source() and target() reuse the same file names without colliding.
    const QString folder = m_folder + u'/' + QUuid::createUuid().toString(QUuid::Id128);
    openFolderToServer(folder, m_folder);
    return folder;
}

std::unique_ptr<TNkAdConnection> OlderProductSite::source(bool rows)
{
    const QString file = newFolder() + u"/SEFRANO.FDB"_s;
    NkCreationSettings creation = testCreationSettings(m_program.path());
    // Replaces the archive lookup and ignores both arguments, so the part name "older" selects
    // nothing here. The file name in CREATE DATABASE must match the one in file, which is opened
    // afterwards.
    creation.archivePart = [](const QString &, const QString &) {
        return QStringList{u"CREATE DATABASE '|path|SEFRANO.FDB' PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1254;"_s}
               + olderProductScript(u"older_products.sql"_s, true);
    };
    NkDatabaseCreator(creation).VeritabaniOlustur(file, {}, {}, u"older"_s, u"WIN1254"_s, moduleTestCollation, {});
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    if (rows)
        dbRun(*connection, olderProductScript(u"older_products_rows.sql"_s, false));
    return connection;
}

std::unique_ptr<TNkAdConnection> OlderProductSite::target(const QString &part)
{
    // Drops the last two characters of the part: "pelmardb" gives PELMAR.FDB.
    const QString file = newFolder() + u'/' + part.left(part.size() - 2).toUpper() + u".FDB"_s;
    NkDatabaseCreator(testCreationSettings(m_program.path()))
        .VeritabaniOlustur(file, {}, {}, part, u"WIN1254"_s, moduleTestCollation, {});
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    nkInstallServerObjects(*connection, dbtFirebird, u"WIN1254"_s, moduleTestCollation);
    for (const NkModuleSchema &schema : nkModuleSchemas()) {
        // Several schemas may share a part, and each match is applied in list order.
        if (schema.creationPart != part)
            continue;
        // Only pelmardb gets ERP routines, which use the company connection opened in the
        // constructor.
        const NkRoutineList routines = part == u"pelmardb"_s
                                           ? nkErpRoutines(genel, *connection, *m_companyConnection, [] { return qint64(1); })
                                           : NkRoutineList{};
        const int failures = applyModuleHolders(genel, *connection, schema,
                                                moduleUpdateSettings(m_program.filePath(part + u".Log"_s)), routines);
        if (failures != 0)
            throw NkError(u"%1: %2 satır uygulanamadı"_s.arg(part).arg(failures));
    }
    return connection;
}
