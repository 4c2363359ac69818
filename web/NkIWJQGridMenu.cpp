/*
 * Gives the grid its settings menu and carries out what the four buttons ask: save or drop the
 * user's column layout, open the customisation dialog, export the rows to Excel. The layout is a
 * text file of name=value lines, which ApplyLayout turns into column order, visibility and width.
 * Saving takes two steps: the click sends a script that measures the headers in the browser, and
 * the callback it triggers writes the widths. Export leaves a workbook on the server and shows a
 * dialog with a download button.
 */
#include "core/db/NkDataSet.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "grid/xls/XLSCells.h"
#include "grid/xls/XLSColumns.h"
#include "grid/xls/XLSFile.h"
#include "grid/xls/XLSNumberFormats.h"
#include "grid/xls/XLSWorkbook.h"
#include "platform/CodePage1254.h"
#include "web/K_GridGenelU.h"
#include "web/NkIWButton.h"
#include "web/NkIWExcelDosyalari.h"
#include "web/NkIWJQGrid.h"
#include "web/NkWebPage.h"
#include "web/NkWebSession.h"
#include "web/OIIWServisler.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <atomic>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Numbers the menu regions of every session.
std::atomic<int> popupRegionCounter{0};

// The pattern refuses signs, units and fractions; toInt then catches numbers too large for an int,
// and the last test drops 0. So "120" gives 120, while "120.5" and "0" fail. `width` has a meaning
// only when the result is true.
bool wholeWidth(const QString &text, int &width)
{
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    if (!digits.match(text).hasMatch())
        return false;
    bool ok = false;
    width = text.toInt(&ok);
    return ok && width > 0;
}

