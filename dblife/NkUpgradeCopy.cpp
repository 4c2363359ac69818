/*
 * Copies the tables of one source database into a target row by row, converting values and
 * applying rules per table. VeritabaniAktar walks the entries of a kind; for each, TabloAktar
 * plans the columns, lets convertRow build the values and inserts them in batches, and the
 * generators follow. m_row keeps the current place for error texts, and m_pendingExtraKeys carries
 * further document keys from applyRules to insertFileCopies. Problems that need not stop the copy
 * are collected through list; other errors leave as exceptions. The callbacks in links report rows
 * and decide which companies and years are left out.
 */
#include "dblife/NkUpgradeCopy.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/cipher/NkServiceCipher.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBindValue.h"
#include "core/db/NkSqlTranslate.h"
#include "core/db/NkTransactionGuard.h"
#include "core/genel/NKOzelAlan.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"
#include "dblife/NkStampTexts.h"
#include "dblife/NkTransferCopier.h"
#include "dblife/NkUpgradeValues.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"BLKODU"_s;
const QString Aktif = u"AKTIF"_s;

bool isPlainUpgradeName(const QString &name)
{
    // Identifiers cannot be bound as parameters, so names that are pasted into SQL are held to 1
    // to 63 ASCII letters, digits, underscores and dollar signs.
    static const QRegularExpression plain(u"^[A-Za-z0-9_$]{1,63}$"_s);
    return plain.match(name).hasMatch();
}

void requirePlainUpgrade(const QString &name)
{
    if (!isPlainUpgradeName(name))
        throw NkError(u"Geçersiz ad: %1"_s.arg(name));
}

QVariant upgradeScalar(TNkAdConnection &connection, const QString &sql, const QVariantList &values = {})
{
    // Gives the first column of the first row. No row gives an invalid QVariant, which reads as 0
    // or as an empty text.
    QSqlQuery query = nkRunBound(connection, sql, values);
    return nkNextRow(query) ? query.value(0) : QVariant();
}

// A look-up whose failure gives an empty value, as the per-table rules want.
QVariant lookup(TNkAdConnection &connection, const QString &sql, const QVariantList &values = {})
{
    // Only NkError is turned into an empty value; any other exception passes through.
    try {
        return upgradeScalar(connection, sql, values);
    } catch (const NkError &) {
        return {};
    }
}

bool hasTable(TNkAdConnection &connection, const QString &table)
{
    // The match is case-sensitive, and the list of tables is fetched anew on each call.
    return NkTransferCopier::TableNames(connection).contains(table);
}

// Columns the per-table rules fill whatever the source holds.
QStringList ruleColumns(const QString &table)
{
    // A column named here enters the INSERT even when the source has none of that name; otherwise
    // applyRules would find no place to put its value. A new rule that fills such a column needs
    // an entry here too.
    static const QHash<QString, QStringList> columns{
        {u"CEK_SENET_DT"_s, {u"SUBE_KODU"_s}},
        {u"BASIT_URETIM"_s, {u"RECETE_TIPI"_s}},
        {u"SERI_NO"_s, {u"DEPO_ADI"_s}},
        {u"SUBE"_s, {u"BLSRKODU"_s}},
        {u"YEVMIYEHR"_s, {u"SIRA_NO"_s}},
        {u"PERSONEL_SIRKET"_s, {u"BLSIRKETKODU"_s}},
        {u"PERSONEL_YETKI"_s, {u"BLSIRKETKODU"_s}},
        {u"SIRKET"_s, {Aktif, u"VERIYOLU_KUL"_s}},
        {u"PERSONEL"_s, {u"USERPWD"_s, u"EGITIM_SURECINDE"_s}},
        {u"TELEFON_ADRES"_s, {Key}},
        {u"CLIENTS"_s, {u"BLCLIENTKODU"_s}},
        {u"DOSYA"_s, {Key, u"FILEDATA"_s, u"BAGKODU"_s, u"ZIPLI_DOSYA"_s}},
        {u"CARI_DOVIZ"_s, {Key}},
        {u"AYAR"_s, {u"FATURA_FIYAT_YUVARLA"_s, u"KAPI_OTOMATIK_CIKIS"_s, u"KAPI_OTOMATIK_CIKIS_SURE"_s}},
    };
    return columns.value(table);
}

// Same-named columns that are never copied.
const QSet<QString> NotCopied{u"CARI.ADI_SOYADI"_s, u"ZIYARETCI.AST"_s, u"MRP_EMIRLERI_FASON_GIDEN.IRSALIYE_NO"_s};

// Tables whose every row is committed at once.
const QSet<QString> SavedPerRow{u"SIRKET"_s, u"SIRKET_YIL"_s, u"DOSYA"_s};

} // namespace

// Holds what the copy of one table needs, settled before the row loop. columns, at, slots, the
// placeholders of insertSql and each row's values share one index, so a column added to one must
// be added to all in the same order.
struct NkUpgradeCopy::Plan
{
    QString table;
    TNkAdConnection *source = nullptr;
    TNkAdConnection *target = nullptr;
    QStringList columns; // target columns written, in the target's order
    QHash<QString, int> at;
    // The expression is one source column or two joined by a plus sign, as in A+B.
    QHash<QString, QString> mapped; // target column -> source expression
    QHash<QString, NkTransferCopier::Column> targetColumns; // by name
    QSet<QString> sourceColumns;
    QString insertSql;
    NkStampTexts stamps; // read again as text from the source
    QString keyColumn; // the key a row is known by, empty when the target has none
    qint64 count = 0;
    // Counts rows read, from 1, including those convertRow turns down, so it matches the row
    // number in the error text.
    qint64 recNo = 0;

    // Where each target column takes its value from in a source row, found
    // once from the first row, so the row loop reads by position.
    struct Slot
    {
        // A position of -1 means there is no such part in the source row.
        int first = -1;  // the source column, or a mapping's first part
        int second = -1; // a mapping's second part
        bool mapped = false;
        bool copied = false;
        bool timestamp = false;
        bool smallint = false;
        // At -1 the value is bound as it is, without a text beside it.
        int text = -1; // the source's text of the stamp, where read
        NkColumnKind kind = NkColumnKind::Other;
        std::optional<NkIntegerRange> integers;
    };
    QList<Slot> slots;
    void placeSlots(const QSqlRecord &record);

