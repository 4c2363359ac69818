/*
 * Drives a jqGrid in the browser from a server-side column collection and data source. Rendering
 * builds the option script from the properties, collects the CSS rules the columns need, and
 * registers the callbacks that the script names. From then on the browser asks for rows and
 * reports selections, clicks and finished loads through those callbacks, which move the data set
 * and raise the grid's events. The selected key, the checked keys and the scroll state live here
 * between requests, so that a grid drawn or loaded again can restore them.
 */
#include "web/NkIWJQGrid.h"

#include "core/db/NkDataSet.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "web/K_GridGenelU.h"
#include "web/NkWebPage.h"
#include "web/NkWebSession.h"
#include "web/OIIWServisler.h"
#include "web/OIIWUserSession.h"

using namespace Qt::StringLiterals;

namespace {

// jqGrid's rowNum for "every row".
constexpr qint64 kAllRows = 9999999999999;

// A CSS text compared without its blanks and line breaks.
QString cssKey(QString css)
{
    return css.remove(u' ').remove(u"\r\n"_s);
}

// A text the browser's grid puts into its HTML: shown as text, and no end to the script string.
QString scriptText(const QString &text)
{
    // The order matters: HTML escaping comes first, then the result is quoted for the script. The
    // browser undoes the two in reverse.
    return JSDizgi(nkHtmlMetni(text));
}

// A missing parameter and one that is not a whole number are treated alike: both give the
// fallback.
qint64 largeParam(const QMap<QString, QString> &params, const QString &name, qint64 missing)
{
    bool ok = false;
    const qint64 value = params.value(name).toLongLong(&ok);
    return ok ? value : missing;
}

} // namespace

// Each character is translated once, so an ampersand produced by an earlier replacement is not
// escaped again. Carriage returns are dropped, so a CR LF pair gives one line break tag, not two.
QString nkHtmlMetni(const QString &text)
{
    QString html;
    html.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': html += u"&amp;"_s; break;
        case u'<': html += u"&lt;"_s; break;
        case u'>': html += u"&gt;"_s; break;
        case u'"': html += u"&quot;"_s; break;
        case u'\'': html += u"&#39;"_s; break;
        case u'\n': html += u"<br>"_s; break;
        case u'\r': break;
        default: html += c;
        }
    }
    return html;
}

void NotifyMesaj(const QString &text)
{
    NkWebSession *session = NkWebSession::Current();
    // Outside a session, or in one without an active page, the message is dropped.
    if (NkWebPage *page = session ? session->ActivePage() : nullptr)
        NotifyMesaj(*page, text);
}

void NotifyMesaj(NkWebPage &page, const QString &text)
{
    // The notice shows text, not HTML: JSON-encoded, nothing in it leaves the string.
    const QString lines = QString(text).replace(u"^M"_s, u"\n"_s).replace(u"\r\n"_s, u"\n"_s);
    page.AddScript(u"$.notify("_s + JSDizgi(lines) + u",\"info\");"_s);
}

TNkIWJQGrid::TNkIWJQGrid(NkWebPage &page, const QString &name) : TNkIWRegion(page, name)
{
    Border = false;
    ClipRegion = false;
    ResetState();
    TK_GridGenelF::Registry();
}

TNkIWJQGrid::~TNkIWJQGrid() = default;

void TNkIWJQGrid::Loaded()
{
    Border = false;
    ClipRegion = false;
    // Remembers the designed layout as text, two entries a column: a visible column AD of width
    // 120 gives "AD=1" and "AD_Width=120". Clearing first keeps a second call from doubling them.
    m_designLayout.clear();
    for (int i = 0; i < Columns.Count(); ++i) {
        TNkColumn *column = Columns.Items(i);
        column->Grid = this;
        m_designLayout << column->DataField() + (column->Visible ? u"=1"_s : u"=0"_s)
                       << column->DataField() + u"_Width="_s + QString::number(column->Width);
    }
}

// Puts the grid back to its state before the first showing; with m_firstRender set, the next whole
// rendering also zeroes the scroll offset stored in the browser.
void TNkIWJQGrid::ResetState()
{
    m_selectedKey = 0;
    m_locateKey = 0;
    m_lastScrollId = u"0"_s;
    m_scrollRestorePending = false;
    m_firstRender = true;
    ClearPageCache();
}

