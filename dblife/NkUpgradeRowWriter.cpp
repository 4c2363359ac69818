/*
 * Turns old values into target rows, one parameterised INSERT per row. Begin names the table and
 * empties three parallel lists; each value method appends a column, a placeholder and a value to
 * them; Write joins the first two into the statement and binds the third. The column widths, kinds
 * and integer ranges loaded for the table decide whether a value is cut, converted or refused on
 * its way. Begin must come before a row's values and Write after them, and Finish must end the
 * work, since the destructor rolls back whatever batch is still open.
 */
#include "dblife/NkUpgradeRowWriter.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkFieldText.h"
#include "core/db/NkMoment.h"
#include "core/db/NkNextRow.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkSqlLiterals.h"
#include "dblife/NkTransferCopier.h"
#include "dblife/NkUpgradeValues.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The statement that reaches this count is still part of the batch it closes.
constexpr qint64 CommitEvery = 10'000;

// A table or column name cannot be bound like a value, so it stands in the statement's text and
// has to pass here first. SIRKET_YIL passes; a lower-case name, an empty one or one with a blank
// inside throws.
void requirePlainColumn(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Z0-9_$]{1,63}$"_s);
    if (!plain.match(name).hasMatch())
        throw NkError(u"Geçersiz ad: %1"_s.arg(name));
}

// A text value is never NULL: an empty old value is the empty text.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

NkUpgradeRowWriter::NkUpgradeRowWriter(TNkAdConnection &target, QString collation)
    : m_target(target), m_collation(std::move(collation))
{
    // UpperName puts the collation into the statement's text, so it is held to the same rule as a
    // column name. The rule knows capitals only, hence the upper-cased copy; the member keeps its
    // own spelling.
    if (!m_collation.isEmpty())
        requirePlainColumn(m_collation.toUpper());
}

NkUpgradeRowWriter::~NkUpgradeRowWriter()
{
    // Only the batch still open is undone; batches committed earlier stay in the database.
    if (m_open && m_target.InTransaction())
        m_target.Rollback();
}

void NkUpgradeRowWriter::AlanBoylariniYukle(const QString &table)
{
    requirePlainColumn(table);
    m_loaded = {};
    for (const NkTransferCopier::Column &column : NkTransferCopier::Columns(m_target, table)) {
        const QString name = column.name.trimmed();
        if (column.length > 0)
            m_loaded.widths.insert(name, column.length);
        if (column.integers)
            m_loaded.integers.insert(name, *column.integers);
        m_loaded.kinds.insert(name, column.kind);
    }
    m_widthsOf = table;
    // Begin takes a table it has met before from here, so switching between tables costs no new
    // look at the database. A structure changed in the meantime is seen only after another direct
    // call of this method.
    m_widthsByTable.insert(table, m_loaded);
}

int NkUpgradeRowWriter::AlanBoyu(const QString &column) const
{
    return m_loaded.widths.value(column, 0);
}

NkColumnKind NkUpgradeRowWriter::ColumnKind(const QString &column) const
{
    return m_loaded.kinds.value(column, NkColumnKind::Text);
}

QString NkUpgradeRowWriter::SatirSonuTemizle(const QString &text)
{
    QString clean = text;
    // The pair goes first: were CR and LF replaced singly, "A\r\nB" would get two blanks instead
    // of one.
    clean.replace(u"\r\n"_s, u" "_s);
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    return clean;
}

QString NkUpgradeRowWriter::SayiMetni(double value)
{
    return nkSqlNumber(value);
}

void NkUpgradeRowWriter::Begin(const QString &table, const QString &rowKey)
{
    if (m_widthsOf != table) {
        const auto known = m_widthsByTable.constFind(table);
        if (known == m_widthsByTable.cend()) {
            AlanBoylariniYukle(table);
        } else {
            m_loaded = *known;
            m_widthsOf = table;
        }
    }
    m_table = table;
    m_rowKey = rowKey;
    m_columns.clear();
    m_marks.clear();
    m_values.clear();
}