    bool has(const QString &column) const { return at.contains(column); }
    // A column that is not in the plan would give index 0 and so the first column's value; has()
    // must be true before this is called.
    QVariant &value(QVariantList &values, const QString &column) const { return values[at.value(column)]; }
};

void NkUpgradeCopy::Plan::placeSlots(const QSqlRecord &record)
{
    slots.clear();
    for (const QString &name : std::as_const(columns)) {
        Slot slot;
        const NkTransferCopier::Column column = targetColumns.value(name);
        slot.timestamp = column.timestamp;
        slot.integers = column.integers;
        // A SMALLINT column is recognised by its upper bound of 32767, so that convertRow can send
        // it through its own conversion.
        slot.smallint = column.integers && column.integers->max == std::numeric_limits<qint16>::max();
        slot.kind = column.kind;
        if (const QString text = stamps.TextColumn(name); !text.isEmpty())
            slot.text = record.indexOf(text);
        // A mapping goes before a source column of the same name.
        if (mapped.contains(name)) {
            const QStringList parts = mapped.value(name).split(u'+');
            slot.mapped = true;
            slot.first = record.indexOf(parts[0].trimmed());
            // For A+B first is the position of A and second that of B; for a plain A second stays
            // -1.
            slot.second = parts.size() > 1 ? record.indexOf(parts[1].trimmed()) : -1;
        } else if (sourceColumns.contains(name) && !NotCopied.contains(table + u'.' + name)) {
            // A column neither mapped nor copied keeps first at -1; convertRow leaves it null
            // until AKTIF or a table rule fills it.
            slot.copied = true;
            slot.first = record.indexOf(name);
        }
        slots << slot;
    }
}

NkUpgradeCopy::NkUpgradeCopy(TNkGenelCmp &genel, TNkAdConnection &source, TNkAdConnection &target)
    : m_genel(genel), m_source(source), m_target(target)
{
}

void NkUpgradeCopy::KayitYazildi()
{
    // Counts at the INSERT, before the batch is committed, and includes the further document rows
    // of insertFileCopies.
    ++m_kayitSayaci;
    if (rowPosted)
        rowPosted();
}

void NkUpgradeCopy::list(const QString &table, const QString &key, const QString &column, const QString &reason)
{
    // Notes the problem and lets the copy go on. An empty key stands for a problem of the table as
    // a whole.
    m_problems.append({table, key, column, reason});
}

void NkUpgradeCopy::gauge(NkUpgradeGauge which, qint64 position, qint64 maximum, const QString &text)
{
    if (progress)
        progress(which, position, maximum, text);
}

void NkUpgradeCopy::VeritabaniAktar(const QString &kind)
{
    const QList<NkUpgradeEntry> entries = nkUpgradeEntries(kind);
    // The maximum is the last position, not the number of tables: five entries run from 0/4 to
    // 4/4.
    const qint64 maximum = entries.size() - 1;
    qint64 position = 0;
    for (const NkUpgradeEntry &entry : entries) {
        log(u"%1 - %2 Tablosu veri aktarımı başlatıldı"_s.arg(kind, entry.table));
        m_hataBilgisi.clear();
        // Cleared so that an error before this table's first row is not reported with the previous
        // table's row.
        m_row = {};
        gauge(NkUpgradeGauge::Tablo, position, maximum,
              u"\"%1\" %2 %3/%4"_s.arg(entry.table, nkTranslate(u"Tablosu"_s)).arg(position).arg(maximum));
        TabloAktar(entry);
        log(u"%1 - %2 Tablosu veri aktarımı tamamlandı"_s.arg(kind, entry.table));
        ++position;
    }
    if (kind != u"D1"_s)
        GeneratorAktar();
    if (kind != u"OM"_s)
        return;
    // every document line takes its document's rates in the line's currency
    static const QList<QStringList> rates{{u"FATURAHR"_s, u"FATURA_KUR"_s, u"BLFTKODU"_s, u"FTKUR_BLFTKODU"_s},
                                          {u"IRSALIYEHR"_s, u"IRSALIYE_KUR"_s, u"BLIRKODU"_s, u"IRKUR_BLIRKODU"_s},
                                          {u"SERVISHR"_s, u"SERVIS_KUR"_s, u"BLMASKODU"_s, u"SERVIS_KUR_BLMASKODU"_s},
                                          {u"SIPARISHR"_s, u"SIPARIS_KUR"_s, u"BLMASKODU"_s, u"SIPKUR_BLMASKODU"_s},
                                          {u"TEKLIFHR"_s, u"TEKLIF_KUR"_s, u"BLTKKODU"_s, u"TEKKUR_BLTKKODU"_s}};
    // Each list above holds the line table, the rate table, the document key both share and the
    // index on that key.
    const bool firebird = m_target.Dialect() == NkDialect::Firebird;
    const auto indices = [&](const QString &state) {
        if (!firebird)
            return;
        for (const QStringList &rate : rates) {
            try {
                // Each index has its own transaction, so one that fails does not undo the others.
                NkTransactionGuard guard(m_target);
                nkRunBound(m_target, u"ALTER INDEX %1 %2"_s.arg(rate[3], state));
                guard.Commit();
            } catch (const NkError &) {
                // an index the target lacks leaves the update slower, nothing more
            }
        }
    };
    // Switched on before the update, whose subqueries look up the rate table once for each line
    // and column.
    indices(u"ACTIVE"_s);
    {
        NkTransactionGuard guard(m_target);
        for (const QStringList &rate : rates) {
            // The markers are filled in rising order, so the fourth argument lands in %5. For
            // FATURAHR it picks K.DOVIZ_ALIS from FATURA_KUR where BLFTKODU and DOVIZ_BIRIMI
            // agree; a line without such a rate gets null.
            const QString pick = u"(SELECT FIRST 1 K.%5 FROM %2 K WHERE K.%3=%1.%3 AND K.DOVIZ_BIRIMI=%1.DOVIZ_BIRIMI)"_s;
            nkRunBound(m_target, TranslateSQLText(&m_target, u"UPDATE %1 SET DOVIZ_ALIS=%2, DOVIZ_SATIS=%3"_s.arg(
                                                          rate[0], pick.arg(rate[0], rate[1], rate[2], u"DOVIZ_ALIS"_s),
                                                          pick.arg(rate[0], rate[1], rate[2], u"DOVIZ_SATIS"_s))));
        }
        // One commit for all five tables: either all of them carry the new rates or none does.
        guard.Commit();
    }
    indices(u"INACTIVE"_s);
}

