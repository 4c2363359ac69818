/*
 * Shows the backup, restore and settings pages of one dialog, of which FormShow leaves a single
 * tab visible according to Tag. For a backup, companies() turns the open Sirket_Q into a company
 * list, NkZipYedek builds its rows from that, and fillRxGdb copies them into RxGdb for the grid.
 * The user's ticks live in RxGdb until takeTicks carries them back by position, so both lists must
 * keep the same order. Settings and outside actions come through m_baglantilar, whose optional
 * members are tested before use. While m_calisiyor is set the dialog refuses to close.
 */
#include "dblife/K_YedeklemeU.h"
#include "ui_K_YedeklemeU.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/databases/DatabaseBackup.h"
#include "core/db/NkField.h"
#include "core/files/CommonRoutines.h"
#include "core/files/FileRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "core/datamodule/D_Genel.h"
#include "controls/NkDBDosya.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
const QString yedekleField = u"YEDEKLE"_s;

// The columns match the members of NkYedekSatiri that fillRxGdb writes by name; a name changed
// here must be changed there and in the cell colouring too.
void declareRxGdb(TNkMemoryData &table)
{
    table.CreateField(yedekleField, NkDataType::Boolean).SetDisplayLabel(u"Yedekle"_s);
    table.CreateField(u"DOSYAADI"_s, NkDataType::String, 300).SetDisplayLabel(u"Yedeklenecek Dosya"_s);
    table.CreateField(u"IBKADI"_s, NkDataType::String, 300);
    table.CreateField(u"SONYAZMA"_s, NkDataType::DateTime);
    table.CreateField(u"YEDEKLENIYOR"_s, NkDataType::Boolean);
    table.CreateField(u"MD5"_s, NkDataType::String, 200);
    table.CreateField(u"LASTMD5"_s, NkDataType::String, 200);
}

// Columns are read-only, so a tick changes through YedekleDegistir or TumunuSec and not through a
// cell editor.
TNkGridColumn gridColumn(const QString &field, const QString &title, int width)
{
    TNkGridColumn result;
    result.FieldName = field;
    result.TitleCaption = title;
    result.Width = width;
    result.ReadOnly = true;
    return result;
}
} // namespace

