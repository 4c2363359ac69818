/*
 * Fills a memory table with one row per name and offers it to a grid through a data source. The
 * helpers add columns and turn a short text into call parameters.
 */
#include "tests/web/GridTestData.h"

#include "core/db/NkField.h"

using namespace Qt::StringLiterals;

GridTestData::GridTestData(const QStringList &names, bool keyed)
{
    NkField &key = table.CreateField(u"KOD"_s, NkDataType::LargeInt);
    if (keyed)
        key.ProviderFlags |= pfInKey;
    table.CreateField(u"ADI"_s, NkDataType::String, 100);
    table.CreateField(u"MIKTAR"_s, NkDataType::Integer);
    table.CreateField(u"TUTAR"_s, NkDataType::Float).DisplayFormat = u",0.00;-,0.00"_s;
    table.Open();
    qint64 next = 1;
    for (const QString &name : names) {
        table.Append();
        table.FieldByName(u"KOD"_s).SetAsLargeInt(next++);
        table.FieldByName(u"ADI"_s).SetAsString(name);
        // The counter has already moved on, so the row with key 1 gets MIKTAR 20 and TUTAR 2.5,
        // and key 2 gets 30 and 3.75.
        table.FieldByName(u"MIKTAR"_s).SetAsInteger(int(next) * 10);
        table.FieldByName(u"TUTAR"_s).SetAsFloat(double(next) * 1.25);
        table.Post();
    }
    // Appending leaves the cursor on the last row; readers are to start at the first.
    table.First();
    source.SetDataSet(&table);
}

void GridTestData::Attach(TNkIWJQGrid &grid)
{
    // The grid keeps a pointer into this object, which therefore has to outlive the grid's use of
    // it and stay where it is.
    grid.DataSource = &source;
}

TNkColumn *addGridColumn(TNkIWJQGrid &grid, const QString &field, const QString &title)
{
    TNkColumn *column = grid.Columns.Add();
    column->SetDataField(field);
    column->Title.Text = title;
    return column;
}

QMap<QString, QString> gridParams(const QString &text)
{
    QMap<QString, QString> params;
    // Only the first "=" splits a pair, so "a=b=c" gives a the value "b=c". A repeated name keeps
    // its last value.
    for (const QString &pair : text.split(u'&', Qt::SkipEmptyParts))
        params.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return params;
}
