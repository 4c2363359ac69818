#include "service/ServiceSettings.h"

#include "core/cipher/NkServiceCipher.h"
#include "platform/CodePage1254.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QHash<QString, QString> namedValues(const QByteArray &bytes)
{
    QHash<QString, QString> values;
    const QString text = platform::fromCodePage1254(bytes);
    for (const QString &line : text.split(u'\n')) {
        const QString item = line.endsWith(u'\r') ? line.chopped(1) : line;
        const qsizetype equals = item.indexOf(u'=');
        if (equals > 0 && !values.contains(item.left(equals)))
            values.insert(item.left(equals), item.mid(equals + 1));
    }
    return values;
}

// A port is a whole number from 1 to 65535; anything else is the default.
quint16 portOf(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : ServisVarsayilanPortu;
}

} // namespace

void nkReadServiceSettings(const QByteArray &fileContent, const QByteArray &key, NkServiceConfig &config)
{
    QByteArray line = fileContent;
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    const QHash<QString, QString> values = namedValues(NkServiceCipher::decipher(line, key));

    bool ok = false;
    config.databaseType = values.value(u"DATABASETYPE"_s).toInt(&ok);
    if (!ok)
        config.databaseType = 0;
    config.userName = values.value(u"DBUSERNAME"_s);
    config.password = values.value(u"DBPASSWORD"_s);
    config.collation = values.value(u"DBCOLLATION"_s);
    config.charSet = values.value(u"DBCHARSET"_s);
    config.instance = values.value(u"DBINSTANCE"_s);
    config.unicode = values.value(u"DBISUNICODE"_s) == u"True"_s;
    config.osAuthent = values.value(u"DBOSAUTHENT"_s);
    config.port = portOf(values.value(u"PORTNO"_s));
    config.pathAddition = values.value(u"DBPATH_ADDITION"_s);
    config.aliasAddition = values.value(u"DBALIAS_ADDITION"_s).trimmed();
}

void nkReadServiceVersions(const QByteArray &fileContent, NkServiceConfig &config)
{
    const QHash<QString, QString> values = namedValues(fileContent);
    config.onMuhasebeDBVer = values.value(u"PONDBVersion"_s);
    config.gMuhasebeDBVer = values.value(u"PGMDBVersion"_s);
    config.iMuhasebeDBVer = values.value(u"PIDDBVersion"_s);
    config.iKaynakDBVer = values.value(u"PIKDBVersion"_s);
}
