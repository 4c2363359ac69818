/*
 * Edits the scheduled tasks through one dataset that the grid, the editors and the navigation
 * share. The rules hang on its events: a new record gets its task type, BeforePost checks the
 * record and handles its key, BeforeDelete asks the user, and AfterPost and AfterDelete commit.
 * Showing the form loads the company list and then opens the dataset. The colour button stays
 * apart from the data: it only copies a number for the user to paste.
 */
#include "shell/K_ZamanliGorevlerU.h"

#include "controls/NkCardFormWiring.h"
#include "controls/NkCloseQuery.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkColor.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "grid/NKRXDBGrid.h"
#include "shell/NkKartBaglama.h"
#include "ui_K_ZamanliGorevlerU.h"

#include <QClipboard>
#include <QColorDialog>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {
const QString GorevTipi = u"GOREV_TIPI"_s;
// Stored value of GOREV_TIPI. The combo box index is one lower, so this 1 is the entry at index 0.
constexpr int SqlKoduCalistir = 1;
} // namespace

TK_ZamanliGorevlerF::TK_ZamanliGorevlerF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent)
    : QDialog(parent), Gorev_Ds(new TNkAdQuery(this)), Gorev_S(new NkDataSource(this)), m_genel(genel),
      m_data(data), ui(std::make_unique<Ui::TK_ZamanliGorevlerF>())
{
    ui->setupUi(this);
    Gorev_Ds->setObjectName(u"Gorev_Ds"_s);
    Gorev_Ds->SetConnection(m_data.Sirket_DB);
    Gorev_Ds->SetSQL(u"SELECT * FROM ZAMANLI_GOREV"_s);
    Gorev_S->SetDataSet(Gorev_Ds);
    // A public function object, so a caller can put another way of choosing in place of the modal
    // dialog.
    RenkSec = [this](const QColor &renk) { return QColorDialog::getColor(renk, this); };

    TNkGridColumn sutun;
    sutun.FieldName = u"ACIKLAMA"_s;
    sutun.TitleCaption = u"Açıklama"_s;
    sutun.Width = 220;
    ui->NKRXDBGrid1->SetColumns({sutun});
    ui->NKRXDBGrid1->SetDataSource(Gorev_S);
    // Rows are changed in the bound editors only; the grid serves for choosing one.
    ui->NKRXDBGrid1->SetReadOnly(true);
    nkBindDataFields(this, Gorev_S);
    ui->DBLangEditSIRKET->SetDataField(u"SIRKET_KODLARI"_s);
    ui->DBLangEditSIRKET->SetDataSource(Gorev_S);
    gorevTipiBagla();
    nkGezginBagla(this, Gorev_Ds);

    // With the type preset, GorevBeforePost applies the SQL checks to a new task even if the user
    // never touches the combo box.
    Gorev_Ds->OnNewRecord = [](NkDataSet &ds) { ds.FieldByName(GorevTipi).SetAsInteger(SqlKoduCalistir); };
    Gorev_Ds->BeforePost = [this](NkDataSet &) { GorevBeforePost(); };
    // Shared by post and delete, so each change is committed by itself and does not wait for the
    // form to close.
    const auto kaydet = [this](NkDataSet &) { m_genel.TrsCommit(m_data.Sirket_DB); };
    Gorev_Ds->AfterPost = kaydet;
    Gorev_Ds->AfterDelete = kaydet;
    // Any answer but Yes throws, which stops the delete before AfterDelete can commit. The second
    // button is the default, so a careless Enter does not confirm.
    Gorev_Ds->BeforeDelete = [this](NkDataSet &) {
        if (m_genel.MesajGosterONAY(0, NkMsg::DefaultButton2) != NkMsg::IdYes)
            throw NkAbort();
    };

    connect(ui->BtnRenkPaleti, &QPushButton::clicked, this, &TK_ZamanliGorevlerF::BtnRenkPaletiClick);
    addAction(ui->Iptal);
    connect(ui->Iptal, &QAction::triggered, this, &QDialog::close);
    connect(ui->BtnIptal, &QPushButton::clicked, this, &QDialog::close);
    nkCloseQueryDataSets(this, m_genel, {Gorev_Ds});
}

TK_ZamanliGorevlerF::~TK_ZamanliGorevlerF() = default;

