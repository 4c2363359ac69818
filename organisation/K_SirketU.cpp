/*
 * Runs the company card: edits are bound to the data module's company dataset, a read-only grid
 * lists the working years, and buttons and actions lead to dataset moves or the form's own
 * commands. The constructor does the wiring once; each show registers the form with the data
 * module, refills a combo and opens or rescrolls the dataset. While registered, the form lends the
 * data module its controls through small accessors; hiding or destroying it ends that. Key presses
 * pass an event filter that turns Enter into a move and screens the company code.
 */
#include "organisation/K_SirketU.h"
#include "ui_K_SirketU.h"

#include "controls/NkCardFormWiring.h"
#include "controls/NkBalloon.h"
#include "controls/NkCloseQuery.h"
#include "controls/NkDBDosya.h"
#include "controls/NkDBEdit.h"
#include "controls/NkFieldBinding.h"
#include "controls/NkInputFlow.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "grid/NKRXDBGrid.h"
#include "organisation/NkSirketKoduTusu.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QFileDialog>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

// Counted as QString counts characters. It has to follow the column's length if that changes.
constexpr int AdresDigerUzunlugu = 120;

// Wraps a member handler so that it runs inside nkGuard, because an exception must not travel out
// through Qt's signal dispatch. The form pointer is kept raw; the connections made with it use the
// form as context and end with it.
template <class Handler> auto guarded(TK_SirketF *form, Handler handler)
{
    return [form, handler] { nkGuard([form, handler] { (form->*handler)(); }); };
}

} // namespace

// The three references are kept, not owned, so the objects behind them must outlive the form.
TK_SirketF::TK_SirketF(TNkGenelCmp &genel, TD_Genel &data, TNkDBResDosya &dosyalar, QWidget *parent)
    : TNkFormBaseF(parent), m_genel(genel), m_data(data), m_dosyalar(dosyalar), ui(std::make_unique<Ui::TK_SirketF>()),
      m_komutlar(new QActionGroup(this))
{
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Şirket Kayıt İşlemleri"_s);
    // A QActionGroup is exclusive by default, which would let only one checkable action be on.
    // Here the group is just the set that SetActionsBusy works on.
    m_komutlar->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // Direct children only, so actions belonging to inner widgets stay out of the group. Adding
    // each one to the form as well lets its shortcut work without a menu or toolbar showing it.
    for (QAction *komut : findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        m_komutlar->addAction(komut);
        addAction(komut);
    }
    // Held as a replaceable function; the dialog gives an empty string when the user cancels.
    ResimSec = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), u"Resimler (*.bmp *.jpg *.jpeg *.gif)"_s);
    };
    alanlariBagla();
    // The widths below go by index, so they must be kept in step with the order here: 0 is
    // CALISMA_YILI, 1 is YOL. They are set before the list is moved into the grid.
    TNkGridColumns sutunlar = nkGridColumns({{u"CALISMA_YILI"_s, u"Çalışma Yılı"_s}, {u"YOL"_s, u"Veritabanı Yolu"_s}});
    sutunlar[0].Width = 90;
    sutunlar[1].Width = 420;
    ui->DBGridYIL->SetColumns(std::move(sutunlar));
    ui->DBGridYIL->SetDataSource(m_data.Yil_S);
    ui->DBGridYIL->SetReadOnly(true);
    ui->NkDBBtnEdit1->SetButtonWidth(0);
    // Digits or nothing: "007" is accepted and keeps its zeros as text, "12a" cannot be typed. The
    // pattern sets no length.
    ui->DBEditEDEF_SUBEKODU->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), ui->DBEditEDEF_SUBEKODU));
    komutlariBagla();
    yardimlariBagla();
    // Only the company dataset is part of the close query; the years are shown read-only.
    nkCloseQueryDataSets(this, m_genel, {m_data.Sirket_Ds});
}

// A form destroyed while visible is hidden by the base destructor, when this class's hideEvent no
// longer runs, so the data module's pointer is cleared here as well.
TK_SirketF::~TK_SirketF()
{
    baglantiyiBirak();
}