// The browser's localStorage is shared by all pages of the site, so the page's class name keeps
// grids of the same name on different pages apart.
QString TNkIWJQGrid::ScrollStorageKey() const
{
    return Page().ClassName() + HTMLName();
}

// The search runs to the end, so with a repeated field name the last column wins; null when there
// is none.
TNkColumn *TNkIWJQGrid::ColumnByField(const QString &field) const
{
    TNkColumn *found = nullptr;
    for (int i = 0; i < Columns.Count(); ++i)
        if (Columns.Items(i)->DataField() == field)
            found = Columns.Items(i);
    return found;
}

NkDataSet *TNkIWJQGrid::dataSet() const
{
    return DataSource ? DataSource->DataSet() : nullptr;
}

// Null when there is no data set or none of its fields is a key; onSelectRow then takes the row id
// as a record number.
NkField *TNkIWJQGrid::keyField() const
{
    NkDataSet *data = dataSet();
    if (!data)
        return nullptr;
    for (int i = 0; i < data->FieldCount(); ++i)
        if (data->Fields(i)->IsKey())
            return data->Fields(i);
    return nullptr;
}

void TNkIWJQGrid::ReloadGrid()
{
    if (Visible())
        Page().AddScript(u"$(\"#%1_NkGrid\").trigger(\"reloadGrid\");"_s.arg(HTMLName()));
    // The checked keys are forgotten even when the grid is hidden; otherwise onLoadCompleteBase
    // would check them again after the reload.
    m_checkBoxSelection.clear();
}

// The key is kept even when no script is sent, so OnInitGrid can repeat the selection once the
// browser's grid exists. The final false tells jqGrid not to raise its own select event for it.
void TNkIWJQGrid::SelectRow(qint64 key)
{
    m_selectedKey = key;
    if (RowSelect && key != 0)
        Page().AddScript(u"$(\"#%1_NkGrid\").jqGrid(\"setSelection\", \"%2\", false);"_s.arg(HTMLName()).arg(key));
}

QString TNkIWJQGrid::Render() const
{
    const QString id = HTMLName();
    return u"<div %1><div style=\"margin-left:20px\"><table id=\"%2_NkGrid\"></table><div id=\"%2_NkGridPager\"></div></div>%3</div>"_s
        .arg(CommonAttributes(), id, inner());
}

void TNkIWJQGrid::Rendering(bool async)
{
    // The menu and the saved layout come first, because renderHtml writes the script from the
    // columns as they stand then.
    doRender();
    renderHtml(!async);
}

void TNkIWJQGrid::doRender()
{
    // A page outside a session of the application keeps the component it had.
    if (auto *session = dynamic_cast<TOIIWUserSession *>(Page().Session().Data()))
        m_genelCmp = session->NkGenelCmp.get();
    // Without a popup menu the layout is not applied either.
    if (!PopupMenu)
        return;
    BuildContextMenu();
    if (m_genelCmp)
        ApplyLayout();
}

void TNkIWJQGrid::renderHtml(bool whole)
{
    if (whole) {
        // Shown again: the next row request restores the body's scroll offset.
        m_scrollRestorePending = true;
        // On the first showing an offset left in the browser by an earlier visit is overwritten.
        // This has to be queued before the grid's script, whose feed address reads it.
        if (m_firstRender)
            Page().AddScript(u"localStorage.setItem(\"%1\",\"0\");"_s.arg(ScrollStorageKey()));
        m_firstRender = false;
    }
    // BuildGridScript refills this list and OnRenderHtml runs before it is handed to the page;
    // without clearing, every rendering would add the same rules again.
    m_styleRules.clear();
    BuildGridScript();
    if (OnRenderHtml)
        OnRenderHtml(*this);
    if (RowHeight != 34)
        m_styleRules << u"#%1 .table>tbody>tr>td,.table>tbody>tr>th,.table>tfoot>tr>td,.table>tfoot>tr>th,.table>thead>tr>td,.table>thead>tr>th{padding: 0px;line-height: %2px}"_s
                            .arg(HTMLName())
                            .arg(RowHeight);
    Page().SetControlStyleRules(HTMLName(), m_styleRules);
}

