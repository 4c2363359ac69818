#pragma once
#include "core/genel/NkPelmarGenelCmp.h"
#include "gateway/NkDataService.h"
#include "gateway/TKPHttp.h"
#include "tests/gateway/HttpTestClient.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/TempProgramFolder.h"

#include <memory>

// The data service on 127.0.0.1 and a free port, over a fresh company
// database, in a program folder with the Setup folder beside it. The
// database administrator is the test server's. Without the company database
// only what needs no database may be asked: the administrator's log-in and
// the commands of its token that stay off the database.
struct DataServiceFixture
{
    TempProgramFolder program{QStringLiteral("Merkan")};
    CompanyDatabase company;
    TNkPelmarGenelCmp genel;
    std::unique_ptr<TNkAdConnection> sirketDB;
    TKPHttp kpHttp;
    std::unique_ptr<NkDataService> service;

    // The company database and the connection to it in the installation's
    // character set, as the log-in names it.
    explicit DataServiceFixture(NkDataServiceLimits limits = {}, bool companyDatabase = true,
                                const TestCharSet &charSet = {});
    ~DataServiceFixture();

    quint16 port() const { return service->Port(); }
    QString setupFolder() const { return program.suitePath() + QStringLiteral("Setup/"); }
    // The administrator's MD5 text.
    static QString adminPassword();

    // Statements on the company database, each committed.
    void run(const QStringList &statements) const;
    // One data request by GET and its reply text.
    QString ask(const QString &text) const;
    // The token of a log-in that must succeed.
    QString login(const QString &user, const QString &password) const;
    QString adminLogin() const;
};
