/*
 * Lets the user define, change, preview and delete the chart reports of a grid, stored as one
 * entry per report in an ini file for that grid. Each command makes a fresh report object; all but
 * the new one first let the user choose a saved report. RaporTasarla fills the design panel and
 * shows it modally, and GrfTamamClick checks the input and writes the entry. The series being
 * edited live in the memory table m_grfRapor, whose rows must be posted before they are read. Two
 * parallel lists map field keys to captions and have to keep the same row order.
 */
#include "grid/K_NkRxDBGridGenelU.h"

#include "core/NkColor.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkGridGrfRapor.h"
#include "grid/NkNameValueFile.h"
#include "ui_K_NkRxDBGridGenelU.h"

#include <QDialog>
#include <QDir>
#include <QMouseEvent>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// Heights of the panel's upper part without and with the date analysis choice; groupFieldChanged
// switches between them.
constexpr int kHeaderHeight = 68;
constexpr int kHeaderHeightWithAnalysis = 97;
// Qt::UserRole already holds the field key of a combo box entry, so the data type takes the next
// role.
constexpr int kTypeRole = Qt::UserRole + 1;

// The origin identifies a field where it is filled in; otherwise the field name does. Series,
// group field and column captions are all matched by this key.
QString fieldKey(const NkField &field)
{
    return field.Origin.trimmed().isEmpty() ? field.FieldName() : field.Origin;
}

// The name is a key of the definition file and the first part of its value.
bool validReportName(const QString &name)
{
    static const QString forbidden = u"=,[]\r\n"_s;
    return !name.isEmpty() && std::none_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

} // namespace

void TK_NkRxDBGridGenelF::defineSeriesTable()
{
    m_grfRapor.setObjectName(u"GrfRapor_M"_s);
    m_grfRapor.CreateField(u"FIELD_NAME"_s, NkDataType::String, 100);
    m_grfRapor.CreateField(u"ISLEM_TURU"_s, NkDataType::SmallInt);
    m_grfRapor.CreateField(u"COLOR"_s, NkDataType::LargeInt);
    // The three calculated fields exist for display only; the definition is written from the three
    // stored ones above.
    m_grfRapor.CreateField(u"ISLEM_TURU_STR"_s, NkDataType::String, 50, NkFieldKind::Calculated);
    m_grfRapor.CreateField(u"COLOR_STR"_s, NkDataType::String, 1, NkFieldKind::Calculated);
    m_grfRapor.CreateField(u"FIELD_NAME_STR"_s, NkDataType::String, 100, NkFieldKind::Calculated);
    m_grfRapor.OnCalcFields = [this](NkDataSet &dataSet) { calcSeriesRow(dataSet); };
    // Throwing NkAbort stops the post, so no series without a field gets into the table.
    // GrfTamamClick catches it and keeps the designer open.
    m_grfRapor.BeforePost = [](NkDataSet &dataSet) {
        if (dataSet.FieldByName(u"FIELD_NAME"_s).AsString().trimmed().isEmpty()) {
            nkMesajBilgi(nkTranslate(u"Veri alanını seçiniz."_s));
            throw NkAbort();
        }
    };
    m_grfRapor.Open();
    m_grfSource.SetDataSet(&m_grfRapor);
    TNKRXDBGrid &grid = *ui->NKRXDBGrid1;
    grid.SetReadOnly(true);
    grid.SetDataSource(&m_grfSource);
    TNkGridColumns columns(3);
    columns[0].FieldName = u"FIELD_NAME_STR"_s;
    columns[0].TitleCaption = nkTranslate(u"Veri Alanı"_s);
    columns[0].Width = 200;
    columns[1].FieldName = u"ISLEM_TURU_STR"_s;
    columns[1].TitleCaption = nkTranslate(u"İşlem Türü"_s);
    columns[1].Width = 100;
    columns[2].FieldName = u"COLOR_STR"_s;
    columns[2].TitleCaption = nkTranslate(u"Renk"_s);
    columns[2].Width = 50;
    grid.SetColumns(std::move(columns));
    // The colour is read by record number because the row being painted need not be the current
    // one. RecNo counts from 1 and ValueAt from 0, so record 1 reads row 0.
    grid.OnGetCellParams = [this](TNkCellParams &params) {
        if (params.Field && params.Field->FieldName() == u"COLOR_STR"_s)
            params.Background = nkColorFromValue(
                quint32(m_grfRapor.ValueAt(params.RecNo - 1, m_grfRapor.FieldByName(u"COLOR"_s)).toLongLong()));
    };
}

