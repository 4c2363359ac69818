#pragma once
#include <QByteArray>
#include <QStringList>

// The instances one SQL Server Browser reply names: "SERVER\INSTANCE" for a
// named instance, "(local)" for the default instance MSSQLSERVER, in upper case.
// The reply is a three-byte header followed by name;value pairs.
QStringList nkSqlBrowserInstances(const QByteArray &reply);
