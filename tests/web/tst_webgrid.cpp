/*
 * Builds a web grid on a test page and compares the jqGrid option text, style rules and queued
 * scripts it produces, then plays the browser by running the grid's callbacks with chosen
 * parameters. GridPage supplies a fresh grid for a test, which sets properties first and then
 * renders through Options() or the whole page. Each test that runs a callback renders the grid
 * beforehand. TakeScripts() hands over the queued scripts and empties the queue, so a later call
 * shows only what was added since. The expected texts are literal, so spacing and order count.
 */
#include "tests/support/TestMain.h"
#include "tests/web/ControlPage.h"
#include "tests/web/GridTestData.h"
#include "web/NkIWJQGrid.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A grid of 400 x 300 pixels on a page without a session of the
// application; no context menu unless a test asks.
struct GridPage
{
    ControlPage p;
    // Points to the control that p.page.Add returned. It is not deleted here and is to be used
    // only together with its page.
    TNkIWJQGrid *grid;

    GridPage()
    {
        grid = p.page.Add<TNkIWJQGrid>(nullptr, u"Grid1"_s);
        // The expected options follow from this size: the width 398 is 400 less 2, and the height
        // 262 of a plain grid is 300 less 38.
        grid->SetBounds(10, 10, 400, 300);
        grid->PopupMenu = false;
    }
    QString Token() const { return QString::fromLatin1(p.session.Token()); }
    // The option text, the scripts it queued and the style rules of one rendering.
    QString Options()
    {
        // The script has to be built before the queue is taken, because building it is what fills
        // the queue.
        const QString options = grid->BuildGridScript();
        queued = p.TakeScripts();
        return options;
    }
    // Holds the scripts of the latest Options() call only, and stays empty in tests that render
    // the whole page instead.
    QStringList queued;
};

using Setup = std::function<void(TNkIWJQGrid &)>;

} // namespace

// Test table columns are stored as QVariant, which needs these types declared. The macro has to
// stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(NkWebColor)