void TK_NkRxDBGridGenelF::calcSeriesRow(NkDataSet &dataSet)
{
    const int operation = dataSet.FieldByName(u"ISLEM_TURU"_s).AsInteger();
    dataSet.FieldByName(u"ISLEM_TURU_STR"_s)
        .SetValue(operation == 1   ? nkTranslate(u"Toplamı"_s)
                  : operation == 2 ? nkTranslate(u"Sayısı"_s)
                                   : QString());
    dataSet.FieldByName(u"FIELD_NAME_STR"_s).SetValue(pickListName(dataSet.FieldByName(u"FIELD_NAME"_s).AsString()));
    // A single blank as the text, because the cell shows its colour through the background alone.
    dataSet.FieldByName(u"COLOR_STR"_s).SetValue(u" "_s);
}

QString TK_NkRxDBGridGenelF::pickListName(const QString &key) const
{
    // Row i of the value list holds the key and row i of the visible list its caption.
    for (int i = 0; i < ui->ListBoxFieldListValue->count(); ++i)
        if (ui->ListBoxFieldListValue->item(i)->text() == key)
            return ui->ListBoxFieldList->item(i)->text();
    // A key that is no longer among the numeric fields is shown as it stands.
    return key;
}

QString TK_NkRxDBGridGenelF::GrafikDosyaAdi(const TNKRXDBGrid &grid) const
{
    const TNkGenelCmp *genel = GenelCmp();
    if (!genel)
        return {};
    const QString folder = genel->IniDizini() + u"Graphics/"_s;
    QDir().mkpath(folder);
    // Grid1 in a window named frmListe gives frmListe_Grid1.ini, so grids of different windows do
    // not share their reports.
    return folder + grid.window()->objectName() + u'_' + grid.objectName() + u".ini"_s;
}

std::unique_ptr<TNkGridGrfRapor> TK_NkRxDBGridGenelF::newReport(TNKRXDBGrid &grid)
{
    auto rapor = std::make_unique<TNkGridGrfRapor>();
    rapor->Ayarla(GenelCmp(), grid.DataSource() ? grid.DataSource()->DataSet() : nullptr, GrafikDosyaAdi(grid), &grid);
    return rapor;
}

void TK_NkRxDBGridGenelF::GrfEkleClick()
{
    if (TNKRXDBGrid *grid = Grid())
        RaporTasarla(*newReport(*grid));
}

bool TK_NkRxDBGridGenelF::chooseSavedReport(TNkGridGrfRapor &rapor)
{
    if (rapor.Raporlar.empty()) {
        nkMesajBilgi(nkTranslate(u"Kayıtlı grafik rapor yok"_s));
        return false;
    }
    rapor.RaporListesi(*ui->ListBoxRaporlar);
    // A single report is preselected, and the user only has to confirm.
    if (ui->ListBoxRaporlar->count() == 1)
        ui->ListBoxRaporlar->setCurrentRow(0);
    if (PanelFormGoster(ui->PanelGrfRapor, nkTranslate(u"Grafik Raporu"_s)) != QDialog::Accepted)
        return false;
    // The panel can be confirmed with nothing selected; that counts as a cancel.
    const QListWidgetItem *item = ui->ListBoxRaporlar->currentItem();
    if (!item || item->text().trimmed().isEmpty())
        return false;
    rapor.RaporOku(item->text());
    return true;
}

void TK_NkRxDBGridGenelF::GrfOnizlemeClick()
{
    TNKRXDBGrid *grid = Grid();
    if (!grid)
        return;
    const auto rapor = newReport(*grid);
    if (chooseSavedReport(*rapor))
        rapor->GrafikGoster();
}

void TK_NkRxDBGridGenelF::GrfTasarlaClick()
{
    TNKRXDBGrid *grid = Grid();
    if (!grid)
        return;
    const auto rapor = newReport(*grid);
    if (chooseSavedReport(*rapor))
        RaporTasarla(*rapor);
}

void TK_NkRxDBGridGenelF::GrfSilClick()
{
    TNKRXDBGrid *grid = Grid();
    if (!grid)
        return;
    const auto rapor = newReport(*grid);
    if (!chooseSavedReport(*rapor))
        return;
    const int answer = nkMessageBox(nkTranslate(u"Soru"_s),
                                    nkTranslate(u"Grafik raporu silinecek.^MDevam etmek istiyor musunuz?"_s),
                                    NkMsg::YesNo + NkMsg::IconQuestion + NkMsg::DefaultButton2);
    // The second button is the default, so pressing Enter at once does not delete the report.
    if (answer == NkMsg::IdYes)
        rapor->RaporSil(rapor->RaporAdi);
}

