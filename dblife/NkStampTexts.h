#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class TNkAdConnection;

// Firebird keeps a stamp to 1/10000 s; Qt's driver reads and binds it to the
// millisecond. Between two Firebird databases a copy reads each stamp column
// a second time as the server's own text and binds that text in its place, so
// the last digit stays.
struct NkStampTexts
{
    // The stamp columns of the table both sides have; none unless both are Firebird.
    static NkStampTexts Of(TNkAdConnection &source, TNkAdConnection &target, const QString &table);

    QStringList columns;

    // What a source select reads: "*", or every column and then the stamps' texts.
    QString SelectList(const QString &table) const;
    // The read's column holding the text of the stamp column; empty for another column.
    QString TextColumn(const QString &column) const;
    // The INSERT's place of a stamp column: the text bound there is the server's to read.
    static const QString Mark;
    // What goes to that place: the source's text while the value is still the
    // source's moment, else the value's own text; NULL for none.
    static QVariant Bound(const QVariant &value, const QVariant &sourceMoment, const QVariant &sourceText);
};
