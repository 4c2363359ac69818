#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class TNkAdConnection;

// Writes the target rows of the older products' per-table transfers: one
// method per value kind, each binding what the kind's literal stands for
// (a text its cut text, a quoted number its text, a date a date value), so
// no old value is ever part of a statement's text. Statements run in one
// transaction that is committed after every 10,000th (UpgradeSQLCalistir)
// and by Finish.
class NkUpgradeRowWriter
{
public:
    NkUpgradeRowWriter(TNkAdConnection &target, QString collation);
    ~NkUpgradeRowWriter();

    // AlanBoylariniYukle: the widths of the table's text columns.
    void AlanBoylariniYukle(const QString &table);
    // The width of a text column of the loaded table; 0 for any other.
    int AlanBoyu(const QString &column) const;
    // CR LF, CR and LF each become one blank.
    static QString SatirSonuTemizle(const QString &text);

    // A new row of the table (its widths are loaded when they are not yet).
    void Begin(const QString &table);
    // A 64-bit integer key; NULL stays NULL; a text that is no integer stops the row, naming table and key.
    void Key(const QString &column, const QVariant &old);
    // Cut to the width, line breaks made blanks; `orNull`: a null old value gives `nullValue`.
    void Text(const QString &column, const QVariant &old, bool orNull = false, const QVariant &nullValue = {});
    void TextBreaksKept(const QString &column, const QVariant &old);
    void Quoted(const QString &column, const QVariant &old);
    void Joined(const QString &column, const QVariant &first, const QVariant &second);
    void Number(const QString &column, const QVariant &old);
    void NumberOrNull(const QString &column, const QVariant &old);
    void Integer(const QString &column, const QVariant &old);
    // NULL when the date is not after 30.12.1899.
    void Date(const QString &column, const QVariant &old);
    void DateAndTime(const QString &column, const QVariant &date, const QVariant &time);
    // Kept in capitals in the installation's collation.
    void UpperName(const QString &column, const QVariant &old, int length);
    void Constant(const QString &column, const QVariant &value);
    // The row's INSERT; the statement's text names only the table, columns and placeholders.
    void Write();
    // Any other statement of a routine (an UPDATE of a link, say), its values bound.
    void UpgradeSQLCalistir(const QString &sql, const QVariantList &values);
    void Finish();

    qint64 KomutSayaci() const { return m_komutSayaci; }
    // The last statement run, for "UpgradeSQL.Txt" after a failure.
    const QString &SonKomut() const { return m_sonKomut; }
    // The number's text in the literal routine's form: "." decimals, the shortest form.
    static QString SayiMetni(double value);

private:
    void put(const QString &column, const QVariant &value, const QString &mark = QStringLiteral("?"));

    TNkAdConnection &m_target;
    QString m_collation;
    QString m_table;
    QString m_widthsOf;
    QHash<QString, int> m_widths;
    QStringList m_columns;
    QStringList m_marks;
    QVariantList m_values;
    qint64 m_komutSayaci = 0;
    bool m_open = false;
    QString m_sonKomut;
};
