/*
 * Opens one old database at a time for reading, checks that the program which wrote it was recent
 * enough, and lists date and timestamp values outside the accepted range. YearFiles gives the
 * paths of a company-year and Scan takes one of them; it reads the date columns from the catalogue
 * and lets scanColumn query each. Findings pile up in m_errors across calls, while
 * m_versionMessage keeps the first message met and so switches off later version probes. Such a
 * message does not stop the date search unless the server cannot open the file at all.
 */
#include "dblife/NkUpgradeDateScan.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkMoment.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkSqlNames.h"
#include "dblife/NkReadOnlySource.h"
#include "dblife/NkUpgradeRun.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

const QString CRLF = u"\r\n"_s;
const QString Stopped = u"Upgrade işlemi durduruldu !"_s;

// "%s" by "%s", in order.
QString filled(QString text, const QStringList &values)
{
    // The first "%s" still left takes the next value, so "%s programının \"%s\"" with Quorvane and
    // s5.51.18 fills in that order. Surplus values are dropped, and a placeholder without a value
    // stays in the text.
    for (const QString &value : values) {
        const qsizetype at = text.indexOf(u"%s"_s);
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    return text;
}

// The structure version each file of the previous version must have reached.
const QHash<QString, qint64> MinimumVersions{{u"SIRKET.FDB"_s, 19},   {u"PELMAR.FDB"_s, 101},
                                             {u"IKAYNAK.FDB"_s, 42},  {u"GMUHASEBE.FDB"_s, 22},
                                             {u"IMUHASEBE.FDB"_s, 7}};

// What an older product's main file must answer, and what to install otherwise.
struct OlderProbe
{
    QString file, probe, product, version, updater;
};
const QList<OlderProbe> OlderProbes{
    {u"SEFRANO.FDB"_s, u"SELECT UPDATE55114 FROM TEMPUPDATE"_s, u"Quorvane"_s, u"s5.51.18"_s, u"QuorvaneDBUpd.exe"_s},
    {u"DRAVELLU.FDB"_s, u"SELECT UPDATE60207 FROM TEMPUPDATE"_s, u"Dravellu"_s, u"s6.02.08"_s,
     u"DravelluDBUpd.exe"_s}};

QString previousVersionMessage()
{
    return nkTranslate(Stopped) + CRLF + CRLF
           + filled(nkTranslate(u"%s programının \"%s\" veya ^Mdaha üst versiyonunu yükleyiniz."_s),
                    {u"(Pelmar 6) Zezedez Evozad"_s, u"s6.03.26"_s})
           + CRLF + CRLF + u"Pelmar 6 "_s
           + nkTranslate(u"Veritabanı güncellemesi gerekiyor.^MKontrol Paneli programı - Veritabanı İşlemleri -> "
                         "Veritabanı Güncelleme^Mmodülünü çalıştırınız."_s);
}

QString olderProductMessage(const OlderProbe &probe)
{
    return nkTranslate(Stopped) + CRLF + CRLF
           + filled(nkTranslate(u"%s programının \"%s\" veya daha üst versiyonunu yükleyiniz."_s),
                    {probe.product, probe.version})
           + CRLF + CRLF
           + filled(nkTranslate(u"Yükleme işleminden sonra program dizininde bulunan \"%s\" programını çalıştırınız."_s),
                    {probe.updater});
}

QString dateText(const QVariant &value, int fieldType)
{
    return fieldType == 12 ? value.toDate().toString(u"dd.MM.yyyy"_s)
                           : value.toDateTime().toString(u"dd.MM.yyyy hh:mm:ss"_s);
}

} // namespace

NkUpgradeDateScan::NkUpgradeDateScan(NkTransferSide source, int kaynakTipi)
    : m_source(std::move(source)), m_kaynakTipi(kaynakTipi)
{
}