// Columns with equal CSS share one class, named after the first of them. If AD and SOYAD in grid G
// are both right-aligned, only AD adds a rule, and the call for SOYAD returns AD, so both cells
// carry the class GADcss.
QString TNkIWJQGrid::classFor(const QString &css, const QString &dataField, QMap<QString, QString> &seen, const QString &rule)
{
    const QString key = cssKey(css);
    if (const auto earlier = seen.constFind(key); earlier != seen.cend())
        return *earlier;
    seen.insert(key, dataField);
    // Both texts go in with one arg call, so a percent sign in the CSS is not taken for a
    // placeholder.
    m_styleRules << rule.arg(HTMLName() + dataField, css);
    return dataField;
}

QString TNkIWJQGrid::ColumnCss(TNkColumn &column)
{
    QString css;
    if (OnRenderColumn)
        OnRenderColumn(column, css);
    // A handler that supplies CSS replaces the column's own settings entirely; nothing is merged.
    if (!css.isEmpty())
        return css;
    QStringList pieces;
    pieces << column.Font.Css();
    if (!column.BGColor.IsNone())
        pieces << u"background-color: %1;"_s.arg(column.BGColor.Css());
    if (column.Cursor != NkWebCursor::crDefault)
        pieces << nkWebCursorCss(column.Cursor);
    pieces << nkWebAlignmentCss(column.Alignment);
    // Removes the empty parts, so that settings left at their defaults add no stray blanks.
    pieces.removeAll(QString());
    return pieces.join(u' ');
}

QString TNkIWJQGrid::HeaderCss(TNkColumn &column)
{
    QString css;
    if (OnRenderHeader)
        OnRenderHeader(column, css);
    if (!css.isEmpty())
        return css;
    QStringList pieces;
    pieces << column.Title.Font.Css();
    if (!column.Title.BGColor.IsNone())
        pieces << u"background-color: %1;"_s.arg(column.Title.BGColor.Css());
    pieces << nkWebAlignmentCss(column.Title.Alignment);
    pieces.removeAll(QString());
    return pieces.join(u' ');
}

QString TNkIWJQGrid::HeaderClassScript()
{
    const QString id = HTMLName();
    // The headers have their own map, apart from the one in columnModel, because their rules use
    // another class prefix and cannot be shared with the cells.
    QMap<QString, QString> seen;
    QString script;
    for (int i = 0; i < Columns.Count(); ++i) {
        TNkColumn &column = *Columns.Items(i);
        if (!column.Visible)
            continue;
        const QString owner = classFor(HeaderCss(column), column.DataField(), seen, u" .header%1 {%2} "_s);
        // jqGrid gives a header cell the table's id, an underscore and the column's name as its
        // id, so this finds the cell only after the grid is built.
        script += u"$(\"#%1_NkGrid_%2\").addClass(\"header%3\"); "_s.arg(id, column.DataField(), id + owner);
    }
    return script;
}

QString TNkIWJQGrid::InitStyleScript()
{
    QString script;
    // jQuery counts from zero, so odd means the second, fourth and following rows. The colour is
    // set on existing rows, which is why loadComplete has to run this again.
    if (!SatirDetayRenk.IsNone())
        script += u" $(\"#%1_NkGrid tr.jqgrow:odd\").css(\"background\", \"%2\"); "_s.arg(HTMLName(), SatirDetayRenk.Css());
    return script + HeaderClassScript();
}

QString TNkIWJQGrid::columnModel()
{
    QMap<QString, QString> seen;
    QStringList entries;
    for (int i = 0; i < Columns.Count(); ++i) {
        TNkColumn &column = *Columns.Items(i);
        // A hidden column is left out of the browser's model altogether, not sent as a hidden one.
        if (!column.Visible)
            continue;
        QString entry = u"{ label: %1, name: %2"_s.arg(scriptText(column.Title.Text), JSDizgi(column.DataField()));
        if (column.Width > 0)
            entry += u",width: %1"_s.arg(column.Width);
        if (const QString formatter = column.Format.FormatterText(HTMLName(), column.DataField()); !formatter.trimmed().isEmpty())
            entry += u',' + formatter;
        const QString owner = classFor(ColumnCss(column), column.DataField(), seen, u" .%1css {%2} "_s);
        entry += u",classes: \"%1css\"}"_s.arg(HTMLName() + owner);
        entries << entry;
    }
    // The hidden InKey column is marked as the key, so jqGrid uses its value as the row id, and
    // that id comes back as Row in the callbacks.
    return u"colModel: ["_s + entries.join(u',') + u",{ label: \"InKey\", name: \"InKey\", key: true, hidden: true }]"_s;
}