void NkUpgradeRowWriter::requirePlainName(const QString &name)
{
    // matching a name for every row costs as much as binding the row
    if (!m_plainNames.contains(name)) {
        requirePlainColumn(name);
        m_plainNames.insert(name);
    }
}

// Every value method ends here, which keeps the three lists equally long: index i in each belongs
// to the same column. Putting a column twice in one row would name it twice in the INSERT.
void NkUpgradeRowWriter::put(const QString &column, const QVariant &value, const QString &mark)
{
    requirePlainName(column);
    m_columns << column;
    m_marks << mark;
    m_values << value;
}

void NkUpgradeRowWriter::Key(const QString &column, const QVariant &old)
{
    if (old.isNull()) {
        put(column, QVariant(QMetaType::fromType<qint64>()));
        return;
    }
    bool number = false;
    const qint64 key = old.toString().trimmed().toLongLong(&number);
    QString tooLarge;
    nkIntegerOrZero(old, &tooLarge);
    // The too-large case is asked before the failed conversion, because toLongLong also fails on
    // overflow (9223372036854775808 is one above its maximum) and the error would then say the
    // text is no integer. The old text goes on whole, as in Integer.
    if (!tooLarge.isEmpty())
        put(column, tooLarge);
    else if (!number)
        throw NkError(u"%1: %2 bir tam sayı anahtar değil"_s.arg(m_table, column));
    else
        put(column, key);
}

void NkUpgradeRowWriter::Text(const QString &column, const QVariant &old, bool orNull, const QVariant &nullValue)
{
    // Without orNull a null old value runs on to the last line and becomes the empty text. A given
    // nullValue is written as it stands, neither cut nor rid of line breaks.
    if (orNull && old.isNull()) {
        if (nullValue.isValid())
            putText(column, nullValue.toString());
        else
            put(column, QVariant(QMetaType::fromType<QString>()));
        return;
    }
    // The cut comes first, so a CR LF counts as two characters against the width: "AB\r\nC" at
    // width 4 becomes "AB\r\n" and then "AB ", one shorter than the column allows, never longer.
    putText(column, SatirSonuTemizle(cut(column, old.toString(), AlanBoyu(column))));
}

void NkUpgradeRowWriter::TextBreaksKept(const QString &column, const QVariant &old)
{
    putText(column, cut(column, old.toString(), AlanBoyu(column)));
}

void NkUpgradeRowWriter::Cut(const QString &column, const QVariant &old, int width, bool trimmed)
{
    // Leading blanks count towards the width, since the trimming follows the cut: "  ABC" at width
    // 4 becomes "  AB" and then "AB".
    const QString text = cut(column, old.toString(), width);
    putText(column, trimmed ? text.trimmed() : text);
}

void NkUpgradeRowWriter::putText(const QString &column, const QString &text)
{
    const NkColumnKind kind = ColumnKind(column);
    if (kind == NkColumnKind::Text || kind == NkColumnKind::Other) {
        put(column, notNull(text));
        return;
    }
    // a text kind's value is never NULL: a blank one is 0 to a number column, as the integer kind reads it
    if (kind != NkColumnKind::Stamp && text.trimmed().isEmpty()) {
        put(column, 0);
        return;
    }
    const std::optional<QVariant> value = nkColumnValue(kind, text);
    // A text that cannot be read as the column's kind is replaced by what an empty text gives for
    // that kind, and the row is listed. The second call is dereferenced unchecked, so an empty
    // text must have a value for every kind that gets this far.
    put(column, value ? *value : *nkColumnValue(kind, {}));
    if (!value)
        List(column, nkColumnValueReason(kind));
}

QString NkUpgradeRowWriter::cut(const QString &column, const QString &text, int width)
{
    const NkColumnKind kind = ColumnKind(column);
    // Columns of other kinds get the text uncut, because a shortened number is a different number:
    // 12345 cut to 3 would be stored as 123.
    if (text.size() <= width || (kind != NkColumnKind::Text && kind != NkColumnKind::Other))
        return text;
    List(column, u"metin sütunun boyuna kesildi"_s);
    return text.left(width);
}

