/*
 * Runs a wizard that moves companies and their working years from an older product's Firebird
 * files into the current installation. The first page takes the source kind, folder and login, the
 * company page fills VornSIRKET, and the warnings page leads to the start. BtnSTARTClick first has
 * the old files scanned for bad dates, collects corrections in TarihDuzeltmeleri, and then hands
 * settings, rows and callbacks to NkUpgradeRun. The work happens in the dialog's own thread, and
 * gaugeChanged processes events to keep the window alive, so the controls are disabled meanwhile.
 * The checks and ticks of a page are taken over before the page changes.
 */
#include "dblife/K_UpgradeU.h"
#include "ui_K_UpgradeU.h"

#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkFloatFormat.h"
#include "core/text/NkTextFile.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"
#include "dblife/K_DBUpdateU.h"
#include "dblife/NkReadOnlySource.h"
#include "dblife/NkTransferElapsed.h"
#include "dblife/NkUpgradeDateScan.h"
#include "dblife/NkUpgradeRun.h"
#include "dblife/NkUpgradeWipe.h"
#include "dblife/UpdateRoutines.h"
#include "formkit/NkGenelUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString UpgradeCRLF = u"\r\n"_s;

// Page indices of PageANA.
enum Sayfa { TabANA = 0, TabVORN_MESAJ = 1, TabSIRKET = 2, TabUYARI = 3, TabDATE_ERROR = 4, TabPROGRESS = 5 };

// Counts from its first call and ignores changes to the system clock, so only differences between
// two readings mean anything.
qint64 steadyMilliseconds()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Column names of the source kind's company and working-year tables.
struct KaynakKolonlari
{
    QString kod, kisaAd, sirketKey, yilKey, yil, yilSirketKey;
};

// The names are pasted into the SQL of SirketListesiOlustur. yilSirketKey is the column of a year
// row that points to the company row's sirketKey.
KaynakKolonlari kolonlar(int kaynakTipi)
{
    if (kaynakTipi == 0)
        return {u"SIRKETKODU"_s, u"KISA_ADI"_s, u"BLKODU"_s, u"BLKODU"_s, u"CALISMA_YILI"_s, u"BLMASKODU"_s};
    return {u"SIRKETKODU"_s, u"KISAAD"_s, u"BLSIRKETKODU"_s, u"BLSYKODU"_s, u"CYILI"_s, u"BLSRKODU"_s};
}

// Columns of NKRXDBGridDATE_ERROR.
enum TarihKolonu { KolonBLKODU, KolonTABLE_FIELD, KolonDEGER, KolonDEGER_YENI, KolonDOSYA, KolonCALISMA_YILI,
                   KolonSIRKET_BILGI };

// The colours of the date grid, in the platform's blue-green-red order as the old forms give them.
QColor bgr(unsigned int value)
{
    // The lowest byte is red: 0x8080FF gives red 255, green 128, blue 128, a light red, and
    // 0xF0CAA6 gives 166, 202, 240, a light blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// DEGER_YENI as typed: a date after 30.12.1899, else nothing.
QVariant yeniDeger(const QString &text, int fieldType)
{
    const QString typed = text.trimmed();
    QDateTime value;
    // The first format that yields a valid value wins, so the order matters.
    for (const QString &format : {u"dd.MM.yyyy hh:mm:ss"_s, u"dd.MM.yyyy hh:mm"_s, u"dd.MM.yyyy"_s,
                                  u"yyyy-MM-dd hh:mm:ss"_s, u"yyyy-MM-dd"_s}) {
        value = nkMomentFromText(typed, format);
        if (value.isValid())
            break;
    }
    // 30.12.1899 itself is refused and 31.12.1899 is accepted. The invalid QVariant is what the
    // painting and correcting code read as "no correction".
    if (!value.isValid() || value.date() <= QDate(1899, 12, 30))
        return {};
    // Field type 12 keeps the date alone, so a typed time is dropped; other types keep both.
    return fieldType == 12 ? QVariant(value.date()) : QVariant(value);
}

// Set on year nodes only; a company's root node carries just SirketRolu.
constexpr int YilRolu = Qt::UserRole;     // the node's working-year key (selected index)
constexpr int SirketRolu = Qt::UserRole + 1; // its company key (state index)

} // namespace

