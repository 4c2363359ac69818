/*
 * Writes the current grid to a file in the temporary folder and hands that file to ShellExec to be
 * opened. NkGridExports produces the content; text, HTML and XML then pass through writeExport,
 * which reports a failed write, while the formatted workbook saves itself. An empty result tells
 * the caller that no file was made, and in that case nothing is opened.
 */
#include "grid/K_NkRxDBGridGenelU.h"

#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkExportFiles.h"
#include "grid/NkGridExports.h"
#include "grid/NkListBusy.h"
#include "grid/xls/XLSFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Gives null unless the grid, its data source and its dataset all exist and the dataset is open,
// so one test covers every reason not to export.
NkDataSet *openDataSet(const TNKRXDBGrid *grid)
{
    NkDataSet *dataSet = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

QString quoted(const QString &path)
{
    // Keeps a path with spaces together as one argument on the command line.
    return u'"' + path + u'"';
}

} // namespace

// Exports stay with the user who made them, in the user's own temporary folder.
QString TK_NkRxDBGridGenelF::tempFolder() const
{
    const TNkGenelCmp *genel = GenelCmp();
    const QString folder = genel ? genel->TempDizini() : QDir::tempPath() + u'/';
    // Creates the folder if needed, so that callers can write into it at once.
    QDir().mkpath(folder);
    return folder;
}

QString TK_NkRxDBGridGenelF::writeExport(const QString &fileName, const QByteArray &bytes)
{
    // An empty name is treated like a failed write, which lets callers pass on the result of
    // FreeNumberedFile unchecked.
    if (fileName.isEmpty() || !NkExportFiles::Write(fileName, bytes)) {
        nkMesajBilgi(nkTranslate(u"Dosya oluşturulamadı."_s));
        return {};
    }
    return fileName;
}

QString TK_NkRxDBGridGenelF::ExceleAktar(int kind)
{
    TNKRXDBGrid *grid = Grid();
    if (!openDataSet(grid))
        return {};
    const QByteArray text = NkGridExports::Text(*grid);
    // A numbered name gives each text export a file of its own, whereas the HTML and XML exports
    // reuse one fixed name.
    const QString fileName = writeExport(NkExportFiles::FreeNumberedFile(tempFolder(), u"Temp"_s, u".txt"_s), text);
    if (fileName.isEmpty())
        return {};
    // The spreadsheet of the desktop opens it; the office suite's own on request.
    if (kind == 3)
        ShellExec(u"localc"_s, u"-o "_s + quoted(fileName));
    else
        ShellExec(fileName, {});
    return fileName;
}

QString TK_NkRxDBGridGenelF::ExceleFormatliAktar()
{
    TNKRXDBGrid *grid = Grid();
    if (!grid)
        return {};
    NkListBusy::Scope busy(this, {});
    TXLSFile workbook;
    if (!NkGridExports::FillWorkbook(*grid, workbook)) {
        // The busy state ends before the message, which would otherwise wait for the user while
        // the list still counts as busy.
        busy.Finish();
        nkMesajBilgi(nkTranslate(u"Kayıt sayısı bir Excel sayfasının alabileceğinden fazla. Listeyi daraltınız."_s));
        return {};
    }
    const QString fileName = NkExportFiles::FreeNumberedFile(tempFolder(), u"Temp"_s, u".XLS"_s);
    if (fileName.isEmpty()) {
        busy.Finish();
        nkMesajBilgi(nkTranslate(u"Dosya oluşturulamadı."_s));
        return {};
    }
    workbook.SaveAs(fileName);
    ShellExec(fileName, {});
    return fileName;
}

QString TK_NkRxDBGridGenelF::HTMLyeAktar()
{
    TNKRXDBGrid *grid = Grid();
    if (!openDataSet(grid))
        return {};
    const QString fileName = writeExport(tempFolder() + u"Temp.html"_s, NkGridExports::Html(*grid));
    if (!fileName.isEmpty())
        ShellExec(fileName, {});
    return fileName;
}

QString TK_NkRxDBGridGenelF::XMLAktar()
{
    TNKRXDBGrid *grid = Grid();
    if (!openDataSet(grid))
        return {};
    const QString fileName = writeExport(tempFolder() + u"Temp.xml"_s, NkGridExports::Xml(*grid));
    if (!fileName.isEmpty())
        ShellExec(fileName, {});
    return fileName;
}
