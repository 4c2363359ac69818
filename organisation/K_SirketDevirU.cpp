/*
 * Drives a wizard that carries companies over into a new working year. On first show it fills the
 * in-memory table Sirket_T with active companies and their newest year, undoes half-finished
 * earlier runs, checks the source structures, and then fits pages and status lists to the
 * installed modules. The user marks companies and sets options page by page. Secenekler and
 * Sirketler turn the controls and the table into plain values for NkSirketDevir. The table's
 * cursor is shared, so methods that walk it return to the first record.
 */
#include "organisation/K_SirketDevirU.h"
#include "ui_K_SirketDevirU.h"

#include "controls/NkFiltreLangEdit.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/NkColor.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkCatalog.h"
#include "formkit/NkFormRegistry.h"
#include "grid/NkDGEditors.h"
#include "organisation/NkDevirKurallari.h"
#include "organisation/NkSirketDevir.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {


// Marked companies are drawn on this background.
constexpr quint32 IsaretliRenk = 15655332;
// The program's date form, in the edits too.
const QString DevirTarihBicimi = u"dd.MM.yyyy"_s;

// An invalid date becomes an empty text, which DevirTarihi reads back as an invalid date.
void tarihYaz(QLineEdit *edit, const QDate &gun)
{
    edit->setText(gun.isValid() ? gun.toString(DevirTarihBicimi) : QString());
}

} // namespace