QString NkUpgradeCopy::sourceSelect(const QString &table) const
{
    // The number and order of the question marks must match what sourceValues returns for the same
    // table.
    if (table == u"SIRKET"_s)
        return u"SELECT * FROM SIRKET WHERE SIRKETKODU=?"_s;
    if (table == u"SIRKET_YIL"_s)
        return u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU=? AND CALISMA_YILI=?"_s;
    if (table == u"SUBE"_s)
        return u"SELECT * FROM SUBE WHERE BLSRKODU=?"_s;
    if (table == u"PERSONEL_YETKI"_s)
        return u"SELECT * FROM PERSONEL_YETKI WHERE BLSIRKETKODU=?"_s;
    // FILEDATA is left out so the list stays light; applyRules reads the data of one document at a
    // time.
    if (table == u"DOSYA"_s)
        return u"SELECT BLKODU, BAGKODU, DOSYAADI, ACIKLAMA, OZELKODU FROM DOSYA"_s;
    return u"SELECT * FROM "_s + table;
}

namespace {

QVariantList sourceValues(const QString &table, const NkUpgradeCompanyYear &row)
{
    // An empty list also tells skipped() that the table is not filtered by company.
    if (table == u"SIRKET"_s)
        return {row.srKoduOrj};
    if (table == u"SIRKET_YIL"_s)
        return {row.blKodu, row.cYili};
    if (table == u"SUBE"_s || table == u"PERSONEL_YETKI"_s)
        return {row.blKodu};
    return {};
}

} // namespace

// Judges the whole table by its first row; true means that no row of it is copied. For SIRKET_YIL
// it can also create the year's databases, so it must run once per table.
bool NkUpgradeCopy::skipped(const QString &table, QSqlQuery &read, const QSqlRecord &first)
{
    Q_UNUSED(read);
    const QString company = QString::number(row.blKodu);
    // Without rows nothing is copied either way. A table filtered by company counts as skipped,
    // except SIRKET_YIL; unfiltered tables count as gone through.
    if (first.isEmpty())
        return table != u"SIRKET_YIL"_s && sourceValues(table, row).size() > 0;
    if (table == u"SIRKET"_s) {
        QString code = first.value(u"SIRKETKODU"_s).toString();
        // applyRules stores the code in this form on SQL Server, so the test for an existing
        // company must compare the same form.
        if (m_target.Dialect() == NkDialect::SqlServer)
            code = TNkGenelCmp::FUPEng(code);
        // A row found by its code but carrying another key is not the chosen company.
        return first.value(Key).toString() != company || (links.companyExists && links.companyExists(code));
    }
    if (table == u"SIRKET_YIL"_s) {
        const qint64 owner = first.value(u"BLMASKODU"_s).toLongLong();
        const QString year = first.value(u"CALISMA_YILI"_s).toString().trimmed();
        if (!links.companyKeyExists || !links.companyKeyExists(owner))
            return false;
        if (owner != row.blKodu || year != row.cYili)
            return true;
        if (links.yearExists && links.yearExists(owner, year))
            return true;
        // Reached only for a year the target does not have yet, and before the row loop, so the
        // databases are made before the SIRKET_YIL row is inserted.
        if (links.createYearDatabases)
            links.createYearDatabases(year);
        return false;
    }
    if (table == u"SUBE"_s)
        return first.value(u"BLSRKODU"_s).toString() != company;
    if (table == u"PERSONEL_YETKI"_s)
        return first.value(u"BLSIRKETKODU"_s).toString() != company;
    return false;
}

bool NkUpgradeCopy::planTable(const NkUpgradeEntry &entry, TNkAdConnection &target, Plan &plan)
{
    const QString &table = entry.table;
    // The two lists pair by position, and entries beyond the shorter one are ignored. Upper case
    // makes them meet the names the column lists give.
    for (int i = 0; i < entry.targetColumns.size() && i < entry.sourceExpressions.size(); ++i)
        plan.mapped.insert(entry.targetColumns[i].toUpper(), entry.sourceExpressions[i].toUpper());
    for (const NkTransferCopier::Column &column : NkTransferCopier::Columns(*plan.source, table))
        plan.sourceColumns << column.name;
    const QStringList readOnly = NkTransferCopier::ReadOnlyFields(target, table, {});
    const QStringList rules = ruleColumns(table);
    for (const NkTransferCopier::Column &column : NkTransferCopier::Columns(target, table)) {
        const QString &name = column.name;
        plan.targetColumns.insert(name, column);
        // The server fills such columns itself and refuses them in an INSERT.
        if (readOnly.contains(name))
            continue;
        const bool copied = plan.sourceColumns.contains(name) && !NotCopied.contains(table + u'.' + name);
        // A target column that is neither mapped, copied, AKTIF nor filled by a rule stays out of
        // the INSERT and takes the target's default.
        if (plan.mapped.contains(name) || copied || name == Aktif || rules.contains(name)) {
            requirePlainUpgrade(name);
            plan.at.insert(name, int(plan.columns.size()));
            plan.columns << name;
        }
    }
    // Each part of a mapping must exist in the source. A missing one stops the table before its
    // first row instead of writing nulls.
    for (auto it = plan.mapped.cbegin(); it != plan.mapped.cend(); ++it)
        for (const QString &part : it.value().split(u'+'))
            if (!plan.sourceColumns.contains(part.trimmed()))
                throw NkError(u"%1: %2 alanı bulunamadı"_s.arg(table, part.trimmed()));
    if (plan.columns.isEmpty())
        return false;
    // CLIENTS is known by its own key when it has no BLKODU; with neither, rowInserted is not
    // called.
    plan.keyColumn = plan.has(Key) ? Key : table == u"CLIENTS"_s && plan.has(u"BLCLIENTKODU"_s) ? u"BLCLIENTKODU"_s
                                                                                             : QString();
    QStringList marks;
    // Marks follow the order of the columns, so bindValue(i) meets column i. A stamp column takes
    // its own mark in place of the plain question mark.
    for (const QString &name : std::as_const(plan.columns))
        marks << (plan.stamps.columns.contains(name) ? NkStampTexts::Mark : u"?"_s);
    plan.insertSql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, plan.columns.join(u", "_s), marks.join(u", "_s));
    return true;
}