TK_UpgradeF::TK_UpgradeF(TNkGenelCmp &genel, TD_Genel &data, NkUpgradeFormBaglantilari baglantilar,
                         QWidget *parent)
    : QDialog(parent), Timer1(new QTimer(this)), Saat(steadyMilliseconds), m_genel(genel), m_data(data),
      m_baglantilar(std::move(baglantilar)), ui(std::make_unique<Ui::TK_UpgradeF>())
{
    ui->setupUi(this);
    ui->StatusBar1->addWidget(ui->LabelDB);
    ui->StatusBar1->addWidget(ui->StatusPanel0);
    ui->StatusBar1->addWidget(ui->StatusPanel1, 1);
    // the wipe empties the whole installation: offered to developers only
    ui->LabelDB->setVisible(nkDeveloperMarker(m_genel.ProgramDizini()));
    ui->LabelDB->installEventFilter(this);
    // With the tabs hidden, the user changes pages through the buttons, and Next has to pass
    // sayfaKontrolleri.
    ui->PageANA->tabBar()->hide();
    ui->PageANA->setCurrentIndex(TabANA);
    addAction(ui->Kapat);
    ui->ToolButton2->setDefaultAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &TK_UpgradeF::KapatExecute);
    for (QRadioButton *radio : {ui->RadioKAYNAK0, ui->RadioKAYNAK1, ui->RadioKAYNAK2})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RadioKAYNAKClick();
        });
    // The three buttons share one handler, which tells them apart by the pointer passed in.
    for (TsBitBtnNK *button : {ui->BtnILK, ui->BtnGERI, ui->BtnILERI})
        connect(button, &TsBitBtnNK::OnClick, this, [this, button] { BtnILERIClick(button); });
    connect(ui->BtnSTART, &TsBitBtnNK::OnClick, this, &TK_UpgradeF::BtnSTARTClick);
    connect(ui->JvTreeSIRKET, &QTreeWidget::itemChanged, this, &TK_UpgradeF::JvTreeSIRKETToggled);
    auto *popup = new QMenu(this);
    popup->setObjectName(u"PopupTREE"_s);
    popup->addAction(ui->TumunuSec);
    popup->addAction(ui->TumunuKaldir);
    connect(ui->JvTreeSIRKET, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint &at) { popup->popup(ui->JvTreeSIRKET->viewport()->mapToGlobal(at)); });
    connect(ui->TumunuSec, &QAction::triggered, this, [this] { TumunuSecClick(true); });
    connect(ui->TumunuKaldir, &QAction::triggered, this, [this] { TumunuSecClick(false); });
    connect(ui->CheckKONTROL, &QCheckBox::clicked, this, [this] {
        if (m_baglantilar.BalonIpucunuGizle)
            m_baglantilar.BalonIpucunuGizle();
    });
    connect(ui->DirectoryEdit1Button, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, ui->GroupDATAYOLU->title(),
                                                                 ui->DirectoryEdit1->text());
        // An empty result means the dialog was cancelled, and the path already entered stays.
        if (!folder.isEmpty())
            ui->DirectoryEdit1->setText(QDir::toNativeSeparators(folder));
    });
    for (QWidget *edit : {static_cast<QWidget *>(ui->DirectoryEdit1), static_cast<QWidget *>(ui->EditUser),
                          static_cast<QWidget *>(ui->EditPass), static_cast<QWidget *>(ui->JvTreeSIRKET),
                          static_cast<QWidget *>(ui->MemoKONTROL), static_cast<QWidget *>(ui->CheckKONTROL)})
        edit->installEventFilter(this);
    // Held in a function object so another way of showing the panel can be put in its place;
    // HataliVeriKontrol goes on only if it returns IdOk.
    PanelGoster = [this](QWidget *panel) {
        return NkGenelUi(m_genel).PanelFormGoster(panel, windowTitle(), true, true);
    };
    ui->PanelDATE_ERROR->resize(730, 500);
    ui->NKRXDBGridDATE_ERROR->horizontalHeader()->setStretchLastSection(true);
    // Filling the table raises this signal too, before the row is complete, so the flag holds it
    // back. Painting a row raises it only while a background really changes, so the repeat calls
    // come to an end.
    connect(ui->NKRXDBGridDATE_ERROR, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_tabloDolduruluyor && item->column() == KolonDEGER_YENI)
            hataSatiriniBoya(item->row());
    });
    connect(ui->Button1, &QToolButton::clicked, this, &TK_UpgradeF::Button1Click);
    // Both buttons close the panel with OK, which makes HataliVeriKontrol take over the typed
    // dates; Button1 is the one that cancels.
    for (TsBitBtnNK *button : {ui->sBitBtnNK1, ui->sBitBtnNK2})
        connect(button, &TsBitBtnNK::OnClick, this, [this] { tarihPaneliniKapat(NkMsg::IdOk); });
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TK_UpgradeF::Timer1Timer);
    ButonlariAyarla();
}

TK_UpgradeF::~TK_UpgradeF() = default;

void TK_UpgradeF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so reopening the dialog resets the folder and the module ticks.
    FormShow();
}

bool TK_UpgradeF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->LabelDB && event->type() == QEvent::MouseButtonRelease) {
        LabelDBClick();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter on the warning text or its check box starts the upgrade; in the other filtered widgets
    // it works as Next.
    if (watched == ui->MemoKONTROL || watched == ui->CheckKONTROL)
        BtnSTARTClick();
    else
        BtnILERIClick(ui->BtnILERI);
    return true;
}

// With neither RadioKAYNAK1 nor RadioKAYNAK2 checked the kind is 0, so there is no "none" result
// to handle.
int TK_UpgradeF::KaynakTipi() const
{
    return ui->RadioKAYNAK2->isChecked() ? 2 : ui->RadioKAYNAK1->isChecked() ? 1 : 0;
}

