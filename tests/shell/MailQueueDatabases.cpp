/*
 * Creates a company database and a year database on the test server and brings both up to date
 * with the module scripts. create() does the work and has to run before company() or year() is
 * used, since those dereference pointers that it fills. Each database goes through
 * createDatabase(), which makes the file, connects and installs the server objects; the scripts
 * follow on that same connection.
 */
#include "tests/shell/MailQueueDatabases.h"

#include "core/databases/DatabaseCreation.h"
#include "core/genel/PelmarGenelBase.h"
#include "dblife/ErpRoutines.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/ScriptApplier.h"
#include "dblife/ServerObjects.h"
#include "dblife/StructureHolders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// Shared by the creation, the server objects and the scripts, so that text columns from all three
// compare under one collation.
const QString collation = u"PXW_TURK_CI_AI"_s;
}

// Only picks a name; the fresh UUID keeps runs that share the test folder apart.
MailQueueDatabases::MailQueueDatabases()
    : m_folder(TestDatabase::folder() + u"/mq_"_s + QUuid::createUuid().toString(QUuid::Id128))
{
}

MailQueueDatabases::~MailQueueDatabases()
{
    // Connections close before the folder is removed, because the server keeps attached database
    // files open. Resetting an empty pointer does nothing, so this also holds when create() did
    // not run or threw.
    m_year.reset();
    m_company.reset();
    QDir(m_folder).removeRecursively();
}

std::unique_ptr<TNkAdConnection> MailQueueDatabases::createDatabase(const QString &file, const QString &part)
{
    // The server process writes the database file itself, so it needs access to the folder before
    // the creator asks for it.
    openFolderToServer(QFileInfo(file).path(), m_folder);
    NkDatabaseCreator(testCreationSettings(m_program.path()))
        .VeritabaniOlustur(file, {}, {}, part, u"WIN1254"_s, collation, {});
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    nkInstallServerObjects(*connection, dbtFirebird, u"WIN1254"_s, collation);
    return connection;
}

void MailQueueDatabases::create()
{
    // The helper and the base class get their components first, ahead of any creation or script.
    m_sqlHelper.GenelCmp = &m_genel;
    TPelmarBase::SetComponents(&m_genel, &m_sqlHelper);
    writeFirebirdCreationArchive(m_program.path());
    auto dialogs = ScriptedDialogs::install();
    const NkApplySettings settings{{dbtFirebird, collation, false, {}}, NkUpdateMode::Normal,
                                   m_program.filePath(u"update.Log"_s)};

    // The company database comes first because the year's ERP routines below take its connection.
    m_company = createDatabase(companyFile(), u"sirketdb"_s);
    NkScriptApplier(m_genel, *m_company, settings).ScriptUygula(SirketStr(dbtFirebird), false);

    m_year = createDatabase(m_folder + u"/C1/2026/PELMAR.FDB"_s, u"pelmardb"_s);
    for (const NkModuleSchema &schema : nkModuleSchemas()) {
        // Modules whose tables belong to another database part are left out.
        if (schema.creationPart != u"pelmardb")
            continue;
        NkScriptApplier applier(m_genel, *m_year, settings);
        if (!schema.genericHolder.isEmpty())
            applier.ScriptUygula(nkModuleHolder(schema.genericHolder), true);
        // The Firebird script runs after the module's generic one, if it has one. The routines get
        // a number source that returns 1 each time.
        applier.ScriptUygula(nkModuleHolder(schema.firebirdHolder), false,
                             nkErpRoutines(m_genel, *m_year, *m_company, [] { return qint64(1); }));
        // The applier counts failures instead of throwing, so they are turned into an exception
        // here, before the next module builds on a half-updated schema.
        if (applier.failures() != 0)
            throw std::runtime_error("year database update failed");
    }
}
