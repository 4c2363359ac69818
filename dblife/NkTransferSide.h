#pragma once
#include "core/files/DatabaseLayout.h"

#include <QStringList>

class TNkAdConnection;

// The databases an engine transfer copies, by the transfer's kind codes.
enum class NkTransferKind { PO, GM, ID, IK, D2, SRK, D1 };

// One side of an engine transfer: its engine, credentials and layout, each
// side with its own settings (the source's are the old ones), so a path or
// name is built exactly as that installation builds it, a company's own data
// folder included.
struct NkTransferSide
{
    NkLayoutSettings layout;
    QString characterSet;
    QString user;
    QString password;
    QString instance;           // SQL Server instance
    QString server = QStringLiteral("127.0.0.1"); // Firebird server
    QString port;               // Firebird port; empty: the default
    QString application;        // "App=" of SQL Server sessions

    // The source side from the old settings' NAME=value lines and the typed credentials.
    static NkTransferSide FromOldSettings(const QStringList &lines, const QString &user, const QString &password);

    bool IsYearKind(NkTransferKind kind) const { return kind != NkTransferKind::SRK && kind != NkTransferKind::D1; }
    // Path (Firebird) or database name (SQL Server); company codes in plain capitals on SQL Server.
    QString DatabaseName(NkTransferKind kind, const NkCompanyYear &year = {}) const;
    // Closes the connection and sets its driver and parameters for the database; does not open it.
    void Configure(TNkAdConnection &connection, NkTransferKind kind, const NkCompanyYear &year = {}) const;
};