void TK_NkRxDBGridGenelF::prepareDesignPanel(TNkGridGrfRapor &rapor)
{
    // A row still being entered is dropped before the table is emptied, so nothing is left over
    // from an earlier design.
    m_grfRapor.Cancel();
    m_grfRapor.EmptyTable();
    ui->EditGrfAdi->clear();
    ui->ComboBoxYatayField->clear();
    ui->ListBoxFieldList->clear();
    ui->ListBoxFieldListValue->clear();
    const NkDataSet *dataSet = rapor.DataSet;
    for (int i = 0; dataSet && i < dataSet->FieldCount(); ++i) {
        const NkField &field = *dataSet->Fields(i);
        // Calculated fields are offered neither for grouping nor as series.
        if (field.Calculated())
            continue;
        const QString key = fieldKey(field);
        // The translated key is the fallback. A grid column whose field has the same key replaces
        // it with its title, and the last such column wins.
        QString display = nkTranslate(key);
        for (const TNkGridColumn &column : rapor.Grid ? rapor.Grid->Columns() : TNkGridColumns{})
            if (const NkField *shown = dataSet->FindField(column.FieldName); shown && fieldKey(*shown) == key)
                display = column.TitleCaption;
        ui->ComboBoxYatayField->addItem(display, key);
        ui->ComboBoxYatayField->setItemData(ui->ComboBoxYatayField->count() - 1, int(field.DataType()), kTypeRole);
        // Only numeric fields can be series. Both lists get their entry together, which keeps
        // their rows parallel.
        if (nkIsNumericType(field.DataType())) {
            ui->ListBoxFieldList->addItem(display);
            ui->ListBoxFieldListValue->addItem(key);
        }
    }
    ui->EditGrfAdi->setText(rapor.RaporAdi);
    // A group field that the dataset does not offer gives -1, which leaves the box empty, and
    // GrfTamamClick then asks for one.
    ui->ComboBoxYatayField->setCurrentIndex(ui->ComboBoxYatayField->findData(rapor.GrupAlan.AlanAdi));
    // Called directly because the signal is not enough: the first added item becomes current
    // before its type is stored, and selecting that same item again signals nothing.
    groupFieldChanged();
    // The rows come after the lists are filled, since calcSeriesRow looks up their captions there.
    for (const TVeri &veri : rapor.Veriler) {
        m_grfRapor.Append();
        m_grfRapor.FieldByName(u"FIELD_NAME"_s).SetValue(veri.AlanAdi);
        // signed as the file keeps it: a system colour stays a negative number
        m_grfRapor.FieldByName(u"COLOR"_s).SetValue(qint64(qint32(veri.Renk)));
        m_grfRapor.FieldByName(u"ISLEM_TURU"_s).SetValue(veri.IslemTuru);
        m_grfRapor.Post();
    }
    m_grfRapor.First();
    // Set last, because groupFieldChanged resets it to 0. The stored type is one below the index:
    // -1 selects entry 0 and 2 selects entry 3, and values outside the list are moved to its
    // nearest end.
    ui->ComboBoxAnlzTipi->setCurrentIndex(qBound(0, rapor.AnalizTipi + 1, ui->ComboBoxAnlzTipi->count() - 1));
    // Remembers the key under which the report is stored, so a rename can remove the old entry; it
    // is empty for a new report.
    m_previousName = rapor.RaporAdi;
}

void TK_NkRxDBGridGenelF::groupFieldChanged()
{
    const auto type = NkDataType(ui->ComboBoxYatayField->currentData(kTypeRole).toInt());
    // The index is tested as well, because without a selection the type reads as 0, which is no
    // real choice.
    const bool dated = ui->ComboBoxYatayField->currentIndex() >= 0
                       && (type == NkDataType::Date || type == NkDataType::DateTime);
    ui->TrhPanelAnaliz->setVisible(dated);
    ui->PanelGrfUst->setFixedHeight(dated ? kHeaderHeightWithAnalysis : kHeaderHeight);
    // Another group field starts again without a date analysis.
    ui->ComboBoxAnlzTipi->setCurrentIndex(0);
}

