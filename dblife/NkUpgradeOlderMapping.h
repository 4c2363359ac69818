#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class NkUpgradeRowWriter;
class QSqlRecord;

// How an old column's value becomes the target's (the value kinds of the
// older products' transfers).
enum class NkOlderForm {
    Key,            // a 64-bit integer key
    Text,           // cut to the target width, line breaks made blanks
    TextOrNull,     // as Text; a null old value gives NULL or the default (`extra`)
    TextBreaksKept, // cut to the target width
    Quoted,         // the whole text
    Joined,         // `old` and `second` joined, cut to the target width
    Number,         // the number, 0 as 0
    NumberOrNull,   // the number, 0 as NULL
    Integer,        // the text as an integer, 0 when it is none
    IntegerOrNull,  // the integer as a number, 0 as NULL
    Date,           // NULL when not after 30.12.1899
    DateAndTime,    // `old` plus the time of `second`
    Constant,       // `extra`
    Cut,            // cut to `extra` characters, breaks kept, null as empty
    CutTrimmed,     // as Cut, blanks at both ends removed
    LookedUp,       // filled by the routine itself
};

struct NkOlderColumn
{
    QString target;
    QString old;
    NkOlderForm form;
    QVariant extra = {};
    QString second = {};
};

// The columns of one target table a routine writes.
struct NkOlderTable
{
    QString target;
    QList<NkOlderColumn> columns;
};

// The ledgers' two common column forms.
namespace NkOlderColumns {
// text(n): cut to n characters, breaks kept
inline NkOlderColumn cut(const QString &target, const QString &old, int width)
{
    return {target, old, NkOlderForm::Cut, width};
}
// number: 0 as NULL
inline NkOlderColumn number(const QString &target, const QString &old)
{
    return {target, old, NkOlderForm::NumberOrNull};
}
} // namespace NkOlderColumns

// NULL for a column, typed as the driver binds it.
template <typename T = QString>
QVariant nkOlderNull()
{
    return QVariant(QMetaType::fromType<T>());
}

// Where a table's old columns stand in the records of a read (-1: none read
// or none the record has). Looking a name up in a record copies every
// field before it, which costs as much as the rest of the row, so the places
// found on one row serve the next ones as long as their names hold there.
class NkOlderPlaces
{
public:
    const QList<int> &Of(const QSqlRecord &old, const QList<NkOlderColumn> &columns);

private:
    QList<int> m_places;
};

// Puts every column of the table whose form is not LookedUp.
void nkPutOlderColumns(NkUpgradeRowWriter &writer, const QSqlRecord &old, const QList<NkOlderColumn> &columns);
// The same for row after row of one read, its places kept in `places`.
void nkPutOlderColumns(NkUpgradeRowWriter &writer, const QSqlRecord &old, const QList<NkOlderColumn> &columns,
                       NkOlderPlaces &places);
// The old value as an integer, 0 when it is none (StrToIntDef); an integer
// beyond 64 bits raises naming the value.
qint64 nkOlderInteger(const QVariant &old);