QString TNkIWJQGrid::BuildGridScript()
{
    const QString id = HTMLName();
    QString options;
    const auto add = [&options](const QString &fragment) { options += u' ' + fragment + u' '; };
    // Its destructor runs when the function returns, so m_locateKey takes over the selected key
    // only after the script is built; code called in between still sees the old value.
    struct LocateFromSelection
    {
        TNkIWJQGrid &grid;
        ~LocateFromSelection() { grid.m_locateKey = grid.m_selectedKey; }
    } locate{*this};

    add(u"$(document).ready(function () {"_s);
    add(u"$(\"#%1_NkGrid\").jqGrid({"_s.arg(id));
    // Any count below 1 means no limit: 0 sends kAllRows, 50 sends 50.
    add(u"rowNum: %1,"_s.arg(GosterilecekKayitSayisi < 1 ? kAllRows : qint64(GosterilecekKayitSayisi)));
    if (!Siralama)
        add(u"cmTemplate: { sortable: false },"_s);
    if (ScrollSayfalama)
        add(u"scroll: 1,"_s);
    if (!TopPanelButton)
        add(u"hidegrid: false,"_s);
    if (ListelemeDetay)
        add(u"viewrecords: true,"_s);
    if (SatirNumarasi) {
        add(u"rownumbers: true,"_s);
        add(u"rownumWidth: %1,"_s.arg(SatirNumarasiWidth));
    }
    if (!Baslik.trimmed().isEmpty())
        add(u"caption: %1,"_s.arg(scriptText(Baslik)));
    if (TopPanel)
        add(u"toppager: true,"_s);
    if (!PanelInput)
        add(u"pginput: false,"_s);
    if (!PanelButtons)
        add(u"pgbuttons: false,"_s);
    if (!PanellastPage)
        add(u"lastpage: false,"_s);
    if (BottomPanel)
        add(u"pager: \"#%1_NkGridPager\","_s.arg(id));
    if (!AutoGenislik)
        add(u"shrinkToFit: false,"_s);
    // At grid level this option lets the user drag columns to a new place; sorting is governed by
    // cmTemplate above.
    if (ColumnTasima)
        add(u"sortable: true,"_s);
    // With check boxes the browser selects rows itself and passes the list on. Without them
    // beforeSelectRow returns false, so a click only tells the server, and the highlight appears
    // when SelectRow answers with setSelection.
    if (CheckBoxSelection) {
        add(u"multiselect: true,"_s);
        add(u"onSelectAll: function(rowIds, status) { gridSelectedList($(\"#%1_NkGrid\"));},"_s.arg(id));
        add(u"onSelectRow: function(id) {gridSelectedList($(\"#%1_NkGrid\")); return true;},"_s.arg(id));
    } else {
        add(u"beforeSelectRow: function(id) {executeAjaxEvent(\"&Tur=1&Row=\"+id, null,\"%1.OnSelectRow\",false, null, true); return false;},"_s.arg(id));
    }
    // The session's token rides in the address: the feed is loaded as a script, without headers.
    add(u"url: \"/DataJSonXML?GridName=%1&nkweb_token=%2&ScrlPos=\"+localStorage.getItem(\"%3\")+\"&ScrlPosId=\"+Date.now(),"_s.arg(
        id, QString::fromLatin1(Page().Session().Token()), ScrollStorageKey()));
    add(u"mtype: \"GET\","_s);
    // Built once and used in both events below: a second call would start with an empty map and
    // add the header rules twice.
    const QString style = InitStyleScript();
    add(u"onInitGrid: function () {executeAjaxEvent(\"\",null,\"%1.OnInitGrid\",false, null, true); %2},"_s.arg(id, style));
    add(u"loadComplete: function () {executeAjaxEvent(\"\",null,\"%1.OnLoadCompleteBase\",false, null, true); %2},"_s.arg(id, style));
    add(u"onCellSelect: function (rowId, iCol, content, event) {executeAjaxEvent(\"&Row=\"+rowId+ \"&Cell=\"+iCol, null,\"%1.OnSelectCell\",false, null, true);},"_s.arg(id));
    add(u"ondblClickRow: function(id) {executeAjaxEvent(\"&Tur=2&Row=\"+id, null,\"%1.OnSelectRow\",false, null, true);},"_s.arg(id));
    // The cells come HTML-escaped from the feed: the browser's grid must not escape them again.
    add(u"guiStyle: \"bootstrap\", iconSet: \"glyph\", autoencode: false,"_s);
    add(u"scrollrows: true,"_s);
    add(u"datatype: \"jsonp\","_s);
    add(u"width: %1,"_s.arg(Width() - 2));
    // Height is the whole region's, so the bars are taken off to leave the body. With 400, a title
    // and a bottom panel: 400 - 37 - 37 - 37 = 289, and 288 is sent.
    int height = Height() - 37;
    if (!Baslik.trimmed().isEmpty())
        height -= 37;
    if (TopPanel)
        height -= 35;
    if (BottomPanel)
        height -= 37;
    add(u"height: %1,"_s.arg(height - 1));
    if (Columns.Count() > 0)
        add(columnModel());
    add(u"});"_s);
    add(u"});"_s);

    for (int i = 0; i < Columns.Count(); ++i) {
        const TNkColumn &column = *Columns.Items(i);
        // The function's name holds the grid's id and the field, so several image columns do not
        // overwrite one another's function.
        if (column.Format.FormatTuru == TNkColumnFormatTur::ftImage)
            Page().AddScript(u"function formatImage_%1%2(cellValue, options, rowObject) {var imageHtml = \"<img src='%3/\" + cellValue + \"' originalValue='\" + cellValue + \"'/>\";return imageHtml;}"_s
                                 .arg(id, column.DataField(), column.Format.ImageBaseUrl));
    }
    // One of the two colours is enough for the rule; the important mark lets it win over the style
    // sheet's colour for selected rows.
    if (!HighlightColor.IsNone() || !HighlightBGColor.IsNone()) {
        QString rule = u"#%1_NkGrid.table>tbody>tr.success>td,.table>tbody>tr.success>th,.table>tbody>tr>td.success,.table>tbody>tr>th.success,.table>tfoot>tr.success>td,.table>tfoot>tr.success>th,.table>tfoot>tr>td.success,.table>tfoot>tr>th.success,.table>thead>tr.success>td,.table>thead>tr.success>th,.table>thead>tr>td.success,.table>thead>tr>th.success { "_s
                           .arg(id);
        if (!HighlightBGColor.IsNone())
            rule += u" background-color: %1 !important;"_s.arg(HighlightBGColor.Css());
        if (!HighlightColor.IsNone())
            rule += u" color: %1 !important;"_s.arg(HighlightColor.Css());
        m_styleRules << rule + u'}';
    }
    registerCallbacks();
    // The text is queued here already; the returned copy must not be added to the page again.
    Page().AddScript(options);
    afterOptionsScripts();
    return options;
}