// sirketDB may be null, as when only the restore page is opened; FormShow then skips the company
// query and the file list. The two logs start with null widgets because the memo and label exist
// only after setupUi, and are replaced right after it.
TK_YedeklemeF::TK_YedeklemeF(TNkGenelCmp &genel, TNkAdConnection *sirketDB, NkYedekFormBaglantilari baglantilar,
                             QWidget *parent)
    : QDialog(parent), m_genel(genel), m_sirketDB(sirketDB), m_baglantilar(std::move(baglantilar)),
      m_layout(NkLayoutSettings::fromSettings(genel.DatabaseType)), ui(std::make_unique<Ui::TK_YedeklemeF>()),
      m_yedekLog(nullptr, nullptr), m_geriLog(nullptr, nullptr)
{
    ui->setupUi(this);
    m_yedekLog = NkSayfaLogu(ui->MemoLog, ui->LabelProgress);
    m_geriLog = NkSayfaLogu(ui->MemoGeriYukleme, ui->LabelGeriProgress);
    RxGdb.setObjectName(u"RxGdb"_s);
    RxRestore.setObjectName(u"RxRestore"_s);
    Sirket_Q.setObjectName(u"Sirket_Q"_s);
    declareRxGdb(RxGdb);
    // A size of 0 stands for the types that have no length, here the date and the Boolean.
    for (const auto &[name, type, size] : std::initializer_list<std::tuple<QString, NkDataType, int>>{
             {u"ZIPDOSYA"_s, NkDataType::String, 300}, {u"DOSYAADI"_s, NkDataType::String, 200},
             {u"YEDEKLEMEZAMANI"_s, NkDataType::DateTime, 0}, {u"TOGGLE"_s, NkDataType::Boolean, 0},
             {u"SIRKETKODU"_s, NkDataType::String, 20}, {u"CALISMA_YILI"_s, NkDataType::String, 4},
             {u"GDBDOSYA"_s, NkDataType::String, 100}, {u"ORGDOSYA"_s, NkDataType::String, 300}})
        RxRestore.CreateField(name, type, size);
    RxRestore.SetOnFilterRecord([this](NkDataSet &dataSet, bool &accept) { accept = RxRestoreFilterRecord(dataSet); });
    DsGdb.SetDataSet(&RxGdb);
    DsRestore.SetDataSet(&RxRestore);
    ui->DBGridYedek->SetDataSource(&DsGdb);
    ui->DBGridYedek->SetColumns({gridColumn(yedekleField, u"Yedekle"_s, 60), gridColumn(u"DOSYAADI"_s, u"Yedeklenecek Dosya"_s, 520)});
    ui->DBGridRestore->SetDataSource(&DsRestore);
    ui->DBGridRestore->SetColumns({gridColumn(u"YEDEKLEMEZAMANI"_s, u"Yedekleme Zamanı"_s, 140),
                                   gridColumn(u"SIRKETKODU"_s, u"Şirket Kodu"_s, 100),
                                   gridColumn(u"CALISMA_YILI"_s, u"Çalışma Yılı"_s, 90),
                                   gridColumn(u"GDBDOSYA"_s, u"Veritabanı"_s, 160)});
    // A ticked row shows "X" and an unticked one an empty cell, while the field itself stays
    // Boolean.
    RxGdb.FieldByName(yedekleField).OnGetText = [](const NkField &field) {
        return field.AsBoolean() ? u"X"_s : QString();
    };
    ui->DBGridYedek->OnGetCellParams = [this](TNkCellParams &params) {
        // RecNo counts from 1 and ValueAt from 0, so the first painted row, RecNo 1, reads row 0.
        // Reading by row number leaves the current record where it is, which a repaint must not
        // move.
        if (RxGdb.ValueAt(params.RecNo - 1, RxGdb.FieldByName(u"YEDEKLENIYOR"_s)).toBool()) {
            params.Background = Qt::red;
            params.FontColor = Qt::white;
        }
    };
    // rows of alternate archives in two shades
    ui->DBGridRestore->OnGetCellParams = [this](TNkCellParams &params) {
        // A highlighted row keeps the grid's own colours, otherwise the selection would vanish
        // under the shading.
        if (params.Highlight)
            return;
        const bool toggle = RxRestore.ValueAt(params.RecNo - 1, RxRestore.FieldByName(u"TOGGLE"_s)).toBool();
        params.Background = toggle ? QColor(255, 250, 183) : QColor(255, 245, 132);
    };
    ui->DBGridYedek->installEventFilter(this);
    ui->DBGridYedek->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *tumunuSec = new QAction(u"Tümünü Seç"_s, ui->DBGridYedek);
    tumunuSec->setObjectName(u"TumunuSec1"_s);
    tumunuSec->setShortcut(QKeySequence(u"Ctrl+A"_s));
    // Limits Ctrl+A to the moments when the grid itself has the focus, so in the folder edits it
    // still selects their text.
    tumunuSec->setShortcutContext(Qt::WidgetShortcut);
    auto *tumunuKaldir = new QAction(u"Tümünü Kaldır"_s, ui->DBGridYedek);
    tumunuKaldir->setObjectName(u"TumunuKaldir1"_s);
    ui->DBGridYedek->addActions({tumunuSec, tumunuKaldir});
    connect(tumunuSec, &QAction::triggered, this, [this] { TumunuSec(true); });
    connect(tumunuKaldir, &QAction::triggered, this, [this] { TumunuSec(false); });
    connect(ui->DBGridYedek, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Column 0 is the tick column; a double click on the file name changes nothing.
        if (index.column() == 0)
            YedekleDegistir();
    });

    connect(ui->NkWinButton1, &QPushButton::clicked, this, &TK_YedeklemeF::NkWinButton1Click);
    connect(ui->ButtonDegisenler, &QPushButton::clicked, this, &TK_YedeklemeF::SadeceDegisenleriIsaretle);
    connect(ui->ButtonKaydet, &QPushButton::clicked, this, &TK_YedeklemeF::ButtonKaydetClick);
    connect(ui->ButtonKapat, &QPushButton::clicked, this, &QDialog::close);
    // toggled fires only when the state really changes, so fillSettingsPage sets the panel's
    // visibility itself as well.
    connect(ui->CheckBoxOtomatik, &QCheckBox::toggled, ui->PanelOtomatik, &QWidget::setVisible);
    connect(ui->RadioSaatlik, &QRadioButton::toggled, this, [this](bool saatlik) {
        ui->PanelSaatlik->setVisible(saatlik);
        ui->PanelGunluk->setVisible(!saatlik);
    });
    for (auto [button, edit] : {std::pair{ui->ButtonDizinSec, ui->EditYedekDizin},
                                std::pair{ui->ButtonGeriDizinSec, ui->EditGeriYuklemeDizin}}) {
        connect(button, &QToolButton::clicked, this, [this, edit] {
            const QString folder = QFileDialog::getExistingDirectory(this, {}, edit->text());
            // An empty result means the folder dialog was cancelled, and the old path stays.
            if (!folder.isEmpty())
                edit->setText(folder);
        });
    }
    connect(ui->Button1, &QPushButton::clicked, this, &TK_YedeklemeF::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TK_YedeklemeF::Button2Click);
    connect(ui->ButtonFitrele, &QPushButton::clicked, this, &TK_YedeklemeF::ButtonFitreleClick);
    connect(ui->ButtonTemizle, &QPushButton::clicked, this, &TK_YedeklemeF::ButtonTemizleClick);
}