QString NkUpgradeDateScan::OnDiskVersionMessage(const QString &path, const QString &failure)
{
    // The empty answer tells Scan that the failure is of another sort and has to be raised again.
    if (!failure.contains(u"unsupported on-disk structure"_s, Qt::CaseInsensitive))
        return {};
    // The message gives the full path, the commands the bare name: SIRKET.FDB leads to gbak -b
    // SIRKET.FDB ESKI.FBK and gbak -c ESKI.FBK SIRKET.FDB.
    const QString name = QFileInfo(path).fileName();
    return nkTranslate(Stopped) + CRLF + CRLF
           + filled(nkTranslate(u"\"%s\" dosyası bu Firebird sunucusunun açamadığı eski bir disk yapısında (ODS)."_s),
                    {path})
           + CRLF + CRLF
           + filled(nkTranslate(u"Dosyayı, onu yazan Firebird sürümünün gbak programıyla yedekleyip (gbak -b %s %s) "
                                "bu sunucunun gbak programıyla geri yükleyerek (gbak -c %s %s) dönüştürünüz; "
                                "ardından upgrade işlemini yeniden başlatınız."_s),
                    {name, u"ESKI.FBK"_s, u"ESKI.FBK"_s, name});
}

QStringList NkUpgradeDateScan::YearFiles(int kaynakTipi, const QString &yearFolder)
{
    // SIRKET.FDB has a minimum version above but is not listed here, so it is checked only when
    // its path is given to Scan directly. Any type other than 0 and 1 looks for DRAVELLU.FDB.
    static const QStringList previous{u"PELMAR.FDB"_s, u"IKAYNAK.FDB"_s, u"GMUHASEBE.FDB"_s, u"IMUHASEBE.FDB"_s};
    const QStringList names = kaynakTipi == 0   ? previous
                              : kaynakTipi == 1 ? QStringList{u"SEFRANO.FDB"_s}
                                                : QStringList{u"DRAVELLU.FDB"_s};
    QStringList files;
    for (const QString &name : names) {
        const QString file = NkUpgradeRun::FindFile(yearFolder, name);
        if (QFileInfo::exists(file))
            files << file;
    }
    return files;
}

void NkUpgradeDateScan::probeVersion(TNkAdConnection &source, const QString &path)
{
    // The lookups below compare upper-case names. toUpper ignores the system locale, so an "i"
    // becomes "I" under Turkish settings too.
    const QString name = QFileInfo(path).fileName().toUpper();
    if (m_kaynakTipi == 0) {
        if (!MinimumVersions.contains(name))
            return;
        try {
            // GEN_ID with a step of 0 reads the counter without moving it. For IKAYNAK.FDB a value
            // of 41 sets the message, and 42 passes.
            QSqlQuery version = nkRunBound(source, u"SELECT GEN_ID(VERSION_ID_GEN,0) FROM RDB$DATABASE"_s);
            if (nkNextRow(version) && version.value(0).toLongLong() < MinimumVersions.value(name))
                m_versionMessage = previousVersionMessage();
        } catch (const NkError &) {
            // a file without the counter is not judged by it
        }
        return;
    }
    // Type 1 takes the first probe, type 2 the second. Any other type yields an empty probe whose
    // file name matches nothing, so the method returns.
    const OlderProbe &probe = OlderProbes.value(m_kaynakTipi - 1);
    if (name != probe.file)
        return;
    try {
        nkRunBound(source, probe.probe);
    } catch (const NkError &) {
        // the column is missing: the old program is older than the version named
        m_versionMessage = olderProductMessage(probe);
    }
}

void NkUpgradeDateScan::Scan(const QString &path, const QString &sirketBilgi, const QString &calismaYili)
{
    TNkAdConnection source;
    // The SRK settings only supply the way to connect; the database they name is replaced by the
    // path, whichever file is scanned.
    m_source.Configure(source, NkTransferKind::SRK);
    source.Params().SetValue(u"Database"_s, path);
    std::optional<NkReadOnlySource> readOnly;
    try {
        readOnly.emplace(source);
    } catch (const NkError &error) {
        const QString message = OnDiskVersionMessage(path, error.message());
        if (message.isEmpty())
            throw;
        if (m_versionMessage.isEmpty())
            m_versionMessage = message;
        return;
    }
    // Being declared after readOnly, the guard runs before it is destroyed, so the connection
    // closes first on every way out from here.
    const auto close = qScopeGuard([&source] { source.Close(); });
    if (m_versionMessage.isEmpty())
        probeVersion(source, path);
    // views are left out: their rows are the tables' rows
    QSqlQuery columns = nkRunBound(
        source, u"SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE FROM RDB$FIELDS F "
                "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$FIELD_SOURCE=F.RDB$FIELD_NAME "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME=RF.RDB$RELATION_NAME "
                "WHERE F.RDB$FIELD_TYPE IN (12,35) AND COALESCE(RF.RDB$SYSTEM_FLAG,0)<>1 AND R.RDB$VIEW_BLR IS NULL "
                "ORDER BY 1, RF.RDB$FIELD_POSITION"_s);
    // The column list is read to its end and its query dropped before scanColumn runs, so no
    // catalogue cursor stays open beside the queries on the same connection.
    QList<std::tuple<QString, QString, int>> found;
    while (nkNextRow(columns))
        found.append({columns.value(0).toString(), columns.value(1).toString(), columns.value(2).toInt()});
    columns = QSqlQuery();
    for (const auto &[table, field, type] : found)
        scanColumn(source, path, table, field, type, sirketBilgi, calismaYili);
}

