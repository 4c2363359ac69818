#include "core/db/NkField.h"
#include "tests/support/TestMain.h"
#include "tests/web/ControlPage.h"
#include "tests/web/GridTestData.h"
#include "web/NkIWJQGrid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A grid over a memory table with the columns ADI and MIKTAR.
struct FeedPage
{
    ControlPage p;
    GridTestData data;
    TNkIWJQGrid *grid;

    explicit FeedPage(const QStringList &names, bool keyed = true) : data(names, keyed)
    {
        grid = p.page.Add<TNkIWJQGrid>(nullptr, u"Grid1"_s);
        grid->SetBounds(0, 0, 400, 300);
        grid->PopupMenu = false;
        addGridColumn(*grid, u"ADI"_s, u"Adı"_s);
        addGridColumn(*grid, u"MIKTAR"_s, u"Miktar"_s);
        data.Attach(*grid);
        grid->BuildGridScript();
        p.TakeScripts();
    }
    // The reply the feed gives for these parameters.
    QString Ask(const QString &params = u"page=1"_s)
    {
        p.page.TakeCallbackReply();
        p.page.RunCallback(u"GRID1.GetXMLData"_s, gridParams(params));
        return p.page.TakeCallbackReply();
    }
};

// The rows of a reply, read as JSON.
QJsonArray rowsOf(const QString &reply)
{
    const qsizetype at = reply.indexOf(u"\"rows\":"_s);
    QJsonParseError error;
    const QJsonDocument rows = QJsonDocument::fromJson(reply.mid(at + 7, reply.size() - at - 9).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << error.errorString() << reply;
    return rows.array();
}

} // namespace

