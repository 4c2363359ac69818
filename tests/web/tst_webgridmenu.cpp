#include "core/genel/NkPelmarGenelCmp.h"
#include "platform/CodePage1254.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"
#include "tests/web/ControlPage.h"
#include "tests/web/GridTestData.h"
#include "tests/grid/xls/XlsReaders.h"
#include "web/K_GridGenelU.h"
#include "web/NkIWButton.h"
#include "web/NkIWCurrencyEdit.h"
#include "web/NkIWExcelDosyalari.h"
#include "web/NkIWJQGrid.h"
#include "web/OIIWUserSession.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A grid with the columns A, B (hidden, 40 wide) and C on the page
// "TIsPage" of a session of the application, for the user "ali".
struct MenuPage
{
    TempProgramFolder folder;
    NkWebSession session{QByteArrayLiteral("MENUSESSION"), nullptr, {}};
    NkWebPage page{session, u"TIsPage"_s};
    TOIIWUserSession *data;
    TNkIWJQGrid *grid;

    MenuPage()
    {
        auto made = std::make_unique<TOIIWUserSession>(NkWebMainState(), folder.path());
        data = made.get();
        data->NkGenelCmp->KullaniciAdi = u"ali"_s;
        session.SetData(std::move(made));
        grid = page.Add<TNkIWJQGrid>(nullptr, u"Grid1"_s);
        grid->SetBounds(0, 0, 500, 300);
        addGridColumn(*grid, u"A"_s, u"Birinci"_s);
        TNkColumn *b = addGridColumn(*grid, u"B"_s, u"İkinci"_s);
        b->Visible = false;
        b->Width = 40;
        addGridColumn(*grid, u"C"_s, u"Üçüncü"_s);
        grid->Loaded();
    }
    QString LayoutFile() const { return data->NkGenelCmp->FormAyarDizini() + u"IsPage_Grid1.ini"_s; }
    void WriteLayout(const QByteArray &bytes) const
    {
        QFile file(LayoutFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadLayout() const
    {
        QFile file(LayoutFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // The columns as "A=1:0" (visible, width), in order.
    QString Columns() const
    {
        QStringList shown;
        for (int i = 0; i < grid->Columns.Count(); ++i) {
            const TNkColumn *c = grid->Columns.Items(i);
            shown << u"%1=%2:%3"_s.arg(c->DataField()).arg(c->Visible ? 1 : 0).arg(c->Width);
        }
        return shown.join(u' ');
    }
    QString Whole() { return QString::fromUtf8(page.RenderFull()); }
    QStringList Scripts()
    {
        const QStringList scripts = page.QueuedScripts();
        page.RenderAsync();
        return scripts;
    }
    int Registered() const
    {
        QList<TThreadStringList::Line> &lines = TK_GridGenelF::Registry().LockList();
        const auto count = std::count_if(lines.cbegin(), lines.cend(), [](const auto &line) { return line.SessionId == u"MENUSESSION"_s; });
        TK_GridGenelF::Registry().UnlockList();
        return int(count);
    }
    TK_GridGenelF *Dialog() const { return dynamic_cast<TK_GridGenelF *>(page.Control(u"KGGIWRegionGridOzellestir"_s)); }
};

} // namespace

// The grid's context menu, its layout file, the customisation dialog and the export.
class tst_webgridmenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuRegionAndScripts()
    {
        MenuPage m;
        const QString html = m.Whole();
        NkWebControl *region = m.grid->PopupRegion();
        QVERIFY(region);
        QVERIFY(region->Name().startsWith(u"RegionPopup_"_s));
        QCOMPARE(region->Left(), -5000);
        QCOMPARE(region->Width(), 300);
        QCOMPARE(region->Height(), 400);
        QStringList captions;
        for (const NkWebControl *item : region->Children())
            captions << item->Text();
        QCOMPARE(captions, (QStringList{u"Tablo Yerleşimini Kaydet"_s, u"Orjinal Tablo Yerleşimini Yükle"_s, u"Özelleştir"_s, u"Excel'e Aktar"_s}));
        QCOMPARE(region->Children().at(3)->Top(), 5 + 52 * 3);
        QVERIFY(!region->Children().at(0)->SubmitOnClick);
        QVERIFY(region->Children().at(2)->SubmitOnClick);
        const QString show = u"ShowModalRegion({title : 'Grid Ayarları',htmlname:'%1',focuselement:null,closable:true});"_s.arg(region->HTMLName());
        QVERIFY2(html.contains(u"$(\"#GRID1\").contextmenu(function () {if ($.browser.mobile==false){%1;};  return false;});"_s.arg(show)),
                 qPrintable(html));
        QVERIFY(html.contains(u"$(\"#gview_GRID1_NkGrid > div.ui-jqgrid-bdiv > div\").mayTriggerLongClicks({delay: 800}).on(\"longClick\",function(){%1 return false;});"_s.arg(show)));
        // Made once; a second grid takes the next number.
        m.Whole();
        QCOMPARE(m.grid->PopupRegion(), region);
        auto *second = m.page.Add<TNkIWJQGrid>(nullptr, u"Grid2"_s);
        m.Whole();
        QCOMPARE(second->PopupRegion()->Name(), u"RegionPopup_%1"_s.arg(region->Name().mid(12).toInt() + 1));
    }

    void noMenuWithoutPopupMenu()
    {
        MenuPage m;
        m.grid->PopupMenu = false;
        m.WriteLayout("C=1\r\n");
        QVERIFY(!m.Whole().contains(u"contextmenu"_s));
        QVERIFY(!m.grid->PopupRegion());
        QCOMPARE(m.Columns(), u"A=1:0 B=0:40 C=1:0"_s);
    }

    void layoutApplied_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("columns");
        QTest::newRow("design") << QByteArray() << u"A=1:0 B=0:40 C=1:0"_s;
        QTest::newRow("order and visibility") << QByteArray("C=1\r\nB=1\r\nA=0\r\nB_Width=120\r\n") << u"C=1:0 B=1:120 A=0:0"_s;
        QTest::newRow("widths only") << QByteArray("A_Width=50\r\nC_Width=120.5\r\nX_Width=7\r\nrn_Width=30\r\nB_Width=0\r\n")
                                     << u"A=1:50 B=0:40 C=1:0"_s;
        QTest::newRow("some named") << QByteArray("B=1\nZ=1\n") << u"B=1:40 A=1:0 C=1:0"_s;
    }

    void layoutApplied()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, columns);
        MenuPage m;
        if (!file.isEmpty())
            m.WriteLayout(file);
        m.Whole();
        QCOMPARE(m.Columns(), columns);
    }

    void widthsStoredFromTheBrowser()
    {
        MenuPage m;
        m.Whole();
        m.WriteLayout("C=1\r\nA=1\r\nA_Width=10\r\n");
        m.grid->LayoutMenuAsyncClick(0);
        const QStringList asked = m.Scripts();
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[0].startsWith(u"function GetColumnsWidth(){ columns = $(\"#gview_GRID1_NkGrid > div.ui-jqgrid-hdiv > div > table > thead > tr > th\");"_s));
        QCOMPARE(asked[1], u"executeAjaxEvent(\"&Columns=\"+GetColumnsWidth(), null,\"GRID1.TabloYerlesimKaydet\",false, null, true);"_s);
        m.page.RunCallback(u"GRID1.TabloYerlesimKaydet"_s,
                           gridParams(u"Columns=|GRID1_NkGrid_rn=35px|GRID1_NkGrid_A=120px|GRID1_NkGrid_C=80.5px|GRID1_NkGrid_InKey=0px"
                                      "|GRID1_NkGrid_X=9px|GRID1_NkGrid_B=33px"_s));
        QCOMPARE(m.ReadLayout(), QByteArray("C=1\r\nA=1\r\nA_Width=120\r\nB_Width=33\r\n"));
        QCOMPARE(m.Scripts(), (QStringList{u"BootstrapDialog.closeAll();"_s, u"$.notify(\"Tablo Yerleşimi Başarıyla Kaydedildi.\",\"info\");"_s}));
    }

    void layoutFileInTheAnsiCodePage()
    {
        MenuPage m;
        addGridColumn(*m.grid, u"ÜNVAN"_s, u"Ünvan"_s);
        m.grid->Loaded();
        m.Whole();
        m.grid->YerlesimYaz({u"ÜNVAN=1"_s, u"A=0"_s});
        QCOMPARE(m.ReadLayout(), platform::toCodePage1254(u"ÜNVAN=1\r\nA=0\r\n"_s));
        QCOMPARE(m.ReadLayout().at(0), char(0xDC));
        m.Whole();
        QCOMPARE(m.Columns(), u"ÜNVAN=1:0 A=0:0 B=0:40 C=1:0"_s);
    }

    void designLayoutDeletesTheFile()
    {
        MenuPage m;
        m.Whole();
        m.WriteLayout("C=1\r\n");
        m.grid->LayoutMenuAsyncClick(1);
        QVERIFY(!QFile::exists(m.LayoutFile()));
        QCOMPARE(m.Scripts(), (QStringList{u"BootstrapDialog.closeAll();"_s,
                                           u"$.notify(\"Orjinal Tablo Yerleşiminin Aktif Olabilmesi için Formu Yeniden Açınız.\",\"info\");"_s}));
    }

    void dialogListsTheColumns()
    {
        MenuPage m;
        m.Whole();
        m.grid->MenuClick(2);
        TK_GridGenelF *dialog = m.Dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->Satirlar().size(), size_t(3));
        QStringList rows;
        for (const TCheckBoxItems &row : dialog->Satirlar())
            rows << u"%1 %2 %3 %4 %5"_s.arg(row.Label->Text()).arg(row.CheckBox->Checked() ? 1 : 0).arg(row.CheckBox->Top()).arg(row.Label->Top()).arg(row.Width);
        QCOMPARE(rows, (QStringList{u"Birinci 1 5 8 0"_s, u"İkinci 0 25 28 40"_s, u"Üçüncü 1 45 48 0"_s}));
        QVERIFY(m.Scripts().contains(u"ShowModalRegion({title : 'Tablo Özelleştirme',htmlname:'KGGIWREGIONGRIDOZELLESTIR',focuselement:null,closable:true});"_s));
        QCOMPARE(dialog->Left(), -5000);
        QCOMPARE(m.Registered(), 1);
    }

    void openedTwiceLeavesOne()
    {
        MenuPage m;
        m.Whole();
        m.grid->MenuClick(2);
        TK_GridGenelF *first = m.Dialog();
        const QString firstRow = first->Satirlar().front().Label->HTMLName();
        m.grid->MenuClick(2);
        QCOMPARE(m.Registered(), 1);
        QVERIFY(m.Dialog() != nullptr);
        // The first dialog's controls are gone with it.
        QCOMPARE(m.page.Control(firstRow), m.Dialog()->Satirlar().front().Label);
        int dialogs = 0;
        for (const QString &name : {u"KGGIWRegionGridOzellestir"_s})
            dialogs += m.page.Control(name) ? 1 : 0;
        QCOMPARE(dialogs, 1);
    }

    void hiddenColumnCheckedBecomesVisibleInPlace()
    {
        MenuPage m;
        m.Whole();
        m.grid->MenuClick(2);
        TK_GridGenelF *dialog = m.Dialog();
        // Choosing a label, then clicking it again, toggles its box.
        dialog->SatirSec(dialog->Satirlar()[1].Label);
        QVERIFY(!dialog->Satirlar()[1].CheckBox->Checked());
        QCOMPARE(dialog->Satirlar()[1].Label->Css(), u"nkgrid-secili"_s);
        dialog->SatirSec(dialog->Satirlar()[1].Label);
        QVERIFY(dialog->Satirlar()[1].CheckBox->Checked());
        // Another label only chooses it.
        dialog->SatirSec(dialog->Satirlar()[2].Label);
        QVERIFY(dialog->Satirlar()[2].CheckBox->Checked());
        QCOMPARE(dialog->Satirlar()[1].Label->Css(), QString());
        dialog->KGGIWButton1Click();
        QCOMPARE(m.ReadLayout(), QByteArray("A=1\r\nB=1\r\nC=1\r\n"));
        const QString html = m.Whole();
        QVERIFY2(html.contains(u"name: \"A\",classes: \"GRID1Acss\"},{ label: \"İkinci\", name: \"B\",width: 40,classes: \"GRID1Acss\"},{ label: \"Üçüncü\""_s),
                 qPrintable(html));
    }

    void movingRows()
    {
        MenuPage m;
        m.Whole();
        m.grid->MenuClick(2);
        TK_GridGenelF *dialog = m.Dialog();
        const auto order = [dialog] {
            QStringList names;
            for (const TCheckBoxItems &row : dialog->Satirlar())
                names << row.Column->DataField() + QString::number(row.CheckBox->Top());
            return names.join(u' ');
        };
        // Nothing chosen: nothing moves.
        dialog->KGGIWButtonAsagiAsyncClick();
        QCOMPARE(order(), u"A5 B25 C45"_s);
        dialog->SatirSec(dialog->Satirlar()[0].Label);
        dialog->KGGIWButtonYukariAsyncClick();
        QCOMPARE(order(), u"A5 B25 C45"_s);
        dialog->KGGIWButtonAsagiAsyncClick();
        QCOMPARE(order(), u"B5 A25 C45"_s);
        dialog->KGGIWButtonAsagiAsyncClick();
        dialog->KGGIWButtonAsagiAsyncClick();
        QCOMPARE(order(), u"B5 C25 A45"_s);
        QCOMPARE(dialog->SeciliSatir(), 2);
        dialog->KGGIWButtonTSecAsyncClick(false);
        dialog->KGGIWButton1Click();
        QCOMPARE(m.ReadLayout(), QByteArray("B=0\r\nC=0\r\nA=0\r\n"));
    }

    void typedWidthRounds()
    {
        MenuPage m;
        m.Whole();
        m.grid->MenuClick(2);
        TK_GridGenelF *dialog = m.Dialog();
        const QString edit = dialog->GenislikEdit->HTMLName();
        // No row chosen: the width goes nowhere.
        m.page.TakePosted({{edit, u"77"_s}});
        m.page.RunCallback(u"KGGIWREGIONGRIDOZELLESTIR.GenislikDegisti"_s, {});
        dialog->SatirSec(dialog->Satirlar()[2].Label);
        m.page.TakePosted({{edit, u"120,6"_s}});
        m.page.RunCallback(u"KGGIWREGIONGRIDOZELLESTIR.GenislikDegisti"_s, {});
        QCOMPARE(dialog->Satirlar()[2].Width, 121);
        dialog->KGGIWButton1Click();
        // Only the width changed here is written.
        QCOMPARE(m.ReadLayout(), QByteArray("A=1\r\nB=0\r\nC=1\r\nC_Width=121\r\n"));
        dialog->KGGIWButton4Click();
        QVERIFY(!QFile::exists(m.LayoutFile()));
    }

    void exportedWorkbook()
    {
        MenuPage m;
        GridTestData data({u"Bir"_s, u"İki \"2\""_s});
        data.Attach(*m.grid);
        m.grid->Columns.Clear();
        TNkColumn *name = addGridColumn(*m.grid, u"ADI"_s, u"Adı"_s);
        name->Title.Font.Bold = true;
        name->Title.Font.Name = u"Arial"_s;
        name->Title.BGColor = NkWebColor::Rgb(0xFFFF00);
        addGridColumn(*m.grid, u"MIKTAR"_s, u"Miktar"_s);
        addGridColumn(*m.grid, u"TUTAR"_s, u"Tutar"_s);
        addGridColumn(*m.grid, u"YOK"_s, u"Alanı yok"_s);
        addGridColumn(*m.grid, u"KOD"_s, u"Gizli"_s)->Visible = false;
        m.data->NkGenelCmp->PersonelYetkiList = {u"PO_GENEL_EXCEL"_s};
        m.Whole();
        const QStringList before = QDir(NkIWExcelDosyalari::Klasor()).entryList(QDir::Files);
        m.grid->MenuClick(3);
        const QStringList after = QDir(NkIWExcelDosyalari::Klasor()).entryList(QDir::Files);
        QCOMPARE(after.size(), before.size() + 1);
        QString file;
        for (const QString &each : after)
            if (!before.contains(each))
                file = each;
        QVERIFY(QRegularExpression(u"^\\d{9}_[0-9a-f]{32}\\.XLS$"_s).match(file).hasMatch());
        const QString offer = m.Scripts().join(u'\n');
        QVERIFY2(offer.contains(u"BootstrapDialog.show({title:'Aktarım', message:  function(dialog){ var $content = $(\"<div><button class='btn btn-success'>Excel Dosyasını İndir</button></div>\"); $content.find('button').click(function(){window.open('/ExcelDosyasi?name="_s + file + u"&nkweb_token="_s),
                 qPrintable(offer));
        // Served to the session that made it only.
        QVERIFY(!NkIWExcelDosyalari::DosyaYolu(u"MENUSESSION"_s, file).isEmpty());
        QVERIFY(NkIWExcelDosyalari::DosyaYolu(u"OTHER"_s, file).isEmpty());
        QVERIFY(NkIWExcelDosyalari::DosyaYolu(u"MENUSESSION"_s, u"../x.XLS"_s).isEmpty());

        const XlsReaders::Result read = XlsReaders::readBack(u"cells"_s, NkIWExcelDosyalari::Klasor() + file);
        if (!read.ok)
            QSKIP(qPrintable(read.error));
        const QJsonObject sheet = read.json[u"sheets"_s].toArray()[0].toObject();
        QStringList cells;
        for (const auto &value : sheet[u"cells"_s].toArray()) {
            const QJsonObject cell = value.toObject();
            cells << u"%1,%2 %3 [%4] %5%6"_s.arg(cell[u"row"_s].toInt()).arg(cell[u"col"_s].toInt())
                         .arg(cell[u"value"_s].toVariant().toString(), cell[u"format"_s].toString(), cell[u"font"_s].toString(),
                              cell[u"bold"_s].toBool() ? u" bold"_s : QString());
        }
        QCOMPARE(cells, (QStringList{u"0,0 Adı [General] Arial bold"_s, u"0,1 Miktar [General] "_s, u"0,2 Tutar [General] "_s,
                                     u"1,0 Bir [General] Tahoma"_s, u"1,1 20 [0] Tahoma"_s, u"1,2 2.5 [0.00] Tahoma"_s,
                                     u"2,0 İki \"2\" [General] Tahoma"_s, u"2,1 30 [0] Tahoma"_s, u"2,2 3.75 [0.00] Tahoma"_s}));
        QVERIFY(cells.size() == sheet[u"count"_s].toInt());
    }

    void emptyDatasetGivesAnEmptyWorkbook()
    {
        MenuPage m;
        GridTestData data;
        data.Attach(*m.grid);
        m.data->NkGenelCmp->Yetkili = true;
        m.Whole();
        const qsizetype before = QDir(NkIWExcelDosyalari::Klasor()).entryList(QDir::Files).size();
        m.grid->ExcelAktar();
        const QStringList after = QDir(NkIWExcelDosyalari::Klasor()).entryList(QDir::Files, QDir::Time);
        QCOMPARE(after.size(), before + 1);
        QVERIFY(m.Scripts().join(QString()).contains(u"Excel Dosyasını İndir"_s));
        const XlsReaders::Result read = XlsReaders::readBack(u"cells"_s, NkIWExcelDosyalari::Klasor() + after.first());
        if (!read.ok)
            QSKIP(qPrintable(read.error));
        QCOMPARE(read.json[u"sheets"_s].toArray()[0].toObject()[u"count"_s].toInt(), 0);
    }

    void exportNeedsTheRight_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("written");
        QTest::newRow("neither") << false << false << false;
        QTest::newRow("administrator") << true << false << true;
        QTest::newRow("right") << false << true << true;
    }

    void exportNeedsTheRight()
    {
        QFETCH(bool, administrator);
        QFETCH(bool, right);
        QFETCH(bool, written);
        MenuPage m;
        GridTestData data({u"Bir"_s});
        data.Attach(*m.grid);
        m.data->NkGenelCmp->Yetkili = administrator;
        if (right)
            m.data->NkGenelCmp->PersonelYetkiList = {u"po_genel_excel"_s};
        m.Whole();
        const qsizetype before = QDir(NkIWExcelDosyalari::Klasor()).entryList(QDir::Files).size();
        m.grid->ExcelAktar();
        QCOMPARE(QDir(NkIWExcelDosyalari::Klasor()).entryList(QDir::Files).size(), before + (written ? 1 : 0));
        const QStringList scripts = m.Scripts();
        QCOMPARE(scripts.contains(u"alert(\"Bu bölüm için yetkiniz yok\");"_s), !written);
    }

    void moreRecordsThanASheetHolds()
    {
        MenuPage m;
        GridTestData data;
        data.Attach(*m.grid);
        for (int i = 0; i < 65536; ++i) {
            data.table.Append();
            data.table.FieldByName(u"KOD"_s).SetAsLargeInt(i + 1);
            data.table.Post();
        }
        m.data->NkGenelCmp->Yetkili = true;
        m.Whole();
        const qsizetype before = QDir(NkIWExcelDosyalari::Klasor()).entryList(QDir::Files).size();
        m.grid->ExcelAktar();
        QCOMPARE(QDir(NkIWExcelDosyalari::Klasor()).entryList(QDir::Files).size(), before);
        QCOMPARE(m.Scripts(), QStringList{u"alert(\"Kayıt sayısı bir Excel sayfasının alabileceğinden fazla. Listeyi daraltınız.\");"_s});
    }

    void pageFreedLeavesTheRegistry()
    {
        {
            MenuPage m;
            m.Whole();
            m.grid->MenuClick(2);
            QCOMPARE(m.Registered(), 1);
        }
        QList<TThreadStringList::Line> &lines = TK_GridGenelF::Registry().LockList();
        const bool left = std::any_of(lines.cbegin(), lines.cend(), [](const auto &line) { return line.SessionId == u"MENUSESSION"_s; });
        TK_GridGenelF::Registry().UnlockList();
        QVERIFY(!left);
    }
};

MERKAN_TEST_MAIN(tst_webgridmenu)
#include "tst_webgridmenu.moc"