TK_YedeklemeF::~TK_YedeklemeF() = default;

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Running FormShow for them would rebuild the list and discard ticks and unsaved
// settings.
void TK_YedeklemeF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Closing by button, window frame or Escape ends up here through QDialog, so this one test keeps
// the form open during a run. Disabling the close button alone would not stop the other two ways.
void TK_YedeklemeF::done(int result)
{
    if (!m_calisiyor)
        QDialog::done(result);
}

// Sets the flag and the buttons together. NkWinButton1 and ButtonDegisenler are not handled here:
// NkWinButton1Click switches them itself.
void TK_YedeklemeF::calismaAyarla(bool calisiyor)
{
    m_calisiyor = calisiyor;
    for (QPushButton *button : {ui->ButtonKapat, ui->Button1, ui->Button2})
        button->setEnabled(!calisiyor);
}

// Enter and Space toggle the tick when the current cell is in column 0. Returning true consumes
// the key so that the grid does not act on it as well. Without a current cell the column is -1 and
// the key passes on.
bool TK_YedeklemeF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGridYedek && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            && ui->DBGridYedek->currentIndex().column() == 0) {
            YedekleDegistir();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Collects the settings, folders and callbacks as they are at the moment of the call; without
// stored settings the defaults of NkYedekAyarlari apply. gorunmuyor also reflects that moment, so
// it tells whether the form was hidden when the context was built.
NkYedekOrtami TK_YedeklemeF::backupContext() const
{
    const NkYedekAyarlari ayar = m_baglantilar.Ayarlar ? *m_baglantilar.Ayarlar : NkYedekAyarlari{};
    NkYedekOrtami ortam;
    ortam.motor = m_genel.DatabaseType;
    ortam.servis.sifre = m_genel.DBPassword;
    ortam.programDizini = m_genel.ProgramDizini();
    ortam.iniDizini = m_genel.IniDizini();
    ortam.veritabaniDizini = m_layout.VeritabaniDizini();
    ortam.dbOnEki = m_layout.DBOnEki();
    ortam.adlar = m_layout.DBAdlari();
    ortam.offline = OfflineMod();
    ortam.gorunmuyor = !isVisible();
    ortam.sadeceDegisen = ayar.SadeceDegisen;
    ortam.resimDosyaYedekle = ayar.ResimDosyaYedekle;
    ortam.masterAdlar = m_baglantilar.MasterAdlar;
    ortam.masterCalistir = m_baglantilar.MasterCalistir;
    const QString password = m_genel.DBPassword;
    // The lambda holds its own copy of the password, so it does not depend on this form when it is
    // called later.
    ortam.kullanimda = [password](const QString &file) { return nkDosyaKullanimda(file, password); };
    ortam.sonYedekKaydet = m_baglantilar.SonYedekZamaniKaydet;
    return ortam;
}

// Walks Sirket_Q from the first record to the end, so its position is lost afterwards. A query
// that is not open gives an empty list, not an error.
std::vector<NkYedekSirketi> TK_YedeklemeF::companies()
{
    std::vector<NkYedekSirketi> result;
    if (!Sirket_Q.Active())
        return result;
    for (Sirket_Q.First(); !Sirket_Q.Eof(); Sirket_Q.Next()) {
        const QString year = Sirket_Q.FieldByName(u"CALISMA_YILI"_s).AsString();
        // The subquery in FormShow yields NULL for a company without any year; such a company has
        // no year folder to back up.
        if (year.isEmpty())
            continue;
        NkCompanyYear yil;
        yil.sirketKodu = Sirket_Q.FieldByName(u"SIRKETKODU"_s).AsString();
        yil.calismaYili = year;
        yil.veriYoluKul = Sirket_Q.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() != 0;
        yil.veriYolu = Sirket_Q.FieldByName(u"VERIYOLU"_s).AsString();
        QString folder = m_layout.SirketDizini(yil);
        folder.chop(1);
        result.push_back({yil.sirketKodu, year, folder});
    }
    return result;
}

// Runs at each real showing. Tag must be set before that, and Sirket_Q must be open before
// YedeklenecekleriListele, because companies() reads it.
void TK_YedeklemeF::FormShow()
{
    if (m_baglantilar.AnaFormBasligi)
        setWindowTitle(m_baglantilar.AnaFormBasligi());
    RxGdb.Open();
    RxRestore.Open();
    const bool connected = m_sirketDB && m_sirketDB->Connected();
    if (connected) {
        Sirket_Q.Close();
        Sirket_Q.SetConnection(m_sirketDB);
        // Gives one row per company with its highest CALISMA_YILI, so earlier years do not enter
        // the list through this query.
        Sirket_Q.SetSQL(u"SELECT S.*,(SELECT MAX(CALISMA_YILI) FROM SIRKET_YIL SY WHERE S.BLKODU=SY.BLMASKODU) "
                        "AS CALISMA_YILI FROM SIRKET S"_s);
        Sirket_Q.Open();
    }
    const NkYedekAyarlari ayar = m_baglantilar.Ayarlar ? *m_baglantilar.Ayarlar : NkYedekAyarlari{};
    ui->ButtonDegisenler->setVisible(ayar.SadeceDegisen);
    if (connected)
        YedeklenecekleriListele();
    fillSettingsPage();
    // Tag counts pages from 1 and the tab index from 0: Tag 3 gives page 2, an unset 0 gives page
    // 0, and a 7 is held at page 2. The other tabs are hidden, so the user cannot switch to them.
    const int page = std::clamp(Tag, 1, 3) - 1;
    for (int i = 0; i < ui->PageControl1->count(); ++i)
        ui->PageControl1->setTabVisible(i, i == page);
    ui->PageControl1->setCurrentIndex(page);
    ui->NkFormHeader1->SetTitle(TNkGenelCmp::AccellTemizle(ui->PageControl1->tabText(page)));
    showSonYedek();
}

// Shows "..." both when no callback is given and when it returns an invalid date.
void TK_YedeklemeF::showSonYedek()
{
    const QDateTime son = m_baglantilar.SonYedekZamani ? m_baglantilar.SonYedekZamani() : QDateTime();
    ui->LabelSonYedek->setText(son.isValid() ? QLocale().toString(son, QLocale::ShortFormat) : u"..."_s);
}

void TK_YedeklemeF::fillSettingsPage()
{
    const NkYedekAyarlari ayar = m_baglantilar.Ayarlar ? *m_baglantilar.Ayarlar : NkYedekAyarlari{};
    ui->EditYedekDizin->setText(ayar.YedekDizin);
    // Restoring starts from the backup folder; the user may pick another one, and
    // ButtonKaydetClick does not store that choice.
    ui->EditGeriYuklemeDizin->setText(ayar.YedekDizin);
    ui->CheckBoxOtomatik->setChecked(ayar.OtomatikYedekleme);
    ui->PanelOtomatik->setVisible(ayar.OtomatikYedekleme);
    ui->CheckBoxSadeceDegisen->setChecked(ayar.SadeceDegisen);
    // On SQL Server the option is only hidden. Its value is still loaded above and saved again by
    // ButtonKaydetClick.
    ui->CheckBoxSadeceDegisen->setVisible(m_genel.DatabaseType != dbtSQLServer);
    ui->CheckBoxResimDosya->setChecked(ayar.ResimDosyaYedekle);
    ui->CheckBoxProgress->setChecked(ayar.YedekProgressVisible);
    const bool saatlik = ayar.YedeklemeTipi == u"SAATLIK";
    ui->RadioSaatlik->setChecked(saatlik);
    ui->RadioGunluk->setChecked(!saatlik);
    // Set directly because the radio button sends no toggled signal when it already has the wanted
    // state.
    ui->PanelSaatlik->setVisible(saatlik);
    ui->PanelGunluk->setVisible(!saatlik);
    ui->SpinSaatlik->setValue(ayar.SaatlikYedeklemePeriyot);
    ui->SpinGunluk->setValue(ayar.GunlukYedeklemePeriyot);
    for (auto [edit, time] : {std::pair{ui->NkTimeEdit1, ayar.YedekSaat1}, std::pair{ui->NkTimeEdit2, ayar.YedekSaat2},
                              std::pair{ui->NkTimeEdit3, ayar.YedekSaat3}}) {
        // a stored 1 (a blank edit) shows as midnight, a 0 stays blank
        if (time == 0)
            edit->clear();
        else
            edit->SetTime(time >= 1 ? 0.0 : time);
    }
    ui->SpinMaksimum->setValue(ayar.MaksimumYedekDosya);
}

void TK_YedeklemeF::ButtonKaydetClick()
{
    m_genel.MesajBilgiExit(ui->EditYedekDizin->text().trimmed().isEmpty(),
                           m_genel._(u"Yedekleme yapılacak dizini belirtiniz."_s), 1, ui->EditYedekDizin);
    // One filled edit out of the three is enough.
    const bool anyTime = !ui->NkTimeEdit1->IsEmpty() || !ui->NkTimeEdit2->IsEmpty() || !ui->NkTimeEdit3->IsEmpty();
    m_genel.MesajBilgiExit(ui->CheckBoxOtomatik->isChecked() && !anyTime,
                           m_genel._(u"Günlük yedek alınacak saatlerden en az bir tanesini belirtmelisiniz."_s), 1,
                           ui->NkTimeEdit1);
    // Starts from default values, not from the stored settings. A setting added to NkYedekAyarlari
    // must therefore be filled here too, or saving this page resets it to its default.
    NkYedekAyarlari ayar;
    ayar.YedekDizin = ui->EditYedekDizin->text();
    ayar.OtomatikYedekleme = ui->CheckBoxOtomatik->isChecked();
    ayar.SadeceDegisen = ui->CheckBoxSadeceDegisen->isChecked();
    ayar.ResimDosyaYedekle = ui->CheckBoxResimDosya->isChecked();
    ayar.YedekProgressVisible = ui->CheckBoxProgress->isChecked();
    ayar.YedeklemeTipi = ui->RadioSaatlik->isChecked() ? u"SAATLIK"_s : u"GUNLUK"_s;
    ayar.SaatlikYedeklemePeriyot = ui->SpinSaatlik->value();
    ayar.GunlukYedeklemePeriyot = ui->SpinGunluk->value();
    // Emptiness is asked for separately, so that a blank edit is stored as EmptyTime and not as
    // whatever Time() returns for it.
    ayar.YedekSaat1 = ui->NkTimeEdit1->IsEmpty() ? TNkTimeEdit::EmptyTime : ui->NkTimeEdit1->Time();
    ayar.YedekSaat2 = ui->NkTimeEdit2->IsEmpty() ? TNkTimeEdit::EmptyTime : ui->NkTimeEdit2->Time();
    ayar.YedekSaat3 = ui->NkTimeEdit3->IsEmpty() ? TNkTimeEdit::EmptyTime : ui->NkTimeEdit3->Time();
    ayar.MaksimumYedekDosya = ui->SpinMaksimum->value();
    if (m_baglantilar.AyarlariKaydet)
        m_baglantilar.AyarlariKaydet(ayar);
}

// Rebuilds the table from m_yedek, which must exist. Records are appended in the order of
// Satirlar, since takeTicks and the progress callback find a row by its position alone. Ticks not
// yet taken over by takeTicks are replaced.
void TK_YedeklemeF::fillRxGdb()
{
    RxGdb.DisableControls();
    RxGdb.EmptyTable();
    for (const NkYedekSatiri &row : m_yedek->Satirlar) {
        RxGdb.Append();
        RxGdb.FieldByName(yedekleField).SetAsBoolean(row.YEDEKLE);
        RxGdb.FieldByName(u"DOSYAADI"_s).SetAsString(row.DOSYAADI);
        RxGdb.FieldByName(u"IBKADI"_s).SetAsString(row.IBKADI);
        // An invalid date is not written, which leaves the field of the new record unset.
        if (row.SONYAZMA.isValid())
            RxGdb.FieldByName(u"SONYAZMA"_s).SetAsDateTime(row.SONYAZMA);
        RxGdb.FieldByName(u"YEDEKLENIYOR"_s).SetAsBoolean(row.YEDEKLENIYOR);
        RxGdb.FieldByName(u"MD5"_s).SetAsString(row.MD5);
        RxGdb.FieldByName(u"LASTMD5"_s).SetAsString(row.LASTMD5);
        RxGdb.Post();
    }
    RxGdb.First();
    RxGdb.EnableControls();
}

// Record 1 goes to Satirlar[0], record 2 to Satirlar[1] and so on, so RxGdb must not be sorted or
// filtered differently in between. The index test stops the walk if the table is longer than the
// list. The current record moves as a side effect.
void TK_YedeklemeF::takeTicks()
{
    int index = 0;
    for (RxGdb.First(); !RxGdb.Eof() && index < int(m_yedek->Satirlar.size()); RxGdb.Next(), ++index)
        m_yedek->Satirlar[size_t(index)].YEDEKLE = RxGdb.FieldByName(yedekleField).AsBoolean();
}

// Makes a new NkZipYedek with a fresh context, so the rows and ticks of the previous one are
// dropped.
void TK_YedeklemeF::YedeklenecekleriListele()
{
    m_yedek = std::make_unique<NkZipYedek>(backupContext(), m_yedekLog);
    m_yedek->YedeklenecekleriListele(companies());
    fillRxGdb();
}

void TK_YedeklemeF::YedekleDegistir()
{
    if (RxGdb.IsEmpty())
        return;
    RxGdb.Edit();
    NkField &field = RxGdb.FieldByName(yedekleField);
    field.SetAsBoolean(!field.AsBoolean());
    RxGdb.Post();
}

// Remembers the record number because the loop ends past the last record, then returns to it. With
// the controls disabled the grid does not follow each step.
void TK_YedeklemeF::TumunuSec(bool secili)
{
    const int current = RxGdb.RecNo();
    RxGdb.DisableControls();
    for (RxGdb.First(); !RxGdb.Eof(); RxGdb.Next()) {
        RxGdb.Edit();
        RxGdb.FieldByName(yedekleField).SetAsBoolean(secili);
        RxGdb.Post();
    }
    if (current > 0)
        RxGdb.SetRecNo(current);
    RxGdb.EnableControls();
}

void TK_YedeklemeF::SadeceDegisenleriIsaretle()
{
    if (!m_yedek)
        return;
    // This works on the rows of m_yedek and not on the table, so the result becomes visible only
    // through the refill that follows.
    m_yedek->DegisenleriIsaretle();
    fillRxGdb();
}

// Can also run while the form is hidden; progress then goes to the desktop alert if the settings
// ask for it. Old archives are removed only after YedekAl returned true, so a failed run deletes
// none here.
void TK_YedeklemeF::NkWinButton1Click()
{
    ui->NkWinButton1->setEnabled(false);
    ui->ButtonDegisenler->setEnabled(false);
    // Decided once before the run, so closeAlert closes exactly the alert that was opened, even if
    // visibility or settings change meanwhile.
    const bool alert = !isVisible() && m_baglantilar.Ayarlar && m_baglantilar.Ayarlar->YedekProgressVisible
                       && m_baglantilar.MasaustuUyari;
    if (alert)
        m_yedekLog.Yansit = m_baglantilar.MasaustuUyari;
    const auto closeAlert = [&] {
        // The log is detached before the alert is closed, so a later line cannot reach it.
        m_yedekLog.Yansit = nullptr;
        if (alert && m_baglantilar.MasaustuUyariKapat)
            m_baglantilar.MasaustuUyariKapat();
        ui->NkWinButton1->setEnabled(true);
        ui->ButtonDegisenler->setEnabled(true);
    };
    try {
        calismaAyarla(true);
        // Lives inside the try block, so leaving it by an exception clears m_calisiyor before a
        // handler runs. The close() in the first handler depends on this: with the flag still set,
        // done() would ignore it.
        const auto bitti = qScopeGuard([this] { calismaAyarla(false); });
        if (YedekAl())
            EskiYedekleriSil();
    } catch (const NkYedekHatasi &error) {
        closeAlert();
        // After this kind of error the session does not go on: the message is kept, the form
        // closes and OturumuKapat is called if it is set. The error is not thrown further.
        YedekHataMesajiAyarla(error.message());
        close();
        if (m_baglantilar.OturumuKapat)
            m_baglantilar.OturumuKapat();
        return;
    } catch (...) {
        closeAlert();
        // Brings the table back in line with the rows of m_yedek after the interruption, then the
        // caller gets the error.
        if (m_yedek)
            fillRxGdb();
        throw;
    }
    closeAlert();
    showSonYedek();
}

// Returns true after a finished backup and false when the failure was already reported to the
// user. An NkYedekHatasi, and with a hidden form any NkError, leaves as an exception instead.
bool TK_YedeklemeF::YedekAl()
{
    // Nothing was listed before, for instance because the form was never shown with a connection.
    if (!m_yedek)
        m_yedek = std::make_unique<NkZipYedek>(backupContext(), m_yedekLog);
    // Must come before the run, since until now the user's choices exist only in RxGdb.
    takeTicks();
    m_yedekLog.Satir = [this](int row, bool busy) {
        // row counts from 0 and records from 1, so row 0 marks record 1. The mark turns that line
        // red in the grid.
        RxGdb.SetRecNo(row + 1);
        RxGdb.Edit();
        RxGdb.FieldByName(u"YEDEKLENIYOR"_s).SetAsBoolean(busy);
        RxGdb.Post();
    };
    // The progress callback moves the current record, so a key or click in the grid during the run
    // could toggle the wrong row. Each way out below enables it again.
    ui->DBGridYedek->setEnabled(false);
    // The path goes to YedekAl in a local variable and is written back to the edit afterwards, on
    // success and on NkError, so the edit shows the folder as it stands after the call.
    QString folder = ui->EditYedekDizin->text();
    try {
        m_yedek->YedekAl(folder);
    } catch (const NkYedekHatasi &) {
        ui->DBGridYedek->setEnabled(true);
        // Left to NkWinButton1Click, which ends the session for it; here it must not turn into an
        // ordinary message.
        throw;
    } catch (const NkError &error) {
        // the archive failed: nothing moved, the user is told
        ui->EditYedekDizin->setText(folder);
        ui->DBGridYedek->setEnabled(true);
        m_yedekLog.LogEkle(error.message());
        // With a hidden form nobody would see a message box, so the error goes to the caller.
        if (!isVisible())
            throw;
        // The plain message appears only if SunucuKoptuMu did not recognise the error as a lost
        // connection.
        if (!m_genel.SunucuKoptuMu(m_sirketDB, error.message()))
            m_genel.MesajBilgi(error.message(), 1);
        return false;
    }
    ui->EditYedekDizin->setText(folder);
    ui->DBGridYedek->setEnabled(true);
    fillRxGdb();
    return true;
}

// Reads the folder from the edit, which YedekAl has just updated, so it looks where the new
// archive was written. Without settings the limit passed on is 0.
void TK_YedeklemeF::EskiYedekleriSil()
{
    const int enFazla = m_baglantilar.Ayarlar ? m_baglantilar.Ayarlar->MaksimumYedekDosya : 0;
    NkZipYedek::EskiYedekleriSil(ui->EditYedekDizin->text(), enFazla);
}

// Opens the form modally without a company connection, so no backup list is built. Tag 3 selects
// the third page and must be set before exec(), which triggers FormShow. The flag is read after
// the dialog has closed, while the form object still exists.
bool nkGeriYuklemeSayfasiAc(TNkGenelCmp &genel, NkYedekFormBaglantilari baglantilar, QWidget *parent)
{
    TK_YedeklemeF form(genel, nullptr, std::move(baglantilar), parent);
    form.Tag = 3;
    form.exec();
    return form.GeriYuklemeOturumKapat;
}

// Fills the callbacks that need the data module. They keep a plain pointer to data, so it must
// live longer than they do. Call this before the struct is handed to the form, which takes its own
// copy.
void nkVeriModuluBaglantilari(NkYedekFormBaglantilari &baglantilar, TD_Genel &data, TNkDBResDosya *dosyaStore)
{
    TD_Genel *module = &data;
    baglantilar.MasterAdlar = [module](const QString &sql) {
        // Each call uses its own query, and the SQL passed in must return a column called NAME.
        TNkAdQuery query;
        query.SetConnection(module->MSSQL_MAS);
        query.SetSQL(sql);
        query.Open();
        QStringList names;
        for (query.First(); !query.Eof(); query.Next())
            names << query.FieldByName(u"NAME"_s).AsString();
        return names;
    };
    baglantilar.MasterCalistir = [module](const QString &sql) { module->MSSQL_MAS->ExecuteDirect(sql); };
    // QPointer becomes null when the store is destroyed, so the callback may run after that, or
    // with no store given at all, and then closes just the company connection.
    QPointer<TNkDBResDosya> store(dosyaStore);
    baglantilar.SistemBaglantisiniKes = [module, store] {
        module->Sirket_DB->Close();
        if (store)
            store->Close();
    };
    baglantilar.SirketDBBaglan = [module] { module->SirketDBBaglan(); };
}
