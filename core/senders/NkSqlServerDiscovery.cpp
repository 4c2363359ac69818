/*
 * Walks the reply's fields two at a time as name and value, and adds an instance as soon as its
 * server and instance names are both known.
 */
#include "core/senders/NkSqlServerDiscovery.h"

using namespace Qt::StringLiterals;

QStringList nkSqlBrowserInstances(const QByteArray &reply)
{
    const QStringList fields = QString::fromLatin1(reply).toUpper().mid(3).split(u';', Qt::SkipEmptyParts);
    QStringList instances;
    QString server;
    QString instance;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QString &name = fields[i];
        if (name == u"SERVERNAME")
            server = fields[i + 1];
        else if (name == u"INSTANCENAME")
            instance = fields[i + 1];
        // SERVERNAME;PC1;INSTANCENAME;SQL2 gives PC1\SQL2; clearing both afterwards keeps one
        // entry's names out of the next.
        if (server.isEmpty() || instance.isEmpty())
            continue;
        instances << (instance == u"MSSQLSERVER" ? u"(local)"_s : u"%1\\%2"_s.arg(server, instance));
        server.clear();
        instance.clear();
    }
    return instances;
}
