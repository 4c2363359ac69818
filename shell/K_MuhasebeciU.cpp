/*
 * Runs the card form for the rows of MUHASEBECI, where the input fields, the type drop-down and
 * the grid all work on one dataset of the data module. The constructor does the wiring once; each
 * show then runs the query again through FormShow, and the data source's signals bring the
 * drop-down into line. The drop-down is bound by hand because it stores a number rather than its
 * text.
 */
#include "shell/K_MuhasebeciU.h"

#include "controls/NkCardFormWiring.h"
#include "controls/NkCloseQuery.h"
#include "controls/NkMainFormCaption.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "grid/NKRXDBGrid.h"
#include "shell/NkKartBaglama.h"
#include "ui_K_MuhasebeciU.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString StatuAlani = u"MUHASEBECI_TIPI"_s;

} // namespace

TK_MuhasebeciF::TK_MuhasebeciF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent)
    : QDialog(parent), m_genel(genel), m_data(data), ui(std::make_unique<Ui::TK_MuhasebeciF>())
{
    ui->setupUi(this);
    nkBindDataFields(this, m_data.Muhasebeci_S);
    statuBagla();
    nkGezginBagla(this, m_data.Muhasebeci_Ds);
    ui->NKRXDBGrid1->SetColumns(nkGridColumns({{u"ADI_SOYADI"_s, u"Adı Soyadı"_s},
                                               {u"VERGI_NO"_s, u"Vergi No"_s},
                                               {u"TC_KIMLIK_NO"_s, u"T.C. Kimlik No"_s},
                                               {u"TICARI_SICIL_NO"_s, u"Ticari Sicil No"_s},
                                               {u"TELEFON"_s, u"Telefon"_s},
                                               {u"EMAIL"_s, u"Email"_s}}));
    ui->NKRXDBGrid1->SetDataSource(m_data.Muhasebeci_S);
    nkEnterMovesOn({ui->DbAdiSoyadi});
    addAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &TK_MuhasebeciF::KapatExecute);
    nkCloseQueryDataSets(this, m_genel, {m_data.Muhasebeci_Ds});
    FormCreate();
}

TK_MuhasebeciF::~TK_MuhasebeciF() = default;

// The drop-down shows the names, the field keeps their numbers (1, 2, 3).
void TK_MuhasebeciF::statuBagla()
{
    QComboBox *statu = ui->DbMuhasebeciTipi;
    auto goster = [this, statu] {
        NkDataSet *ds = m_data.Muhasebeci_Ds;
        // The signals can arrive while the dataset is closed or has no such field; the drop-down
        // then shows no choice.
        const bool var = ds->Active() && ds->FindField(StatuAlani);
        // Stored numbers start at 1 and indexes at 0: a stored 2 selects index 1, and 0 gives -1,
        // which is no selection.
        statu->setCurrentIndex(var ? ds->FieldByName(StatuAlani).AsInteger() - 1 : -1);
    };
    // One signal covers changes of the data as a whole and the other those of a single field, so
    // both refresh the display.
    connect(m_data.Muhasebeci_S, &NkDataSource::dataChanged, statu, goster);
    connect(m_data.Muhasebeci_S, &NkDataSource::fieldChanged, statu, goster);
    // Qt emits activated only for a choice made by the user, so the setCurrentIndex call above
    // never puts the dataset into edit mode.
    connect(statu, &QComboBox::activated, this, [this](int index) {
        NkDataSet *ds = m_data.Muhasebeci_Ds;
        // The dataset must be in edit mode before a field is written.
        ds->Edit();
        ds->FieldByName(StatuAlani).SetAsInteger(index + 1);
    });
}

void TK_MuhasebeciF::FormCreate()
{
    ui->GrpEDefter->setVisible(true);
}

void TK_MuhasebeciF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    ui->DbAdiSoyadi->setFocus();
    m_genel.SQLCalistir2(m_data.Muhasebeci_Ds, u"SELECT * FROM MUHASEBECI ORDER BY BLKODU"_s);
}

void TK_MuhasebeciF::KapatExecute()
{
    // close() sends a close event, which accept() would not, so the question about unsaved changes
    // can be asked.
    close();
}

void TK_MuhasebeciF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void nkMuhasebeciFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data)
{
    // The captured references must stay valid for as long as the form can be opened by name.
    NkFormRegistry::Register(QString::fromLatin1(TK_MuhasebeciF::staticMetaObject.className()),
                             [&genel, &data] { return new TK_MuhasebeciF(genel, data); });
}