bool TK_NkRxDBGridGenelF::RaporTasarla(TNkGridGrfRapor &rapor)
{
    prepareDesignPanel(rapor);
    // The pointer is valid only while the modal panel is open; the "Tamam" button uses it to reach
    // the caller's report.
    m_designing = &rapor;
    const int result = PanelFormGoster(ui->PanelGrfRaporEkle, nkTranslate(u"Grafik Rapor Tasarımı"_s));
    m_designing = nullptr;
    // Drops a row that was still being entered when the user left the designer.
    m_grfRapor.Cancel();
    return result == QDialog::Accepted;
}

bool TK_NkRxDBGridGenelF::refuse(const QString &text, QWidget *control)
{
    if (control)
        nkDialogs().focusControl(control);
    nkMesajBilgi(text);
    return false;
}

bool TK_NkRxDBGridGenelF::GrfTamamClick(TNkGridGrfRapor &rapor)
{
    try {
        // A row still being edited has to be posted before the series are read. If BeforePost
        // refuses it, the message has already been shown, so this returns quietly.
        m_grfRapor.CheckBrowseMode();
    } catch (const NkAbort &) {
        return false;
    }
    const QString missing = nkTranslate(u"Eksik/Geçersiz bilgi girişi : "_s);
    const QString name = ui->EditGrfAdi->text().trimmed();
    ui->EditGrfAdi->setText(name);
    if (!validReportName(name))
        return refuse(missing + nkTranslate(u"Grafik Rapor Adı"_s), ui->EditGrfAdi);
    if (ui->ComboBoxYatayField->currentIndex() < 0)
        return refuse(missing + nkTranslate(u"Gruplanacak Veri Alanı"_s), ui->ComboBoxYatayField);
    if (m_grfRapor.IsEmpty())
        return refuse(nkTranslate(u"En az 1 veri alanı giriniz."_s), ui->NKRXDBGrid1);
    // Reads the stored reports again, so the name is compared with what the file holds now.
    rapor.RaporlariOku();
    // The report's own old name is skipped, which allows saving it unchanged or changing only its
    // case. Any other report counts as a duplicate regardless of case.
    for (const TRapor &other : rapor.Raporlar)
        if (other.RaporAdi != m_previousName
            && TNkGenelCmp::NkUpperCase(other.RaporAdi) == TNkGenelCmp::NkUpperCase(name))
            return refuse(nkTranslate(u"Bu isimde bir rapor mevcut.^MLütfen rapor adını değiştirin."_s),
                          ui->EditGrfAdi);
    // Each series ends with a comma: TUTAR with operation 1 and colour 255, then ADET with 2 and
    // 65280, give TUTAR=1=255,ADET=2=65280, as the text.
    QString series;
    for (m_grfRapor.First(); !m_grfRapor.Eof(); m_grfRapor.Next())
        series += u"%1=%2=%3,"_s.arg(m_grfRapor.FieldByName(u"FIELD_NAME"_s).AsString())
                      .arg(m_grfRapor.FieldByName(u"ISLEM_TURU"_s).AsInteger())
                      .arg(m_grfRapor.FieldByName(u"COLOR"_s).AsLargeInt());
    // Reverses the shift made when the panel was filled, so the first entry is stored as -1.
    const int kind = ui->ComboBoxAnlzTipi->currentIndex() - 1;
    NkNameValueFile file(rapor.IniDosyaAdi);
    // Without this a renamed report would remain under its old name too.
    if (!m_previousName.isEmpty())
        file.remove(m_previousName);
    file.startWith(u"[]"_s);
    // For the name Satis, group field SEHIR and one series the value reads
    // Satis=SEHIR,TUTAR=1=255,,[ANALIZGUN]=-1. The series' own comma and the one in the pattern
    // give the double comma. All four parts are filled in by one arg call, so a percent sign in
    // the name is not taken for a place marker.
    file.setValue(name, u"%1=%2,%3,[ANALIZGUN]=%4"_s.arg(name, ui->ComboBoxYatayField->currentData().toString(),
                                                       series, QString::number(kind)));
    file.save();
    // Brings the report object's list in line with the file just saved.
    rapor.RaporlariOku();
    return true;
}

