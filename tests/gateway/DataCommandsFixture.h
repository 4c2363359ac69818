#pragma once
// The query commands' year: company ABC, its year 2024 with rows of every
// command, the users ALI, ALIX and VELI, and the service answering them.
#include "tests/gateway/DataServiceFixture.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QUuid>

using CommandRows = QList<QMap<QString, QString>>;

// A folder the server may write into, removed at the end.
struct CommandsServerFolder
{
    QString path = TestDatabase::folder() + QStringLiteral("/dc_") + QUuid::createUuid().toString(QUuid::Id128);
    CommandsServerFolder();
    ~CommandsServerFolder() { QDir(path).removeRecursively(); }
};

// Company ABC with year 2024 in `folder`; ALI may open the branches MERKEZ
// (open to all) and DEPO, ALIX (whose name holds ALI's) MERKEZ and UZAK but
// by the account rights stored for him not the account C3; VELI has no PO right.
QStringList commandCompanies(const QString &folder);

// Accounts, currencies, cash boxes, depots (D2 open to ALIX only), priced
// stock with movements in both depots, an invoice, cash movements, a cheque,
// a serial number, a bank's POS and a hotel stay.
extern const QStringList commandErpRows;

struct Reply
{
    QString text;
    QStringList lines;
    CommandRows rows;
    QStringList fieldNames;
    QStringList fieldTexts;
    QString error;
};

// The report document read with an XML parser; an error reply as its text.
Reply parseReply(const QString &text);

QStringList column(const CommandRows &rows, const QString &name);

// The attachments other than the asking one's, read afresh.
QStringList attachments(TNkAdConnection &connection);

class CommandsFixture
{
public:
    CommandsServerFolder data; // goes after the service, which may still hold the year open
    DataServiceFixture f;
    QString yearFile = data.path + QStringLiteral("/ABC/2024/PELMAR.FDB");

    explicit CommandsFixture(const TestCharSet &companyCharSet = {});

    QString token(const QString &user) const;
    Reply ask(const QString &user, const QString &command, const QString &extra = {}) const;
    // The service's attachments to the year and to the company database.
    QStringList yearAttachments() const { return attachments(*TestDatabase::connectionTo(yearFile)); }
    QStringList companyAttachments() const { return attachments(*f.company.database().connection()); }
    // Rows of a statement read directly.
    QStringList direct(const QString &sql) const;
};
