#include "tests/support/CompanyDatabase.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkSqlScript.h"

#include <QFile>

using namespace Qt::StringLiterals;

CompanyDatabase::CompanyDatabase() = default;

CompanyDatabase::~CompanyDatabase() = default;

QString CompanyDatabase::schemaPath()
{
    return QStringLiteral(MERKAN_SCHEMA_DIR) + u"/SirketTablolari_FB.sql"_s;
}

void CompanyDatabase::create()
{
    m_database.create();
    QFile file(schemaPath());
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"Cannot read the schema script %1"_s.arg(schemaPath()));
    const QString script = QString::fromUtf8(file.readAll());

    auto connection = m_database.connection();
    connection->Open();
    nkInstallFirebirdBaseObjects(*connection, u"UTF8"_s, u"UNICODE_CI_AI"_s);
    connection->StartTransaction();
    for (const NkScriptCommand &command : nkSplitScript(script, NkDialect::Firebird)) {
        if (command.kind == NkScriptCommand::Kind::Statement) {
            connection->ExecuteDirect(command.text);
            // later statements see the objects DDL created
            connection->CommitRetaining();
        }
    }
    connection->Commit();
    connection->Close();
}