void NkUpgradeDateScan::scanColumn(TNkAdConnection &source, const QString &path, const QString &table,
                                   const QString &field, int fieldType, const QString &sirketBilgi,
                                   const QString &calismaYili)
{
    // The column that identifies a bad row is the first one of the primary key, even when the key
    // has several. Without a primary key a BLKODU column serves, and with neither the query
    // selects NULL in its place.
    QString keyColumn;
    {
        QSqlQuery key = nkRunBound(source, u"SELECT TRIM(FL.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                                           "JOIN RDB$INDEX_SEGMENTS FL ON FL.RDB$INDEX_NAME=C.RDB$INDEX_NAME "
                                           "WHERE C.RDB$CONSTRAINT_TYPE='PRIMARY KEY' AND C.RDB$RELATION_NAME=? "
                                           "ORDER BY FL.RDB$FIELD_POSITION"_s,
                                   {table});
        if (nkNextRow(key))
            keyColumn = key.value(0).toString();
    }
    if (keyColumn.isEmpty()) {
        QSqlQuery plain = nkRunBound(source, u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=? "
                                             "AND RDB$FIELD_NAME='BLKODU'"_s,
                                     {table});
        if (nkNextRow(plain) && plain.value(0).toInt() > 0)
            keyColumn = u"BLKODU"_s;
    }
    const QString column = nkQuoteFirebirdIdentifier(field);
    const QString key = keyColumn.isEmpty() ? u"NULL"_s : nkQuoteFirebirdIdentifier(keyColumn);
    // Both bounds are themselves accepted. A DATE of 01.01.2099 passes and 02.01.2099 is listed; a
    // timestamp is compared with midnight, so 01.01.2099 00:00:01 is listed already.
    const QDate earliest(1899, 12, 30);
    const QDate latest(2099, 1, 1);
    const auto bound = [fieldType](QDate date) {
        return fieldType == 12 ? QVariant(date) : QVariant(nkMoment(date, QTime(0, 0)));
    };
    // The bracket keeps the optional upper test together before the NULL test is added, and the
    // values must be appended in the order of their question marks.
    QString sql = u"SELECT %1, %2 FROM %3 WHERE (%2<?"_s.arg(key, column, nkQuoteFirebirdIdentifier(table));
    QVariantList values{bound(earliest)};
    if (!onlyTooEarly) {
        sql += u" OR %1>?"_s.arg(column);
        values << bound(latest);
    }
    sql += u") AND %1 IS NOT NULL"_s.arg(column);
    QSqlQuery rows = nkRunBound(source, sql, values);
    while (nkNextRow(rows)) {
        NkUpgradeDateError error;
        error.database = path;
        error.table = table;
        error.field = field;
        error.keyColumn = keyColumn;
        // A row without a key gets an empty one. It then cannot be matched to a correction, so it
        // is listed even if the same table and field have corrections.
        error.key = rows.value(0).isNull() ? QString() : rows.value(0).toString();
        error.value = dateText(rows.value(1), fieldType);
        error.fieldType = fieldType;
        error.sirketBilgi = sirketBilgi;
        error.calismaYili = calismaYili;
        const bool corrected = !error.key.isEmpty()
                               && std::any_of(corrections.cbegin(), corrections.cend(),
                                              [&error](const NkUpgradeDateError &c) { return c.SamePlace(error); });
        if (!corrected)
            m_errors << error;
    }
}