// Ends in exactly the slash that file names are appended to: on Windows "C:\Old\DATA" becomes
// "C:/Old/DATA/". An empty field gives "/".
QString TK_UpgradeF::KaynakDataYolu() const
{
    QString folder = QDir::fromNativeSeparators(ui->DirectoryEdit1->text().trimmed());
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString TK_UpgradeF::OnerilenKlasor(int kaynakTipi)
{
    static const QStringList klasorler{u"TORMELIN/Pelmar6/Database"_s, u"TORMELIN/SEFRANO5/DATA"_s,
                                       u"TORMELIN/DRAVELLU6/DATA"_s};
    // A kind outside the list gives an empty name, and with it the home folder itself.
    return QDir::home().filePath(klasorler.value(kaynakTipi));
}

void TK_UpgradeF::FormShow()
{
    const bool sqlServer = m_genel.DatabaseType == dbtSQLServer;
    ui->GroupFB->setVisible(sqlServer);
    // on Firebird the old files lie on the same server as the installation's
    if (!sqlServer)
        ui->EditPass->setText(m_data.Sirket_DB->Params().Value(u"Password"_s));
    if (m_baglantilar.AnaFormBasligi)
        setWindowTitle(m_baglantilar.AnaFormBasligi());
    // Must come before RadioKAYNAKClick, which can switch CheckOM off but never on again.
    for (QCheckBox *check : {ui->CheckOM, ui->CheckGM, ui->CheckID, ui->CheckDM}) {
        check->setEnabled(true);
        check->setChecked(true);
    }
    RadioKAYNAKClick();
}

void TK_UpgradeF::RadioKAYNAKClick()
{
    const int kind = KaynakTipi();
    static const QStringList basliklar{u"Pelmar6 programının kullandığı \"Database\" klasörünün tam yolu :"_s,
                                       u"Quorvane programının kullandığı \"DATA\" klasörünün tam yolu :"_s,
                                       u"Dravellu programının kullandığı \"DATA\" klasörünün tam yolu :"_s};
    ui->GroupDATAYOLU->setTitle(m_genel._(basliklar.value(kind)));
    // Changing the source kind replaces whatever folder was typed.
    ui->DirectoryEdit1->setText(QDir::toNativeSeparators(OnerilenKlasor(kind)));
    // a module is offered only where its routines exist
    const auto rutinVar = [this](const QString &modul) { return m_baglantilar.EskiUrunRutinleri.contains(modul); };
    // CheckID stands for the routines stored under "IM". CheckDM has no entry of its own to look
    // for and is offered when either "GM" or "IM" exists.
    const QList<QPair<QCheckBox *, bool>> moduller{
        {ui->CheckGM, rutinVar(u"GM"_s)}, {ui->CheckID, rutinVar(u"IM"_s)},
        {ui->CheckDM, rutinVar(u"GM"_s) || rutinVar(u"IM"_s)}};
    for (const auto &[check, rutin] : moduller) {
        // These three belong to source kind 1; for kinds 0 and 2 they are both disabled and
        // unticked, so BtnSTARTClick does not pass them on.
        check->setEnabled(kind == 1 && rutin);
        check->setChecked(kind == 1 && rutin);
    }
    if (!rutinVar(u"OM"_s)) {
        ui->CheckOM->setChecked(false);
        ui->CheckOM->setEnabled(false);
    }
    ui->CheckAZ->setVisible(kind == 0 && m_baglantilar.Unicode);
    // A tick must not outlive the box's visibility, or it would stay set for a source kind that
    // does not offer it.
    if (!ui->CheckAZ->isVisible())
        ui->CheckAZ->setChecked(false);
    ui->GroupVORN->setVisible(kind != 0);
}

// Returns false after showing a message and focusing the control concerned. The company file is
// looked for on every page, while the other checks belong to the page that holds their controls.
bool TK_UpgradeF::sayfaKontrolleri()
{
    const int page = ui->PageANA->currentIndex();
    const int kind = KaynakTipi();
    const auto hata = [this](const QString &text, QWidget *control) {
        m_genel.MesajBilgi(m_genel._(text), 0, control);
        m_genel.SetFocus(control);
        return false;
    };
    if (!QFileInfo::exists(NkUpgradeRun::FindFile(KaynakDataYolu(), u"SIRKET.FDB"_s)))
        return hata(u"Belirtilen data yolunda SIRKET.FDB dosyası bulunamadı."_s, ui->DirectoryEdit1);
    if (page == TabANA && ui->GroupFB->isVisibleTo(this) && ui->EditPass->text().isEmpty())
        return hata(u"Firebird Parolasını giriniz."_s, ui->EditPass);
    if (page == TabANA && ui->DirectoryEdit1->text().trimmed().isEmpty())
        return hata(u"Data yolunu belirtiniz."_s, ui->DirectoryEdit1);
    if (page == TabANA && kind != 0 && !ui->CheckOM->isChecked() && !ui->CheckGM->isChecked()
        && !ui->CheckID->isChecked())
        return hata(u"Aktarılacak modüllerden en az bir tanesi seçilmelidir."_s, ui->DirectoryEdit1);
    if (page == TabANA && m_genel.DatabaseType == dbtSQLServer) {
        TNkAdConnection kaynak;
        buTaraf().Configure(kaynak, NkTransferKind::SRK);
        kaynak.Params().SetValue(u"Database"_s, NkUpgradeRun::FindFile(KaynakDataYolu(), u"SIRKET.FDB"_s));
        kaynak.Params().SetValue(u"User_Name"_s, ui->EditUser->text());
        kaynak.Params().SetValue(u"Password"_s, ui->EditPass->text());
        try {
            kaynak.Open();
        } catch (const NkError &) {
            return hata(u"Firebird şifresini yanlış girdiniz !"_s, ui->EditPass);
        }
    }
    ui->NKProgressKAYITLAR->setVisible(kind == 0);
    // none_of is also true for an empty list, so this stops both "nothing ticked" and "nothing
    // found". It reads VornSIRKET, not the tree, which is why the ticks are copied before this
    // method is called.
    if (page == TabSIRKET && std::none_of(VornSIRKET.cbegin(), VornSIRKET.cend(), [](const auto &row) { return row.aktif; }))
        return hata(u"Aktarılacak şirket kaydı bulunamadı."_s, ui->TabSIRKET);
    return true;
}

// Carries the tree's ticks into VornSIRKET, the list that the scan and the run work from. Rows are
// matched by working-year key, so the order of the tree does not matter; root ticks are not read.
void TK_UpgradeF::agactanSecimleriAl()
{
    for (int i = 0; i < ui->JvTreeSIRKET->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = ui->JvTreeSIRKET->topLevelItem(i);
        for (int j = 0; j < root->childCount(); ++j) {
            QTreeWidgetItem *node = root->child(j);
            for (NkUpgradeCompanyYear &row : VornSIRKET)
                if (row.cYiliBlKodu == node->data(0, YilRolu).toLongLong())
                    row.aktif = node->checkState(0) == Qt::Checked;
        }
    }
}

void TK_UpgradeF::BtnILERIClick(QObject *sender)
{
    const int page = ui->PageANA->currentIndex();
    // Counts roots and years together: one company with one year gives 2, while a lone company
    // without years gives 1 and has no tick to copy.
    int nodes = ui->JvTreeSIRKET->topLevelItemCount();
    for (int i = 0; i < ui->JvTreeSIRKET->topLevelItemCount(); ++i)
        nodes += ui->JvTreeSIRKET->topLevelItem(i)->childCount();
    if (page == TabSIRKET && nodes > 1)
        agactanSecimleriAl();
    // Only Next is checked; Back and First must work even with incomplete input.
    if (sender == ui->BtnILERI && !sayfaKontrolleri())
        return;
    const int last = ui->PageANA->count() - 1;
    if (sender == ui->BtnILERI && page < last)
        sayfayaGit(page + 1, 1);
    else if (sender == ui->BtnGERI && page > 0)
        sayfayaGit(page - 1, -1);
    else if (sender == ui->BtnILK)
        sayfayaGit(TabANA, 1);
    // Read back because sayfayaGit may skip pages, so the page reached need not be page + 1.
    // Comparing it with the old page keeps the message and the list building to real arrivals.
    const int landed = ui->PageANA->currentIndex();
    if (sender == ui->BtnILERI && landed == TabUYARI && landed != page)
        m_genel.MesajBilgi(m_genel._(u"Dikkat !"_s) + UpgradeCRLF + m_genel._(u"UpGrade İşlemine başlamadan önce kesinlikle okuyunuz !"_s),
                           2, ui->MemoKONTROL);
    if (sender == ui->BtnILERI && landed == TabSIRKET && landed != page)
        SirketListesiOlustur();
    ButonlariAyarla();
    // A message may have taken the focus. The button gets it back unless ButonlariAyarla has just
    // hidden it.
    if (auto *button = qobject_cast<QWidget *>(sender); button && button->isVisible())
        button->setFocus();
}

// direction is 1 or -1 and is also the step past a skipped page. With source kind 0, Next from
// page 0 asks for 1 and lands on 2, and Back from 2 lands on 0. The range test keeps the index
// within the pages.
void TK_UpgradeF::sayfayaGit(int index, int direction)
{
    // the date errors' page is a dialog's panel; the notes are for the older products only
    while ((index == TabDATE_ERROR || (index == TabVORN_MESAJ && KaynakTipi() == 0)) && index + direction >= 0
           && index + direction < ui->PageANA->count())
        index += direction;
    ui->PageANA->setCurrentIndex(index);
}

void TK_UpgradeF::ButonlariAyarla()
{
    const int page = ui->PageANA->currentIndex();
    // With the six pages of Sayfa this is 6 - 3 = 3, TabUYARI. Adding or removing a page shifts
    // the result, so the number has to follow.
    ui->BtnSTART->setVisible(page == ui->PageANA->count() - 3);
    // isVisibleTo works before the dialog is on screen, when isVisible would be false; the
    // constructor already calls this method.
    ui->BtnILERI->setVisible(!ui->BtnSTART->isVisibleTo(this));
    ui->BtnGERI->setVisible(page > 0);
    ui->BtnILK->setVisible(page > 0);
}

// Returns a fresh value each time, so callers can put the source's login and database type into it
// without touching the installation's own.
NkTransferSide TK_UpgradeF::buTaraf() const
{
    return NkUpgradeRun::InstallationSide(m_genel, *m_data.Sirket_DB);
}

void TK_UpgradeF::SirketListesiOlustur()
{
    const QString folder = KaynakDataYolu();
    // The same folder keeps the list and its ticks when the user goes back and forth.
    // BtnSTARTClick clears SonKaynakKlasoru to force a rebuild.
    if (!VornSIRKET.isEmpty() && folder == SonKaynakKlasoru)
        return;
    SonKaynakKlasoru = folder;
    VornSIRKET.clear();
    // Ticks from the state file, one "name=value" per line; lines without "=" or with nothing
    // before it are skipped.
    QHash<QString, QString> kayitli;
    QStringList lines;
    if (nkReadTextLinesUtf8OrAnsi(m_genel.IniDizini() + NkUpgradeRun::StateFile(), lines))
        for (const QString &line : lines)
            if (const qsizetype equals = line.indexOf(u'='); equals > 0)
                kayitli.insert(line.left(equals), line.mid(equals + 1).trimmed());
    // Setting check states would otherwise call JvTreeSIRKETToggled for half-built branches.
    const QSignalBlocker blocker(ui->JvTreeSIRKET);
    ui->JvTreeSIRKET->clear();
    const int kind = KaynakTipi();
    const KaynakKolonlari kolon = kolonlar(kind);
    const bool sqlServer = m_genel.DatabaseType == dbtSQLServer;
    try {
        TNkAdConnection kaynak;
        // Starts from the installation's side and replaces login and database type, because the
        // source is a Firebird file whichever server the installation uses. The file name is set
        // after Configure so that it is the value that stays.
        NkTransferSide side = buTaraf();
        side.user = ui->EditUser->text();
        side.password = ui->EditPass->text();
        side.layout.databaseType = dbtFirebird;
        side.Configure(kaynak, NkTransferKind::SRK);
        kaynak.Params().SetValue(u"Database"_s, NkUpgradeRun::FindFile(folder, u"SIRKET.FDB"_s));
        const NkReadOnlySource readOnly(kaynak);
        // Guards and objects are destroyed in reverse order, so the source is closed first, then
        // readOnly ends, then the connection goes, also when an exception leaves the block.
        const auto closeSource = qScopeGuard([&kaynak] { kaynak.Close(); });
        TNkAdConnection &hedef = *m_data.Sirket_DB;
        // This connection is shared with the rest of the program, so it is opened if needed but
        // not closed here.
        if (!hedef.Connected())
            hedef.Open();
        QSqlQuery sirket = nkRunBound(kaynak, u"SELECT * FROM SIRKET ORDER BY "_s + kolon.sirketKey);
        while (nkNextRow(sirket)) {
            const QVariant sirketKey = sirket.value(kolon.sirketKey);
            const QString kodOrj = sirket.value(kolon.kod).toString().trimmed();
            // The lookup in the installation uses this form of the code; the trimmed original is
            // kept in srKoduOrj.
            const QString kod = sqlServer ? TNkGenelCmp::FUPEng(kodOrj) : kodOrj;
            const QString kisaAd = sirket.value(kolon.kisaAd).toString();
            // Kind 0 reads all years, newest first. The others read just the newest: kind 1 gives
            // "SELECT FIRST 1 * FROM SIRKET_YIL WHERE BLSRKODU=? ORDER BY CYILI DESC".
            QSqlQuery yil = nkRunBound(kaynak, u"SELECT %1 * FROM SIRKET_YIL WHERE %2=? ORDER BY %3 DESC"_s.arg(
                                                 kind == 0 ? QString() : u"FIRST 1"_s, kolon.yilSirketKey, kolon.yil),
                                     {sirketKey});
            QTreeWidgetItem *root = nullptr;
            bool ilk = true;
            while (nkNextRow(yil)) {
                // only the newest year is ticked, offered or not
                const bool enYeni = std::exchange(ilk, false);
                const QString cYili = yil.value(kolon.yil).toString().trimmed();
                // Created at the first year row, so a company without years gets no node. One
                // whose years are all in the installation keeps an unticked root with no children.
                if (!root) {
                    root = new QTreeWidgetItem(ui->JvTreeSIRKET, {kod + u" / "_s + kisaAd});
                    root->setData(0, SirketRolu, sirketKey);
                    root->setCheckState(0, Qt::Unchecked);
                }
                // A year that the installation already holds under the same company code is left
                // out of both tree and list.
                QSqlQuery var = nkRunBound(hedef, u"SELECT COUNT(*) FROM SIRKET S JOIN SIRKET_YIL Y ON "
                                                "Y.BLMASKODU=S.BLKODU WHERE S.SIRKETKODU=? AND Y.CALISMA_YILI=?"_s,
                                         {kod, cYili.toInt()});
                const bool yilVar = nkNextRow(var) && var.value(0).toLongLong() > 0;
                // Assigning an empty query releases the statement before the next one runs on this
                // connection.
                var = QSqlQuery();
                if (yilVar)
                    continue;
                NkUpgradeCompanyYear row;
                row.blKodu = sirketKey.toLongLong();
                row.aktif = enYeni;
                row.srKodu = kod;
                row.srKoduOrj = kodOrj;
                row.srAdi = kisaAd;
                row.cYili = cYili;
                row.cYiliBlKodu = yil.value(kolon.yilKey).toLongLong();
                // Not every source table has these two columns, so each is looked up in the record
                // before it is read.
                row.veriyoluKul = sirket.record().contains(u"VERIYOLU_KUL"_s)
                                  && sirket.value(u"VERIYOLU_KUL"_s).toInt() == 1;
                row.veriyolu = sirket.record().contains(u"VERIYOLU"_s) ? sirket.value(u"VERIYOLU"_s).toString()
                                                                       : QString();
                // A saved choice overrides the newest-year default. "-1" and "true" in any case
                // mean ticked, and any other text means unticked.
                if (kayitli.contains(row.Name()))
                    row.aktif = kayitli.value(row.Name()) == u"-1"_s
                                || kayitli.value(row.Name()).compare(u"true"_s, Qt::CaseInsensitive) == 0;
                auto *node = new QTreeWidgetItem(root, {cYili});
                node->setData(0, YilRolu, row.cYiliBlKodu);
                node->setData(0, SirketRolu, sirketKey);
                node->setCheckState(0, row.aktif ? Qt::Checked : Qt::Unchecked);
                // Applies the rule of JvTreeSIRKETToggled by hand, as signals are blocked: one
                // ticked year ticks its company.
                if (row.aktif)
                    root->setCheckState(0, Qt::Checked);
                VornSIRKET << row;
            }
        }
    } catch (const NkError &error) {
        // what was built stays offered; a file this server cannot open for its age is named
        const QString message =
            NkUpgradeDateScan::OnDiskVersionMessage(NkUpgradeRun::FindFile(folder, u"SIRKET.FDB"_s), error.message());
        if (!message.isEmpty())
            m_genel.MesajBilgi(message, 1);
    }
    ui->JvTreeSIRKET->expandAll();
    // Also reached after a failed read, if no row had been collected by then.
    if (VornSIRKET.isEmpty())
        m_genel.MesajBilgi(m_genel._(u"Aktarılacak şirket kaydı bulunamadı."_s), 0, ui->BtnSTART);
}

// A tick on a company goes down to its years, and a change to a year goes up. The company stays
// ticked while at least one year is: with 2 of 3 years ticked, clearing one leaves it on, clearing
// the other turns it off.
void TK_UpgradeF::JvTreeSIRKETToggled(QTreeWidgetItem *node)
{
    if (m_treeUpdating || !node)
        return;
    // Each setCheckState below raises itemChanged again; without the flag the handler would call
    // itself and overwrite sibling ticks.
    m_treeUpdating = true;
    const auto done = qScopeGuard([this] { m_treeUpdating = false; });
    const Qt::CheckState state = node->checkState(0);
    for (int i = 0; i < node->childCount(); ++i)
        node->child(i)->setCheckState(0, state);
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent()) {
        bool any = false;
        for (int i = 0; i < parent->childCount(); ++i)
            any = any || parent->child(i)->checkState(0) == Qt::Checked;
        parent->setCheckState(0, any ? Qt::Checked : Qt::Unchecked);
    }
}

