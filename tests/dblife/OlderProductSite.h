#pragma once
#include "core/genel/NkGenelCmp.h"
#include "core/sql/TSQLHelper.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/TempProgramFolder.h"

#include <QStringList>
#include <memory>

class TNkAdConnection;

// An older product's company-year database beside target module databases,
// on the private Firebird server: the old database from the scripts
// older_products.sql (and its rows), each target from the program's creation
// text brought up to the current structure by the module scripts.
class OlderProductSite
{
public:
    OlderProductSite();
    ~OlderProductSite();

    // The old database; `rows`: with the rows of older_products_rows.sql.
    std::unique_ptr<TNkAdConnection> source(bool rows);
    // A target of the part ("pelmardb", "gmuhasebedb", "imuhasebedb").
    std::unique_ptr<TNkAdConnection> target(const QString &part);

    TNkGenelCmp genel;

private:
    QString newFolder();

    TempProgramFolder m_program;
    QString m_folder;
    CompanyDatabase m_company;
    std::unique_ptr<TNkAdConnection> m_companyConnection;
    TSQLHelper m_sqlHelper;
};