// Binds the controls to the company source, then puts the form's filter on the line edits and
// combos that exist at this moment. Ones created later would miss the key handling.
void TK_SirketF::alanlariBagla()
{
    nkBindDataFields(this, m_data.Sirket_S);
    // a memo has no length of its own; the column's holds
    connect(ui->DBMemoADR_DIGER, &QPlainTextEdit::textChanged, this, [this] {
        QPlainTextEdit *memo = ui->DBMemoADR_DIGER;
        if (memo->toPlainText().size() <= AdresDigerUzunlugu)
            return;
        // Setting the text raises textChanged again; the nested call finds 120 characters and
        // returns, so this does not loop. At 121 the last character is dropped. The cursor is then
        // moved to the end because setPlainText puts it at the start.
        memo->setPlainText(memo->toPlainText().left(AdresDigerUzunlugu));
        memo->moveCursor(QTextCursor::End);
    });
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    for (QComboBox *combo : findChildren<QComboBox *>())
        combo->installEventFilter(this);
}

// Connects from two tables: plain dataset moves, and the form's own commands. A button and its
// action share a target, so both entries must be changed together.
void TK_SirketF::komutlariBagla()
{
    NkDataSet *ds = m_data.Sirket_Ds;
    // a refused post or deletion (the data module's checks) has already told the user why
    const std::pair<QObject *, void (NkDataSet::*)()> gezinme[] = {
        {ui->NavIlk, &NkDataSet::First},       {ui->NavOnceki, &NkDataSet::Prior}, {ui->NavSonraki, &NkDataSet::Next},
        {ui->NavSon, &NkDataSet::Last},        {ui->NavEkle, &NkDataSet::Append},  {ui->NavSil, &NkDataSet::Delete},
        {ui->NavKaydet, &NkDataSet::Post},     {ui->NavVazgec, &NkDataSet::Cancel}, {ui->ActionOnceki, &NkDataSet::Prior},
        {ui->ActionSonraki, &NkDataSet::Next}, {ui->ActionYeni, &NkDataSet::Append}, {ui->ActionSil, &NkDataSet::Delete},
        {ui->ActionKaydet, &NkDataSet::Post},  {ui->ActionVazgec, &NkDataSet::Cancel}};
    for (const auto &[kaynak, islem] : gezinme) {
        // The dataset and the operation are captured by value, since the loop's variables are gone
        // by the time of a click.
        auto calistir = [ds, islem] { nkGuard([ds, islem] { (ds->*islem)(); }); };
        if (auto *dugme = qobject_cast<QAbstractButton *>(kaynak))
            connect(dugme, &QAbstractButton::clicked, this, calistir);
        else
            connect(static_cast<QAction *>(kaynak), &QAction::triggered, this, calistir);
    }
    const std::pair<QObject *, void (TK_SirketF::*)()> komutlar[] = {
        {ui->ButtonBul, &TK_SirketF::SirketBulExecute},
        {ui->SirketBul, &TK_SirketF::SirketBulExecute},
        {ui->IQGrap1, &TK_SirketF::IQGrap1Click},
        {ui->ActionYilOlustur, &TK_SirketF::IQGrap1Click},
        {ui->ButtonYilSil, &TK_SirketF::YilSilExecute},
        {ui->ActionYilSil, &TK_SirketF::YilSilExecute},
        {ui->ButtonSubeKayit, &TK_SirketF::SubeKayitExecute},
        {ui->ButtonFC_TEST, &TK_SirketF::ButtonFC_TESTClick},
        {ui->DBCheckEFAT, &TK_SirketF::DBCheckEFATClick},
        {ui->DBCheckOFFLINE, &TK_SirketF::DBCheckOFFLINEClick},
        {ui->DBCheckVERIYOLU, &TK_SirketF::VeriYoluClick},
        {ui->DBCheckAKTIF, &TK_SirketF::VeriYoluClick},
        {ui->DBCheckOFFLINE_STOKRESIM, &TK_SirketF::VeriYoluClick},
        {ui->ButtonLogoEkle, &TK_SirketF::LogoEkleClick},
        {ui->ButtonLogoKaldir, &TK_SirketF::LogoKaldirClick},
        {ui->ButtonLogoGoster, &TK_SirketF::LogoGosterClick},
        {ui->ButtonSSLYardim, &TK_SirketF::SslYardimClick},
    };
    for (const auto &[kaynak, komut] : komutlar) {
        if (auto *dugme = qobject_cast<QAbstractButton *>(kaynak))
            connect(dugme, &QAbstractButton::clicked, this, guarded(this, komut));
        else
            connect(static_cast<QAction *>(kaynak), &QAction::triggered, this, guarded(this, komut));
    }
    connect(ui->ButtonKapat, &QAbstractButton::clicked, this, &QWidget::close);
    connect(ui->Kapat, &QAction::triggered, this, &QWidget::close);
    connect(ui->DBEditEMAIL, &TNkDBBtnEdit::OnBtnClick, this, guarded(this, &TK_SirketF::MailClick));
    connect(ui->DBEditWEB, &TNkDBBtnEdit::OnBtnClick, this, guarded(this, &TK_SirketF::WebClick));
    // the data path's edit follows the company shown
    connect(m_data.Sirket_S, &NkDataSource::dataChanged, this, &TK_SirketF::VeriYoluClick);
    // Both signals are needed: rows coming or going change the data, opening or closing the years
    // changes the state, and the year command depends on both.
    connect(m_data.Yil_S, &NkDataSource::dataChanged, this, &TK_SirketF::yilOlusturDurumu);
    connect(m_data.Yil_S, &NkDataSource::stateChanged, this, &TK_SirketF::yilOlusturDurumu);
}

