#pragma once
#include "core/db/NkColumnValue.h"
#include "dblife/NkIntegerRange.h"
#include "dblife/NkTransferProblem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class TNkAdConnection;

// Writes the target rows of the older products' per-table transfers: one
// method per value kind, each binding what the kind's literal stands for
// (a text its cut text, a quoted number its text, a date a date value), so
// no old value is ever part of a statement's text. Statements run in one
// transaction that is committed after every 10,000th (UpgradeSQLCalistir)
// and by Finish; each statement text is prepared once in it and bound for
// every row. A text kind's value bound for a column that holds no text goes
// in as that column's number or moment. Values written otherwise than
// they stand (a cut text, a text that reads as no value of its column, then
// NULL) are listed by table, row key and column - never with the value. A
// number an integer column of the table cannot hold stops the row with an
// error that names it: it is never stored as another number.
class NkUpgradeRowWriter
{
public:
    NkUpgradeRowWriter(TNkAdConnection &target, QString collation);
    ~NkUpgradeRowWriter();

    // AlanBoylariniYukle: the widths of the table's text columns.
    void AlanBoylariniYukle(const QString &table);
    // The width of a text column of the loaded table; 0 for any other.
    int AlanBoyu(const QString &column) const;
    // What the loaded table's column holds; Text for a column the table lacks.
    NkColumnKind ColumnKind(const QString &column) const;
    // CR LF, CR and LF each become one blank.
    static QString SatirSonuTemizle(const QString &text);

    // A new row of the table (its widths are loaded when they are not yet);
    // `rowKey` names the old row in the list.
    void Begin(const QString &table, const QString &rowKey = {});
    // A 64-bit integer key; NULL stays NULL; a text that is no integer stops the row, naming table and key.
    void Key(const QString &column, const QVariant &old);
    // Cut to the width, line breaks made blanks; `orNull`: a null old value gives `nullValue`.
    // Every text kind gives a column that holds no text the text's value (a blank one 0, no moment).
    void Text(const QString &column, const QVariant &old, bool orNull = false, const QVariant &nullValue = {});
    void TextBreaksKept(const QString &column, const QVariant &old);
    // Cut to a fixed width, line breaks kept, a null value empty; `trimmed`: blanks at both ends removed after the cut.
    void Cut(const QString &column, const QVariant &old, int width, bool trimmed = false);
    void Quoted(const QString &column, const QVariant &old);
    // The two texts joined, cut to the width (and listed when cut).
    void Joined(const QString &column, const QVariant &first, const QVariant &second);
    void Number(const QString &column, const QVariant &old);
    void NumberOrNull(const QString &column, const QVariant &old);
    void Integer(const QString &column, const QVariant &old);
    // NULL when the date is not after 30.12.1899. A text is read by the
    // moment and time forms of NkValueTexts; one that reads as neither is
    // listed (and NULL).
    void Date(const QString &column, const QVariant &old);
    // The date of `date` and the time of `time` (of `date` while `time` holds
    // none), as Date writes them.
    void DateAndTime(const QString &column, const QVariant &date, const QVariant &time);
    // Kept in capitals in the installation's collation.
    void UpperName(const QString &column, const QVariant &old, int length);
    // A text (cut to the width, line breaks made blanks) kept in capitals as
    // UpperName; `orNull`: a null old value stays NULL.
    void UpperText(const QString &column, const QVariant &old, int length, bool orNull = false);
    void Constant(const QString &column, const QVariant &value);
    // A code table's code; NULL, listed, when the table has none for the old value.
    void Code(const QString &column, const std::optional<int> &code);
    // The row's INSERT; the statement's text names only the table, columns and placeholders.
    void Write();
    // Told after each row Write wrote (the wizard's posted-row counter).
    void SetRowWritten(std::function<void()> rowWritten) { m_rowWritten = std::move(rowWritten); }
    // Any other statement of a routine (an UPDATE of a link, say), its values
    // bound; the rows it touched.
    int UpgradeSQLCalistir(const QString &sql, const QVariantList &values);
    // A statement of a routine's own script (its link statements): in the
    // open transaction, outside the count; Finish commits it.
    int SQLCalistir(const QString &sql, const QVariantList &values);
    // The row in hand is listed: its column was written otherwise than the old value stands.
    void List(const QString &column, const QString &reason);
    const QList<NkTransferProblem> &Problems() const { return m_problems; }
    void Finish();

    qint64 KomutSayaci() const { return m_komutSayaci; }
    // The last statement run, for "UpgradeSQL.Txt" after a failure.
    const QString &SonKomut() const { return m_sonKomut; }
    // The number's text in the literal routine's form: "." decimals, the shortest form.
    static QString SayiMetni(double value);
    // The value a number-or-NULL column is given: NULL for 0, else the number's text.
    static QVariant SayiVeyaNull(const QVariant &old);

private:
    // A statement in the open transaction (started when none is); the rows
    // it touched when counted, else -1.
    int run(const QString &sql, const QVariantList &values, bool countRows);
    // The same, one of the count committed after every 10,000th.
    int counted(const QString &sql, const QVariantList &values, bool countRows);
    // Raises unless the name is a plain identifier, checked once per name.
    void requirePlainName(const QString &name);
    void put(const QString &column, const QVariant &value, const QString &mark = QStringLiteral("?"));
    // A text kind's value: the text for a text column, else the column's value of it.
    void putText(const QString &column, const QString &text);
    // The text cut to the width, listed when something was cut off; a column
    // that holds no text takes its value whole.
    QString cut(const QString &column, const QString &text, int width);
    // " CHARACTER SET <set>" of the collation on Firebird; empty elsewhere.
    QString collationCharacterSet();

    TNkAdConnection &m_target;
    QString m_collation;
    QString m_characterSet;
    QString m_table;
    QString m_rowKey;
    QString m_widthsOf;
    // What the writer knows of a table's columns.
    struct TableColumns
    {
        QHash<QString, int> widths;
        QHash<QString, NkIntegerRange> integers;
        QHash<QString, NkColumnKind> kinds;
    };
    TableColumns m_loaded;
    QHash<QString, TableColumns> m_widthsByTable;
    QList<NkTransferProblem> m_problems;
    QSet<QString> m_plainNames; // table and column names found plain
    QStringList m_columns;
    QStringList m_marks;
    QVariantList m_values;
    // The last row's INSERT and what it was built of.
    struct Insert
    {
        QString table;
        QStringList columns, marks;
        QString text;
    } m_insert;
    qint64 m_komutSayaci = 0;
    bool m_open = false;
    QString m_sonKomut;
    std::function<void()> m_rowWritten;
};