void TK_UpgradeF::TumunuSecClick(bool tick)
{
    // Both levels are set here directly, so the toggle handler has nothing to add.
    const QSignalBlocker blocker(ui->JvTreeSIRKET);
    for (int i = 0; i < ui->JvTreeSIRKET->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = ui->JvTreeSIRKET->topLevelItem(i);
        root->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
        for (int j = 0; j < root->childCount(); ++j)
            root->child(j)->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
    }
}

void TK_UpgradeF::gaugeChanged(NkUpgradeGauge gauge, qint64 position, qint64 maximum, const QString &text)
{
    TNKProgress *bar = gauge == NkUpgradeGauge::Sirket ? ui->NKProgressSIRKET
        : gauge == NkUpgradeGauge::Tablo               ? ui->NKProgressTABLO
                                                       : ui->NKProgressKAYITLAR;
    // Negative values are shown as 0, and an empty text keeps the statement already displayed.
    bar->SetMax(double(std::max<qint64>(maximum, 0)));
    bar->SetPosition(double(std::max<qint64>(position, 0)));
    if (!text.isEmpty())
        bar->SetStatement(text);
    // Lets the window repaint and Timer1 tick during long work. Slots can run inside this call, so
    // callers disable the controls first.
    QCoreApplication::processEvents();
}