void NkUpgradeRowWriter::List(const QString &column, const QString &reason)
{
    m_problems << NkTransferProblem{m_table, m_rowKey, column, reason};
}

void NkUpgradeRowWriter::Quoted(const QString &column, const QVariant &old)
{
    putText(column, old.toString());
}

void NkUpgradeRowWriter::Joined(const QString &column, const QVariant &first, const QVariant &second)
{
    // The width applies to both texts together: "ABC" and "DEF" at width 4 give "ABCD".
    putText(column, cut(column, first.toString() + second.toString(), AlanBoyu(column)));
}

void NkUpgradeRowWriter::Number(const QString &column, const QVariant &old)
{
    // QVariant gives 0 for a null and for a text that is no number, so this method never writes
    // NULL and lists nothing.
    put(column, old.toDouble());
}

QVariant NkUpgradeRowWriter::SayiVeyaNull(const QVariant &old)
{
    // A null or unreadable old value also converts to 0 and therefore ends as NULL.
    const double value = old.toDouble();
    return value == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(SayiMetni(value));
}

void NkUpgradeRowWriter::NumberOrNull(const QString &column, const QVariant &old)
{
    put(column, SayiVeyaNull(old));
}

void NkUpgradeRowWriter::Integer(const QString &column, const QVariant &old)
{
    QString tooLarge;
    const qint64 value = nkIntegerOrZero(old, &tooLarge);
    // an integer no column holds goes on as it stands, to be refused naming the column
    put(column, tooLarge.isEmpty() ? QVariant(value) : QVariant(tooLarge));
}

void NkUpgradeRowWriter::Date(const QString &column, const QVariant &old)
{
    DateAndTime(column, old, {});
}

