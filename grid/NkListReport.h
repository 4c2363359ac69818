#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class NkDataSet;

// A titled list of chosen fields of a dataset, each as wide as its display
// width in characters: the plain list the output-columns dialog previews and
// saves as text or as comma-separated values.
class NkListReport
{
public:
    struct Column
    {
        QString FieldName;
        QString Caption;
        int DisplayWidth = 10;
    };

    NkListReport(QString title, std::vector<Column> columns);

    // Every row of the dataset, read without moving its cursor.
    void Build(NkDataSet &dataSet);

    const QString &Title() const { return m_title; }
    // Title, heading, rule and rows, each cell padded or cut to its width.
    QString Text() const;
    // Heading and rows; cells quoted where they need it.
    QString Csv() const;

private:
    QString m_title;
    std::vector<Column> m_columns;
    std::vector<QStringList> m_rows;
};