// Runs the structure update by calling the update form's button handler directly, so all callbacks
// have to be set before that call. The lambda holds yillar by reference, which is enough because
// the form ends with this method.
void TK_UpgradeF::yapiGuncelle(const QSet<qint64> &yillar)
{
    TK_DBUpdateF guncelle(m_genel, *m_data.Sirket_DB, this);
    guncelle.SunucuAktifAyarla = m_baglantilar.SunucuAktifAyarla;
    guncelle.AnaFormBasligi = m_baglantilar.AnaFormBasligi;
    guncelle.MSSQLVeritabaniVarMi = [this](const QString &ad) { return m_data.MSSQLVeritabaniVarMi(ad); };
    guncelle.UpgradeWizard = this;
    guncelle.UpgradeYilSecili = [&yillar](qint64 yil) { return yillar.contains(yil); };
    guncelle.NkWinButton1Click(this);
}

void TK_UpgradeF::BtnSTARTClick()
{
    if (!ui->CheckKONTROL->isChecked()) {
        m_genel.MesajBilgi(m_genel._(u"Lütfen öncelikle uyarıları okuyunuz ve onaylayınız !"_s), 2, ui->CheckKONTROL);
        m_genel.SetFocus(ui->CheckKONTROL);
        return;
    }
    for (TNKProgress *bar : {ui->NKProgressSIRKET, ui->NKProgressTABLO, ui->NKProgressKAYITLAR}) {
        bar->SetMax(0);
        bar->SetPosition(0);
        bar->SetStatement({});
    }
    ui->LabelFDB_KAYNAK->setText(u"..."_s);
    ui->LabelFDB_HEDEF->setText(u"..."_s);
    if (m_genel.MesajYESNO(m_genel._(u"Upgrade işlemi başlayacaktır"_s) + UpgradeCRLF + m_genel._(u"Devam etmek istiyor musunuz?"_s),
                           NkMsg::IconQuestion, 0)
        != NkMsg::IdYes)
        return;
    // Optional callback; true stops the start before anything on the page has changed.
    if (m_baglantilar.SurumKontrolDur && m_baglantilar.SurumKontrolDur())
        return;
    // The scan processes events, so the whole dialog is disabled to keep clicks from starting
    // something else.
    setEnabled(false);
    ui->PageANA->setCurrentIndex(TabPROGRESS);
    ButonlariAyarla();
    // True means stop. The check has already returned to the warnings page, and this exit comes
    // before the guard below, so the company list is kept.
    if (HataliVeriKontrol(false)) {
        setEnabled(true);
        return;
    }
    // Covers every later exit, exceptions included. Clearing the folder makes the company list
    // read anew, because the run may have added years that the list must now leave out.
    const auto back = qScopeGuard([this] {
        SonKaynakKlasoru.clear();
        Timer1->stop();
        ui->PageANA->setEnabled(true);
        setEnabled(true);
    });
    NkUpgradeSettings settings;
    settings.sourceFolder = KaynakDataYolu();
    settings.settingsFolder = m_genel.IniDizini();
    settings.programFolder = m_genel.ProgramDizini();
    // Source and target begin as the same side; only the source is changed to Firebird with the
    // typed login.
    settings.source = buTaraf();
    settings.source.layout.databaseType = dbtFirebird;
    settings.source.user = ui->EditUser->text();
    settings.source.password = ui->EditPass->text();
    settings.target = buTaraf();
    settings.azeri = ui->CheckAZ->isVisible() && ui->CheckAZ->isChecked();
    settings.dateCorrections = TarihDuzeltmeleri;
    settings.serversActive = m_baglantilar.SunucuAktifAyarla;
    // Character set and collation come from the installation's settings, so the new year databases
    // match the existing ones.
    settings.createDatabase = [this](const QString &path, const QString &code, const QString &year,
                                     const QString &part) {
        m_data.VeritabaniOlustur(path, code, year, part, m_genel.DBCharSet, m_genel.DBCollate, {});
    };
    settings.companiesChanged = [this] {
        if (m_data.Sirket_Ds->Active())
            m_data.Sirket_Ds->Refresh();
    };
    settings.structureUpdate = [this](const QSet<qint64> &yillar) { yapiGuncelle(yillar); };
    settings.rowPosted = [this] {
        ++KayitSayaci;
        ui->LabelDB->setText(nkFormatFloat(u",0"_s, double(KayitSayaci)));
    };
    settings.olderProductRoutines = m_baglantilar.EskiUrunRutinleri;
    // an older product's modules run only where they are ticked
    const QList<QPair<QCheckBox *, QString>> moduller{
        {ui->CheckOM, u"OM"_s}, {ui->CheckGM, u"GM"_s}, {ui->CheckID, u"IM"_s}, {ui->CheckDM, u"DM"_s}};
    // Only the ticks count here; RadioKAYNAKClick has already cleared those that do not fit the
    // source kind.
    for (const auto &[check, modul] : moduller)
        if (check->isChecked())
            settings.modules << modul;
    // Set before the timer starts, so the first tick measures from this run and not from an
    // earlier one.
    m_baslangic = Saat();
    Timer1->start();
    // HataliVeriDuzelt may have enabled the dialog again, so the pages are disabled on their own
    // for the run.
    ui->PageANA->setEnabled(false);
    // The settings are moved in here and must not be read afterwards.
    NkUpgradeRun run(m_genel, *m_data.Sirket_DB, std::move(settings));
    const NkUpgradeResult result = run.Run(KaynakTipi(), VornSIRKET, [this](NkUpgradeGauge gauge, qint64 position,
                                                                           qint64 maximum, const QString &text) {
        gaugeChanged(gauge, position, maximum, text);
    });
    Timer1->stop();
    // the time the run took stays in sight
    Timer1Timer();
    // On failure the dialog stays open for another try. It is enabled before the message so that
    // the focus can go to the start button.
    if (!result.Succeeded()) {
        setEnabled(true);
        m_genel.MesajBilgi(result.Message(), 1, ui->BtnSTART);
        return;
    }
    for (TNKProgress *bar : {ui->NKProgressSIRKET, ui->NKProgressTABLO, ui->NKProgressKAYITLAR}) {
        bar->SetMax(100);
        bar->SetPosition(100);
    }
    setEnabled(true);
    m_genel.MesajBilgi(result.Message(), 1);
    if (m_baglantilar.OturumuKapatIste)
        m_baglantilar.OturumuKapatIste();
    accept();
}

