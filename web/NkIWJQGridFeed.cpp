/*
 * Answers the browser's request for a page of rows with a JavaScript object of paging numbers and
 * rows, and queues the scripts that style those rows, restore the scroll offset and select a
 * sought record. GetXMLData leads: it queues the scroll or selection script, looks in the page
 * cache, lets OnChangeData prepare the data, then has RowsJSON walk the dataset. For each record
 * CellJSON gives the members, while cellStyle and rowStyle collect scripts that are queued once
 * the walk is over.
 */
#include "core/db/NkDataSet.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "web/NkIWJQGrid.h"
#include "web/NkWebPage.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The inside of a JSON string: quotes, backslashes, control characters and
// the two script line separators escaped.
QString jsonMetni(const QString &text)
{
    QString json;
    json.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"')
            json += u"\\\""_s;
        else if (u == u'\\')
            json += u"\\\\"_s;
        else if (u == u'\n')
            json += u"\\n"_s;
        else if (u == u'\r')
            json += u"\\r"_s;
        else if (u == u'\t')
            json += u"\\t"_s;
        else if (u < 0x20 || u == 0x2028 || u == 0x2029)
            json += u"\\u%1"_s.arg(int(u), 4, 16, QLatin1Char('0'));
        else
            json += c;
    }
    return json;
}

QString cellText(NkField &field, const TNkColumn &column)
{
    if (!column.BooleanStr.trimmed().isEmpty()) {
        // True is a Boolean field that holds true, or a field of another type whose text is "1"; a
        // null Boolean does not pass the first test.
        const bool yes = (field.DataType() == NkDataType::Boolean && !field.IsNull() && field.AsBoolean()) || field.AsString() == u"1"_s;
        // "Yes;No" splits at the first semicolon. Without one the whole string is the text for
        // false, and true shows nothing.
        const qsizetype separator = column.BooleanStr.indexOf(u';');
        if (separator < 0)
            return yes ? QString() : column.BooleanStr;
        return yes ? column.BooleanStr.left(separator) : column.BooleanStr.mid(separator + 1);
    }
    const bool memo = field.DataType() == NkDataType::Memo || field.DataType() == NkDataType::WideMemo;
    QString text = memo ? field.AsString() : field.DisplayText();
    // The pair goes first, so that CR LF becomes one space. With no line feeds left, nkHtmlMetni
    // adds no <br> for them.
    return text.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ');
}

// The numbers jqGrid shows for a page.
QString reply(int records, int page, int total, const QString &rows)
{
    // The rows go in last: a later arg() would replace any %1 to %99 found in the record texts.
    return u"({records: \"%1\", \"page\":%2,\"total\":%3,\"rows\":%4})"_s.arg(records).arg(page).arg(total).arg(rows);
}

} // namespace

QString TNkIWJQGrid::CellJSON(NkDataSet &dataSet, TNkColumn &column)
{
    NkField *field = dataSet.FindField(column.DataField());
    if (!column.Visible || !field)
        return {};
    // An empty cell returns no member at all, so its name is missing from the row object and
    // OnAfterData is not called for it.
    QString text = cellText(*field, column);
    if (text.trimmed().isEmpty())
        return {};
    // HTML escaping comes before the handler, JSON escaping after it: OnAfterData receives escaped
    // text, and markup it adds stays markup.
    text = nkHtmlMetni(text);
    if (OnAfterData)
        OnAfterData(*field, text);
    return u"\"%1\":\"%2\""_s.arg(jsonMetni(field->FieldName().toUpper()), jsonMetni(text));
}

QString TNkIWJQGrid::rowKey(NkDataSet &dataSet) const
{
    // The same key goes into the row's InKey and into the setCell call, so both must come from
    // here. Without a key field the record number stands in.
    NkField *key = keyField();
    return key ? key->AsString() : QString::number(dataSet.RecNo());
}