// The one task kind is shown by name; the field keeps its number.
void TK_ZamanliGorevlerF::gorevTipiBagla()
{
    QComboBox *tip = ui->DBComboGOREV_TIPI;
    auto goster = [this, tip] {
        // A closed dataset, a missing field or a null type gives index -1, which shows no entry;
        // type 1 gives index 0.
        const NkField *alan = Gorev_Ds->Active() ? Gorev_Ds->FindField(GorevTipi) : nullptr;
        tip->setCurrentIndex(alan && !alan->IsNull() ? alan->AsInteger() - 1 : -1);
    };
    // Both signals are needed: one follows the dataset as a whole, the other a change of a field
    // in the current record.
    connect(Gorev_S, &NkDataSource::dataChanged, tip, goster);
    connect(Gorev_S, &NkDataSource::fieldChanged, tip, goster);
    // activated fires only for a choice by the user, so setCurrentIndex in goster does not write
    // back into the field.
    connect(tip, &QComboBox::activated, this, [this](int index) {
        // The dataset has to be in edit mode before the field is set. Index 0 is stored as 1, the
        // reverse of goster.
        Gorev_Ds->Edit();
        Gorev_Ds->FieldByName(GorevTipi).SetAsInteger(index + 1);
    });
}

void TK_ZamanliGorevlerF::GorevBeforePost()
{
    const NkDataSet &ds = *Gorev_Ds;
    const QString sql = ds.FieldByName(u"SQL_KODU"_s).AsString();
    // The two SQL checks apply to this task type only; the other checks hold for every record.
    const bool sqlGorevi = ds.FieldByName(GorevTipi).AsInteger() == SqlKoduCalistir;
    nkEksikBilgi(m_genel, ds.FieldByName(u"ACIKLAMA"_s).AsString().trimmed().isEmpty(), u"Açıklama"_s,
                 ui->DBEditACIKLAMA);
    nkEksikBilgi(m_genel, ds.FieldByName(u"SIRKET_KODLARI"_s).AsString().trimmed().isEmpty(), u"Şirketler"_s,
                 ui->DBLangEditSIRKET);
    // A repeat of 0 or fewer days is refused, so the smallest interval is one day.
    nkEksikBilgi(m_genel, ds.FieldByName(u"SURE_GUN"_s).AsInteger() < 1, u"Tekrarlama Süresi"_s,
                 ui->DBEditSURE_GUN);
    nkEksikBilgi(m_genel, sqlGorevi && sql.trimmed().isEmpty(), u"SQL Kodu"_s, ui->DBMemoSQL_KODU);
    // A plain substring test on the lowered text: "DELETE FROM X" is refused, and so is a
    // statement that merely names a column DELETED.
    m_genel.MesajBilgiExitB(sqlGorevi && sql.toLower().contains(u"delete"_s),
                            m_genel._(u"\"Delete\" komutu içeren SQL kodu çalıştırılamaz."_s), ui->DBMemoSQL_KODU);
    // Placed after the checks, so that the key is dealt with only for a record that passed them.
    m_genel.NewKoduField(m_data.Sirket_DB, &Gorev_Ds->FieldByName(u"BLKODU"_s), u"ZAMANLI_GOREV_GEN"_s);
}

// The suite writes colours as integers with red in the low byte.
void TK_ZamanliGorevlerF::BtnRenkPaletiClick()
{
    const QColor renk = RenkSec(Qt::white);
    // A cancelled choice leaves the clipboard as it was.
    if (!renk.isValid())
        return;
    // Copied as decimal text, so pure red comes out as 255.
    QGuiApplication::clipboard()->setText(QString::number(nkColorValue(renk)));
    nkBalon(m_genel, ui->DBMemoSQL_KODU, m_genel._(u"Hafızaya kopyalandı."_s));
}

void TK_ZamanliGorevlerF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    auto sirketler = m_genel.QueryCreate(m_data.Sirket_DB, u"SELECT BLKODU, KISA_ADI FROM SIRKET ORDER BY 2"_s, false);
    ui->DBLangEditSIRKET->NK_ItemsYukle(*sirketler, u"KISA_ADI"_s, u"BLKODU"_s);
    // The company items are in place by now, so the first record can show its companies by name.
    Gorev_Ds->Open();
    ui->DBEditACIKLAMA->setFocus();
}

void TK_ZamanliGorevlerF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Each call of the factory makes a new form without a parent. It uses genel and data by reference,
// so both must outlive the registration.
void nkZamanliGorevlerFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data)
{
    NkFormRegistry::Register(QString::fromLatin1(TK_ZamanliGorevlerF::staticMetaObject.className()),
                             [&genel, &data] { return new TK_ZamanliGorevlerF(genel, data); });
}