TK_SirketDevirF::TK_SirketDevirF(NkDevirFormBaglantilari baglantilar, QWidget *parent)
    : TNkFormBaseF(parent), ui(std::make_unique<Ui::TK_SirketDevirF>()), m_baglantilar(std::move(baglantilar))
{
    ui->setupUi(this);
    // FormCreate
    const int buYil = QDate::currentDate().year();
    // Five years either way: in 2024 the range is 2019 to 2029.
    ui->EditYIL->setRange(buYil - 5, buYil + 5);
    ui->EditYIL->setValue(buYil);
    // eventFilter handles the keys of these three controls.
    ui->EditYIL->installEventFilter(this);
    ui->CheckKONTROL->installEventFilter(this);
    ui->CheckBACKUP->installEventFilter(this);
    // Pages are turned with the buttons, whose visibility butonlariAyarla keeps in step with the
    // page.
    ui->PageANA->tabBar()->hide();
    // Starting choices by zero-based position, so 6 is the seventh option of RadioSTFY. They are
    // set before the radio signals are connected and therefore trigger no handlers.
    for (auto [grup, sira] : {std::pair{ui->RadioBAKIYETIPI, 0}, {ui->RadioCARIVALOR, 1}, {ui->RadioSTFY, 6},
                              {ui->RadioKUR, 0}, {ui->RadioSTHRK, 0}, {ui->RadioSERINO, 0}, {ui->ComboSERVIS, 0},
                              {ui->RadioMRPEMIR, 0}, {ui->RadioMRPBAKIM, 0}, {ui->RadioMRPFASON, 0}})
        SiraSec(grup, sira);

    // The fields have to exist before sirketleriDoldur opens the table.
    Sirket_T.CreateField(u"BLKODU"_s, NkDataType::LargeInt);
    Sirket_T.CreateField(u"KODU"_s, NkDataType::String, 20);
    Sirket_T.CreateField(u"KISA_ADI"_s, NkDataType::String, 30);
    Sirket_T.CreateField(u"DURUM"_s, NkDataType::Boolean);
    Sirket_T.CreateField(u"KAYNAK_YIL"_s, NkDataType::Integer);
    Sirket_T.CreateField(u"SUBE_ORTAK_CARI"_s, NkDataType::SmallInt);
    Sirket_T.CreateField(u"SUBE_ORTAK_DOVIZHR"_s, NkDataType::SmallInt);
    Sirket_T.CreateField(u"VERIYOLU_KUL"_s, NkDataType::SmallInt);
    Sirket_T.CreateField(u"VERIYOLU"_s, NkDataType::String, 100);
    Sirket_S.SetDataSet(&Sirket_T);
    TNkGridColumns sutunlar;
    for (const auto &[alan, baslik, genislik] :
         {std::tuple{u"DURUM"_s, u"Devir"_s, 80}, {u"KODU"_s, u"Şirket Kodu"_s, 120},
          {u"KISA_ADI"_s, u"Kısa Adı"_s, 200}, {u"KAYNAK_YIL"_s, u"Kaynak Yıl"_s, 80}}) {
        TNkGridColumn sutun;
        sutun.FieldName = alan;
        sutun.TitleCaption = baslik;
        sutun.Width = genislik;
        sutun.ReadOnly = alan != u"DURUM"_s;
        sutunlar.push_back(sutun);
    }
    ui->NKRXDBGrid1->SetColumns(sutunlar);
    ui->NKRXDBGrid1->SetDataSource(&Sirket_S);
    // The grid takes no typing at all; a mark changes through NKRXDBGrid1CellClick, which edits
    // the table directly.
    ui->NKRXDBGrid1->SetReadOnly(true);
    // RecNo counts from 1 and ValueAt from 0. Reading by row leaves the table's cursor alone while
    // the grid paints, and highlighted cells keep their own colour.
    ui->NKRXDBGrid1->OnGetCellParams = [this](TNkCellParams &hucre) {
        const int satir = hucre.RecNo - 1;
        if (!hucre.Highlight && satir >= 0 && satir < Sirket_T.RecordCount()
            && Sirket_T.ValueAt(satir, Sirket_T.FieldByName(u"DURUM"_s)).toBool())
            hucre.Background = nkColorFromValue(IsaretliRenk);
    };

    connect(ui->NKRXDBGrid1, &QAbstractItemView::clicked, this, [this] { nkGuard([this] { NKRXDBGrid1CellClick(); }); });
    connect(ui->NkWinButton1, &QPushButton::clicked, this, [this] { NkWinButton1Click(true); });
    connect(ui->NkWinButton2, &QPushButton::clicked, this, [this] { NkWinButton1Click(false); });
    for (QPushButton *buton : {ui->BtnILK, ui->BtnGERI, ui->BtnILERI})
        connect(buton, &QPushButton::clicked, this, [this, buton] { BtnILERIClick(buton); });
    connect(ui->BtnSTART, &QPushButton::clicked, this, [this] { nkGuard([this] { BtnSTARTClick(); }); });
    // clicked fires for the user's clicks and not for setChecked, so changes made by code bring no
    // warning.
    for (QCheckBox *kutu : {ui->CheckCARIBAKIYE, ui->CheckSTOKBAKIYE, ui->CheckKASABKY, ui->CheckBANKABKY, ui->CheckKK})
        connect(kutu, &QCheckBox::clicked, this, [this, kutu] { CheckCARIBAKIYEClick(kutu); });
    // One change of choice toggles two buttons, the old and the new, so the handler runs twice and
    // has to be repeatable.
    for (QRadioButton *secenek : ui->RadioBAKIYETIPI->findChildren<QRadioButton *>())
        connect(secenek, &QRadioButton::toggled, this, [this] { RadioBAKIYETIPIClick(); });
    for (QRadioButton *secenek : ui->ComboSERVIS->findChildren<QRadioButton *>())
        connect(secenek, &QRadioButton::toggled, this, [this] { ComboSERVISChange(); });

    // Kapat (Esc), İleri (Enter, Page Down) and Geri (Page Up); none while a run
    // has the form disabled
    auto *kapat = new QAction(DilCevir(u"Kapat"_s), this);
    kapat->setObjectName(u"Kapat"_s);
    kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(kapat, &QAction::triggered, this, &QDialog::reject);
    auto *ileri = new QAction(this);
    ileri->setShortcuts({QKeySequence(Qt::Key_PageDown)});
    // Page Down goes forward and on the last page starts the run, where the start button takes the
    // place of the next button.
    connect(ileri, &QAction::triggered, this, [this] {
        if (ui->BtnILERI->isVisible())
            ui->BtnILERI->click();
        else
            ui->BtnSTART->click();
    });
    auto *geri = new QAction(this);
    geri->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(geri, &QAction::triggered, this, [this] {
        if (ui->BtnGERI->isVisible())
            ui->BtnGERI->click();
    });
    // A shortcut works only once its action has been added to a widget.
    addActions({kapat, ileri, geri});
}