void NkUpgradeRowWriter::DateAndTime(const QString &column, const QVariant &date, const QVariant &time)
{
    QList<int> unread;
    const std::optional<NkMomentText> moment = nkUpgradeMappedMoment(date, time, &unread);
    if (!unread.isEmpty())
        List(column, nkColumnValueReason(NkColumnKind::Stamp));
    // Held as read, in no zone of the machine's: the driver binds a moment's
    // date and time, and placing each one in the machine's zone costs a look
    // at the zone's rules, as much as binding the rest of its row.
    const QDateTime value = moment ? QDateTime(moment->date, moment->time, Qt::UTC) : QDateTime();
    static const QDateTime noDate(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // An unread or missing moment is invalid and ends as NULL too. 30.12.1899 00:00 compares equal
    // to the limit and is NULL, while 31.12.1899 is kept.
    const bool empty = !value.isValid() || nkCompareMoments(value, noDate) <= 0;
    put(column, empty ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(value));
}

void NkUpgradeRowWriter::UpperName(const QString &column, const QVariant &old, int length)
{
    // The capitals are made by the database through the placeholder, not here: length 20 without a
    // collation gives UPPER(CAST(? AS VARCHAR(20))). A length below 1 is raised to 1, as
    // VARCHAR(0) is no valid type.
    const QString cast = u"CAST(? AS VARCHAR(%1)%2)"_s.arg(qMax(1, length)).arg(collationCharacterSet());
    const QString collate = m_collation.isEmpty() ? QString() : u" COLLATE "_s + m_collation;
    put(column, old.toString(), u"UPPER(%1%2)"_s.arg(cast, collate));
}

QString NkUpgradeRowWriter::collationCharacterSet()
{
    // Firebird ties a collation to its character set; a parameter comes in the connection's
    if (m_collation.isEmpty() || nkEngineOf(&m_target) != dbtFirebird)
        return {};
    // Asked once per writer, since the collation does not change after construction.
    if (m_characterSet.isEmpty()) {
        QSqlQuery query = nkRunBound(m_target,
                                     u"SELECT S.RDB$CHARACTER_SET_NAME FROM RDB$COLLATIONS C INNER JOIN RDB$CHARACTER_SETS S "
                                     "ON S.RDB$CHARACTER_SET_ID=C.RDB$CHARACTER_SET_ID WHERE C.RDB$COLLATION_NAME=?"_s,
                                     {m_collation.toUpper()});
        if (!nkNextRow(query))
            throw NkError(u"Bilinmeyen karşılaştırma: %1"_s.arg(m_collation));
        // Firebird pads the names in its system tables with blanks, which the name check would
        // refuse.
        m_characterSet = query.value(0).toString().trimmed();
        requirePlainColumn(m_characterSet);
    }
    return u" CHARACTER SET "_s + m_characterSet;
}

void NkUpgradeRowWriter::UpperText(const QString &column, const QVariant &old, int length, bool orNull)
{
    if (orNull && old.isNull()) {
        put(column, QVariant(QMetaType::fromType<QString>()));
        return;
    }
    UpperName(column, SatirSonuTemizle(cut(column, old.toString(), AlanBoyu(column))), length);
}

void NkUpgradeRowWriter::Constant(const QString &column, const QVariant &value)
{
    put(column, value);
}

void NkUpgradeRowWriter::Code(const QString &column, const std::optional<int> &code)
{
    if (code)
        put(column, *code);
    else {
        put(column, QVariant(QMetaType::fromType<int>()));
        List(column, u"kod tablosunda yok"_s);
    }
}

void NkUpgradeRowWriter::Write()
{
    // a table's rows put the same columns: their statement is built once
    if (m_table != m_insert.table || m_columns != m_insert.columns || m_marks != m_insert.marks) {
        // The column names were checked when they were put; the table is the one name left to
        // check before the text is built.
        requirePlainName(m_table);
        m_insert = {m_table, m_columns, m_marks,
                    u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(m_table, m_columns.join(u", "_s), m_marks.join(u", "_s))};
    }
    const QString &insert = m_insert.text;
    // The ranges are tested before the statement runs, so a refused row has written nothing.
    // Columns without a known range pass untested.
    for (int i = 0; i < m_columns.size(); ++i) {
        const auto integers = m_loaded.integers.constFind(m_columns[i]);
        if (integers != m_loaded.integers.cend())
            nkRequireInRange(*integers, m_values[i], m_table, m_columns[i], m_rowKey, insert);
    }
    // what an INSERT touched is known: asking would cost a round trip per row
    counted(insert, m_values, false);
    // Reached only when the INSERT did not throw, so a failed row is not reported.
    if (m_rowWritten)
        m_rowWritten();
}

int NkUpgradeRowWriter::run(const QString &sql, const QVariantList &values, bool countRows)
{
    if (!m_open) {
        m_target.StartTransaction();
        m_open = true;
    }
    // a table's rows share their statement: prepared once in the transaction
    return nkRunBoundKept(m_target, sql, values, countRows);
}

int NkUpgradeRowWriter::SQLCalistir(const QString &sql, const QVariantList &values)
{
    // Does not touch the count or m_sonKomut, so it can never cause a commit in the middle of a
    // script.
    return run(sql, values, true);
}

int NkUpgradeRowWriter::UpgradeSQLCalistir(const QString &sql, const QVariantList &values)
{
    return counted(sql, values, true);
}

int NkUpgradeRowWriter::counted(const QString &sql, const QVariantList &values, bool countRows)
{
    // Set before the run, so that after an error SonKomut gives the statement that failed.
    m_sonKomut = sql;
    const int touched = run(sql, values, countRows);
    // A statement that throws is not counted. After the commit the next statement opens a new
    // transaction in run.
    if (++m_komutSayaci >= CommitEvery) {
        m_komutSayaci = 0;
        m_target.Commit();
        m_open = false;
    }
    return touched;
}

void NkUpgradeRowWriter::Finish()
{
    // Nothing is open when the last statement happened to close its batch. The count is left as it
    // stands, so further statements after a Finish reach the next commit sooner.
    if (m_open)
        m_target.Commit();
    m_open = false;
}