// Brings the user back to the page with the start button, with the dialog usable again; called
// before each message or panel that needs an answer.
void TK_UpgradeF::uyarilaraDon()
{
    setEnabled(true);
    ui->PageANA->setCurrentIndex(TabUYARI);
    ButonlariAyarla();
}

void TK_UpgradeF::tarihleriTara()
{
    m_surumMesaji.clear();
    for (TNKProgress *bar : {ui->NKProgressSIRKET, ui->NKProgressTABLO, ui->NKProgressKAYITLAR})
        bar->SetStatement({});
    ui->LabelFDB_KAYNAK->setText(u"..."_s);
    ui->LabelFDB_HEDEF->setText(u"..."_s);
    // The company file is one step and each ticked year another: 3 ticked years give a maximum of
    // 4, which adim reaches at the last year.
    const qint64 secili = std::count_if(VornSIRKET.cbegin(), VornSIRKET.cend(), [](const auto &row) { return row.aktif; });
    qint64 adim = 0;
    gaugeChanged(NkUpgradeGauge::Sirket, adim, 1 + secili,
                 m_genel._(u"Şirket tablolarında geçersiz veri kontrolü yapılıyor..."_s));
    NkTransferSide kaynak = buTaraf();
    kaynak.layout.databaseType = dbtFirebird;
    kaynak.user = ui->EditUser->text();
    kaynak.password = ui->EditPass->text();
    NkUpgradeDateScan tarama(kaynak, KaynakTipi());
    tarama.onlyTooEarly = ui->CheckDATE_ERROR->isChecked();
    // Dates that already have a correction are handed over, so the scan does not report them
    // again.
    tarama.corrections = TarihDuzeltmeleri;
    const auto tara = [&](const QString &dosya, const QString &bilgi, const QString &yil) {
        ui->LabelFDB_KAYNAK->setText(dosya);
        gaugeChanged(NkUpgradeGauge::Kayitlar, 0, 0, m_genel._(u"Hatalı veriler kontrol ediliyor"_s));
        tarama.Scan(dosya, bilgi, yil);
    };
    const QString sirketDosyasi = NkUpgradeRun::FindFile(KaynakDataYolu(), u"SIRKET.FDB"_s);
    if (QFileInfo::exists(sirketDosyasi))
        tara(sirketDosyasi, {}, {});
    gaugeChanged(NkUpgradeGauge::Sirket, ++adim, 1 + secili, {});
    for (const NkUpgradeCompanyYear &row : std::as_const(VornSIRKET)) {
        if (!row.aktif)
            continue;
        gaugeChanged(NkUpgradeGauge::Sirket, ++adim, 1 + secili,
                     m_genel._(u"Kontrol yapılan şirket"_s) + u" : "_s + row.srKodu + u" - "_s + row.srAdi + u" \\ "_s
                         + row.cYili);
        for (const QString &dosya :
             NkUpgradeDateScan::YearFiles(KaynakTipi(), NkUpgradeRun::YearFolder(KaynakDataYolu(), row)))
            tara(dosya, row.srKodu + u" - "_s + row.srAdi, row.cYili);
    }
    // Taken over only after every file was scanned; an exception on the way leaves the earlier
    // error list as it was.
    DateError_T = tarama.Errors();
    m_surumMesaji = tarama.VersionMessage();
}