TK_SirketDevirF::~TK_SirketDevirF() = default;

TNkAdConnection *TK_SirketDevirF::masterBaglantisi()
{
    // A supplied connection wins. Otherwise only SQL Server gets one, and callers receive null for
    // other databases.
    if (m_baglantilar.MasterBaglantisi)
        return m_baglantilar.MasterBaglantisi();
    if (NkGenelCmp()->DatabaseType != dbtSQLServer)
        return nullptr;
    // Opened at the first request and then kept by the form; the returned pointer stays the form's
    // property.
    if (!m_master) {
        m_master = std::make_unique<TNkAdConnection>();
        TNkGenelCmp::ConnectDatabase(D_Genel()->Sirket_DB, m_master.get(), true, u"master"_s);
        // BACKUP and RESTORE refuse to run inside a transaction
        m_master->Commit();
    }
    return m_master.get();
}

QDate TK_SirketDevirF::DevirTarihi(const QLineEdit *edit)
{
    // The text has to match the format exactly: "31.12.2024" is read, while "31/12/2024" gives an
    // invalid date.
    return QDate::fromString(edit->text().trimmed(), DevirTarihBicimi);
}

int TK_SirketDevirF::SeciliSira(const QGroupBox *grup)
{
    // The position is the button's place among the group's children, so reordering the buttons in
    // the form changes what the options mean. No choice gives -1.
    const auto secenekler = grup->findChildren<QRadioButton *>();
    for (qsizetype i = 0; i < secenekler.size(); ++i)
        if (secenekler[i]->isChecked())
            return int(i);
    return -1;
}

void TK_SirketDevirF::SiraSec(QGroupBox *grup, int sira)
{
    const auto secenekler = grup->findChildren<QRadioButton *>();
    // A position outside the group leaves the present choice as it is.
    if (sira >= 0 && sira < secenekler.size())
        secenekler[sira]->setChecked(true);
}

void TK_SirketDevirF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    // Later shows must not refill the table or reset the user's choices.
    if (m_gosterildi)
        return;
    m_gosterildi = true;
    nkGuard([this] { FormShow(); });
}