// The callbacks hold a bare pointer to this grid, so it has to live as long as the page may call
// them. The names must match those written into the option script.
void TNkIWJQGrid::registerCallbacks()
{
    const QString id = HTMLName();
    NkWebPage &page = Page();
    page.RegisterCallback(id + u".GetXMLData"_s, [this](const QMap<QString, QString> &params) { GetXMLData(params); });
    page.RegisterCallback(id + u".OnSelectRow"_s, [this](const QMap<QString, QString> &params) { onSelectRow(params); });
    page.RegisterCallback(id + u".OnSelectCell"_s, [this](const QMap<QString, QString> &params) { onSelectCell(params); });
    // Runs when the browser has just built the grid, and sends the remembered selection again.
    page.RegisterCallback(id + u".OnInitGrid"_s, [this](const QMap<QString, QString> &) { SelectRow(m_selectedKey); });
    page.RegisterCallback(id + u".OnLoadCompleteBase"_s, [this](const QMap<QString, QString> &) { onLoadCompleteBase(); });
    if (CheckBoxSelection)
        page.RegisterCallback(id + u"_NkGrid.DoCheckBoxSelectionList"_s,
                              [this](const QMap<QString, QString> &params) { doCheckBoxSelectionList(params); });
}

void TNkIWJQGrid::QueueAfterGrid(const QString &script)
{
    // Ready handlers run in order once the page's start-up is over; one added by a
    // ready handler runs after all of them, so also after the one that makes the grid.
    Page().AddScript(u"$(document).ready(function () { $(document).ready(function () { "_s + script + u" }); });"_s);
}