// The web grid's element, option script, styles and callbacks.
class tst_webgrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Compares the complete option text of an otherwise unchanged grid, so an option added, lost
    // or moved is noticed here even if optionFragments does not look for it.
    void plainGridOptions()
    {
        GridPage g;
        // The field is given in lower case, yet the column name, the header id and the style
        // classes are all expected with ADI.
        addGridColumn(*g.grid, u"adi"_s, u"Adı"_s);
        // The same styling runs in onInitGrid and again in loadComplete, so it is applied once
        // more after the rows have arrived.
        const QString style = u" $(\"#GRID1_NkGrid tr.jqgrow:odd\").css(\"background\", \"#E9E9E9\"); "
                              "$(\"#GRID1_NkGrid_ADI\").addClass(\"headerGRID1ADI\"); "_s;
        // The last entry of colModel is a hidden column that the test did not add. Marked as key,
        // it gives jqGrid the row id, which comes back as Row in the callbacks.
        QStringList fragments{
            u"$(document).ready(function () {"_s,
            u"$(\"#GRID1_NkGrid\").jqGrid({"_s,
            u"rowNum: 9999999999999,"_s,
            u"cmTemplate: { sortable: false },"_s,
            u"hidegrid: false,"_s,
            u"viewrecords: true,"_s,
            u"shrinkToFit: false,"_s,
            u"beforeSelectRow: function(id) {executeAjaxEvent(\"&Tur=1&Row=\"+id, null,\"GRID1.OnSelectRow\",false, null, true); return false;},"_s,
            u"url: \"/DataJSonXML?GridName=GRID1&nkweb_token=%1&ScrlPos=\"+localStorage.getItem(\"TestPageGRID1\")+\"&ScrlPosId=\"+Date.now(),"_s.arg(g.Token()),
            u"mtype: \"GET\","_s,
            u"onInitGrid: function () {executeAjaxEvent(\"\",null,\"GRID1.OnInitGrid\",false, null, true); %1},"_s.arg(style),
            u"loadComplete: function () {executeAjaxEvent(\"\",null,\"GRID1.OnLoadCompleteBase\",false, null, true); %1},"_s.arg(style),
            u"onCellSelect: function (rowId, iCol, content, event) {executeAjaxEvent(\"&Row=\"+rowId+ \"&Cell=\"+iCol, null,\"GRID1.OnSelectCell\",false, null, true);},"_s,
            u"ondblClickRow: function(id) {executeAjaxEvent(\"&Tur=2&Row=\"+id, null,\"GRID1.OnSelectRow\",false, null, true);},"_s,
            u"guiStyle: \"bootstrap\", iconSet: \"glyph\", autoencode: false,"_s,
            u"scrollrows: true,"_s,
            u"datatype: \"jsonp\","_s,
            u"width: 398,"_s,
            u"height: 262,"_s,
            u"colModel: [{ label: \"Adı\", name: \"ADI\",classes: \"GRID1ADIcss\"},{ label: \"InKey\", name: \"InKey\", key: true, hidden: true }]"_s,
            u"});"_s,
            u"});"_s};
        QString expected;
        // Each fragment has a blank on both sides, so two neighbours are parted by two blanks. The
        // fragments searched for in optionFragments rely on this.
        for (const QString &fragment : fragments)
            expected += u' ' + fragment + u' ';
        QCOMPARE(g.Options(), expected);
        // The returned text is also queued, as one script of its own.
        QVERIFY(g.queued.contains(expected));
    }

    void wholePage()
    {
        GridPage g;
        addGridColumn(*g.grid, u"ADI"_s, u"Adı"_s);
        const QString html = g.p.Whole();
        QVERIFY(html.contains(u"<div style=\"margin-left:20px\"><table id=\"GRID1_NkGrid\"></table><div id=\"GRID1_NkGridPager\"></div></div>"_s));
        // The first rendering starts the body at its top; later ones keep the offset.
        QVERIFY(html.contains(u"localStorage.setItem(\"TestPageGRID1\",\"0\");"_s));
        // This is the second rendering of the same page. If it reset the stored offset again, the
        // user would be thrown back to the first row.
        QVERIFY(!g.p.Whole().contains(u"localStorage.setItem(\"TestPageGRID1\",\"0\");"_s));
        // Without settings, cells are aligned left and headers centred. Cell classes end in "css"
        // and header classes begin with "header", so the two never share a rule.
        QVERIFY(html.contains(u" .GRID1ADIcss {text-align: left;} "_s));
        QVERIFY(html.contains(u" .headerGRID1ADI {text-align: center;} "_s));
        QVERIFY(html.contains(u"setInterval(function(){ GRID1BoyutAyarla(); },10);"_s));
        // Key code 40 is the down arrow and 38 the up arrow. The script looks up the selected id
        // in the list of row ids and sends the next one as a normal click: with ids 5, 8, 9 and 8
        // selected, inArray gives 1 and position 2 is row 9. With nothing selected inArray gives
        // -1, so the first row is chosen.
        QVERIFY(html.contains(u"$(\"#GRID1\").on(\"keyup\", function(e){ if (e.keyCode==40){executeAjaxEvent(\"&Tur=1&Row=\"+$(\"#GRID1_NkGrid\").jqGrid(\"getDataIDs\")[jQuery.inArray($(\"#GRID1_NkGrid\").jqGrid(\"getGridParam\",\"selrow\"),$(\"#GRID1_NkGrid\").jqGrid(\"getDataIDs\"))+1], null,\"GRID1.OnSelectRow\",false, null, true);}if (e.keyCode==38){"_s));
        // Rendered again, the rules are not doubled.
        QCOMPARE(g.p.Whole().count(u".GRID1ADIcss {"_s), 1);
    }

    // Each row changes a bare grid through a function and lists fragments that must and must not
    // occur. The absent list matters as much, since many properties work by leaving out a default
    // option.
    void optionFragments_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const Setup column = [](TNkIWJQGrid &grid) { addGridColumn(grid, u"ADI"_s, u"Adı"_s); };
        // Without columns the hidden key column is left out as well, so there is no colModel at
        // all.
        QTest::newRow("no columns") << Setup([](TNkIWJQGrid &) {}) << QStringList{u" datatype: \"jsonp\", "_s}
                                    << QStringList{u"colModel"_s, u"InKey"_s};
        QTest::newRow("thirty rows") << Setup([](TNkIWJQGrid &grid) { grid.GosterilecekKayitSayisi = 30; })
                                     << QStringList{u" rowNum: 30, "_s} << QStringList{u"9999"_s};
        // Flipping these switches removes the four options listed as absent, all of them part of
        // the plain grid. With the caption and both pagers on, the height drops from 262 to 153.
        // Quotes in the caption are written as &quot; and so cannot end the string.
        QTest::newRow("all switched") << Setup([](TNkIWJQGrid &grid) {
            grid.Siralama = grid.ScrollSayfalama = grid.TopPanelButton = grid.SatirNumarasi = grid.TopPanel = grid.BottomPanel = true;
            grid.ListelemeDetay = grid.PanelInput = grid.PanelButtons = grid.PanellastPage = false;
            grid.AutoGenislik = grid.ColumnTasima = true;
            grid.SatirNumarasiWidth = 50;
            grid.Baslik = u"İş \"Emirleri\""_s;
        }) << QStringList{u" scroll: 1, "_s, u" rownumbers: true,  rownumWidth: 50, "_s, u" caption: \"İş &quot;Emirleri&quot;\", "_s,
                          u" toppager: true, "_s, u" pginput: false,  pgbuttons: false,  lastpage: false, "_s,
                          u" pager: \"#GRID1_NkGridPager\", "_s, u" sortable: true, "_s, u" height: 153, "_s}
           << QStringList{u"cmTemplate"_s, u"hidegrid"_s, u"viewrecords"_s, u"shrinkToFit"_s};
        // beforeSelectRow must be missing here: in the plain grid it returns false, which stops
        // jqGrid from selecting the row itself, and the check boxes need that selection.
        QTest::newRow("check boxes") << Setup([](TNkIWJQGrid &grid) { grid.CheckBoxSelection = true; })
                                     << QStringList{u" multiselect: true, "_s,
                                                    u" onSelectAll: function(rowIds, status) { gridSelectedList($(\"#GRID1_NkGrid\"));}, "_s,
                                                    u" onSelectRow: function(id) {gridSelectedList($(\"#GRID1_NkGrid\")); return true;}, "_s,
                                                    u"ondblClickRow"_s, u"onCellSelect"_s}
                                     << QStringList{u"beforeSelectRow"_s};
        // The width is written only when set. Quotes in the suffix get a backslash, whereas titles
        // and captions use HTML entities.
        QTest::newRow("width and formatter") << Setup([](TNkIWJQGrid &grid) {
            TNkColumn *c = addGridColumn(grid, u"MIKTAR"_s, u"Miktar"_s);
            c->Width = 80;
            c->Format.FormatTuru = TNkColumnFormatTur::ftCurrency;
            c->Format.DecimalPlaces = 3;
            c->Format.BasEk = u"₺ "_s;
            c->Format.SonEk = u"\"kg\""_s;
        }) << QStringList{u"{ label: \"Miktar\", name: \"MIKTAR\",width: 80,formatter: \"currency\" , formatoptions :{  decimalSeparator: \".\", "
                          "thousandsSeparator: \",\", decimalPlaces: 3 ,prefix: \"₺ \" ,suffix: \"\\\"kg\\\"\" },classes: \"GRID1MIKTARcss\"}"_s}
           << QStringList{};
        // A hidden column is left out of colModel entirely, not written with hidden: true as the
        // key column is.
        QTest::newRow("hidden column") << Setup([column](TNkIWJQGrid &grid) {
            column(grid);
            addGridColumn(grid, u"GIZLI"_s, u"Gizli"_s)->Visible = false;
        }) << QStringList{u"name: \"ADI\""_s} << QStringList{u"GIZLI"_s};
        // A browser ends a script block at the first closing script tag, even inside a string, so
        // the title must not carry one into the page.
        QTest::newRow("title escaped") << Setup([](TNkIWJQGrid &grid) { addGridColumn(grid, u"ADI"_s, u"</script><b>\"x\""_s); })
                                       << QStringList{u"{ label: \"&lt;/script&gt;&lt;b&gt;&quot;x&quot;\", name: \"ADI\""_s}
                                       << QStringList{u"</script>"_s, u"<b>"_s};
    }

    void optionFragments()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        GridPage g;
        // The setup has to run before Options(), which reads the properties when it builds the
        // text.
        setup(*g.grid);
        const QString options = g.Options();
        for (const QString &text : present)
            QVERIFY2(options.contains(text), qPrintable(text + u"\n in \n"_s + options));
        for (const QString &text : absent)
            QVERIFY2(!options.contains(text), qPrintable(text));
    }

    // The kind travels as an int and is cast back in the test, so the enum needs no metatype of
    // its own.
    void formatterTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << int(TNkColumnFormatTur::ftNone) << QString();
        // Even the integer format carries decimalPlaces: 2, the value of an untouched
        // TNkColumnFormat.
        QTest::newRow("integer") << int(TNkColumnFormatTur::ftInteger)
                                 << u"formatter: \"integer\" , formatoptions :{  decimalSeparator: \".\", thousandsSeparator: \",\", decimalPlaces: 2 }"_s;
        QTest::newRow("email") << int(TNkColumnFormatTur::ftEmail) << u"formatter: \"email\""_s;
        QTest::newRow("link") << int(TNkColumnFormatTur::ftLink) << u"formatter: \"link\""_s;
        QTest::newRow("check box") << int(TNkColumnFormatTur::ftCheckBox) << u"formatter: \"checkbox\""_s;
        // The image formatter stands without quotes because it names a JavaScript function, not
        // one of jqGrid's built-in formatters. The name joins the grid id and the field, which
        // keeps it distinct for each column.
        QTest::newRow("image") << int(TNkColumnFormatTur::ftImage) << u"formatter: formatImage_GRID1RESIM"_s;
    }

    void formatterTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        TNkColumnFormat format;
        format.FormatTuru = TNkColumnFormatTur(kind);
        QCOMPARE(format.FormatterText(u"GRID1"_s, u"RESIM"_s), text);
    }

    // The column is missing from the options, yet its formatter function is still written. With
    // the base path given here, a cell value of a.png leads to the source /files/images/a.png.
    void hiddenImageColumnKeepsItsFunction()
    {
        GridPage g;
        TNkColumn *picture = addGridColumn(*g.grid, u"RESIM"_s, u"Resim"_s);
        picture->Visible = false;
        picture->Format.FormatTuru = TNkColumnFormatTur::ftImage;
        picture->Format.ImageBaseUrl = u"/files/images"_s;
        const QString options = g.Options();
        QVERIFY(!options.contains(u"RESIM"_s));
        QVERIFY(g.queued.contains(u"function formatImage_GRID1RESIM(cellValue, options, rowObject) {var imageHtml = \"<img src='/files/images/\" + cellValue + \"' originalValue='\" + cellValue + \"'/>\";return imageHtml;}"_s));
        // The function has to be queued ahead of the options. The check before this one has
        // already proved that the function is there, so the index compared is a real position and
        // not -1.
        QVERIFY(g.queued.indexOf(options) > g.queued.indexOf(QRegularExpression(u"^function formatImage_"_s)));
    }

    void rowHeightRule_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("rule");
        // A height of 34 needs no rule of its own, while 20 is forced by removing the cell padding
        // and setting the line height.
        QTest::newRow("34") << 34 << false;
        QTest::newRow("20") << 20 << true;
    }

    void rowHeightRule()
    {
        QFETCH(int, height);
        QFETCH(bool, rule);
        GridPage g;
        g.grid->RowHeight = height;
        const QString html = g.p.Whole();
        QCOMPARE(html.contains(u"line-height"_s), rule);
        if (rule)
            QVERIFY(html.contains(u"#GRID1 .table>tbody>tr>td,.table>tbody>tr>th,.table>tfoot>tr>td,.table>tfoot>tr>th,.table>thead>tr>td,.table>thead>tr>th{padding: 0px;line-height: 20px}"_s));
    }

    // Columns with the same look use the class of the first column that has it: B is given
    // GRID1Acss and gets no rule of its own.
    void equalLooksShareOneClass()
    {
        GridPage g;
        for (const QString &field : {u"A"_s, u"B"_s, u"C"_s}) {
            TNkColumn *c = addGridColumn(*g.grid, field, field);
            c->Font.Name = u"Times New Roman"_s;
            c->Font.Bold = true;
            c->Alignment = NkWebAlignment::Right;
        }
        // Items() counts from 0, so this changes column C alone and sets it apart from A and B.
        g.grid->Columns.Items(2)->BGColor = NkWebColor::Rgb(0x00FF00);
        g.grid->Columns.Items(2)->Cursor = NkWebCursor::crHandPoint;
        const QString options = g.Options();
        QVERIFY(options.contains(u"name: \"A\",classes: \"GRID1Acss\"}"_s));
        QVERIFY(options.contains(u"name: \"B\",classes: \"GRID1Acss\"}"_s));
        QVERIFY(options.contains(u"name: \"C\",classes: \"GRID1Ccss\"}"_s));
        // Headers are shared in the same way. Background and cursor of C affect only its cells, so
        // one header rule serves all three columns, as the count at the end confirms.
        QVERIFY(options.contains(u"$(\"#GRID1_NkGrid_B\").addClass(\"headerGRID1A\"); "_s));
        const QString html = g.p.Whole();
        QVERIFY(html.contains(u" .GRID1Acss {font-family: 'Times New Roman'; font-weight: bold; text-align: right;} "_s));
        QVERIFY(html.contains(u" .GRID1Ccss {font-family: 'Times New Roman'; font-weight: bold; background-color: #00FF00; cursor: pointer; text-align: right;} "_s));
        QVERIFY(!html.contains(u".GRID1Bcss"_s));
        QCOMPARE(html.count(u" .headerGRID1"_s), 1);
    }

    void renderHooksGiveTheCss()
    {
        GridPage g;
        addGridColumn(*g.grid, u"A"_s, u"A"_s);
        // The hook assigns the text instead of adding to it, so the computed alignment disappears
        // from the rule. The field name at the end proves that the hook was given the right
        // column.
        g.grid->OnRenderColumn = [](TNkColumn &column, QString &css) { css = u"color: red;"_s + column.DataField(); };
        g.grid->OnRenderHeader = [](TNkColumn &, QString &css) { css = u"color: blue;"_s; };
        const QString html = g.p.Whole();
        QVERIFY(html.contains(u" .GRID1Acss {color: red;A} "_s));
        QVERIFY(html.contains(u" .headerGRID1A {color: blue;} "_s));
    }

    // A default NkWebColor means "not set" and leaves out its property, and with both unset the
    // whole rule is missing. Transparent is a set colour and is written.
    void highlightRules_data()
    {
        QTest::addColumn<NkWebColor>("text");
        QTest::addColumn<NkWebColor>("ground");
        QTest::addColumn<QString>("rule");
        const QString head = u"#GRID1_NkGrid.table>tbody>tr.success>td,.table>tbody>tr.success>th,.table>tbody>tr>td.success,.table>tbody>tr>th.success,.table>tfoot>tr.success>td,.table>tfoot>tr.success>th,.table>tfoot>tr>td.success,.table>tfoot>tr>th.success,.table>thead>tr.success>td,.table>thead>tr.success>th,.table>thead>tr>td.success,.table>thead>tr>th.success { "_s;
        QTest::newRow("both") << NkWebColor::Rgb(0xFFFFFF) << NkWebColor::Rgb(0x123456)
                              << head + u" background-color: #123456 !important; color: #FFFFFF !important;}"_s;
        QTest::newRow("text only") << NkWebColor::Rgb(0xFF0000) << NkWebColor() << head + u" color: #FF0000 !important;}"_s;
        QTest::newRow("ground only") << NkWebColor() << NkWebColor::Transparent() << head + u" background-color: transparent !important;}"_s;
        QTest::newRow("none") << NkWebColor() << NkWebColor() << QString();
    }

    void highlightRules()
    {
        QFETCH(NkWebColor, text);
        QFETCH(NkWebColor, ground);
        QFETCH(QString, rule);
        GridPage g;
        g.grid->HighlightColor = text;
        g.grid->HighlightBGColor = ground;
        const QString html = g.p.Whole();
        // An empty text is contained in any page, so the row without a rule has to look for the
        // selector's absence instead.
        if (rule.isEmpty())
            QVERIFY(!html.contains(u"tr.success"_s));
        else
            QVERIFY2(html.contains(rule), qPrintable(html));
    }

    // The four buttons get the indexes 0 to 3 in the order they are added. Only the first and the
    // last are written to the page, because the others lack a handler or are hidden.
    void pagerButtons()
    {
        GridPage g;
        QStringList clicked;
        TNkGridButtonItem *top = g.grid->Buttons.Add();
        top->Caption = u"Yenile"_s;
        top->Icon = u"glyphicon-refresh"_s;
        top->Hint = u"<b>\"Yenile\"</b>"_s;
        top->Position = TNkBtnPosition::bpTop;
        top->OnClick = [&clicked](TNkIWJQGrid &grid) { clicked << u"top "_s + grid.Name(); };
        TNkGridButtonItem *noHandler = g.grid->Buttons.Add();
        noHandler->Caption = u"Boş"_s;
        TNkGridButtonItem *hidden = g.grid->Buttons.Add();
        hidden->Caption = u"Gizli"_s;
        hidden->Visible = false;
        hidden->OnClick = [&clicked](TNkIWJQGrid &) { clicked << u"hidden"_s; };
        TNkGridButtonItem *bottom = g.grid->Buttons.Add();
        bottom->Caption = u"Sil"_s;
        bottom->OnClick = [&clicked](TNkIWJQGrid &) { clicked << u"bottom"_s; };
        g.Options();
        QVERIFY(g.queued.contains(u"function GridBtnClick(id) {executeAjaxEvent(\"&index=\"+id, null,\"GRID1.OnGridBtnClick\",false, null, true);};"_s));
        // The hint is escaped as a script string: quotes get a backslash, and the slash of the
        // closing tag does too. The position bpTop leads to the pager above the grid.
        QVERIFY(g.queued.contains(u"$(document).ready(function () { $(document).ready(function () { $(\"#GRID1_NkGrid\").navGrid(\"#GRID1_NkGridPager\",{edit:false,add:false,del:false,search:false,refresh:false,cloneToTop:true}).navButtonAdd(\"#GRID1_NkGrid_toppager\",{caption:\"Yenile\", buttonicon:\"glyphicon-refresh\", title:\"<b>\\\"Yenile\\\"<\\/b>\", cursor:\"pointer\", onClickButton: function(){ GridBtnClick(0);}, position:\"first\" }); }); });"_s));
        QVERIFY(g.queued.filter(u"navButtonAdd"_s).size() == 2);
        QVERIFY(g.queued.filter(u"navButtonAdd"_s).last().contains(u"navButtonAdd(\"#GRID1_NkGridPager\",{caption:\"Sil\""_s));
        // The last button keeps index 3 although only one button is written before it. Numbering
        // the written buttons instead would make the click run the wrong handler.
        QVERIFY(g.queued.filter(u"navButtonAdd"_s).last().contains(u"GridBtnClick(3);"_s));
        // Index 1 has no handler, 4 and -1 lie outside the list, "x" is no number, and the null
        // string stands for a call without parameters. None of these may fire a handler or fail.
        for (const QString &index : {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"-1"_s, u"x"_s, QString()})
            g.p.page.RunCallback(u"GRID1.OnGridBtnClick"_s, index.isNull() ? QMap<QString, QString>() : gridParams(u"index="_s + index));
        // A hidden button still answers its index, as the grid holds it.
        QCOMPARE(clicked, (QStringList{u"top Grid1"_s, u"hidden"_s, u"bottom"_s}));
    }

    // Without buttons neither the click function nor its callback exists, which
    // RunRegisteredCallback reports by returning false.
    void noButtonsNoCallback()
    {
        GridPage g;
        g.Options();
        QVERIFY(g.queued.filter(u"GridBtnClick"_s).isEmpty());
        QVERIFY(!g.p.page.RunRegisteredCallback(u"GRID1.OnGridBtnClick"_s, gridParams(u"index=0"_s)));
    }

    // The events column lists the handlers in the order they fire: the grid asks about the row
    // first, then moves the data, and only then reports the click. An empty script column means
    // that nothing is marked in the browser.
    void selectRowParameters_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("script");
        QTest::newRow("click") << u"Tur=1&Row=2"_s << u"locate 2,click 2"_s << u"İki"_s << u"\"2\""_s;
        QTest::newRow("double click") << u"Tur=2&Row=3"_s << u"locate 3,double 3"_s << u"Üç"_s << u"\"3\""_s;
        QTest::newRow("no kind is a click") << u"Row=3"_s << u"locate 3,click 3"_s << u"Üç"_s << u"\"3\""_s;
        QTest::newRow("bad kind is a click") << u"Tur=x&Row=3"_s << u"locate 3,click 3"_s << u"Üç"_s << u"\"3\""_s;
        // A kind other than 1 or 2 still moves to the row and marks it, but reports neither click
        // nor double click.
        QTest::newRow("other kind") << u"Tur=5&Row=3"_s << u"locate 3"_s << u"Üç"_s << u"\"3\""_s;
        // Without a usable row number even the locate handler is not asked, and the data stays on
        // its first record.
        QTest::newRow("missing row") << u"Tur=1"_s << QString() << u"Bir"_s << QString();
        QTest::newRow("bad row") << u"Tur=1&Row=abc"_s << QString() << u"Bir"_s << QString();
        QTest::newRow("row zero") << u"Tur=1&Row=0"_s << QString() << u"Bir"_s << QString();
        QTest::newRow("vetoed") << u"Tur=1&Row=99"_s << u"locate 99"_s << u"Bir"_s << QString();
        // The key 5000000000 does not fit into 32 bits, so it would arrive changed if any step
        // used a plain int.
        QTest::newRow("64-bit key") << u"Tur=1&Row=5000000000"_s << u"locate 5000000000,click 5000000000"_s << u"Büyük"_s
                                    << u"\"5000000000\""_s;
    }

    void selectRowParameters()
    {
        QFETCH(QString, params);
        QFETCH(QString, events);
        QFETCH(QString, current);
        QFETCH(QString, script);
        GridPage g;
        GridTestData data({u"Bir"_s, u"İki"_s, u"Üç"_s});
        data.table.Append();
        data.table.FieldByName(u"KOD"_s).SetAsLargeInt(5000000000);
        data.table.FieldByName(u"ADI"_s).SetAsString(u"Büyük"_s);
        data.table.Post();
        // Appending leaves the table on the new record. Going back to the first one makes "Bir"
        // the sign that a rejected call did not move it.
        data.table.First();
        data.Attach(*g.grid);
        QStringList fired;
        // The second parameter is a reference through which the handler refuses a row. Key 99 is
        // refused, so no move, mark or click follows.
        g.grid->OnLocateData = [&fired](qint64 key, bool &locate) {
            fired << u"locate %1"_s.arg(key);
            locate = key != 99;
        };
        g.grid->OnClick = [&fired](qint64 key) { fired << u"click %1"_s.arg(key); };
        g.grid->OnDBClick = [&fired](qint64 key) { fired << u"double %1"_s.arg(key); };
        g.Options();
        g.p.page.RunCallback(u"GRID1.OnSelectRow"_s, gridParams(params));
        QCOMPARE(fired.join(u','), events);
        QCOMPARE(data.table.FieldByName(u"ADI"_s).AsString(), current);
        const QStringList scripts = g.p.TakeScripts().filter(u"setSelection"_s);
        if (script.isEmpty()) {
            QVERIFY(scripts.isEmpty());
        } else {
            // The last argument, false, tells jqGrid not to raise its own select event, so marking
            // a row from the server does not send another selection back.
            QCOMPARE(scripts, QStringList{u"$(\"#GRID1_NkGrid\").jqGrid(\"setSelection\", %1, false);"_s.arg(script)});
            // The expected text includes its quotes, so the first and last characters are cut off:
            // "2" with quotes becomes the number 2.
            QCOMPARE(g.grid->SelectedKey(), script.mid(1, script.size() - 2).toLongLong());
        }
    }

    // Here the row value serves as a record number, counted from 1: Row=3 ends on the third name.
    void selectRowWithoutKeyMovesByRecordNumber()
    {
        GridPage g;
        GridTestData data({u"Bir"_s, u"İki"_s, u"Üç"_s}, false);
        data.Attach(*g.grid);
        g.Options();
        g.p.page.RunCallback(u"GRID1.OnSelectRow"_s, gridParams(u"Row=3"_s));
        QCOMPARE(data.table.RecNo(), 3);
        QCOMPARE(data.table.FieldByName(u"ADI"_s).AsString(), u"Üç"_s);
    }

    // With the table closed there is nothing to search, so key 7 is accepted although the data had
    // just one record. The click is still reported and the key is kept.
    void closedDatasetOnlySelects()
    {
        GridPage g;
        GridTestData data({u"Bir"_s});
        data.table.Close();
        data.Attach(*g.grid);
        QStringList fired;
        g.grid->OnClick = [&fired](qint64 key) { fired << u"click %1"_s.arg(key); };
        g.Options();
        g.p.page.RunCallback(u"GRID1.OnSelectRow"_s, gridParams(u"Row=7"_s));
        QCOMPARE(fired, QStringList{u"click 7"_s});
        QCOMPARE(g.grid->SelectedKey(), 7LL);
    }

    // RowSelect governs only the marking in the browser. The selected key is still stored on the
    // server.
    void rowSelectOffMarksNothing()
    {
        GridPage g;
        g.grid->RowSelect = false;
        g.Options();
        g.p.page.RunCallback(u"GRID1.OnSelectRow"_s, gridParams(u"Row=2"_s));
        QVERIFY(g.p.TakeScripts().filter(u"setSelection"_s).isEmpty());
        QCOMPARE(g.grid->SelectedKey(), 2LL);
    }

    // Cell counts from 0, so with two columns 2 is already outside. A bad or missing cell drops
    // the event, but a missing row is passed on as key 0, unlike in OnSelectRow, where it stops
    // everything.
    void cellClickParameters_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("first") << u"Row=4&Cell=0"_s << u"4 A"_s;
        QTest::newRow("second") << u"Row=4&Cell=1"_s << u"4 B"_s;
        QTest::newRow("beyond") << u"Row=4&Cell=2"_s << QString();
        QTest::newRow("missing cell") << u"Row=4"_s << QString();
        QTest::newRow("bad cell") << u"Row=4&Cell=x"_s << QString();
        QTest::newRow("negative cell") << u"Row=4&Cell=-1"_s << QString();
        QTest::newRow("missing row") << u"Cell=1"_s << u"0 B"_s;
    }

    void cellClickParameters()
    {
        QFETCH(QString, params);
        QFETCH(QString, clicked);
        GridPage g;
        addGridColumn(*g.grid, u"A"_s, u"A"_s);
        addGridColumn(*g.grid, u"B"_s, u"B"_s);
        QString got;
        // The handler uses the column without testing it, so a cell outside the range must be
        // stopped before it gets here.
        g.grid->OnCellClick = [&got](qint64 key, TNkColumn *column) { got = u"%1 %2"_s.arg(key).arg(column->DataField()); };
        g.Options();
        g.p.page.RunCallback(u"GRID1.OnSelectCell"_s, gridParams(params));
        QCOMPARE(got, clicked);
    }

    // Follows the checked rows through a full cycle: reported by the browser, kept by the grid,
    // set again after a load, and forgotten on a reload.
    void checkBoxSelectionRestoredAfterALoad()
    {
        GridPage g;
        g.grid->CheckBoxSelection = true;
        QStringList reported;
        int loads = 0;
        g.grid->OnCheckBoxSelectionList = [&reported](const QString &list) { reported << list; };
        g.grid->OnLoadComplete = [&loads](TNkIWJQGrid &) { ++loads; };
        g.Options();
        g.p.page.RunCallback(u"GRID1.OnLoadCompleteBase"_s, {});
        QCOMPARE(loads, 1);
        QVERIFY(g.p.TakeScripts().filter(u"gridSetSelect"_s).isEmpty());
        // This callback is registered under the id of the inner table, GRID1_NkGrid, and not under
        // the control's own name.
        g.p.page.RunCallback(u"GRID1_NkGrid.DoCheckBoxSelectionList"_s, gridParams(u"list=3,5000000000,,"_s));
        QCOMPARE(reported, QStringList{u"3,5000000000,,"_s});
        // The handler receives the list exactly as sent, trailing commas included, while the
        // stored list leaves out the empty parts.
        QCOMPARE(g.grid->CheckBoxSelectionList(), (QStringList{u"3"_s, u"5000000000"_s}));
        g.p.page.RunCallback(u"GRID1.OnLoadCompleteBase"_s, {});
        QCOMPARE(g.p.TakeScripts(), QStringList{u"gridSetSelect($(\"#GRID1_NkGrid\"),[3,5000000000]);"_s});
        // Something made up in the list never reaches the script.
        g.p.page.RunCallback(u"GRID1_NkGrid.DoCheckBoxSelectionList"_s, gridParams(u"list=1]);alert(1);//,2"_s));
        g.p.page.RunCallback(u"GRID1.OnLoadCompleteBase"_s, {});
        // The list is split at the comma into two parts. The first is not a number and is dropped,
        // and 2 remains. This matters because keys are written into the script without quotes.
        QCOMPARE(g.p.TakeScripts(), QStringList{u"gridSetSelect($(\"#GRID1_NkGrid\"),[2]);"_s});
        // A reload forgets the checked rows.
        g.grid->ReloadGrid();
        QCOMPARE(g.p.TakeScripts(), QStringList{u"$(\"#GRID1_NkGrid\").trigger(\"reloadGrid\");"_s});
        g.p.page.RunCallback(u"GRID1.OnLoadCompleteBase"_s, {});
        // The load that follows a reload finds no stored keys and therefore queues no script at
        // all.
        QVERIFY(g.p.TakeScripts().isEmpty());
    }

    void initGridSelectsTheSelectedKey()
    {
        GridPage g;
        g.Options();
        g.p.page.RunCallback(u"GRID1.OnInitGrid"_s, {});
        QVERIFY(g.p.TakeScripts().isEmpty());
        g.grid->SelectRow(12);
        // Drops whatever SelectRow queued itself, so that the last check sees only the script of
        // the callback.
        g.p.TakeScripts();
        g.p.page.RunCallback(u"GRID1.OnInitGrid"_s, {});
        QCOMPARE(g.p.TakeScripts(), QStringList{u"$(\"#GRID1_NkGrid\").jqGrid(\"setSelection\", \"12\", false);"_s});
    }

    // Both columns end up with the field ADI, which shows how the two searches differ.
    // ColumnByField compares case and returns the later column, while FindByField ignores case and
    // returns the earlier one.
    void columnsFoundByField()
    {
        GridPage g;
        TNkColumn *first = addGridColumn(*g.grid, u"Adi"_s, u"1"_s);
        TNkColumn *second = addGridColumn(*g.grid, u"ADI"_s, u"2"_s);
        QCOMPARE(first->DataField(), u"ADI"_s);
        QCOMPARE(g.grid->ColumnByField(u"ADI"_s), second);
        QCOMPARE(g.grid->ColumnByField(u"adi"_s), nullptr);
        QCOMPARE(g.grid->Columns.FindByField(u"adi"_s), first);
        // Copying the list creates new column objects with the same content, so a change to the
        // copy does not reach the columns of the grid.
        TNkColumns copy = g.grid->Columns;
        QCOMPARE(copy.Count(), 2);
        QVERIFY(copy.Items(0) != first);
        QCOMPARE(copy.Items(1)->Title.Text, u"2"_s);
    }
};

// As the class with Q_OBJECT lives in this source file, its moc output is included right after the
// main function.
MERKAN_TEST_MAIN(tst_webgrid)
#include "tst_webgrid.moc"