// The form registers itself before FormShow, because opening or rescrolling the dataset there can
// run data module code that reaches for the form.
void TK_SirketF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    m_data.SirketForm = this;
    nkGuard([this] { FormShow(); });
}

void TK_SirketF::hideEvent(QHideEvent *event)
{
    baglantiyiBirak();
    if (NkBalloon *balon = NkBalloon::current())
        balon->close();
    TNkFormBaseF::hideEvent(event);
}

// Clears the pointer only if it is still this form's; another card shown since then keeps its
// registration. Calling it twice does no harm.
void TK_SirketF::baglantiyiBirak()
{
    if (m_data.SirketForm == this)
        m_data.SirketForm = nullptr;
}

// Runs at every show, not just the first, so the form starts on its first page with a fresh list
// and the current company's state.
void TK_SirketF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    ui->PageControl1->setCurrentIndex(0);
    // The same column is asked for twice, so the stored value and the text shown are the same.
    NkGenelUi(m_genel).ComboVeriAktar(m_data.Sirket_DB, u"SELECT ADI_SOYADI,ADI_SOYADI FROM MUHASEBECI ORDER BY 1"_s,
                                      nullptr, false, {ui->DBComboMUHASEBECI});
    // The list was filled anew, so the binding loads the record's value into the combo again.
    if (auto *muhasebeci = ui->DBComboMUHASEBECI->findChild<NkFieldBinding *>())
        muhasebeci->Reload();
    // The data path controls are hidden on SQL Server.
    const bool sqlServer = m_genel.DatabaseType == dbtSQLServer;
    for (QWidget *kontrol : {static_cast<QWidget *>(ui->DBCheckVERIYOLU), static_cast<QWidget *>(ui->DBEditVERIYOLU),
                             static_cast<QWidget *>(ui->LabelVERIYOLU)})
        kontrol->setVisible(!sqlServer);
    TNkAdQuery *sirket = m_data.Sirket_Ds;
    if (!sirket->Active())
        sirket->Open();
    else if (sirket->AfterScroll)
        sirket->AfterScroll(*sirket);
    VeriYoluClick();
    yilOlusturDurumu();
}

// Returning false lets the key go on to the control, true swallows it. DBEdit14 has its own path,
// Enter included, except for a key that is being typed again.
bool TK_SirketF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TNkFormBaseF::eventFilter(watched, event);
    auto *tus = static_cast<QKeyEvent *>(event);
    if (watched == ui->DBEdit14 && !m_tusYeniden)
        return sirketKoduTusu(tus);
    if (tus->key() != Qt::Key_Return && tus->key() != Qt::Key_Enter)
        return false;
    // With the list dropped down, Enter belongs to the list and picks the item.
    auto *combo = qobject_cast<QComboBox *>(watched);
    if (combo && combo->view()->isVisible())
        return false;
    QChar enter(u'\r');
    TabMesaj(this, enter);
    return true;
}

// Keys go through DBEdit14KeyPress; one it changes is typed again as changed.
bool TK_SirketF::sirketKoduTusu(QKeyEvent *tus)
{
    // Arrows, function keys and the like carry no text and go straight to the edit.
    const QString metin = tus->text();
    if (metin.size() != 1)
        return false;
    // Three outcomes: a null character swallows the key, the same character lets the original
    // event on, and another one is sent in its place. If 'a' came back as 'A', the edit would get
    // only the 'A'.
    const QChar kalan = DBEdit14KeyPress(metin.front());
    if (kalan.isNull())
        return true;
    if (kalan == metin.front())
        return false;
    QKeyEvent degisen(QEvent::KeyPress, tus->key(), tus->modifiers(), QString(kalan));
    // sendEvent comes back through eventFilter before it returns. The flag lets the changed key
    // pass there instead of being screened a second time.
    m_tusYeniden = true;
    QCoreApplication::sendEvent(ui->DBEdit14, &degisen);
    m_tusYeniden = false;
    return true;
}