void TNkIWJQGrid::afterOptionsScripts()
{
    const QString id = HTMLName();
    NkWebPage &page = Page();
    // Every scroll of the body stores its offset under the key that the feed address reads when
    // the grid is created, so the position survives a new rendering.
    QueueAfterGrid(u"$(\"#gview_%1_NkGrid\").find(\".ui-jqgrid-bdiv\").scroll(function(e) {localStorage.setItem(\"%2\", $(\"#gview_%1_NkGrid\").find(\".ui-jqgrid-bdiv\").scrollTop());});"_s
                       .arg(id, ScrollStorageKey()));
    if (ScrollSayfalama)
        QueueAfterGrid(u"$(\"#%1_NkGridPager_center\").width(0)"_s.arg(id));
    if (Buttons.Count() > 0) {
        page.RegisterCallback(id + u".OnGridBtnClick"_s, [this](const QMap<QString, QString> &params) { onGridBtnClick(params); });
        page.AddScript(u"function GridBtnClick(id) {executeAjaxEvent(\"&index=\"+id, null,\"%1.OnGridBtnClick\",false, null, true);};"_s.arg(id));
        for (int j = 0; j < Buttons.Count(); ++j) {
            const TNkGridButtonItem &button = *Buttons.Items(j);
            // Skipped buttons still count: j is the place in the whole collection, so
            // onGridBtnClick can use the number directly.
            if (!button.Visible || !button.OnClick)
                continue;
            // The hint becomes an attribute's value as it is; the caption and icon go into HTML.
            const QString pager = button.Position == TNkBtnPosition::bpTop ? u"#%1_NkGrid_toppager"_s.arg(id) : u"#%1_NkGridPager"_s.arg(id);
            QueueAfterGrid(u"$(\"#%1_NkGrid\").navGrid(\"#%1_NkGridPager\",{edit:false,add:false,del:false,search:false,refresh:false,cloneToTop:true}).navButtonAdd(\"%2\",{caption:%3, buttonicon:%4, title:%5, cursor:\"pointer\", onClickButton: function(){ GridBtnClick(%6);}, position:\"first\" });"_s
                               .arg(id, pager, scriptText(button.Caption), scriptText(button.Icon), JSDizgi(button.Hint))
                               .arg(j));
        }
    }
    // Fits the body into what the bars leave. A region of 400 with a pager of 37, no top pager and
    // a header of 35 gives 400 - (37 + 0 + 2 + 35) = 326.
    const QString fill = u"$(\"#gview_%1_NkGrid > div.ui-jqgrid-bdiv\").css(\"height\",$(\"#%1\").height()-($(\"#%1_NkGridPager\").height()+$(\"#%1_NkGrid_toppager\").height()+2+$(\"#gview_%1_NkGrid > div.ui-jqgrid-hdiv\").height()));"_s
                             .arg(id);
    // A hidden region reports no height, and the body is then left as it is.
    page.AddScript(u"function %1BoyutAyarla(){if ($(\"#%1\").height()>0){%2}};"_s.arg(id, fill));
    page.AddScript(u"setInterval(function(){ %1BoyutAyarla(); },10);"_s.arg(id));
    // Selects the neighbour of the selected row for the down (40) and up (38) keys. With ids 7, 9,
    // 12 and 9 selected, down sends Row=12. Past either end the browser sends "undefined", which
    // largeParam turns into 0, and onSelectRow ignores it.
    const QString step = u"executeAjaxEvent(\"&Tur=1&Row=\"+$(\"#%1_NkGrid\").jqGrid(\"getDataIDs\")[jQuery.inArray($(\"#%1_NkGrid\").jqGrid(\"getGridParam\",\"selrow\"),$(\"#%1_NkGrid\").jqGrid(\"getDataIDs\"))%2], null,\"%1.OnSelectRow\",false, null, true);"_s;
    page.AddScript(u"$(\"#%1\").on(\"keyup\", function(e){ if (e.keyCode==40){%2}if (e.keyCode==38){%3}});"_s.arg(
        id, step.arg(id, u"+1"_s), step.arg(id, u"-1"_s)));
}

