/*
 * Builds the grid's rows as the bytes of a tab-separated text, an HTML table or an XML document.
 * Each builder settles its columns before the walk, gathers one string per output line while
 * WalkRecords visits the records, and passes the lines to encoded. The small text functions clean
 * a single cell or name for its format, and the order of their replacements matters.
 */
#include "grid/NkGridExports.h"

#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkDataSetModel.h"
#include "core/db/NkField.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkGridExportRows.h"

#include <QLocale>
#include <QStringEncoder>

using namespace Qt::StringLiterals;
using namespace NkGridExportRows;

namespace NkGridExports {

namespace {

// Ends every line with CR LF, the last one too: "a" and "b" give a, CR LF, b, CR LF, after the
// byte-order mark. The encoding has to match what the builder promises, as the XML declaration
// names UTF-8.
QByteArray encoded(const QStringList &lines, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(lines.join(u"\r\n"_s) + u"\r\n"_s);
}

// What a name may hold, as readers that follow the first editions of XML
// take it (their letters are fewer than today's): ASCII letters, "_", and
// beyond ASCII the letters of the Latin, Greek and Cyrillic blocks those
// editions list; inside a name also digits, "-", ".", and combining marks.
bool xmlNameChar(char32_t c, bool first)
{
    // ASCII is settled here in full, so the Unicode checks below see only characters from 0x80 up.
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'
               || (!first && ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.'));
    // Letters added after Unicode 2.0 and compatibility forms (ª, ĳ, ŀ) are
    // not in those editions' lists.
    if (c >= 0x0530 || QChar::unicodeVersion(c) > QChar::Unicode_2_0)
        return false;
    // A canonical decomposition, such as é into e and an accent, is let through; any other kind
    // marks a compatibility form.
    const QChar::Decomposition decomposition = QChar::decompositionTag(c);
    if (decomposition != QChar::NoDecomposition && decomposition != QChar::Canonical)
        return false;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
        return true;
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
        return !first;
    // Modifier letters end here too, since only the four letter categories above are taken.
    default:
        return false;
    }
}

// Must run after HtmlEscaped: the other way round, the "&" written here would itself be escaped to
// "&amp;".
QString withNbsp(QString text)
{
    return text.replace(u' ', u"&nbsp"_s);
}

} // namespace

QString TextCell(const QString &cellText, bool textField)
{
    QString text = cellText;
    // CR LF goes first so that the pair gives one blank and not two. Quotes are removed before the
    // wrapping below, so the only quotes left are the wrapper's own: the text 0"12 becomes ="012".
    text.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ').remove(u'"');
    return textField && text.startsWith(u'0') ? u"=\""_s + text + u'"' : text;
}

QByteArray Text(TNKRXDBGrid &grid)
{
    NkDataSet &dataSet = *grid.DataSource()->DataSet();
    const std::vector<Column> columns = VisibleColumns(grid);
    const QString dateWord = nkTranslate(u"Tarihi"_s);
    const QString timeWord = nkTranslate(u"Saati"_s);
    QStringList header;
    for (const Column &column : columns) {
        header << column.GridColumn->TitleCaption;
        if (IsTimeStamp(*column.Field)) {
            QString caption = column.GridColumn->TitleCaption;
            // A time stamp takes two header cells, the second with the date word changed to the
            // time word: "Kayıt Tarihi" gives "Kayıt Saati" when the words are not translated. A
            // caption without the word is repeated as it is. An empty date word would be found at
            // position 0 and put the time word in front, hence the test.
            const qsizetype at = caption.indexOf(dateWord, 0, Qt::CaseSensitive);
            header << (at < 0 || dateWord.isEmpty() ? caption : caption.replace(at, dateWord.size(), timeWord));
        }
    }
    QStringList lines{header.join(u'\t')};
    const QLocale locale;
    Progress progress(grid, nkTranslate(u"Excel e Aktarılıyor... "_s));
    WalkRecords(dataSet, [&] {
        QStringList cells;
        for (const Column &column : columns) {
            const NkField &field = *column.Field;
            if (IsTimeStamp(field)) {
                const QDateTime value = field.AsDateTime();
                // A lone tab stands for two empty cells, so the later cells of the row stay under
                // their headers.
                cells << (field.IsNull() || !value.isValid()
                              ? u"\t"_s
                              : locale.toString(value.date(), QLocale::ShortFormat) + u'\t'
                                    + locale.toString(value.time(), QLocale::ShortFormat));
                continue;
            }
            // Only string fields get the ="..." form; a number shown as 0,50 is written as it
            // stands.
            const bool textField = field.DataType() == NkDataType::String
                                   || field.DataType() == NkDataType::WideString;
            cells << TextCell(CellText(field), textField);
        }
        lines << cells.join(u'\t');
        progress.Step();
    });
    // Done on the finished lines, so captions and cells are both covered.
    for (QString &line : lines)
        line.replace(u"₺"_s, u"TL"_s);
    return encoded(lines, QStringConverter::Utf16LE);
}

QString HtmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray Html(TNKRXDBGrid &grid)
{
    NkDataSet &dataSet = *grid.DataSource()->DataSet();
    const std::vector<Column> columns = VisibleColumns(grid);
    // The cells below use the class names ALIGNRIGHT and ALIGNCENTER from this style block, so the
    // two must change together.
    QStringList lines{
        u"<HTML>"_s,
        u"<STYLE TYPE=\"TEXT/CSS\"> TD {HEIGHT:12PX;FONT-FAMILY:TAHOMA;FONT-SIZE:12PX;BORDER-RIGHT:#000000 1px "
        "Solid;BORDER-BOTTOM:#000000 1px Solid}  .ALIGNRIGHT {TEXT-ALIGN : RIGHT} .ALIGNCENTER {TEXT-ALIGN:CENTER} "
        "</STYLE>"_s,
        u"<title>Rapor</title>"_s,
        u"<BODY>"_s,
        u"<TABLE BORDER= \"0\" CELLSPACING=\"0\" CELLPADDING=\"3\" style=\"BORDER-LEFT:#000000 1px "
        "Solid;BORDER-TOP:#000000 1px Solid\">"_s};
    QString header = u"<TR style=\"BACKGROUND=silver; color:black\">"_s;
    for (const Column &column : columns)
        header += u"<TD><strong>"_s + withNbsp(HtmlEscaped(column.GridColumn->TitleCaption)) + u"</strong></TD>"_s;
    lines << header + u"</TR>"_s;
    Progress progress(grid, nkTranslate(u"HTML e Aktarılıyor..."_s));
    WalkRecords(dataSet, [&] {
        QString line = u"<TR>"_s;
        for (const Column &column : columns) {
            const QString text = CellText(*column.Field);
            if (text.trimmed().isEmpty()) {
                line += u"<TD>&nbsp</TD>"_s;
                continue;
            }
            // Right alignment is tested before centre, and everything else gets a plain cell.
            const Qt::Alignment alignment = NkDataSetModel::FieldAlignment(*column.Field);
            line += alignment & Qt::AlignRight     ? u"<TD class=ALIGNRIGHT>"_s
                    : alignment & Qt::AlignHCenter ? u"<TD class=ALIGNCENTER>"_s
                                                   : u"<TD>"_s;
            line += withNbsp(HtmlEscaped(text)) + u"</TD>"_s;
        }
        lines << line + u"</TR>"_s;
        progress.Step();
    });
    lines << u"</TABLE>"_s << u"</BODY> </HTML>"_s;
    return encoded(lines, QStringConverter::Utf8);
}

QString XmlCData(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is copied whole and the index moves past its second half; a half on its
        // own fails the test below and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
        } else if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= u' ' && !c.isSurrogate() && c != QChar(0xFFFE)
                                                             && c != QChar(0xFFFF))) {
            kept += c;
        }
    }
    // "a]]>b" becomes "a]]]]><![CDATA[>b": the first section ends in "]]" and the next begins with
    // ">". This comes after the filter, because dropping a character from between "]]" and ">"
    // could form a new "]]>".
    return kept.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
}

