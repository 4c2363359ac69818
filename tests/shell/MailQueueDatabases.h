#pragma once
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/TSQLHelper.h"
#include "tests/support/TempProgramFolder.h"

#include <memory>

// A company database brought up by the structure update and one ERP year
// database (company "C1", year 2026) from the creation code, brought to
// version by its module scripts, under a folder of their own on the private
// Firebird server. The year database sits where a company keeping its own
// folder (VERIYOLU_KUL 1, VERIYOLU = folder()) has it.
class MailQueueDatabases
{
public:
    MailQueueDatabases();
    ~MailQueueDatabases();
    void create();

    TNkAdConnection &company() { return *m_company; }
    TNkAdConnection &year() { return *m_year; }
    QString folder() const { return m_folder; }
    QString companyFile() const { return m_folder + QStringLiteral("/SIRKET.FDB"); }
    TNkGenelCmp &genel() { return m_genel; }
    static QString yearPattern() { return QStringLiteral("%sPELMAR.FDB"); }

private:
    std::unique_ptr<TNkAdConnection> createDatabase(const QString &file, const QString &part);

    TempProgramFolder m_program;
    QString m_folder;
    TNkGenelCmp m_genel;
    TSQLHelper m_sqlHelper;
    std::unique_ptr<TNkAdConnection> m_company, m_year;
};