QString NkUpgradeCopy::HataBilgisi() const
{
    // Before a table's row loop has begun, no row is known and the stored text is given instead.
    if (m_row.table.isEmpty())
        return m_hataBilgisi;
    QString text = u"Database  : %1\r\nTable     : %2\r\n (Hatalı Kayıt Sıra Numarası : %3)"_s.arg(m_row.database,
                                                                                                  m_row.table)
                       .arg(m_row.recNo);
    // The key is invalid when the source table has no BLKODU, and is then left out.
    if (m_row.key.isValid())
        text += u" (BLKODU =%1)"_s.arg(m_row.key.toString());
    return text + nkTranslate(u"Aktarılacak Kaydı Kontrol ediniz !"_s) + u"\r\n"_s + m_row.firstColumn;
}

QString NkUpgradeDateError::File() const
{
    return QFileInfo(database).fileName();
}

bool NkUpgradeDateError::SamePlace(const NkUpgradeDateError &other) const
{
    // Paths are cleaned first, so a//b.fdb and a/b.fdb are one place. The new value takes no part
    // in the comparison.
    return QDir::cleanPath(database) == QDir::cleanPath(other.database) && table == other.table
           && field == other.field && keyColumn == other.keyColumn && key == other.key;
}

QSqlRecord NkUpgradeCopy::correctedRow(const QString &database, const QString &table, QSqlRecord record) const
{
    // Corrections are applied in list order to a copy of the record, so the last one for a field
    // wins. The key is matched as text, and a correction for a field the row does not have is
    // passed over.
    for (const NkUpgradeDateError &correction : dateCorrections) {
        if (correction.table != table || QDir::cleanPath(correction.database) != QDir::cleanPath(database)
            || !record.contains(correction.field) || !record.contains(correction.keyColumn)
            || record.value(correction.keyColumn).toString() != correction.key)
            continue;
        record.setValue(correction.field, correction.newValue);
    }
    return record;
}

QSqlRecord NkUpgradeCopy::DuzeltilmisSatir(const QString &table, const QSqlRecord &row) const
{
    return correctedRow(m_source.Params().Value(u"Database"_s), table, row);
}