// Returns the character to type, or a null one to refuse the key. Once SIRKETKODU has a value,
// everything but Enter is refused; before that the allowed characters depend on the database type.
QChar TK_SirketF::DBEdit14KeyPress(QChar key)
{
    if (key == u'\r') {
        TabMesaj(this, key);
        return key;
    }
    // the code names the company's folder: it is typed once, for a new company
    TNkAdQuery *sirket = m_data.Sirket_Ds;
    if (sirket->Active() && !sirket->FieldByName(u"SIRKETKODU"_s).AsString().isEmpty())
        return {};
    return nkSirketKoduKarakteri(key, m_genel.DatabaseType);
}

bool TK_SirketF::sirketDuzenleniyor() const
{
    return m_genel.DsKontrol(m_data.Sirket_Ds, 0);
}

// ---- What the data module reaches

QObject *TK_SirketF::DBEdit14() const
{
    return ui->DBEdit14;
}

QObject *TK_SirketF::DBEdit1() const
{
    return ui->DBEdit1;
}

QObject *TK_SirketF::DBEdit4() const
{
    return ui->DBEdit4;
}

QObject *TK_SirketF::DBEdit3() const
{
    return ui->DBEdit3;
}

QObject *TK_SirketF::DBEdit31() const
{
    return ui->DBEdit31;
}

QObject *TK_SirketF::DBEdit32() const
{
    return ui->DBEdit32;
}

QObject *TK_SirketF::NkDBBtnEdit1() const
{
    return ui->NkDBBtnEdit1;
}

QObject *TK_SirketF::Image1() const
{
    return ui->Image1;
}

QObject *TK_SirketF::DBGridYIL() const
{
    return ui->DBGridYIL;
}

QObject *TK_SirketF::DBEditEDEF_SUBEADI() const
{
    return ui->DBEditEDEF_SUBEADI;
}

// Gives the text the combo shows now, which need not be posted to the record yet.
QString TK_SirketF::EDefterAyMetni() const
{
    return ui->DBComboEDEF_BASAY->currentText();
}

void TK_SirketF::SetSirketKoduEnabled(bool enabled)
{
    ui->DBEdit14->setEnabled(enabled);
}

// The five e-ledger controls are switched together, so none stays editable alone.
void TK_SirketF::SetEDefterEnabled(bool enabled)
{
    for (QWidget *kontrol : std::initializer_list<QWidget *>{ui->DBCheckEDEFTER, ui->DBEditEDEF_BASYIL,
                                                            ui->DBComboEDEF_BASAY, ui->DBEditEDEF_SUBEKODU,
                                                            ui->DBEditEDEF_SUBEADI})
        kontrol->setEnabled(enabled);
}

void TK_SirketF::SetActionsBusy(bool busy)
{
    const NkGenelUi genelUi(m_genel);
    if (busy)
        genelUi.FFormFiltreBasla(this, m_komutlar, {});
    else
        genelUi.FFormFiltreBitir(this, m_komutlar);
    // Comes after both branches, so the year command ends up by its own rule, whatever the group's
    // switching did to it.
    yilOlusturDurumu();
}

// The first year can be created without the wizard, so with no years, or with the years closed,
// the command is open. Once a year exists it needs TK_SirketDevirF in the form registry; if that
// is not registered, the button and the action are disabled.
void TK_SirketF::yilOlusturDurumu()
{
    const TNkAdQuery *yillar = m_data.Yil_Ds;
    const bool devir = yillar->Active() && !yillar->IsEmpty();
    const bool acilir = !devir || NkFormRegistry::Find(u"TK_SirketDevirF"_s);
    ui->IQGrap1->setEnabled(acilir);
    ui->ActionYilOlustur->setEnabled(acilir);
}

// Registered under the class's own name from its meta object. The factory captures references, so
// the three objects must live as long as the form can be opened.
void nkSirketFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data, TNkDBResDosya &dosyalar)
{
    NkFormRegistry::Register(QString::fromLatin1(TK_SirketF::staticMetaObject.className()),
                             [&genel, &data, &dosyalar] { return new TK_SirketF(genel, data, dosyalar); });
}
