#pragma once
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/StructureScript.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/TestCreation.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TK_DBUpdateF;

// The structure update form over company ABC and its working years 2024 and,
// unless there is one only, 2025: a company database and each year's ERP
// database made by the program's creation (its archive in the program
// folder), with rows the update's stand-in items move. The form runs here or
// in a child process over the same site, which the child names by its
// company database.
class UpdateFormSite
{
public:
    // A new site, in a folder of its own on the test server.
    explicit UpdateFormSite(bool oneYear);
    // A child's view of a site another process made.
    explicit UpdateFormSite(const QString &companyDatabase);
    ~UpdateFormSite();

    QString companyDatabase() const;
    // The years' ERP databases, in the form's order.
    QStringList databases() const;

    // The generic and Firebird ERP holders the form applies: data moves over
    // the seeded rows, three lines that fail (generators the database has)
    // and "CALLPROC=0" between them.
    static NkScriptHolder holder(const QString &name);
    // The form over the site, asking nothing of a main form; `routine` is the
    // one "CALLPROC=0" runs, `holderTaken` hears each database (its path)
    // whose holders the form takes, before its update.
    std::unique_ptr<TK_DBUpdateF> form(const std::function<void()> &routine,
                                       const std::function<void(const QString &database)> &holderTaken = {});
    // What the databases hold, by year: the moved rows, the version and the
    // update records standing.
    QStringList outcome() const;

    TNkGenelCmp genel;

private:
    std::optional<ServerWritableFolder> m_folder;
    std::unique_ptr<CompanyDatabase> m_company;
    QString m_companyDatabase;
    std::unique_ptr<TNkAdConnection> m_sirketDB;
};