// Returns false when the table is left out, because either side has no such table or skipped()
// says so, and true when it was gone through, even without a row.
bool NkUpgradeCopy::TabloAktar(const NkUpgradeEntry &entry)
{
    const QString &table = entry.table;
    requirePlainUpgrade(table);
    Plan plan;
    plan.table = table;
    // These two tables can live in the company databases; without one given, the main databases
    // serve.
    plan.source = table == u"LANG_CUSTOMIZE"_s && sourceCompany ? sourceCompany : &m_source;
    plan.target = table == u"TELEFON_ADRES"_s && targetCompany ? targetCompany : &m_target;
    gauge(NkUpgradeGauge::Kayitlar, 0, 0, nkTranslate(u"Aktarılacak veriler hesaplanıyor..."_s));
    if (!hasTable(*plan.source, table)) {
        log(u"%1 Tablosu kaynak veritabanında yok"_s.arg(table));
        return false;
    }
    const QString select = sourceSelect(table);
    const QVariantList selectValues = sourceValues(table, row);
    // The DOSYA select names its columns and has no asterisk to replace, so its count is written
    // out.
    const QString countSql = table == u"DOSYA"_s ? u"SELECT COUNT(*) FROM DOSYA"_s
                                                 : QString(select).replace(u"*"_s, u"COUNT(*)"_s);
    plan.count = upgradeScalar(*plan.source, countSql, selectValues).toLongLong();
    if (!hasTable(*plan.target, table)) {
        // A table the target lacks is a problem only when there are rows to lose.
        if (plan.count > 0)
            list(table, {}, {}, u"tablo hedef veritabanında yok"_s);
        return false;
    }
    QString reading = select;
    const QString everyColumn = u"SELECT * FROM "_s;
    // Only unfiltered selects are widened with the texts of the stamps. The others keep an empty
    // stamps object, and their values are bound plainly.
    if (reading.startsWith(everyColumn)) {
        plan.stamps = NkStampTexts::Of(*plan.source, *plan.target, table);
        reading.replace(0, everyColumn.size(), u"SELECT %1 FROM "_s.arg(plan.stamps.SelectList(table)));
    }
    QSqlQuery read = nkRunBound(*plan.source, reading, selectValues);
    // One row is read ahead because skipped() and placeSlots need it; the loop therefore moves on
    // at its end, not at its start.
    const bool any = nkNextRow(read);
    const QSqlRecord first = any ? read.record() : QSqlRecord();
    if (skipped(table, read, first)) {
        gauge(NkUpgradeGauge::Kayitlar, plan.count, plan.count, {});
        return false;
    }
    // The plan is made even for an empty table, so a mapping that does not fit is reported there
    // as well.
    if (!planTable(entry, *plan.target, plan) || !any)
        return true;
    if (table == u"OZELALANTANIM"_s) {
        // the columns come first, each committed on its own, so the tables after it find them
        QSqlQuery definitions = nkRunBound(*plan.source, u"SELECT * FROM OZELALANTANIM"_s);
        while (nkNextRow(definitions))
            addCustomFieldColumn(definitions.record());
    }
    // limit serves as a divisor here and for the progress, so it must be above 0.
    const int every = SavedPerRow.contains(table) ? 1 : limit;
    plan.placeSlots(first);
    const QString database = plan.source->Params().Value(u"Database"_s);
    // From here on error texts name this table and row.
    m_row = {database, table, plan.columns.value(0), 0, {}};
    const int keyAt = first.indexOf(Key);
    std::optional<NkTransactionGuard> batch;
    QSqlQuery insert;
    bool more = true;
    while (more) {
        // The query keeps the row as read and only this copy is corrected; the stamps below need
        // both.
        const QSqlRecord source = correctedRow(database, table, read.record());
        ++plan.recNo;
        if (plan.recNo % limit == 0)
            gauge(NkUpgradeGauge::Kayitlar, plan.recNo, plan.count,
                  nkTranslate(u"Veriler aktarılıyor"_s) + u" %1/%2"_s.arg(plan.recNo).arg(plan.count));
        m_row.recNo = plan.recNo;
        m_row.key = keyAt >= 0 ? source.value(keyAt) : QVariant();
        if (!batch) {
            batch.emplace(*plan.target);
            // prepared in the batch's own transaction: the driver binds a statement to the one it starts in
            insert = QSqlQuery(plan.target->Database());
            if (!insert.prepare(plan.insertSql))
                throw NkDbError(insert.lastError().text(), plan.insertSql, insert.lastError().nativeErrorCode());
        }
        // Runs in the batch of the CARI row itself, so the limit and its owner are committed
        // together.
        if (table == u"CARI"_s)
            addCurrencyLimit(*plan.target, source);
        QVariantList values;
        // A row turned down still counts towards the batch and the progress.
        if (convertRow(plan, source, values)) {
            for (int i = 0; i < values.size(); ++i) {
                // the moment as read, before any correction, is the one its text gives
                const Plan::Slot &slot = plan.slots.at(i);
                insert.bindValue(i, slot.text < 0 ? nkBindValue(values[i])
                                                  : NkStampTexts::Bound(values[i], read.value(slot.first),
                                                                        read.value(slot.text)));
            }
            if (!insert.exec())
                throw NkDbError(insert.lastError().text() + u"\r\n"_s + HataBilgisi(), plan.insertSql,
                                insert.lastError().nativeErrorCode());
            KayitYazildi();
            // Called before the batch is committed, with the key as written, which a rule may have
            // changed from the source's.
            if (links.rowInserted && !plan.keyColumn.isEmpty())
                links.rowInserted(table, plan.keyColumn, plan.value(values, plan.keyColumn));
            if (table == u"DOSYA"_s)
                insertFileCopies(plan, insert, values);
        }
        // The query may move on only now, since the binding above reads the stamps from its
        // current row.
        more = nkNextRow(read);
        // With a limit of 500 and 1200 rows the commits come after rows 500, 1000 and 1200.
        if (!more || plan.recNo % every == 0) {
            // The statement belongs to the batch's transaction and is let go before that ends; the
            // next batch prepares its own.
            insert = QSqlQuery();
            batch->Commit();
            batch.reset();
        }
    }
    if (table == u"SIRKET"_s && links.companiesChanged)
        links.companiesChanged();
    return true;
}

bool NkUpgradeCopy::convertRow(Plan &plan, const QSqlRecord &source, QVariantList &values)
{
    const QString &table = plan.table;
    // All values begin as null, so each column passed over below is written as null unless a rule
    // fills it.
    values = QVariantList(plan.columns.size());
    for (int i = 0; i < plan.columns.size(); ++i) {
        const Plan::Slot &slot = plan.slots.at(i);
        // Tested before the plain mapping, because a moment may be put together from two parts and
        // its unreadable parts are listed.
        if (slot.mapped && slot.timestamp) {
            values[i] = momentValue(plan, i, source, slot.first, slot.second);
            continue;
        }
        if (slot.mapped) {
            const QVariant second = slot.second >= 0 ? source.value(slot.second) : QVariant();
            values[i] = nkUpgradeMapped(false, source.value(slot.first), second, azeri);
            continue;
        }
        if (!slot.copied)
            continue;
        const QVariant value = source.value(slot.first);
        // Stands before the null test, so the SMALLINT conversion also sees null values. The later
        // branches can count on a value being there.
        if (slot.smallint)
            values[i] = smallintValue(plan, i, source, value);
        else if (value.isNull())
            continue;
        else if (slot.timestamp)
            values[i] = momentValue(plan, i, source, slot.first, -1);
        else if (value.typeId() == QMetaType::QString && slot.kind != NkColumnKind::Text
                 && slot.kind != NkColumnKind::Other)
            values[i] = typedValue(plan, i, source, value.toString());
        else if (azeri && value.typeId() == QMetaType::QString)
            values[i] = AzeriHarfCevir(value.toString(), true);
        else
            values[i] = value;
    }
    // A target that knows AKTIF while the source does not gets its rows as active.
    if (plan.has(Aktif) && !plan.sourceColumns.contains(Aktif))
        plan.value(values, Aktif) = 1;
    applyRules(plan, source, values);
    // Checked after the rules, so the values they set are covered too.
    for (int i = 0; i < plan.columns.size(); ++i)
        nkRequireInRange(plan.slots.at(i).integers, values[i], table, plan.columns[i], source.value(Key).toString(),
                         plan.insertSql);
    // Only these two tables are tested; a key already in the target is listed and the row left
    // out, where the INSERT could fail on the key.
    if ((table == u"SUBE"_s || table == u"PERSONEL_YETKI"_s) && alreadyThere(*plan.target, table, source.value(Key))) {
        list(table, source.value(Key).toString(), {}, u"kayıt hedefte zaten var"_s);
        return false;
    }
    return true;
}