void TNkIWJQGrid::cellStyle(NkDataSet &dataSet, NkField &field, bool &addCss, QStringList &cellScripts)
{
    if (!OnGetCellParams)
        return;
    const TNkColumn *column = Columns.FindByField(field.FieldName());
    // The handler changes a copy of the column's font; only what differs from the column's own is
    // sent as a cell style.
    const NkWebFont original = column ? column->Font : NkWebFont();
    NkWebFont font = original;
    NkWebColor background;
    addCss = false;
    OnGetCellParams(field, font, background, addCss);
    if (!addCss)
        return;
    QStringList entries;
    if (!background.IsNone())
        entries << u"\"background-color\": \"%1\""_s.arg(background.Css());
    if (font.Color != original.Color && !font.Color.IsNone())
        entries << u"\"color\": \"%1\""_s.arg(font.Color.Css());
    if (font.Name != original.Name && !font.Name.trimmed().isEmpty())
        entries << u"\"font-family\": \"%1\""_s.arg(jsonMetni(NkWebFont::FamilyName(font.Name)));
    if (font.Bold != original.Bold && font.Bold)
        entries << u"\"font-weight\": \"bold\""_s;
    if (font.Italic != original.Italic && font.Italic)
        entries << u"\"font-style\": \"italic\""_s;
    if (font.Size != original.Size)
        entries << u"\"font-size\": \"%1px\""_s.arg(NkWebFont::Pixels(font.Size));
    // When both Name and Family changed, the object holds "font-family" twice and JavaScript keeps
    // the later one, this one.
    if (font.Family != original.Family && !font.Family.trimmed().isEmpty())
        entries << u"\"font-family\": \"%1\""_s.arg(jsonMetni(NkWebFont::FamilyName(font.Family)));
    if (font.Variant != original.Variant && !font.Variant.trimmed().isEmpty())
        entries << u"\"font-variant\": \"%1\""_s.arg(jsonMetni(font.Variant));
    // OnGetCellCss may rewrite the list, which must remain comma-separated "name": "value" pairs
    // because it is placed inside an object literal.
    QString style = entries.join(u',');
    if (OnGetCellCss)
        OnGetCellCss(style);
    // A link of a call chain that RowsJSON puts behind one grid selector. jqGrid leaves the cell's
    // content alone when the data argument is an empty string.
    if (!style.trimmed().isEmpty())
        cellScripts << u".jqGrid(\"setCell\", \"%1\", \"%2\", \"\",{%3})"_s.arg(jsonMetni(rowKey(dataSet)),
                                                                                 jsonMetni(field.FieldName().toUpper()), style);
}

void TNkIWJQGrid::rowStyle(NkDataSet &dataSet, bool &addCss, QStringList &rowScripts)
{
    if (!OnRowCss)
        return;
    QString css;
    OnRowCss(m_rowFont, m_rowBackground, css, addCss);
    // The handler's text continues the object passed to css(), so it needs the comma and must
    // itself be written as "name":"value" pairs.
    if (!css.trimmed().isEmpty())
        css.prepend(u',');
    if (!addCss)
        return;
    NkField *key = keyField();
    const qint64 id = key ? key->AsLargeInt() : dataSet.RecNo();
    rowScripts << u" $(\"#%1_NkGrid > tbody #%2\").css({\"background-color\":\"%3\",\"color\":\"%4\" %5});"_s
                      .arg(HTMLName())
                      .arg(id)
                      .arg(m_rowBackground.Css(), m_rowFont.Css(), css);
}

QString TNkIWJQGrid::RowsJSON(NkDataSet &dataSet)
{
    // Emits every record from First to Eof without cutting out a page; to send just one page, the
    // dataset must already be limited to it.
    m_rowsEmitted = 0;
    if (!dataSet.Active())
        return u"[]"_s;
    dataSet.DisableControls();
    const NkBookmark remembered = dataSet.GetBookmark();
    // Puts the cursor back on every way out, also when a handler throws. The move comes before
    // EnableControls so that bound controls do not follow it.
    struct Restore
    {
        NkDataSet &dataSet;
        const NkBookmark &bookmark;
        ~Restore()
        {
            if (dataSet.BookmarkValid(bookmark))
                dataSet.GotoBookmark(bookmark);
            dataSet.EnableControls();
        }
    } restore{dataSet, remembered};
    // Set once per walk, not per row: OnRowCss finds the colours it left at the row before.
    m_rowFont = NkWebColor::Rgb(0);
    m_rowBackground = NkWebColor::Rgb(0);
    bool addCss = false;
    QStringList rows, rowScripts, cellScripts;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        QStringList members;
        for (int i = 0; i < Columns.Count(); ++i) {
            TNkColumn &column = *Columns.Items(i);
            if (const QString member = CellJSON(dataSet, column); !member.isEmpty())
                members << member;
            // Asked for hidden columns and empty cells too, as long as the dataset has the field.
            if (NkField *field = dataSet.FindField(column.DataField()))
                cellStyle(dataSet, *field, addCss, cellScripts);
        }
        rows << u"{\"InKey\":\"%1\",%2}"_s.arg(jsonMetni(rowKey(dataSet)), members.join(u','));
        rowStyle(dataSet, addCss, rowScripts);
        ++m_rowsEmitted;
    }
    if (UseSize) {
        // Ten rows give 10 * 35 + 35 = 385 pixels, set both on the server's control and on the
        // browser's element.
        const int height = m_rowsEmitted * 35 + 35;
        SetBounds(Left(), Top(), Width(), height);
        Page().AddScript(u"$(\"#%1\").height(%2);"_s.arg(HTMLName()).arg(height));
    }
    if (const QString scripts = rowScripts.join(QString()); !scripts.trimmed().isEmpty())
        Page().AddScript(scripts);
    if (!cellScripts.isEmpty())
        Page().AddScript(u"$(\"#%1_NkGrid\")%2;"_s.arg(HTMLName(), cellScripts.join(QString())));
    return u'[' + rows.join(u',') + u']';
}