// Returns true when the upgrade must not go on. Errors left from an earlier attempt are shown
// again without a new scan, unless the check box or `force` asks for one.
bool TK_UpgradeF::HataliVeriKontrol(bool force)
{
    if (ui->CheckDATE_ERROR->isChecked() || force)
        DateError_T.clear();
    if (DateError_T.isEmpty()) {
        try {
            tarihleriTara();
        } catch (const NkError &error) {
            uyarilaraDon();
            m_genel.MesajBilgi(error.message(), 1);
            return true;
        }
    }
    ui->LabelDATE_ERROR_RECORD->setText(m_genel._(u"Hatalı Kayıt Sayısı : "_s) + QString::number(DateError_T.size()));
    if (!m_surumMesaji.isEmpty()) {
        uyarilaraDon();
        m_genel.MesajBilgi(m_surumMesaji, 1);
    }
    bool dur = false;
    if (!DateError_T.isEmpty()) {
        uyarilaraDon();
        hataTablosunuDoldur();
        // OK leads to HataliVeriDuzelt, which calls this method again with a forced scan. The
        // round ends when no uncorrected date is left or the user closes the panel another way.
        dur = PanelGoster(ui->PanelDATE_ERROR) == NkMsg::IdOk ? HataliVeriDuzelt() : true;
    }
    return !m_surumMesaji.isEmpty() || dur;
}

