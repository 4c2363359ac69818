#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One table of texts that reach a whole-number, number or moment column, run
// through every writer that binds such a text and through the structure
// update's conversion: each gives the same value, or none.
struct ValueTextCase
{
    enum Kind {
        Value,      // the text reads as `stored`
        None,       // no form of the column's: kept, or NULL and named
        Blank,      // nothing but blanks: each writer's blank rule
        OutOfRange, // a whole number the column cannot hold: never written as another
    };
    QString name;
    QString column; // of CARIHR: VADESI a stamp, DOVIZ_ALIS a double, DOVIZ_HES_ISLE a small integer
    QString text;
    Kind kind = Value;
    QString stored; // Firebird's text of the value the column holds
    // beyond 17 significant digits: the server's cast and the writers' reader
    // may differ in the last place
    bool lastPlace = false;
};

// Whether a stored text is the case's, in its last place too unless the case allows otherwise.
bool storedAsCase(const ValueTextCase &row, const QString &stored);

const QList<ValueTextCase> &valueTextCases();

// The columns of the table, as the program's description types them.
const QStringList &valueTextColumns();
inline constexpr int ValueTextWidth = 400;

// Firebird's text of a stored value, "<null>" for NULL, as `stored` gives it.
QString storedTextSql(const QString &column);

// A CARIHR of an earlier description: the columns text (wide enough for the
// longest case) in the installation's
// collation, one row per case (its BLKODU the case's place in the table, from
// 1) holding the case's text in its column; the rows of `only` when given.
QStringList valueTextSource(const QList<int> &only = {});