QString TNkIWJQGrid::locateTimer() const
{
    // The timer polls until the key is the selected row. While the row is not loaded it just
    // waits; once it is there, setSelection runs with false, so that the selection does not fire
    // the grid's select event.
    const QString id = HTMLName();
    return u"%1locatetimer = setInterval(function(){ if ($(\"#%1_NkGrid\").jqGrid(\"getGridParam\",\"selrow\")==%2){clearInterval( %1locatetimer );} else {if (jQuery.inArray(\"%2\",$(\"#%1_NkGrid\").jqGrid(\"getDataIDs\"))>-1){setTimeout(function(){$(\"#%1_NkGrid\").jqGrid(\"setSelection\", \"%2\", false);}, 100); }}},1);"_s
        .arg(id)
        .arg(m_locateKey);
}

void TNkIWJQGrid::restoreScroll(qint64 scrollPos, const QString &scrollPosId)
{
    const QString id = HTMLName();
    // Remembered so that a later request with the same id does not restore again.
    m_lastScrollId = scrollPosId;
    Page().AddScript(u"localStorage.setItem(\"%1\",\"0\");"_s.arg(ScrollStorageKey()));
    // The largest possible offset, measured anew at each tick because arriving rows change it. A
    // wish for 900 in a body that scrolls only to 600 stops at 600; without this second target the
    // timer would never end.
    const QString height = u" %1scrollHeight= ($(\"#gview_%1_NkGrid\").find(\".ui-jqgrid-bdiv > div\")[0].scrollHeight - $(\"#gview_%1_NkGrid\").find(\".ui-jqgrid-bdiv\")[0].clientHeight); "_s
                               .arg(id);
    // Runs inside the scroll timer's final tick, so the row is selected only after the offset is
    // reached.
    const QString locate = m_locateKey > 0 ? locateTimer() : QString();
    Page().AddScript(u"%1locatetimerspos = setInterval(function(){%2if (($.inArray($(\"#gview_%1_NkGrid\").find(\".ui-jqgrid-bdiv\").scrollTop(),[%3,%1scrollHeight]))>-1){%4clearInterval( %1locatetimerspos );} else {$(\"#gview_%1_NkGrid\").find(\".ui-jqgrid-bdiv\").scrollTop(%3);}},1);"_s
                         .arg(id, height)
                         .arg(scrollPos)
                         .arg(locate));
    m_scrollRestorePending = false;
}

void TNkIWJQGrid::GetXMLData(const QMap<QString, QString> &params)
{
    NkDataSet *data = dataSet();
    if (!data)
        return;
    bool ok = false;
    qint64 scrollPos = params.value(u"ScrlPos"_s).toLongLong(&ok);
    if (!ok)
        scrollPos = 0;
    const QString scrollPosId = params.value(u"ScrlPosId"_s);
    if (m_scrollRestorePending && scrollPos > 0 && scrollPosId != m_lastScrollId)
        restoreScroll(scrollPos, scrollPosId);
    else if (m_locateKey > 0 && !CheckBoxSelection)
        Page().AddScript(u"if (typeof(%1locatetimer)==\"undefined\"){%2}"_s.arg(HTMLName(), locateTimer()));
    int page = params.value(u"page"_s).toInt(&ok);
    if (!ok)
        page = 1;
    m_currentPage = page;
    m_totalPages = 0;
    int records = 0;
    // Cleared only after the scripts above have taken the key into their text; the next request
    // then locates nothing unless a new key is set.
    m_locateKey = 0;
    if (const TData *cached = CachedPage(page)) {
        Page().SetCallbackReply(cached->Cevap);
        return;
    }
    // Runs before the rows are read, so it can load the page and set the totals. A page total left
    // at 0 is worked out below: 25 rows at 10 a page give (25 + 9) / 10 = 3.
    if (OnChangeData)
        OnChangeData(page, m_totalPages, records, params.value(u"sidx"_s), params.value(u"sord"_s));
    const QString rows = RowsJSON(*data);
    // Whole pages: a part-filled last page is a page of its own.
    if (GosterilecekKayitSayisi > 0 && m_totalPages == 0 && !rows.trimmed().isEmpty())
        m_totalPages = (m_rowsEmitted + GosterilecekKayitSayisi - 1) / GosterilecekKayitSayisi;
    const QString answer = reply(records, page, m_totalPages, rows);
    CachePage(records, page, answer, m_totalPages);
    Page().SetCallbackReply(answer);
}

const TNkIWJQGrid::TData *TNkIWJQGrid::CachedPage(int page) const
{
    if (!ScrollSayfalama)
        return nullptr;
    // The pointer returned leads into the vector, so it must be used before CachePage or
    // ClearPageCache changes it.
    for (const TData &cached : m_pageCache)
        if (cached.Sayfa == page)
            return &cached;
    return nullptr;
}

void TNkIWJQGrid::CachePage(int recordCount, int page, const QString &reply, int total)
{
    // The first answer for a page number stays until the cache is cleared.
    if (ScrollSayfalama && !CachedPage(page))
        m_pageCache.push_back(TData{recordCount, page, total, reply});
}

void TNkIWJQGrid::ClearPageCache()
{
    // Needed whenever the rows or their order change, since entries are found by page number
    // alone, not by sort field or direction.
    m_pageCache.clear();
}
