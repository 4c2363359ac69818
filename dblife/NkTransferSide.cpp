/*
 * Turns one installation's settings into connection parameters for a database of the engine
 * transfer. FromOldSettings reads the NAME=value lines into a side, DatabaseName has the layout
 * build the name for a kind, company and year, and Configure puts that name and the credentials on
 * a closed connection. The engine in the layout decides both the form of the name and the set of
 * parameters, so it must be set before either is called.
 */
#include "dblife/NkTransferSide.h"

#include "core/NkSettings.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextUtils.h"

using namespace Qt::StringLiterals;

namespace {

// Keys of the settings store the source side is built from.
constexpr NkSettingKey DbType{"DB_TYPE", "0"};
constexpr NkSettingKey DbCharset{"DB_CHARSET", ""};
constexpr NkSettingKey DbInstance{"DB_INSTANCE", ""};

QString valueOf(const QStringList &lines, const NkSettingKey &key)
{
    // The equals sign belongs to the prefix, so DB_TYPE does not match a line DB_TYPE_X=1. The
    // first match wins, and a line with nothing after the sign gives an empty text, not the
    // default.
    const QString prefix = QString::fromLatin1(key.name) + u'=';
    for (const QString &line : lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return QString::fromLatin1(key.defaultValue);
}

QString pattern(const NkDatabaseNames &names, NkTransferKind kind)
{
    switch (kind) {
    case NkTransferKind::PO:
        return names.PelmarDBAdi;
    case NkTransferKind::GM:
        return names.GMuhasebeDBAdi;
    case NkTransferKind::ID:
        return names.IMuhasebeDBAdi;
    case NkTransferKind::IK:
        return names.IKaynakDBAdi;
    case NkTransferKind::D2:
        return names.Dosya2DBAdi;
    case NkTransferKind::SRK:
        return names.SirketDBAdi;
    case NkTransferKind::D1:
        return names.DosyaDBAdi;
    }
    return {};
}

} // namespace

NkTransferSide NkTransferSide::FromOldSettings(const QStringList &lines, const QString &user,
                                               const QString &password)
{
    NkTransferSide side;
    // A missing line falls back to the default 0 and so means Firebird, while an empty "DB_TYPE="
    // is not 0 and means SQL Server.
    side.layout.databaseType = valueOf(lines, DbType).trimmed() == u"0"_s ? dbtFirebird : dbtSQLServer;
    const QString offline = valueOf(lines, NkSettingKeys::OfflineMode).trimmed();
    side.layout.offline = offline == u"1"_s || offline.compare(u"True"_s, Qt::CaseInsensitive) == 0;
    side.layout.pathAddition = valueOf(lines, NkSettingKeys::DbPathAddition);
    side.layout.aliasAddition = valueOf(lines, NkSettingKeys::DbAliasAddition);
    side.characterSet = valueOf(lines, DbCharset);
    side.instance = valueOf(lines, DbInstance);
    side.user = user;
    side.password = password;
    return side;
}

QString NkTransferSide::DatabaseName(NkTransferKind kind, const NkCompanyYear &year) const
{
    const NkDatabaseLayout databaseLayout(layout);
    // Kinds that are not kept per year pass an empty text where the year kinds pass "S".
    if (!IsYearKind(kind))
        return databaseLayout.VeritabaniYolu(pattern(databaseLayout.DBAdlari(), kind), {}, year);
    // Works on a copy, so the caller's company code keeps its own letters.
    NkCompanyYear named = year;
    if (layout.databaseType == dbtSQLServer)
        named.sirketKodu = NkText::FUPEng(year.sirketKodu);
    return databaseLayout.VeritabaniYolu(pattern(databaseLayout.DBAdlari(), kind), u"S"_s, named);
}

void NkTransferSide::Configure(TNkAdConnection &connection, NkTransferKind kind, const NkCompanyYear &year) const
{
    const QString database = DatabaseName(kind, year);
    // Closed and emptied first, so no parameter of an earlier driver or database stays behind.
    connection.Close();
    connection.Params().Clear();
    NkConnectionParams &params = connection.Params();
    // An empty value is left out altogether, which leaves the choice to the driver's default.
    const auto setWhenGiven = [&params](const QString &name, const QString &value) {
        if (!value.isEmpty())
            params.SetValue(name, value);
    };
    if (layout.databaseType == dbtSQLServer) {
        connection.SetDriverName(u"MSSQL"_s);
        params.SetValue(u"Database"_s, database);
        setWhenGiven(u"Server"_s, instance);
        // The login goes by user name and password, not by the Windows account.
        params.SetValue(u"OSAuthent"_s, u"No"_s);
        setWhenGiven(u"User_Name"_s, user);
        setWhenGiven(u"Password"_s, password);
        setWhenGiven(u"App"_s, application);
        return;
    }
    connection.SetDriverName(u"IB"_s);
    params.SetValue(u"Database"_s, database);
    params.SetValue(u"Server"_s, server);
    setWhenGiven(u"Port"_s, port);
    params.SetValue(u"Protocol"_s, u"TCPIP"_s);
    setWhenGiven(u"CharacterSet"_s, characterSet);
    // Unlike on SQL Server, user and password are set here even when empty.
    params.SetValue(u"User_Name"_s, user);
    params.SetValue(u"Password"_s, password);
}