void TK_NkRxDBGridGenelF::KayitEkleClick()
{
    auto *random = QRandomGenerator::global();
    // Red is in the lowest byte, then green, then blue: 10, 20 and 30 give 10 + 5120 + 1966080 =
    // 1971210. Each part lies between 0 and 254.
    const qint64 colour = random->bounded(255) | random->bounded(255) << 8 | qint64(random->bounded(255)) << 16;
    // The row is left unposted, since BeforePost would refuse it until a field is chosen.
    m_grfRapor.Append();
    m_grfRapor.FieldByName(u"ISLEM_TURU"_s).SetValue(1);
    m_grfRapor.FieldByName(u"COLOR"_s).SetValue(colour);
}

void TK_NkRxDBGridGenelF::KayitSilClick()
{
    // A new row that is not yet posted can still be removed when the table holds no other.
    if (m_grfRapor.IsEmpty() && m_grfRapor.State() != NkDataSetState::Insert)
        return;
    if (nkMessageBox(nkTranslate(u"Soru"_s), nkTranslate(u"Bu kaydı silmek istediğinizden emin misiniz?"_s),
                     NkMsg::YesNo + NkMsg::IconQuestion + NkMsg::DefaultButton2)
        != NkMsg::IdYes)
        return;
    // An unposted row is not in the table yet, so it is cancelled; a posted one is deleted.
    if (m_grfRapor.State() == NkDataSetState::Insert)
        m_grfRapor.Cancel();
    else
        m_grfRapor.Delete();
}

void TK_NkRxDBGridGenelF::seriesGridDoubleClicked(const QModelIndex &index)
{
    TNKRXDBGrid &grid = *ui->NKRXDBGrid1;
    const NkField *field = index.isValid() ? grid.Model().FieldAt(index.column()) : nullptr;
    if (!field)
        return;
    // While a new row is being entered the current row is not moved, and the double click works on
    // the new row.
    if (m_grfRapor.State() != NkDataSetState::Insert)
        grid.Model().SetCurrentRow(index.row());
    // Edit is called only from the browse state; a row already being inserted or edited keeps its
    // state.
    const auto edit = [this] {
        if (m_grfRapor.State() == NkDataSetState::Browse)
            m_grfRapor.Edit();
    };
    if (field->FieldName() == u"FIELD_NAME_STR"_s) {
        const QString key = m_grfRapor.FieldByName(u"FIELD_NAME"_s).AsString();
        const auto found = ui->ListBoxFieldListValue->findItems(key, Qt::MatchExactly);
        // Marks the field the row already has; -1 clears the selection when its key is not in the
        // list.
        ui->ListBoxFieldList->setCurrentRow(found.isEmpty() ? -1 : ui->ListBoxFieldListValue->row(found.first()));
        ui->PanelFieldList->setFixedWidth(grid.columnWidth(index.column()));
        NkPopup1.PopupGrid(ui->PanelFieldList, &grid, true);
    } else if (field->FieldName() == u"ISLEM_TURU_STR"_s) {
        edit();
        NkField &operation = m_grfRapor.FieldByName(u"ISLEM_TURU"_s);
        // Switches between sum and count: 1 becomes 2, and any other value becomes 1.
        operation.SetValue(operation.AsInteger() == 1 ? 2 : 1);
    } else if (field->FieldName() == u"COLOR_STR"_s) {
        const QColor chosen = ColorPicker(nkColorFromValue(quint32(m_grfRapor.FieldByName(u"COLOR"_s).AsLargeInt())));
        // A cancelled colour dialog returns an invalid colour, and the row is then not even put
        // into edit mode.
        if (chosen.isValid()) {
            edit();
            m_grfRapor.FieldByName(u"COLOR"_s)
                .SetValue(qint64(chosen.red()) | qint64(chosen.green()) << 8 | qint64(chosen.blue()) << 16);
        }
    }
}

void TK_NkRxDBGridGenelF::fieldPicked()
{
    const int row = ui->ListBoxFieldList->currentRow();
    if (row < 0)
        return;
    if (m_grfRapor.State() == NkDataSetState::Browse)
        m_grfRapor.Edit();
    // The key is taken from the parallel list, because the visible one holds only captions that
    // may be translated.
    m_grfRapor.FieldByName(u"FIELD_NAME"_s).SetValue(ui->ListBoxFieldListValue->item(row)->text());
    NkPopup1.ClosePopup();
}

bool TK_NkRxDBGridGenelF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->NKRXDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The event comes from the viewport, so its position is already in the coordinates that
        // indexAt expects.
        seriesGridDoubleClicked(ui->NKRXDBGrid1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        // The event is used up here, so the grid does not handle the double click a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