void TK_SirketDevirF::FormShow()
{
    ui->NKRXDBGrid1->GetDGCheckBox()->Caption2 = DilCevir(u"Var;Yok"_s);
    if (m_baglantilar.AnaFormBasligi)
        setWindowTitle(m_baglantilar.AnaFormBasligi());
    // Comes before sirketleriDoldur joins the filter text to its query.
    nkSirketFiltresiDenetle(SirketFiltresi);
    // Filled before the structure check, which takes its companies from this table.
    sirketleriDoldur();
    // before anything reads the years: a killed run may have left a source year shut
    const NkDevirOrtami ortam = acilisOrtami();
    yarimKalanlariGeriAl(ortam);
    // a source year behind the program's structure would fail halfway: the wizard does not open on it
    if (const QStringList geride = NkSirketDevir(ortam, {}).YapiKontrol(Sirketler()); !geride.isEmpty()) {
        NkGenelCmp()->MesajBilgi(geride.join(u"\r\n"_s), 1);
        // Queued because the form is still inside its show event; it closes once control is back
        // in the event loop.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Unused pages go before butonlariAyarla compares the current page with the page count.
    sayfalariDuzenle();
    // The callback is optional; without it the developer settings stay off.
    const bool gelistirici = m_baglantilar.GelistiriciModu && m_baglantilar.GelistiriciModu();
    if (gelistirici) {
        ui->EditYIL->setValue(QDate::currentDate().year());
        tarihYaz(ui->DateSON, QDate::currentDate());
    }
    ui->PageANA->setCurrentIndex(0);
    ui->EditYIL->setFocus();
    ui->CheckBACKUP->setVisible(gelistirici);
    // With a single company the target follows its source year, 2024 giving 2025, and this
    // overrides the year set above. With several companies the source years may differ, so no year
    // is derived.
    if (Sirket_T.RecordCount() == 1)
        ui->EditYIL->setValue(Sirket_T.FieldByName(u"KAYNAK_YIL"_s).AsInteger() + 1);
    // Each list pairs captions with codes by position and names the codes ticked at the start. The
    // lookup uses the table's first record, so the companies have to be loaded by now.
    DurumListesiDoldur(ui->ComboTEKLIF, {u"Teklifte"_s, u"Onaylandı"_s}, {u"1"_s, u"2"_s}, u"1,2"_s,
                       u"TEKLIF_DURUM_TANIM"_s);
    DurumListesiDoldur(ui->ComboSIPARIS, {u"Beklemede"_s, u"Onaylandı"_s, u"Kısmi Muhasebelendi"_s},
                       {u"1"_s, u"5"_s, u"6"_s}, u"1,5,6"_s, u"SIPARIS_DURUM_TANIM"_s);
    DurumListesiDoldur(ui->ComboSERVIS2, {u"Beklemede"_s, u"İşleme Girdi"_s, u"İşlem Tamam"_s},
                       {u"1"_s, u"2"_s, u"3"_s}, u"1,2,3"_s, u"SERVIS_FISDURUMU"_s);
    // The starting choice was made before the signal was connected, so the dependent list is
    // brought in line here.
    ComboSERVISChange();
    const QStringList evetHayir = DilCevir(u"Evet;Hayır"_s).split(u';');
    // The list is captured by value because the handler outlives this method. True picks entry 0
    // and false entry 1; a translation without the semicolon leaves false blank instead of
    // failing.
    Sirket_T.FieldByName(u"DURUM"_s).OnGetText = [evetHayir](const NkField &alan) {
        return alan.IsNull() ? QString() : evetHayir.value(alan.AsBoolean() ? 0 : 1);
    };
    butonlariAyarla();
}

NkDevirOrtami TK_SirketDevirF::acilisOrtami()
{
    // Holds what both the undo step and the structure check need; no user options go in, since at
    // opening none have been chosen.
    NkDevirOrtami ortam;
    ortam.genel = NkGenelCmp();
    ortam.sirketDB = D_Genel()->Sirket_DB;
    ortam.layout = nkCurrentLayout();
    ortam.moduller = nkInstalledModules();
    ortam.programDizini = NkGenelCmp()->ProgramDizini();
    ortam.master = masterBaglantisi();
    return ortam;
}

// what an earlier run that was stopped left behind is undone first
void TK_SirketDevirF::yarimKalanlariGeriAl(const NkDevirOrtami &ortam)
{
    // Returns one text for each thing undone; an empty list means no message.
    const QStringList geriAlinan = NkSirketDevir::YarimKalanlariGeriAl(ortam);
    if (!geriAlinan.isEmpty())
        NkGenelCmp()->MesajBilgi(geriAlinan.join(u"\r\n"_s), 1);
}

void TK_SirketDevirF::sirketleriDoldur()
{
    TNkAdConnection *sirketDB = D_Genel()->Sirket_DB;
    Sirket_T.Open();
    // Emptied after opening, so a second fill does not add to the first.
    Sirket_T.EmptyTable();
    TNkAdQuery sirketler;
    sirketler.SetConnection(sirketDB);
    // The filter lands inside the WHERE clause, so a non-empty one has to begin with its own AND.
    sirketler.SetSQL(u"SELECT * FROM SIRKET WHERE BLKODU>0  AND AKTIF=1 %1 ORDER BY BLKODU"_s.arg(SirketFiltresi));
    sirketler.Open();
    for (; !sirketler.Eof(); sirketler.Next()) {
        const qint64 blKodu = sirketler.FieldByName(u"BLKODU"_s).AsLargeInt();
        // Descending order with one row gives the newest year: 2022, 2023 and 2024 yield 2024. A
        // company without years yields the default 0.
        const int kaynakYil = NkGenelCmp()
                                  ->SQLCalistir1(sirketDB,
                                                 u"SELECT FIRST 1 CALISMA_YILI FROM SIRKET_YIL WHERE BLMASKODU="_s
                                                     + QString::number(blKodu) + u" ORDER BY CALISMA_YILI DESC"_s,
                                                 0, true)
                                  .toInt();
        // Without a year there is nothing to carry over, so the company is not offered.
        if (kaynakYil == 0)
            continue;
        Sirket_T.Append();
        Sirket_T.FieldByName(u"BLKODU"_s).SetAsLargeInt(blKodu);
        Sirket_T.FieldByName(u"KODU"_s).SetAsString(sirketler.FieldByName(u"SIRKETKODU"_s).AsString());
        Sirket_T.FieldByName(u"KISA_ADI"_s).SetAsString(sirketler.FieldByName(u"KISA_ADI"_s).AsString());
        // Companies start marked; the user takes out the ones to skip.
        Sirket_T.FieldByName(u"DURUM"_s).SetAsBoolean(true);
        Sirket_T.FieldByName(u"KAYNAK_YIL"_s).SetAsInteger(kaynakYil);
        for (const QString &alan : {u"SUBE_ORTAK_CARI"_s, u"SUBE_ORTAK_DOVIZHR"_s, u"VERIYOLU_KUL"_s})
            Sirket_T.FieldByName(alan).SetAsInteger(int(sirketler.FieldByName(alan).AsInteger()));
        // The path is copied only when the company uses its own; otherwise the field stays null.
        if (sirketler.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() == 1)
            Sirket_T.FieldByName(u"VERIYOLU"_s).SetAsString(sirketler.FieldByName(u"VERIYOLU"_s).AsString());
        Sirket_T.Post();
    }
    // Later steps read the current record as the first company.
    Sirket_T.First();
}

void TK_SirketDevirF::sayfalariDuzenle()
{
    const NkInstalledModules &kurulu = nkInstalledModules();
    if (!kurulu.OnMuhasebeYuklu)
        for (QWidget *sayfa : {ui->TabCARI, ui->TabSTOK, ui->TabGENEL1, ui->TabGENEL2})
            ui->PageANA->removeTab(ui->PageANA->indexOf(sayfa));
    // These two groups share one page, which is removed only when both modules are absent.
    // Removing a tab does not delete its widgets, so Secenekler can still read their controls.
    ui->GroupGM->setVisible(kurulu.GenelMuhasebeYuklu);
    ui->GroupID->setVisible(kurulu.IsletmeYuklu);
    if (!kurulu.GenelMuhasebeYuklu && !kurulu.IsletmeYuklu)
        ui->PageANA->removeTab(ui->PageANA->indexOf(ui->sTabSheet1));
}

void TK_SirketDevirF::DurumListesiDoldur(TNkFiltreLangEdit *edit, const QStringList &basliklar,
                                         const QStringList &kodlar, const QString &varsayilan, const QString &tablo)
{
    QStringList ogeler, degerler;
    // The fallback list, with translated captions and codes in the same order; it is used from two
    // branches below.
    const auto programinDurumlari = [&] {
        for (const QString &baslik : basliklar)
            ogeler << DilCevir(baslik);
        degerler = kodlar;
    };
    // A filter that is not blank is taken to mean one company.
    const bool tekSirket = !SirketFiltresi.trimmed().isEmpty();
    // Several companies may define different states, so they get the program's own and the list is
    // locked with its default ticks.
    if (!tekSirket) {
        programinDurumlari();
        edit->setEnabled(false);
    } else if (nkInstalledModules().OnMuhasebeYuklu && !Sirket_T.IsEmpty()) {
        // A connection of its own to the company's source-year database, open only for this
        // lookup.
        TNkAdConnection genelDB;
        const QString yol = nkModulVeritabaniYolu(
            nkCurrentLayout(), u"OM"_s, Sirket_T.FieldByName(u"KODU"_s).AsString(),
            Sirket_T.FieldByName(u"VERIYOLU"_s).AsString(), int(Sirket_T.FieldByName(u"KAYNAK_YIL"_s).AsInteger()));
        TNkGenelCmp::ConnectDatabase(D_Genel()->Sirket_DB, &genelDB, true, yol);
        // Declared after the connection, so it runs before the connection is destroyed, also when
        // a query throws. The query object sits in an inner scope and is gone by then.
        const auto kapat = qScopeGuard([&genelDB] {
            genelDB.RollbackAfterFailure();
            genelDB.Close();
        });
        // the program's structure keeps no such definitions table: its own states are offered
        const TDatabaseType motor = NkGenelCmp()->DatabaseType;
        // Both columns are needed, one for the caption and one for the code.
        if (!nkColumnExists(motor, &genelDB, tablo, u"TANIMI"_s) || !nkColumnExists(motor, &genelDB, tablo, u"KODU"_s)) {
            programinDurumlari();
        } else {
            TNkAdQuery durumlar;
            durumlar.SetConnection(&genelDB);
            durumlar.SetSQL(u"SELECT TANIMI,KODU FROM %1 ORDER BY KODU"_s.arg(tablo));
            durumlar.Open();
            // Caption and code are added together, so the same position in both lists belongs to
            // one state.
            for (; !durumlar.Eof(); durumlar.Next()) {
                ogeler << durumlar.FieldByName(u"TANIMI"_s).AsString();
                degerler << durumlar.FieldByName(u"KODU"_s).AsString();
            }
        }
    }
    // the status codes are numbers: the run puts them into IN lists as they are
    edit->NK_FieldType = ftInteger;
    // Items and values go in before the ticks, which refer to the codes: "1,5,6" ticks the entries
    // with those codes.
    edit->SetNK_Items(ogeler);
    edit->SetNK_Values(degerler);
    edit->NK_SetCheckedValue(varsayilan);
}

void TK_SirketDevirF::butonlariAyarla()
{
    // With five pages, page 0 shows only the next button, pages 1 to 3 show next and both back
    // buttons, and page 4 shows start in place of next.
    const int sayfa = ui->PageANA->currentIndex();
    const bool son = sayfa == ui->PageANA->count() - 1;
    ui->BtnSTART->setVisible(son);
    ui->BtnILERI->setVisible(!son);
    ui->BtnGERI->setVisible(sayfa > 0);
    ui->BtnILK->setVisible(sayfa > 0);
}

void TK_SirketDevirF::BtnILERIClick(QAbstractButton *sender)
{
    // A hidden button panel also blocks page changes that reach this method by another way.
    if (ui->PanelBTN->isHidden())
        return;
    const int sayfa = ui->PageANA->currentIndex();
    // The bounds are checked here as well, so a call at either end leaves the page unchanged.
    if (sender == ui->BtnILERI && sayfa < ui->PageANA->count() - 1)
        ui->PageANA->setCurrentIndex(sayfa + 1);
    else if (sender == ui->BtnGERI && sayfa > 0)
        ui->PageANA->setCurrentIndex(sayfa - 1);
    else if (sender == ui->BtnILK)
        ui->PageANA->setCurrentIndex(0);
    butonlariAyarla();
    // Moving to the last page hides the next button, and a hidden button is not given the focus.
    if (sender && sender->isVisible())
        sender->setFocus();
}

void TK_SirketDevirF::NKRXDBGrid1CellClick()
{
    if (Sirket_T.IsEmpty())
        return;
    // The table accepts changes only between Edit and Post; the mark is flipped on its current
    // record.
    Sirket_T.Edit();
    Sirket_T.FieldByName(u"DURUM"_s).SetAsBoolean(!Sirket_T.FieldByName(u"DURUM"_s).AsBoolean());
    Sirket_T.Post();
}

void TK_SirketDevirF::NkWinButton1Click(bool durum)
{
    // The form is disabled while the loop moves the shared cursor, and the guard enables it again
    // even if a post throws.
    setEnabled(false);
    const auto ac = qScopeGuard([this] { setEnabled(true); });
    for (Sirket_T.First(); !Sirket_T.Eof(); Sirket_T.Next()) {
        Sirket_T.Edit();
        Sirket_T.FieldByName(u"DURUM"_s).SetAsBoolean(durum);
        Sirket_T.Post();
    }
    Sirket_T.First();
}

void TK_SirketDevirF::CheckCARIBAKIYEClick(QAbstractButton *kutu)
{
    // clicked arrives after the state has changed, so an unchecked box here has just been cleared;
    // only that brings the warning.
    if (kutu->isChecked())
        return;
    const QString metin = DilCevir(u"\"%s\" seçeneği kaldırıldığında,^Mson işlem tarihi öncesindeki hareketler "
                                   "aktarılmayacak ve^Mson işlem tarihinden sonraki hareketler üzerinde hiçbir işlem "
                                   "yapılmayacaktır!"_s)
                              .replace(u"%s"_s, kutu->text());
    NkGenelCmp()->MesajBilgi(metin, 1);
}

void TK_SirketDevirF::RadioBAKIYETIPIClick()
{
    // The opening balance box and its date belong to the first balance type only. With another
    // type they are cleared as well as disabled, so Secenekler reports false and an invalid date
    // instead of a leftover entry.
    const bool ilk = SeciliSira(ui->RadioBAKIYETIPI) == 0;
    ui->CheckCRILKBKY->setEnabled(ilk);
    ui->RxDateEdit1->setEnabled(ilk);
    if (!ilk) {
        ui->CheckCRILKBKY->setChecked(false);
        ui->RxDateEdit1->clear();
    }
}

void TK_SirketDevirF::ComboSERVISChange()
{
    // The status list applies to the second service option only.
    ui->ComboSERVIS2->setEnabled(SeciliSira(ui->ComboSERVIS) == 1);
}

bool TK_SirketDevirF::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; other events take the base class's way.
    if (event->type() != QEvent::KeyPress)
        return TNkFormBaseF::eventFilter(watched, event);
    const auto *tus = static_cast<QKeyEvent *>(event);
    // Returning true swallows the key. A "5" is printable and stops here, as do the keypad signs
    // once they have moved the year, so the edit does not handle them again. Arrow keys carry no
    // text and pass through.
    if (watched == ui->EditYIL) {
        // typed characters are ignored; the keypad's minus and plus move the year
        const bool tusTakimi = tus->modifiers().testFlag(Qt::KeypadModifier);
        if (tusTakimi && tus->key() == Qt::Key_Minus && ui->EditYIL->value() > ui->EditYIL->minimum())
            ui->EditYIL->setValue(ui->EditYIL->value() - 1);
        else if (tusTakimi && tus->key() == Qt::Key_Plus && ui->EditYIL->value() < ui->EditYIL->maximum())
            ui->EditYIL->setValue(ui->EditYIL->value() + 1);
        // Esc and Enter are the form's
        return !tus->text().isEmpty() && tus->text().at(0).isPrint();
    }
    if ((watched == ui->CheckKONTROL || watched == ui->CheckBACKUP)
        && (tus->key() == Qt::Key_Return || tus->key() == Qt::Key_Enter)) {
        // Enter on these boxes works like the start button and goes no further.
        ui->BtnSTART->click();
        return true;
    }
    return TNkFormBaseF::eventFilter(watched, event);
}

