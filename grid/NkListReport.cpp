/*
 * Takes a snapshot of the chosen fields as display text, then formats it as a padded list or as
 * CSV. Build must run before the output functions, which otherwise give only headings; running it
 * again replaces the rows.
 */
#include "grid/NkListReport.h"

#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"

NkListReport::NkListReport(QString title, std::vector<Column> columns)
    : m_title(std::move(title)), m_columns(std::move(columns))
{
}

void NkListReport::Build(NkDataSet &dataSet)
{
    m_rows.clear();
    std::vector<const NkField *> fields;
    // A field that is not found stays in the list as null, so its column prints empty and the
    // later ones keep their positions.
    for (const Column &column : m_columns)
        fields.push_back(dataSet.FindField(column.FieldName));
    for (int row = 0; row < dataSet.RecordCount(); ++row) {
        QStringList cells;
        for (const NkField *field : fields)
            cells << (field ? dataSet.DisplayTextAt(row, *field) : QString());
        m_rows.push_back(std::move(cells));
    }
}

QString NkListReport::Text() const
{
    const auto line = [this](const QStringList &cells) {
        QStringList padded;
        // With width 5, "Ali" is padded by two blanks and "Mehmet" is cut to "Mehme".
        for (size_t i = 0; i < m_columns.size(); ++i)
            padded << cells.value(int(i)).left(m_columns[i].DisplayWidth).leftJustified(m_columns[i].DisplayWidth);
        return padded.join(u' ').trimmed();
    };
    QStringList heading;
    int width = 0;
    for (const Column &column : m_columns) {
        heading << column.Caption;
        width += column.DisplayWidth + 1;
    }
    // The rule spans all widths and the blanks between them: 10 and 5 give 11 + 6 - 1 = 16.
    // Without columns, qMax prevents a negative length.
    QStringList lines{m_title, QString(), line(heading), QString(qMax(0, width - 1), u'-')};
    for (const QStringList &row : m_rows)
        lines << line(row);
    return lines.join(u'\n') + u'\n';
}

QString NkListReport::Csv() const
{
    const auto line = [](const QStringList &cells) {
        QStringList quoted;
        for (QString cell : cells) {
            // A cell holding a separator, quote or line feed is wrapped and its quotes doubled:
            // a"b becomes "a""b".
            if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n'))
                cell = u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
            quoted << cell;
        }
        return quoted.join(u',');
    };
    QStringList heading;
    for (const Column &column : m_columns)
        heading << column.Caption;
    QStringList lines{line(heading)};
    for (const QStringList &row : m_rows)
        lines << line(row);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