QVariant NkUpgradeCopy::typedValue(const Plan &plan, int at, const QSqlRecord &source, const QString &text)
{
    // a source made when the column was text: its value read as the target's, never as 0 or no moment
    const NkColumnKind kind = plan.slots.at(at).kind;
    const std::optional<QVariant> value = nkColumnValue(kind, text);
    if (value)
        return *value;
    list(plan.table, source.value(Key).toString(), plan.columns[at], nkColumnValueReason(kind));
    // An empty text must give a value for each kind that comes here, since the result is
    // dereferenced without a test.
    return *nkColumnValue(kind, {});
}

QVariant NkUpgradeCopy::momentValue(const Plan &plan, int at, const QSqlRecord &source, int first, int second)
{
    // Holds the numbers of the parts that could not be read, 0 for the first and 1 for the second.
    // With only 1 in it, one problem is listed under the second part's column.
    QList<int> unread;
    const QVariant value = nkUpgradeMapped(true, source.value(first), second >= 0 ? source.value(second) : QVariant(),
                                           false, &unread);
    // a part is named by its own column, where the old value stands
    for (const int part : std::as_const(unread))
        list(plan.table, source.value(Key).toString(), source.fieldName(part == 0 ? first : second),
             nkColumnValueReason(plan.slots.at(at).kind));
    return value;
}

QVariant NkUpgradeCopy::smallintValue(const Plan &plan, int at, const QSqlRecord &source, const QVariant &value)
{
    // A text "abc" becomes 0 and is listed; "0" and a blank text also give 0 but pass without a
    // mention.
    const QVariant small = nkUpgradeSmallint(plan.table, plan.columns[at], value);
    // the rule gives 0 to a text that is no number; it stays 0, but is named
    if (value.typeId() == QMetaType::QString && small == QVariant(0) && !value.toString().trimmed().isEmpty()
        && !nkColumnValue(NkColumnKind::Integer, value.toString()))
        list(plan.table, source.value(Key).toString(), plan.columns[at], nkColumnValueReason(NkColumnKind::Integer));
    return small;
}

void NkUpgradeCopy::applyRules(Plan &plan, const QSqlRecord &source, QVariantList &values)
{
    const QString &table = plan.table;
    // Setting a column the plan lacks does nothing, and get gives an invalid value for it, so the
    // rules also hold for targets without that column.
    const auto set = [&](const QString &column, const QVariant &value) {
        if (plan.has(column))
            plan.value(values, column) = value;
    };
    const auto get = [&](const QString &column) { return plan.has(column) ? plan.value(values, column) : QVariant(); };
    if (table == u"CEK_SENET_DT"_s) {
        // Without a positive key the column keeps what was copied, or null.
        if (get(u"BLCSKODU"_s).toLongLong() > 0)
            set(u"SUBE_KODU"_s, lookup(m_source, u"SELECT SUBE_KODU FROM CEK_SENET WHERE BLKODU=?"_s,
                                       {get(u"BLCSKODU"_s)}));
    } else if (table == u"BASIT_URETIM"_s) {
        set(u"RECETE_TIPI"_s, 1);
    } else if (table == u"SERI_NO"_s) {
        if (!get(u"BLFHKODU"_s).isNull()) {
            // A BAG_NO such as FAT12 points to FATURAHR, any other to IRSALIYEHR. When that line
            // gives no depot, the first one found in DEPO is taken.
            const QString lines = get(u"BAG_NO"_s).toString().startsWith(u"FAT"_s) ? u"FATURAHR"_s : u"IRSALIYEHR"_s;
            set(u"DEPO_ADI"_s, lookup(m_source, u"SELECT DEPO_ADI FROM %1 WHERE BLKODU = ?"_s.arg(lines),
                                      {get(u"BLFHKODU"_s)}));
            if (get(u"DEPO_ADI"_s).toString().isEmpty())
                set(u"DEPO_ADI"_s, lookup(m_source, u"SELECT FIRST 1 DEPO_ADI FROM DEPO"_s));
        }
    } else if (table == u"SUBE"_s) {
        set(u"BLSRKODU"_s, row.blKodu);
    } else if (table == u"YEVMIYEHR"_s) {
        set(u"SIRA_NO"_s, source.value(Key));
    } else if (table == u"PERSONEL_SIRKET"_s || table == u"PERSONEL_YETKI"_s) {
        set(u"BLSIRKETKODU"_s, row.blKodu);
    } else if (table == u"SIRKET"_s) {
        set(Aktif, 1);
        set(u"VERIYOLU_KUL"_s, 0);
        // Must stay the same conversion as in skipped(), which looks for the company under this
        // code.
        if (m_target.Dialect() == NkDialect::SqlServer)
            set(u"SIRKETKODU"_s, TNkGenelCmp::FUPEng(get(u"SIRKETKODU"_s).toString()));
    } else if (table == u"PERSONEL"_s && plan.has(u"USERPWD"_s) && !get(u"USERPWD"_s).toString().isEmpty()) {
        // kept the way the program compares it: the digest, never the deciphered text
        set(u"USERPWD"_s, NkText::Md5Metni(NkServiceCipher::SifreCoz(get(u"USERPWD"_s).toString())));
    } else if (table == u"TELEFON_ADRES"_s) {
        set(Key, m_genel.DrawKey(plan.target, u"TELEFON_ADRES_GEN"_s, 1));
    } else if (table == u"CLIENTS"_s) {
        set(u"BLCLIENTKODU"_s, m_genel.DrawKey(plan.target, u"CLIENTS_GEN"_s, 1));
    } else if (table == u"DOSYA"_s) {
        // Cleared before the early return below, or a document without data would be copied under
        // the previous document's further keys.
        m_pendingExtraKeys.clear();
        QSqlQuery data = nkRunBound(m_source, u"SELECT FILEDATA FROM DOSYA WHERE BLKODU=?"_s, {source.value(Key)});
        if (!nkNextRow(data) || data.value(0).isNull()) {
            // The problem is listed, yet the row still goes in, since only convertRow can hold it
            // back.
            list(table, source.value(Key).toString(), u"FILEDATA"_s, u"dosya verisi yok"_s);
            return;
        }
        set(Key, m_genel.DrawKey(plan.target, u"DOSYA_GEN"_s, 1));
        set(u"FILEDATA"_s, data.value(0));
        // One document may belong under several keys: the first goes into this row and the others
        // wait for insertFileCopies.
        const NkUpgradeFileKey key = nkUpgradeFileKey(get(u"BAGKODU"_s).toString().trimmed(), sirketAnahtarlari,
                                                      QString::number(row.blKodu), kaynakTipi == 0);
        set(u"BAGKODU"_s, key.bagKodu);
        if (key.zipli)
            set(u"ZIPLI_DOSYA"_s, 1);
        m_pendingExtraKeys = key.extraKeys;
    } else if (table == u"CARI_DOVIZ"_s) {
        set(Key, m_genel.DrawKey(plan.target, u"CARI_DOVIZ_GEN"_s, 1));
    } else if (table == u"AYAR"_s) {
        // Only a null is replaced; a 0 from the source stays 0.
        if (plan.has(u"FATURA_FIYAT_YUVARLA"_s) && get(u"FATURA_FIYAT_YUVARLA"_s).isNull())
            set(u"FATURA_FIYAT_YUVARLA"_s, 1);
        // Both columns are set together, and only when the first is null; a source that decided
        // the first keeps its own second value.
        if (plan.has(u"KAPI_OTOMATIK_CIKIS"_s) && get(u"KAPI_OTOMATIK_CIKIS"_s).isNull()) {
            set(u"KAPI_OTOMATIK_CIKIS"_s, 0);
            set(u"KAPI_OTOMATIK_CIKIS_SURE"_s, 7);
        }
    }
    // Stands outside the chain because the PERSONEL branch above is entered only for a row with a
    // password, and this one is for rows without.
    if (table == u"PERSONEL"_s && (!plan.has(u"USERPWD"_s) || get(u"USERPWD"_s).toString().isEmpty())
        && plan.has(u"EGITIM_SURECINDE"_s) && get(u"EGITIM_SURECINDE"_s).isNull())
        set(u"EGITIM_SURECINDE"_s, 0);
}