void TK_SirketDevirF::closeEvent(QCloseEvent *event)
{
    // The file name is appended directly, so the program directory has to end with a separator.
    const QString bekleme = NkGenelCmp()->ProgramDizini() + u"Wait.Ini"_s;
    if (QFile::exists(bekleme))
        QFile::remove(bekleme);
    TNkFormBaseF::closeEvent(event);
}

// Copies the controls into a plain structure, so a run does not depend on the widgets. Controls on
// removed pages are read too and give the values they started with. Radio groups give a zero-based
// position, or -1 without a choice.
NkDevirSecenekleri TK_SirketDevirF::Secenekler() const
{
    NkDevirSecenekleri s;
    s.Yil = ui->EditYIL->value();
    // An empty or unreadable date arrives as an invalid QDate, which the receiver has to expect.
    s.SonIslemTarihi = DevirTarihi(ui->DateSON);
    s.Yedekle = ui->CheckBACKUP->isChecked();
    s.CARI = ui->CheckCARI->isChecked();
    s.CARIGRUP = ui->CheckCARIGRUP->isChecked();
    s.CARIBAKIYE = ui->CheckCARIBAKIYE->isChecked();
    s.CARIBKY = ui->CalcCARIBKY->value();
    s.BAKIYETIPI = SeciliSira(ui->RadioBAKIYETIPI);
    s.CARIVALOR = SeciliSira(ui->RadioCARIVALOR);
    s.KKVADE = ui->CheckKKVADE->isChecked();
    s.CRILKBKY = ui->CheckCRILKBKY->isChecked();
    s.IlkBakiyeTarihi = DevirTarihi(ui->RxDateEdit1);
    s.BNSBKY = ui->CheckBNSBKY->isChecked();
    s.STFY = SeciliSira(ui->RadioSTFY);
    s.KUR = SeciliSira(ui->RadioKUR);
    s.STHRK = SeciliSira(ui->RadioSTHRK);
    s.STOK = ui->CheckSTOK->isChecked();
    s.STOKBAKIYE = ui->CheckSTOKBAKIYE->isChecked();
    s.STOKGRUP = ui->CheckSTOKGRUP->isChecked();
    s.STEKMLY = ui->CheckSTEKMLY->isChecked();
    s.KASA = ui->CheckKASA->isChecked();
    s.KASABKY = ui->CheckKASABKY->isChecked();
    s.KASAGRP = ui->CheckKASAGRP->isChecked();
    s.BANKA = ui->CheckBANKA->isChecked();
    s.BANKABKY = ui->CheckBANKABKY->isChecked();
    s.KK = ui->CheckKK->isChecked();
    s.IRSALIYE = ui->CheckIRSALIYE->isChecked();
    s.IRSALIYETRS = ui->CheckIRSALIYETRS->isChecked();
    // Holds the codes of the ticked states and not their captions.
    s.TEKLIF = ui->ComboTEKLIF->NK_GetCheckedValue();
    s.SIPARIS = ui->ComboSIPARIS->NK_GetCheckedValue();
    s.CSMUS = ui->CheckCSMUS->isChecked();
    s.CSKEN = ui->CheckCSKEN->isChecked();
    s.SERINO = SeciliSira(ui->RadioSERINO);
    s.BURETIM = ui->CheckBURETIM->isChecked();
    s.TUPSU = ui->CheckTUPSU->isChecked();
    s.DOVIZ = ui->CheckDOVIZ->isChecked();
    s.SERVIS = SeciliSira(ui->ComboSERVIS);
    s.SERVIS2 = ui->ComboSERVIS2->NK_GetCheckedValue();
    s.MRPEMIR = SeciliSira(ui->RadioMRPEMIR);
    s.MRPBAKIM = SeciliSira(ui->RadioMRPBAKIM);
    s.MRPFASON = SeciliSira(ui->RadioMRPFASON);
    s.MRPHAM = ui->CheckMRPHAM->isChecked();
    s.GMHESPL = ui->CheckGMHESPL->isChecked();
    s.GMACIK = ui->CheckGMACIK->isChecked();
    s.GMKDV = ui->CheckGMKDV->isChecked();
    s.GMYANS = ui->CheckGMYANS->isChecked();
    s.GMSTOK = ui->CheckGMSTOK->isChecked();
    s.IDHESPL = ui->CheckIDHESPL->isChecked();
    s.IDACIK = ui->CheckIDACIK->isChecked();
    s.IDKDV = ui->CheckIDKDV->isChecked();
    return s;
}