// "2ADI SOYADI" gives "_2ADI_SOYADI", "XmlNo" gives "_XmlNo", and an empty name gives "_".
QString XmlElementName(const QString &fieldName)
{
    QString name;
    for (const char32_t c : QStringView(fieldName).toUcs4())
        name += xmlNameChar(c, false) ? QString::fromUcs4(&c, 1) : u"_"_s;
    // One UTF-16 unit is enough to test the start, since every character kept above lies below
    // 0x0530.
    if (name.isEmpty() || !xmlNameChar(name.front().unicode(), true))
        name.prepend(u'_');
    if (name.startsWith(u"xml"_s, Qt::CaseInsensitive))
        name.prepend(u'_');
    return name;
}

QByteArray Xml(TNKRXDBGrid &grid)
{
    NkDataSet &dataSet = *grid.DataSource()->DataSet();
    const std::vector<Column> columns = VisibleColumns(grid);
    QStringList lines{u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"_s, u"<ROWS>"_s};
    Progress progress(grid, nkTranslate(u"XML e Aktarılıyor..."_s));
    WalkRecords(dataSet, [&] {
        lines << u"<ROW>"_s;
        for (const Column &column : columns) {
            const QString name = XmlElementName(column.Field->FieldName());
            // Both values go in with one arg call, so a "%1" inside the cell text is not taken for
            // a marker.
            lines << u"<%1><![CDATA[%2]]></%1>"_s.arg(name, XmlCData(CellText(*column.Field)));
        }
        lines << u"</ROW>"_s;
        progress.Step();
    });
    lines << u"</ROWS>"_s;
    return encoded(lines, QStringConverter::Utf8);
}

} // namespace NkGridExports