// Inserts the current document again for each further key, with the same data but a new BLKODU.
// Two further keys make three rows in all. It reuses the prepared statement, so the copies are
// committed in the same batch as the first row.
void NkUpgradeCopy::insertFileCopies(Plan &plan, QSqlQuery &insert, const QVariantList &values)
{
    for (const QString &key : std::as_const(m_pendingExtraKeys)) {
        QVariantList copy = values;
        plan.value(copy, Key) = m_genel.DrawKey(plan.target, u"DOSYA_GEN"_s, 1);
        plan.value(copy, u"BAGKODU"_s) = key;
        for (int i = 0; i < copy.size(); ++i)
            insert.bindValue(i, nkBindValue(copy[i]));
        if (!insert.exec())
            throw NkDbError(insert.lastError().text(), plan.insertSql, insert.lastError().nativeErrorCode());
        KayitYazildi();
        if (links.rowInserted)
            links.rowInserted(plan.table, Key, plan.value(copy, Key));
    }
    // Emptied once used, so the keys cannot be applied to a later row.
    m_pendingExtraKeys.clear();
}

void NkUpgradeCopy::addCurrencyLimit(TNkAdConnection &target, const QSqlRecord &source)
{
    // A limit that is null, 0 or below makes no row, nor does a CARI row without a positive key;
    // null and absent columns read as 0.
    if (source.value(Key).toLongLong() <= 0 || source.value(u"KPB_KREDI_LIMITI"_s).toDouble() <= 0)
        return;
    nkRunBound(target, u"INSERT INTO CARI_DOVIZ (BLKODU, BLCRKODU, KREDI_LIMITI, DOVIZ_BIRIMI) VALUES (?, ?, ?, ?)"_s,
        {m_genel.DrawKey(&target, u"CARI_DOVIZ_GEN"_s, 1), source.value(Key), source.value(u"KPB_KREDI_LIMITI"_s),
         kpbSimgesi});
}

bool NkUpgradeCopy::alreadyThere(TNkAdConnection &target, const QString &table, const QVariant &key)
{
    return upgradeScalar(target, u"SELECT COUNT(*) FROM %1 WHERE BLKODU = ?"_s.arg(table), {key}).toLongLong() > 0;
}

// Adds the column of one custom field to the target, taking the module from the field's group. A
// failure is listed and the next definition follows.
void NkUpgradeCopy::addCustomFieldColumn(const QSqlRecord &definition)
{
    const QString key = definition.value(Key).toString();
    // Empty for a field without a group, for the two modules named here and also when the query
    // itself fails.
    const QString modul = lookup(m_source,
                                 u"SELECT MODUL FROM OZELALANGRUP WHERE BLKODU=? AND MODUL NOT IN "
                                 "('MRP_EMIRLERI_KALITE','MRP_EMIRLERI_KALITE_SONUCLAR')"_s,
                                 {definition.value(u"BLGRUPKODU"_s)})
                              .toString()
                              .trimmed()
                              .toUpper();
    if (modul.isEmpty()) {
        list(u"OZELALANTANIM"_s, key, u"MODUL"_s, u"modül aktarılmaz"_s);
        return;
    }
    const int veriTipi = definition.value(u"VERITIPI"_s).toInt();
    // Only these two types carry a length; the others pass 0.
    const bool text = veriTipi == TNKOzelAlan::Metin || veriTipi == TNKOzelAlan::CoktanSecmeli;
    try {
        QString statement = TNKOzelAlan::OddFieldStatement(m_genel, key, modul,
                                                           text ? definition.value(u"UZUNLUK"_s).toInt() : 0, veriTipi);
        // Relies on the statement ending in a terminator of exactly one character; without it the
        // last character of the SQL would be lost.
        statement.chop(1); // the server's own statement takes no terminator
        // A transaction for each column keeps a failing one from undoing those before it.
        NkTransactionGuard guard(m_target);
        nkRunBound(m_target, statement);
        guard.Commit();
    } catch (const NkError &error) {
        list(u"OZELALANTANIM"_s, key, u"OZELALANTANIM_"_s + key, error.message());
    }
}