// Returns unmarked companies too; DURUM travels with each, so the receiver can tell them apart. It
// moves the table's cursor, so it must not be called from inside another walk over Sirket_T.
QList<NkDevirSirketi> TK_SirketDevirF::Sirketler()
{
    QList<NkDevirSirketi> liste;
    for (Sirket_T.First(); !Sirket_T.Eof(); Sirket_T.Next()) {
        NkDevirSirketi s;
        s.BLKODU = Sirket_T.FieldByName(u"BLKODU"_s).AsLargeInt();
        s.KODU = Sirket_T.FieldByName(u"KODU"_s).AsString();
        s.KISA_ADI = Sirket_T.FieldByName(u"KISA_ADI"_s).AsString();
        s.DURUM = Sirket_T.FieldByName(u"DURUM"_s).AsBoolean();
        s.KAYNAK_YIL = int(Sirket_T.FieldByName(u"KAYNAK_YIL"_s).AsInteger());
        s.SUBE_ORTAK_CARI = int(Sirket_T.FieldByName(u"SUBE_ORTAK_CARI"_s).AsInteger());
        s.SUBE_ORTAK_DOVIZHR = int(Sirket_T.FieldByName(u"SUBE_ORTAK_DOVIZHR"_s).AsInteger());
        // Only the value 1 turns the company's own path on.
        s.VERIYOLU_KUL = Sirket_T.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() == 1;
        s.VERIYOLU = Sirket_T.FieldByName(u"VERIYOLU"_s).AsString();
        liste << s;
    }
    // Back to the first record, which FormShow reads after its structure check.
    Sirket_T.First();
    return liste;
}