// The value of a name=value line whose name is `name` (ignoring case), set or added.
void setValue(QStringList &lines, const QString &name, const QString &value)
{
    for (QString &line : lines)
        if (line.section(u'=', 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
            // Replaced in place, because ApplyLayout reads the sequence of the column lines as the
            // column order.
            line = name + u'=' + value;
            return;
        }
    lines << name + u'=' + value;
}

// Splits a 0xRRGGBB value into its bytes: 0xFF8000 gives 255, 128 and 0.
TXLSColor xlsColor(const NkWebColor &colour)
{
    const quint32 rgb = colour.RgbValue();
    return XLSNumberFormats::ColorOf(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

} // namespace

// A page of class "TSiparis" with a grid "Grid1" gives "Siparis_Grid1.ini" in the settings
// directory. Without m_genelCmp the path is empty, which reading, writing and deleting each take
// as "no layout file".
QString TNkIWJQGrid::LayoutFilePath() const
{
    if (!m_genelCmp)
        return {};
    // The page's component name: its class name without the leading "T".
    QString page = Page().ClassName();
    if (page.startsWith(u'T'))
        page.remove(0, 1);
    return m_genelCmp->FormAyarDizini() + u"%1_%2.ini"_s.arg(page, Name());
}

QStringList TNkIWJQGrid::YerlesimOku() const
{
    QFile file(LayoutFilePath());
    if (LayoutFilePath().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // Both CRLF and bare LF end a line, and blank lines are dropped, so callers get no empty
    // entries.
    return platform::fromCodePage1254(file.readAll()).split(QRegularExpression(u"\r\n|\n"_s), Qt::SkipEmptyParts);
}

void TNkIWJQGrid::YerlesimYaz(const QStringList &lines)
{
    const QString path = LayoutFilePath();
    if (path.isEmpty())
        return;
    // Written beside and renamed: a reader never sees half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    file.write(platform::toCodePage1254(text));
    // The rename happens here; without the commit QSaveFile discards the new text and the old file
    // stays.
    file.commit();
}

void TNkIWJQGrid::YerlesimSil()
{
    if (const QString path = LayoutFilePath(); !path.isEmpty())
        QFile::remove(path);
}

void TNkIWJQGrid::ApplyLayout()
{
    // A saved file replaces the design layout as a whole; the two are not merged. An empty path
    // does not exist either, so a grid without m_genelCmp gets the design layout.
    QStringList lines = QFile::exists(LayoutFilePath()) ? YerlesimOku() : m_designLayout;
    int order = 0;
    for (const QString &line : std::as_const(lines)) {
        const QString name = line.section(u'=', 0, 0);
        const QString value = line.section(u'=', 1);
        if (TNkColumn *column = ColumnByField(name)) {
            // Listed columns take the places from the front one by one, so unlisted ones end up
            // behind them. With columns A, B, C, the lines C=1 and A=0 give C, A, B, with A hidden
            // and B's visibility untouched.
            Columns.Move(Columns.IndexOf(column), order++);
            column->Visible = value == u"1"_s;
        } else if (TNkColumn *sized = ColumnByField(QString(name).remove(u"_Width"_s))) {
            // Width lines do not advance `order`, so they may stand anywhere in the file. A value
            // that is no positive whole number leaves the column as wide as it was.
            if (int width = 0; wholeWidth(value, width))
                sized->Width = width;
        }
    }
}

// Each caption becomes a button whose index is the tag its click handler receives. A leading '#'
// marks a button answered by an asynchronous call; the others submit the page. The mark is taken
// off before the caption is translated.
void TNkIWJQGrid::createPopupRegion(const QStringList &captions, const QStringList &iconFiles)
{
    NkWebPage &page = Page();
    auto *region = page.Add<TNkIWRegion>(nullptr, u"RegionPopup_%1"_s.arg(++popupRegionCounter));
    region->Border = false;
    // Far left of the page, so the region stays out of sight until ShowModalRegion brings it up.
    // NkWebControl writes no top style for -1.
    region->SetBounds(-5000, -1, 300, 400);
    for (int i = 0; i < captions.size(); ++i) {
        const bool async = captions[i].startsWith(u'#');
        QString caption = QString(captions[i]).remove(u'#');
        if (m_genelCmp)
            caption = m_genelCmp->_(caption);
        auto *item = page.Add<TNkIWButton>(region, region->Name() + u"_Button%1"_s.arg(i));
        item->SetText(caption);
        item->IconPosition = TNkIWIconPosition::nkipLeft;
        // Buttons 42 high on a step of 52: the fourth starts at 5 + 52 * 3 = 161 and ends at 203,
        // inside the region's 400.
        item->SetBounds(25, 5 + 52 * i, 250, 42);
        item->SetIconFile(iconFiles.value(i));
        item->SetCss(u"btn btn-primary"_s);
        if (async) {
            // The handlers hold a plain pointer to the grid, so it must live as long as its
            // buttons.
            item->OnClick = [this, i](const QMap<QString, QString> &) { LayoutMenuAsyncClick(i); };
        } else {
            item->SubmitOnClick = true;
            item->OnClick = [this, i](const QMap<QString, QString> &) { MenuClick(i); };
        }
    }
    m_popupRegion = region;
}

void TNkIWJQGrid::BuildContextMenu()
{
    // The region is made once per grid. Caption positions are the tags tested in
    // LayoutMenuAsyncClick (0 and 1) and MenuClick (2 and 3), so a reordering must change those
    // tests and the icon list as well.
    if (!m_popupRegion)
        createPopupRegion({u"#Tablo Yerleşimini Kaydet"_s, u"#Orjinal Tablo Yerleşimini Yükle"_s, u"Özelleştir"_s, u"Excel'e Aktar"_s},
                          {u"15.png"_s, u"356.png"_s, u"584.ico"_s, u"276.png"_s});
    const QString title = m_genelCmp ? m_genelCmp->_(u"Grid Ayarları"_s) : QString();
    const QString show = u"ShowModalRegion({title : "_s + TekTirnakli(title) + u",htmlname:"_s + TekTirnakli(m_popupRegion->HTMLName()) +
                         u",focuselement:null,closable:true});"_s;
    // Desktop browsers open the menu by right click; returning false suppresses the browser's own
    // menu.
    Page().AddScript(u"$(\"#%1\").contextmenu(function () {if ($.browser.mobile==false){%2;};  return false;});"_s.arg(HTMLName(), show));
    // Touch users open it with a press of 800 ms. The script is queued because its selector names
    // elements inside the built grid, which must be there first.
    QueueAfterGrid(u"$(\"#gview_%1_NkGrid > div.ui-jqgrid-bdiv > div\").mayTriggerLongClicks({delay: 800}).on(\"longClick\",function(){%2 return false;});"_s
                         .arg(HTMLName(), show));
}

// Handles the two '#' buttons. Saving needs the widths the user has dragged, which only the
// browser knows, so nothing is written here: the callback is registered and a script is sent to
// call it with the measured headers.
void TNkIWJQGrid::LayoutMenuAsyncClick(int tag)
{
    const QString id = HTMLName();
    if (tag == 0) {
        Page().RegisterCallback(id + u".TabloYerlesimKaydet"_s, [this](const QMap<QString, QString> &params) { TabloYerlesimKaydet(params); });
        Page().AddScript(u"function GetColumnsWidth(){ columns = $(\"#gview_%1_NkGrid > div.ui-jqgrid-hdiv > div > table > thead > tr > th\"); gccs = \"\"; for(i = 0;i < columns.length;i++) {   gccs = gccs + \"|\"+columns.eq(i).attr(\"id\")+\"=\"+ columns.eq(i).css(\"width\"); } return gccs; };"_s
                             .arg(id));
        Page().AddScript(u"executeAjaxEvent(\"&Columns=\"+GetColumnsWidth(), null,\"%1.TabloYerlesimKaydet\",false, null, true);"_s.arg(id));
    } else if (tag == 1) {
        // Only the file goes; the grid on screen keeps its layout, hence the message asking the
        // user to reopen the form.
        YerlesimSil();
        Page().AddScript(u"BootstrapDialog.closeAll();"_s);
        NotifyMesaj(Page(), u"Orjinal Tablo Yerleşiminin Aktif Olabilmesi için Formu Yeniden Açınız."_s);
    }
}

// Receives entries parted by '|', each a header's id and CSS width. For a grid whose HTML name is
// GRID1, "GRID1_NkGrid_AD=120px" becomes the line "AD_Width=120".
void TNkIWJQGrid::TabloYerlesimKaydet(const QMap<QString, QString> &params)
{
    const QString prefix = HTMLName() + u"_NkGrid_"_s;
    // Starts from the saved lines so that their order and visibility entries survive a save of
    // widths.
    QStringList lines = YerlesimOku();
    for (const QString &sent : params.value(u"Columns"_s).split(u'|', Qt::SkipEmptyParts)) {
        const QString line = QString(sent).remove(prefix).trimmed();
        const QString name = line.section(u'=', 0, 0);
        // Only the grid's own columns with whole widths: the browser's other headers and any made-up name stay out.
        int width = 0;
        if (!ColumnByField(name) || !wholeWidth(line.section(u'=', 1).remove(u"px"_s).trimmed(), width))
            continue;
        setValue(lines, name + u"_Width"_s, QString::number(width));
    }
    YerlesimYaz(lines);
    Page().AddScript(u"BootstrapDialog.closeAll();"_s);
    NotifyMesaj(Page(), u"Tablo Yerleşimi Başarıyla Kaydedildi."_s);
}

void TNkIWJQGrid::openCustomisationDialog()
{
    const QString sessionId = QString::fromLatin1(Page().Session().Id());
    // Comes before the Add below, which uses the same fixed name each time the dialog is opened.
    TK_GridGenelF::UnregisterGridDialogs(sessionId, true);
    auto *dialog = Page().Add<TK_GridGenelF>(nullptr, u"KGGIWRegionGridOzellestir"_s);
    dialog->GridAyarla(*this);
    if (!m_genelCmp)
        return;
    const QList<NkWebControl *> texts{dialog->KGGIWLabel1,       dialog->KGGIWButtonTSec,  dialog->KGGIWButton2, dialog->KGGIWButton1,
                                      dialog->KGGIWButton3,      dialog->KGGIWButtonYukari, dialog->KGGIWButtonAsagi, dialog->KGGIWButton4};
    for (NkWebControl *control : texts)
        control->SetText(m_genelCmp->_(control->Text()));
}

void TNkIWJQGrid::MenuClick(int tag)
{
    if (tag == 2)
        openCustomisationDialog();
    else if (tag == 3)
        ExcelAktar();
}

void TNkIWJQGrid::ExcelAktar()
{
    const auto refuse = [this](const QString &text) {
        Page().AddScript(u"alert("_s + JSDizgi(m_genelCmp ? m_genelCmp->_(text) : text) + u");"_s);
    };
    if (m_genelCmp && !m_genelCmp->YetkiKontrol(u"PO_GENEL_EXCEL"_s, true)) {
        refuse(u"Bu bölüm için yetkiniz yok"_s);
        return;
    }
    NkDataSet *data = dataSet();
    if (!data || !data->Active())
        return;
    // The headings take row 0, so the last record lands on the row whose index equals RecordCount;
    // a count of exactly kMaxRow is still accepted.
    if (data->RecordCount() > TCells::kMaxRow) {
        refuse(u"Kayıt sayısı bir Excel sayfasının alabileceğinden fazla. Listeyi daraltınız."_s);
        return;
    }
    TXLSFile workbook;
    XLSNumberFormats::AddDecimalFormats(workbook);
    TSheet &sheet = *workbook.Workbook().Sheets().GetItem(0);
    if (!data->IsEmpty()) {
        // Pairs each visible column with its field once, in grid order. Columns without a field in
        // the data set are left out, so sheet columns have no gaps.
        std::vector<std::pair<TNkColumn *, NkField *>> columns;
        for (int i = 0; i < Columns.Count(); ++i)
            if (TNkColumn *column = Columns.Items(i); column->Visible)
                if (NkField *field = data->FindField(column->DataField()))
                    columns.emplace_back(column, field);
        TCells &cells = sheet.Cells();
        for (int col = 0; col < int(columns.size()); ++col) {
            const TNkGridTitle &title = columns[size_t(col)].first->Title;
            TCell *cell = cells.GetCell(0, col);
            cell->SetValue(title.Text);
            cell->SetFontColorRGB(xlsColor(title.Font.Color));
            if (!title.BGColor.IsNone()) {
                cell->SetFillPattern(1);
                cell->SetFillColorRGB(xlsColor(title.BGColor));
            }
            cell->SetFontBold(title.Font.Bold);
            cell->SetFontName(title.Font.Name);
        }
        // Keeps bound controls from following the cursor through every record. The guard below
        // enables them again when the block ends, also when writing a cell throws.
        data->DisableControls();
        struct Enable
        {
            NkDataSet &dataSet;
            ~Enable() { dataSet.EnableControls(); }
        } enable{*data};
        int row = 1;
        for (data->First(); !data->Eof(); data->Next(), ++row)
            for (int col = 0; col < int(columns.size()); ++col) {
                TCell *cell = cells.GetCell(row, col);
                cell->SetFontColorRGB(0);
                cell->SetFontBold(false);
                cell->SetFontName(u"Tahoma"_s);
                XLSNumberFormats::WriteFieldValue(*columns[size_t(col)].second, *cell);
            }
    }
    sheet.Columns().AutoFit();
    NkIWExcelDosyalari::EskileriSil();
    const QString name = NkIWExcelDosyalari::YeniAd(QString::fromLatin1(Page().Session().Id()));
    workbook.SaveAs(NkIWExcelDosyalari::Klasor() + name);
    const QString address = NkIWExcelDosyalari::Adres(name, Page().Session().Token());
    // The five values go in with a single arg call, so a percent sign inside the address is not
    // taken for a placeholder.
    Page().AddScript(u"BootstrapDialog.show({title:%1, message:  function(dialog){ var $content = $(\"<div><button class=%2>%3</button></div>\"); $content.find(%4).click(function(){window.open(%5); dialog.close()}); return $content; }});"_s
                         .arg(TekTirnakli(u"Aktarım"_s), TekTirnakli(u"btn btn-success"_s), u"Excel Dosyasını İndir"_s, TekTirnakli(u"button"_s),
                              TekTirnakli(address)));
}