void TNkIWJQGrid::onSelectRow(const QMap<QString, QString> &params)
{
    const qint64 row = largeParam(params, u"Row"_s, 0);
    // Tur tells a single click (1) from a double one (2); when it is missing, the event counts as
    // a single click.
    const qint64 tur = largeParam(params, u"Tur"_s, 1);
    if (row == 0)
        return;
    bool locate = true;
    // The handler may clear the flag, which stops everything after it: the data set is not moved,
    // no row is highlighted and no click event follows.
    if (OnLocateData)
        OnLocateData(row, locate);
    if (!locate)
        return;
    if (NkDataSet *data = dataSet(); data && data->Active()) {
        // With a key field the row id is looked up as a key; without one it is a record number,
        // and a number beyond the last record leaves the position alone.
        if (NkField *key = keyField())
            data->Locate(key->FieldName(), row);
        else if (row <= data->RecordCount())
            data->SetRecNo(int(row));
    }
    // The selection is stored before the click handlers run, so they already see the new one.
    SelectRow(row);
    if (tur == 1 && OnClick)
        OnClick(row);
    else if (tur == 2 && OnDBClick)
        OnDBClick(row);
}

void TNkIWJQGrid::onSelectCell(const QMap<QString, QString> &params)
{
    const qint64 row = largeParam(params, u"Row"_s, 0);
    const qint64 cell = largeParam(params, u"Cell"_s, -1);
    // A missing or unreadable Cell arrives as -1 and ends here.
    if (cell < 0 || !OnCellClick)
        return;
    // Beyond the collection there is no column to hand over.
    if (cell >= Columns.Count())
        return;
    OnCellClick(row, Columns.Items(int(cell)));
}

void TNkIWJQGrid::onLoadCompleteBase()
{
    // The handler runs first, so a change it makes to the checked keys still counts below.
    if (OnLoadComplete)
        OnLoadComplete(*this);
    QString keys = m_checkBoxSelection.join(u',');
    if (keys.startsWith(u','))
        keys.remove(0, 1);
    if (keys.endsWith(u','))
        keys.chop(1);
    if (keys.trimmed().isEmpty())
        return;
    // The keys came from the browser: only numbers go back into the script.
    QStringList numbers;
    // Entries that are not numbers are skipped and the rest kept: 5, x and 8 send [5,8].
    for (const QString &key : keys.split(u',')) {
        bool number = false;
        key.trimmed().toLongLong(&number);
        if (number)
            numbers << key.trimmed();
    }
    if (!numbers.isEmpty())
        Page().AddScript(u"gridSetSelect($(\"#%1_NkGrid\"),[%2]);"_s.arg(HTMLName(), numbers.join(u',')));
}

void TNkIWJQGrid::onGridBtnClick(const QMap<QString, QString> &params)
{
    const qint64 index = largeParam(params, u"index"_s, -1);
    // The number comes from the browser, so it is checked against the collection; a missing one is
    // -1 and falls out here.
    if (index < 0 || index >= Buttons.Count())
        return;
    if (TNkGridButtonItem *button = Buttons.Items(int(index)); button->OnClick)
        button->OnClick(*this);
}

void TNkIWJQGrid::doCheckBoxSelectionList(const QMap<QString, QString> &params)
{
    const QString list = params.value(u"list"_s);
    // Commas and line breaks both separate keys, and blank entries are dropped. The list is stored
    // before the handler is called, which gets the text as the browser sent it.
    m_checkBoxSelection = QString(list).replace(u',', u'\n').split(u'\n', Qt::SkipEmptyParts);
    m_checkBoxSelection.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    if (OnCheckBoxSelectionList)
        OnCheckBoxSelectionList(list);
}