// The grid's row feed: rows, cells, totals, hooks, scroll restoring and the page cache.
class tst_webgridfeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replyForm()
    {
        FeedPage f({u"Bir"_s, u"İki"_s});
        QCOMPARE(f.Ask(), u"({records: \"0\", \"page\":1,\"total\":0,\"rows\":[{\"InKey\":\"1\",\"ADI\":\"Bir\",\"MIKTAR\":\"20\"},"
                          "{\"InKey\":\"2\",\"ADI\":\"İki\",\"MIKTAR\":\"30\"}]})"_s);
        QCOMPARE(f.grid->RowsEmitted(), 2);
        // The dataset stays where it was.
        QCOMPARE(f.data.table.RecNo(), 1);
    }

    void closedAndEmptyDatasets()
    {
        FeedPage closed({u"Bir"_s});
        closed.data.table.Close();
        QCOMPARE(closed.Ask(u"page=2"_s), u"({records: \"0\", \"page\":2,\"total\":0,\"rows\":[]})"_s);
        FeedPage empty({});
        empty.grid->GosterilecekKayitSayisi = 30;
        QCOMPARE(empty.Ask(u"page=x"_s), u"({records: \"0\", \"page\":1,\"total\":0,\"rows\":[]})"_s);
    }

    void noDataSourceAnswersNothing()
    {
        FeedPage f({u"Bir"_s});
        f.grid->DataSource = nullptr;
        QCOMPARE(f.Ask(), QString());
    }

    void totalPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("total");
        QTest::newRow("45 at 30") << 45 << 30 << 2;
        QTest::newRow("15 at 30") << 15 << 30 << 1;
        QTest::newRow("75 at 30") << 75 << 30 << 3;
        QTest::newRow("60 at 30") << 60 << 30 << 2;
        QTest::newRow("all rows") << 45 << 0 << 0;
    }

    void totalPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pageSize);
        QFETCH(int, total);
        QStringList names;
        for (int i = 0; i < rows; ++i)
            names << u"Satır %1"_s.arg(i);
        FeedPage f(names);
        f.grid->GosterilecekKayitSayisi = pageSize;
        // jqGrid's own row count has no effect.
        const QString reply = f.Ask(u"page=1&rows=10"_s);
        QVERIFY(reply.startsWith(u"({records: \"0\", \"page\":1,\"total\":%1,"_s.arg(total)));
        QCOMPARE(rowsOf(reply).size(), rows);
    }

    void cellTextsEscaped()
    {
        const QString text = u"<b>\"Ölçü\" & 'Çap'</b>\r\nikinci\\satır\tsekme\u2028son"_s;
        FeedPage f({text});
        const QString reply = f.Ask();
        QVERIFY(!reply.contains(u'\u2028'));
        QVERIFY(reply.contains(u"\\u2028"_s));
        QVERIFY(reply.contains(u"\\\\satır\\tsekme"_s));
        const QJsonArray rows = rowsOf(reply);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][u"ADI"_s].toString(),
                 u"&lt;b&gt;&quot;Ölçü&quot; &amp; &#39;Çap&#39;&lt;/b&gt; ikinci\\satır\tsekme\u2028son"_s);
    }

    void booleanTexts_data()
    {
        QTest::addColumn<QString>("booleanStr");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("true") << u"Evet;Hayır"_s << 1 << u"Evet"_s;
        QTest::newRow("false") << u"Evet;Hayır"_s << 0 << u"Hayır"_s;
        QTest::newRow("other number") << u"Evet;Hayır"_s << 2 << u"Hayır"_s;
        QTest::newRow("no separator, true") << u"Var"_s << 1 << QString();
        QTest::newRow("no separator, false") << u"Var"_s << 0 << u"Var"_s;
    }

    void booleanTexts()
    {
        QFETCH(QString, booleanStr);
        QFETCH(int, value);
        QFETCH(QString, shown);
        FeedPage f({u"Bir"_s});
        f.data.table.Edit();
        f.data.table.FieldByName(u"MIKTAR"_s).SetAsInteger(value);
        f.data.table.Post();
        f.grid->Columns.Items(1)->BooleanStr = booleanStr;
        const QJsonObject row = rowsOf(f.Ask())[0].toObject();
        QCOMPARE(row.value(u"MIKTAR"_s).toString(), shown);
        QCOMPARE(row.contains(u"MIKTAR"_s), !shown.isEmpty());
    }

    void blankRowKeepsItsKeyOnly()
    {
        FeedPage f({u"  "_s});
        f.data.table.Edit();
        f.data.table.FieldByName(u"MIKTAR"_s).Clear();
        f.data.table.Post();
        f.grid->Columns.Items(1)->Visible = false;
        QVERIFY(f.Ask().contains(u"\"rows\":[{\"InKey\":\"1\",}]"_s));
    }

    void recordNumbersWithoutAKey()
    {
        FeedPage f({u"Bir"_s, u"İki"_s}, false);
        const QJsonArray rows = rowsOf(f.Ask());
        QCOMPARE(rows[0][u"InKey"_s].toString(), u"1"_s);
        QCOMPARE(rows[1][u"InKey"_s].toString(), u"2"_s);
    }

    void afterDataChangesTheText()
    {
        FeedPage f({u"a<b"_s});
        f.grid->OnAfterData = [](NkField &field, QString &data) { data = field.FieldName() + u':' + data; };
        QCOMPARE(rowsOf(f.Ask())[0][u"ADI"_s].toString(), u"ADI:a&lt;b"_s);
    }

    void scrollRestoredOncePerShowing()
    {
        FeedPage f({u"Bir"_s, u"İki"_s});
        f.grid->Rendering(false);
        f.p.TakeScripts();
        f.grid->SelectRow(2);
        f.grid->BuildGridScript();
        f.p.TakeScripts();
        f.Ask(u"page=1&ScrlPos=120&ScrlPosId=555"_s);
        QStringList scripts = f.p.TakeScripts();
        QCOMPARE(scripts.size(), 2);
        QCOMPARE(scripts[0], u"localStorage.setItem(\"TestPageGRID1\",\"0\");"_s);
        QVERIFY(scripts[1].startsWith(u"GRID1locatetimerspos = setInterval(function(){ GRID1scrollHeight= ($(\"#gview_GRID1_NkGrid\").find(\".ui-jqgrid-bdiv > div\")[0].scrollHeight"_s));
        QVERIFY(scripts[1].contains(u"[120,GRID1scrollHeight]))>-1){GRID1locatetimer = setInterval(function(){ if ($(\"#GRID1_NkGrid\").jqGrid(\"getGridParam\",\"selrow\")==2){"_s));
        QVERIFY(scripts[1].endsWith(u"scrollTop(120);}},1);"_s));
        // The same request again, and another one after it: no second restore, no locate left.
        f.Ask(u"page=1&ScrlPos=120&ScrlPosId=555"_s);
        f.Ask(u"page=1&ScrlPos=120&ScrlPosId=556"_s);
        QVERIFY(f.p.TakeScripts().isEmpty());
        // Shown again, with a new request id: restored again.
        f.grid->Rendering(false);
        f.p.TakeScripts();
        f.Ask(u"page=1&ScrlPos=120&ScrlPosId=557"_s);
        QCOMPARE(f.p.TakeScripts().filter(u"locatetimerspos"_s).size(), 1);
    }

    void locateWithoutScroll()
    {
        FeedPage f({u"Bir"_s});
        f.grid->SelectRow(5000000000);
        f.grid->BuildGridScript();
        f.p.TakeScripts();
        f.Ask(u"page=1&ScrlPos=0&ScrlPosId=1"_s);
        QCOMPARE(f.p.TakeScripts(), QStringList{
            u"if (typeof(GRID1locatetimer)==\"undefined\"){GRID1locatetimer = setInterval(function(){ if ($(\"#GRID1_NkGrid\").jqGrid(\"getGridParam\",\"selrow\")==5000000000){clearInterval( GRID1locatetimer );} else {if (jQuery.inArray(\"5000000000\",$(\"#GRID1_NkGrid\").jqGrid(\"getDataIDs\"))>-1){setTimeout(function(){$(\"#GRID1_NkGrid\").jqGrid(\"setSelection\", \"5000000000\", false);}, 100); }}},1);}"_s});
        // The locate key is used once.
        f.Ask(u"page=1"_s);
        QVERIFY(f.p.TakeScripts().isEmpty());
    }

    void changeDataPagesAndSorts()
    {
        FeedPage f({u"Bir"_s, u"İki"_s, u"Üç"_s});
        f.grid->GosterilecekKayitSayisi = 2;
        QStringList asked;
        f.grid->OnChangeData = [&](int page, int &total, int &records, const QString &field, const QString &order) {
            asked << u"%1 %2 %3"_s.arg(page).arg(field, order);
            f.data.table.SetFilter(page == 2 ? u"KOD = 3"_s : u"KOD < 3"_s);
            f.data.table.SetFiltered(true);
            total = 2;
            records = 3;
        };
        const QString second = f.Ask(u"page=2&sidx=ADI&sord=desc"_s);
        QCOMPARE(asked, QStringList{u"2 ADI desc"_s});
        QVERIFY(second.startsWith(u"({records: \"3\", \"page\":2,\"total\":2,"_s));
        QCOMPARE(rowsOf(second).size(), 1);
        QCOMPARE(rowsOf(second)[0][u"ADI"_s].toString(), u"Üç"_s);
        QCOMPARE(f.grid->CurrentPage(), 2);
        QCOMPARE(f.grid->TotalPages(), 2);
    }

    void scrollPagingAnswersFromItsCache()
    {
        FeedPage f({u"Bir"_s});
        f.grid->ScrollSayfalama = true;
        int asked = 0;
        f.grid->OnChangeData = [&asked](int, int &, int &, const QString &, const QString &) { ++asked; };
        const QString first = f.Ask(u"page=1"_s);
        f.data.table.Edit();
        f.data.table.FieldByName(u"ADI"_s).SetAsString(u"Değişti"_s);
        f.data.table.Post();
        QCOMPARE(f.Ask(u"page=1"_s), first);
        QCOMPARE(asked, 1);
        QVERIFY(f.Ask(u"page=2"_s).contains(u"Değişti"_s));
        QCOMPARE(asked, 2);
        // Without scroll paging nothing is kept.
        f.grid->ScrollSayfalama = false;
        QVERIFY(f.Ask(u"page=1"_s).contains(u"Değişti"_s));
    }

    void cellHooks()
    {
        FeedPage f({u"Bir"_s, u"İki"_s});
        f.grid->Columns.Items(0)->Font.Size = 10;
        f.grid->OnGetCellParams = [](NkField &field, NkWebFont &font, NkWebColor &background, bool &addCss) {
            if (field.FieldName() != u"ADI"_s || field.AsString() != u"İki"_s)
                return;
            addCss = true;
            background = NkWebColor::Rgb(0xFF0000);
            font.Color = NkWebColor::Rgb(0x0000FF);
            font.Bold = true;
            font.Italic = true;
            font.Size = 12;
            font.Name = u"Courier New"_s;
        };
        f.grid->OnGetCellCss = [](QString &css) { css += u",\"text-decoration\": \"underline\""_s; };
        f.Ask();
        QCOMPARE(f.p.TakeScripts(), QStringList{
            u"$(\"#GRID1_NkGrid\").jqGrid(\"setCell\", \"2\", \"ADI\", \"\",{\"background-color\": \"#FF0000\",\"color\": \"#0000FF\","
            "\"font-family\": \"'Courier New'\",\"font-weight\": \"bold\",\"font-style\": \"italic\",\"font-size\": \"16px\","
            "\"text-decoration\": \"underline\"});"_s});
    }

    void rowHook()
    {
        FeedPage f({u"Bir"_s, u"İki"_s, u"Üç"_s});
        int row = 0;
        f.grid->OnRowCss = [&row](NkWebColor &font, NkWebColor &background, QString &css, bool &addCss) {
            ++row;
            if (row == 1)
                QCOMPARE(font, NkWebColor::Rgb(0));
            if (row == 2) {
                background = NkWebColor::Rgb(0xFFFF00);
                css = u"\"font-weight\":\"bold\""_s;
                addCss = true;
            }
            if (row == 3)
                addCss = false;
        };
        f.Ask();
        QCOMPARE(f.p.TakeScripts(), QStringList{
            u" $(\"#GRID1_NkGrid > tbody #2\").css({\"background-color\":\"#FFFF00\",\"color\":\"#000000\" ,\"font-weight\":\"bold\"});"_s});
    }

    void useSizeFollowsTheRows()
    {
        FeedPage f({u"Bir"_s, u"İki"_s});
        f.grid->UseSize = true;
        f.Ask();
        QCOMPARE(f.p.TakeScripts(), QStringList{u"$(\"#GRID1\").height(105);"_s});
        QCOMPARE(f.grid->Height(), 105);
    }
};

MERKAN_TEST_MAIN(tst_webgridfeed)
#include "tst_webgridfeed.moc"