// The corrections are kept for the run, never written into the old files;
// the next scan lists only what still has none.
bool TK_UpgradeF::HataliVeriDuzelt()
{
    // The typed values have to be in DateError_T before the loop below reads them.
    yeniDegerleriAl();
    ui->PageANA->setCurrentIndex(TabPROGRESS);
    ButonlariAyarla();
    setEnabled(false);
    gaugeChanged(NkUpgradeGauge::Sirket, 0, DateError_T.size(),
                 m_genel._(u"Şirket tablolarında tarih düzenlemeleri yapılıyor..."_s));
    qint64 adim = 0;
    for (const NkUpgradeDateError &hata : std::as_const(DateError_T)) {
        // Rows without a key or a usable new date are passed over and turn up again in the next
        // scan.
        if (hata.newValue.isValid() && !hata.key.isEmpty()) {
            // Removing the older entry first keeps one correction per place, the latest.
            TarihDuzeltmeleri.removeIf([&hata](const NkUpgradeDateError &eski) { return eski.SamePlace(hata); });
            TarihDuzeltmeleri << hata;
        }
        gaugeChanged(NkUpgradeGauge::Sirket, ++adim, DateError_T.size(),
                     m_genel._(u"Düzenleme yapılan dosya"_s) + u" : "_s + hata.database);
    }
    setEnabled(true);
    return HataliVeriKontrol(true);
}

void TK_UpgradeF::hataTablosunuDoldur()
{
    m_tabloDolduruluyor = true;
    const auto done = qScopeGuard([this] { m_tabloDolduruluyor = false; });
    QTableWidget *grid = ui->NKRXDBGridDATE_ERROR;
    grid->setRowCount(int(DateError_T.size()));
    for (int row = 0; row < DateError_T.size(); ++row) {
        const NkUpgradeDateError &hata = DateError_T.at(row);
        // Same order as TarihKolonu, whose values are used as column numbers elsewhere.
        const QStringList texts{hata.key,
                                hata.TableField(),
                                hata.value,
                                hata.newValue.isValid() ? hata.newValue.toString() : QString(),
                                hata.File(),
                                hata.calismaYili,
                                hata.sirketBilgi};
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            // only the new value is typed; a row without a key cannot be corrected
            if (column != KolonDEGER_YENI || hata.key.isEmpty())
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The table takes ownership of the item.
            grid->setItem(row, column, item);
        }
        hataSatiriniBoya(row);
    }
}

// Light red marks a row without a key, light blue a whole row with a usable new date; otherwise
// just the old value is blue. Grid row and DateError_T index are the same number, so the grid must
// not be sorted.
void TK_UpgradeF::hataSatiriniBoya(int row)
{
    QTableWidget *grid = ui->NKRXDBGridDATE_ERROR;
    const NkUpgradeDateError &hata = DateError_T.at(row);
    const QTableWidgetItem *yeni = grid->item(row, KolonDEGER_YENI);
    const bool duzeltildi = yeni && yeniDeger(yeni->text(), hata.fieldType).isValid();
    for (int column = 0; column < grid->columnCount(); ++column) {
        QTableWidgetItem *item = grid->item(row, column);
        if (!item)
            continue;
        if (hata.key.isEmpty())
            item->setBackground(bgr(0x8080FF));
        else if (duzeltildi || column == KolonDEGER)
            item->setBackground(bgr(0xF0CAA6));
        else
            item->setBackground(QBrush());
    }
}

void TK_UpgradeF::yeniDegerleriAl()
{
    for (int row = 0; row < DateError_T.size() && row < ui->NKRXDBGridDATE_ERROR->rowCount(); ++row) {
        const QTableWidgetItem *item = ui->NKRXDBGridDATE_ERROR->item(row, KolonDEGER_YENI);
        // Text that gives no usable date clears the earlier value, so emptying the cell withdraws
        // a correction not yet taken over.
        DateError_T[row].newValue = item ? yeniDeger(item->text(), DateError_T[row].fieldType) : QVariant();
    }
}

void TK_UpgradeF::tarihPaneliniKapat(int result)
{
    // shown as a page of its own form (tests) the panel has no window of its own to close
    if (auto *window = qobject_cast<QDialog *>(ui->PanelDATE_ERROR->window()); window && window != this)
        window->done(result == NkMsg::IdOk ? QDialog::Accepted : QDialog::Rejected);
}

void TK_UpgradeF::Button1Click()
{
    // An empty list makes the next start scan again instead of showing these rows. Corrections
    // already in TarihDuzeltmeleri stay.
    DateError_T.clear();
    ui->NKRXDBGridDATE_ERROR->setRowCount(0);
    tarihPaneliniKapat(NkMsg::IdCancel);
}

void TK_UpgradeF::LabelDBClick()
{
    // Asked again at the click itself, so the wipe does not depend on the label being hidden.
    if (!nkDeveloperMarker(m_genel.ProgramDizini()))
        return;
    if (m_genel.MesajYESNO(m_genel._(u"Dikkat : Bu işlem sonrasında Pelmar7 ye ait tüm veriler sıfırlanacaktır !"_s) + UpgradeCRLF
                               + m_genel._(u"Devam etmek istiyor musunuz?"_s),
                           NkMsg::IconWarning | NkMsg::DefaultButton2, 0)
        != NkMsg::IdYes)
        return;
    ui->PageANA->setCurrentIndex(TabPROGRESS);
    ButonlariAyarla();
    // Works on the installation's own side, unlike the scan and the run, which put the old
    // product's login into theirs.
    NkUpgradeWipe wipe(*m_data.Sirket_DB, buTaraf());
    wipe.progress = [this](NkUpgradeGauge gauge, qint64 position, qint64 maximum, const QString &text) {
        gaugeChanged(gauge, position, maximum, text);
    };
    // the developer sees what stayed; the wipe went on past it
    if (const QStringList stayed = wipe.Run(); !stayed.isEmpty())
        m_genel.MesajBilgi(stayed.join(UpgradeCRLF), 1);
    if (m_baglantilar.OturumuKapatIste)
        m_baglantilar.OturumuKapatIste();
    accept();
}

void TK_UpgradeF::KapatExecute()
{
    reject();
}

void TK_UpgradeF::Timer1Timer()
{
    const qint64 now = Saat();
    // Without a start time this call becomes the start and shows zero seconds.
    if (!m_baslangic)
        m_baslangic = now;
    // Whole seconds, rounded down: from 2000 to 65500 is 63500 ms, shown as 63 seconds' worth.
    ui->StatusPanel1->setText(nkTransferElapsedText((now - *m_baslangic) / 1000));
}
