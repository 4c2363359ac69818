/*
 * Builds two sample forms in code, so tests can open them by class name without designer files.
 * The list form's constructor lays out the controls and ties its two actions to handlers. The
 * first show clears the filters, opens the base query and loads the settings, and each run of the
 * filter command closes the query, puts the base SQL back and lets NkGenelUi add to it. The
 * connection is shared state that has to be set before a list form is constructed, because the
 * constructor hands it to the query. The card form holds nothing but a status bar.
 */
#include "tests/formkit/ListFormFixture.h"

#include "controls/NKFormHeader.h"
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkLangComboBox.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormPlacement.h"
#include "formkit/NkGenelUi.h"
#include "grid/NKRXDBGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A QPointer, so that it reads as null once a test has destroyed its connection instead of
// dangling into the next test.
QPointer<TNkAdConnection> &connectionOfForms()
{
    static QPointer<TNkAdConnection> connection;
    return connection;
}

// The parent must already have a layout, since it is used unchecked. Widgets appear in the order
// of the calls, and tests and settings can find them by the object name.
template <class Widget> Widget *named(QWidget *parent, const QString &name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(name);
    parent->layout()->addWidget(widget);
    return widget;
}
} // namespace

void TF_DenemeListeF::SetConnection(TNkAdConnection *connection)
{
    connectionOfForms() = connection;
}

TF_DenemeListeF::TF_DenemeListeF(QWidget *parent) : TNkFormBaseF(parent)
{
    setObjectName(u"F_DenemeListeF"_s);
    new QVBoxLayout(this);
    NkFormHeader1 = named<TNKFormHeader>(this, u"NkFormHeader1"_s);
    NkFormHeader1->SetTitle(u"Deneme Listesi"_s);
    PageControl1 = named<QTabWidget>(this, u"PageControl1"_s);
    auto *genel = new QWidget;
    new QVBoxLayout(genel);
    PageControl1->addTab(genel, u"Genel"_s);
    PageControl1->addTab(new QWidget, u"Gelişmiş"_s);
    EditADI = named<TNkFiltreEdit>(genel, u"EditADI"_s);
    EditADI->F_FieldName = u"ADI"_s;
    EditADI->F_FilterType = ftLike1;
    CalcTUTAR = named<TNkFiltreCalcEdit>(genel, u"CalcTUTAR"_s);
    CalcTUTAR->F_FieldName = u"TUTAR"_s;
    // With 40 entered this filter becomes the fragment TUTAR>40.
    CalcTUTAR->F_FilterType = dftBuyuk;
    CalcTUTAR->F_Customized = true;
    ComboSIRA1 = named<TNkLangComboBox>(genel, u"ComboSIRA1"_s);
    CheckTERS1 = named<QCheckBox>(genel, u"CheckTERS1"_s);
    ComboSIRA2 = named<TNkLangComboBox>(genel, u"ComboSIRA2"_s);
    CheckTERS2 = named<QCheckBox>(genel, u"CheckTERS2"_s);
    CheckTERS1->setText(u"Ters"_s);
    CheckTERS2->setText(u"Ters"_s);
    ActionKS = new QActionGroup(this);
    ActionKS->setObjectName(u"ActionKS"_s);
    FiltreleA = new QAction(u"Filtrele"_s, ActionKS);
    FiltreleA->setObjectName(u"FiltreleA"_s);
    TemizleA = new QAction(u"Temizle"_s, ActionKS);
    TemizleA->setObjectName(u"TemizleA"_s);
    connect(FiltreleA, &QAction::triggered, this, &TF_DenemeListeF::FiltreleAClick);
    connect(TemizleA, &QAction::triggered, this, [this] { NkGenelUi(*NkGenelCmp()).FFormTemizle(this, {}); });
    Q = new TNkAdQuery(this);
    Q->setObjectName(u"Q"_s);
    Q->SetConnection(connectionOfForms());
    auto *source = new NkDataSource(this);
    source->SetDataSet(Q);
    NKRXDBGrid1 = named<TNKRXDBGrid>(this, u"NKRXDBGrid1"_s);
    NKRXDBGrid1->SetDataSource(source);
    StatusBar1 = named<QStatusBar>(this, u"StatusBar1"_s);
    new TNkFormPlacement(this);
    resize(500, 400);
}

// Resets the SQL to its bare form, so fragments of an earlier filtering do not pile up. The
// statement already has a WHERE, which lets each fragment start with AND.
void TF_DenemeListeF::baseStatement()
{
    Q->Close();
    Q->SetSQL(u"SELECT BLKODU, ADI, TUTAR FROM LISTE\nWHERE BLKODU > 0"_s);
}

void TF_DenemeListeF::FiltreleAClick()
{
    const NkGenelUi ui(*NkGenelCmp());
    ui.FFormFiltreBasla(this, ActionKS, {});
    baseStatement();
    QString text;
    // Filters go in before the sort order because ORDER BY has to follow the WHERE conditions.
    ui.FFormSQLKodAktar(Q, this, text, {});
    ui.FFormSiralamaSQLAktar(this, Q, text, {});
    Q->Open();
    ui.FFormFiltreBitir(this, ActionKS);
}

void TF_DenemeListeF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    // A form can be shown again after being hidden; without this flag that would clear the filters
    // the user has entered.
    if (m_loaded)
        return;
    m_loaded = true;
    const NkGenelUi ui(*NkGenelCmp());
    ui.FFormTemizle(this, {});
    baseStatement();
    Q->Open();
    ui.FFormAyarYukle(this, Q, {});
}

void TF_DenemeListeF::closeEvent(QCloseEvent *event)
{
    NkGenelUi(*NkGenelCmp()).FFormAyarKaydet(this, {});
    TNkFormBaseF::closeEvent(event);
}

TK_DenemeKartF::TK_DenemeKartF(QWidget *parent) : TNkFormBaseF(parent)
{
    setObjectName(u"K_DenemeKartF"_s);
    new QVBoxLayout(this);
    StatusBar1 = named<QStatusBar>(this, u"StatusBar1"_s);
}