// Carries the generators' values over by reading Firebird's system tables, so the source must be
// Firebird; the target may be either engine.
void NkUpgradeCopy::GeneratorAktar()
{
    // VERSION_ID_GEN holds the version of the database's structure, which is the target's own and
    // must not be replaced by the source's.
    QSqlQuery generators = nkRunBound(m_source, u"SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE "
                                         "COALESCE(RDB$SYSTEM_FLAG,0)<>1 AND RDB$GENERATOR_NAME<>'VERSION_ID_GEN'"_s);
    const qint64 maximum = upgradeScalar(m_source, u"SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                                            "COALESCE(RDB$SYSTEM_FLAG,0)<>1"_s)
                               .toLongLong();
    const NkUpgradeGauge which = kaynakTipi == 0 ? NkUpgradeGauge::Kayitlar : NkUpgradeGauge::Tablo;
    // the key service would make a missing generator; one the target lacks is passed over instead
    QSet<QString> targetGenerators;
    // On SQL Server the generators are rows of the table GEN_IDT.
    QSqlQuery present = nkRunBound(m_target, m_target.Dialect() == NkDialect::SqlServer
                                          ? u"SELECT GEN_NAME FROM GEN_IDT"_s
                                          : u"SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS"_s);
    // Firebird pads these names with blanks, so they are trimmed, and upper case makes both sides
    // comparable.
    while (nkNextRow(present))
        targetGenerators << present.value(0).toString().trimmed().toUpper();
    // The finished query is released before the target is written to.
    present = QSqlQuery();
    qint64 position = 0;
    while (nkNextRow(generators)) {
        const QString name = generators.value(0).toString().trimmed();
        gauge(which, ++position, maximum, nkTranslate(u"Generatörler aktarılıyor"_s));
        if (!targetGenerators.contains(name.toUpper())) {
            list(u"RDB$GENERATORS"_s, {}, name, u"üreteç hedefte yok"_s);
            continue;
        }
        // An error of one generator is listed under its name, and the rest are still carried over.
        try {
            requirePlainUpgrade(name);
            // A step of 0 reads the value without moving the source's generator.
            const qint64 value =
                upgradeScalar(m_source, u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
            m_genel.DrawKey(&m_target, name, value);
        } catch (const NkError &error) {
            list(u"RDB$GENERATORS"_s, {}, name, error.message());
        }
    }
}

qint64 NkUpgradeCopy::GeneratorDegeri(const QString &generator)
{
    requirePlainUpgrade(generator);
    // A failed look-up also gives 0, so the caller cannot tell an unknown generator from one still
    // at 0.
    return lookup(m_target, TranslateSQLText(&m_target, u"SELECT GEN_ID(%1,0) FROM RDB$DATABASE"_s.arg(generator)))
        .toLongLong();
}

void NkUpgradeCopy::GeneratorSonDegerAyarla(const QString &table, const QString &key, qint64 value,
                                            const QString &generator)
{
    // With a table named, the value passed in is replaced by the highest key found there: keys 3,
    // 9 and 7 give 9. Without one, the caller's value stands.
    if (!table.isEmpty()) {
        requirePlainUpgrade(table);
        requirePlainUpgrade(key);
        value = lookup(m_target,
                       TranslateSQLText(&m_target, u"SELECT FIRST 1 %1 FROM %2 ORDER BY %1 DESC"_s.arg(key, table)))
                    .toLongLong();
    }
    // An empty table or a failed look-up gives 0 and leaves the generator as it is.
    if (value > 0)
        m_genel.NewKodu(&m_target, generator, value);
}

// Fills the delivery details and quantities of orders from the state of each order. Returns false
// when the source already works that way, true when the update was made.
bool NkUpgradeCopy::SiparisSistemiDuzenle(TNkAdConnection &sourceMain)
{
    // A failed look-up counts as 0, so the update then runs. For other source types the setting is
    // not asked at all.
    if (kaynakTipi == 0 && lookup(sourceMain, u"SELECT SIPARIS_GELISMIS_SYSTEM FROM AYAR"_s).toInt() > 0)
        return false;
    m_hataBilgisi.clear();
    m_row = {};
    gauge(NkUpgradeGauge::Tablo, 100, 100, nkTranslate(u"Eski sipariş sistemi için düzenleme yapılıyor"_s));
    gauge(NkUpgradeGauge::Kayitlar, 0, 0, {});
    // Indexes are switched on and rebuilt first, as the statements below join order lines to their
    // orders.
    m_genel.DBIndexSetEnabled(&m_target, true);
    m_genel.ReBuildIndexInFB(&m_target);
    // The order of the last two counts. A line of 10 first becomes 0 delivered and 10 left; if its
    // order is in state 2 or 6, the third statement turns that into 10 and 0. The other way round,
    // the reset would wipe out the delivered quantities.
    static const QStringList statements{
        u"INSERT INTO SIPARIS_TESLIM_DETAY (BLKODU, MODUL, SIPHRBLKODU, BLSPKODU, MIKTARI, AKTIF, BLSTKODU) SELECT "
        "!GEN_ID(SIPARIS_TESLIM_DETAY_GEN, 1), 'UPGRADE', SH.BLKODU, SH.BLMASKODU, MIKTARI, 1, BLSTKODU FROM "
        "SIPARISHR SH, SIPARIS SP WHERE SH.BLMASKODU=SP.BLKODU AND SIPARIS_DURUMU IN(2,6)"_s,
        u"UPDATE SIPARISHR SET MIKTARI_TESLIM=0, MIKTARI_KALAN=MIKTARI"_s,
        u"UPDATE SIPARISHR SET MIKTARI_TESLIM=MIKTARI, MIKTARI_KALAN=0 WHERE BLMASKODU IN (SELECT BLKODU FROM "
        "SIPARIS WHERE SIPARIS_DURUMU IN(2,6))"_s};
    // All three share one transaction, so a failure cannot leave delivery details without matching
    // quantities.
    NkTransactionGuard guard(m_target);
    for (const QString &statement : statements)
        nkRunBound(m_target, TranslateSQLText(&m_target, statement));
    guard.Commit();
    return true;
}
