/*
 * A person search form on top of TNkAramaF: the constructor ties two edits to their fields and
 * hands kur the choices and grid columns, and gosterildi runs the filter. CokluSecimAc switches
 * the grid to multiple row selection on request.
 */
#include "organisation/A_PersonelAramaU.h"
#include "ui_A_PersonelAramaU.h"

#include "core/NkExceptionGuard.h"

#include <QAction>

using namespace Qt::StringLiterals;

TA_PersonelAramaF::TA_PersonelAramaF(QWidget *parent)
    : TNkAramaF(u"PERSONEL"_s, parent), ui(std::make_unique<Ui::TA_PersonelAramaF>())
{
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Personel Arama"_s);
    for (const auto &[edit, alan] : {std::pair{ui->EditADI, "ADI"}, {ui->EditSOYADI, "SOYADI"}}) {
        edit->F_FieldName = QString::fromLatin1(alan);
        edit->F_FilterType = ftLike1;
    }
    kur({{u"Yok"_s, QString()},
         {u"Bilgisayar Kodu"_s, u"BLKODU"_s},
         {u"Adı"_s, u"ADI"_s},
         {u"Soyadı"_s, u"SOYADI"_s}},
        {kolon(u"ADI"_s, u"Adı"_s, 140), kolon(u"SOYADI"_s, u"Soyadı"_s, 140),
         kolon(u"BABA_ADI"_s, u"Baba Adı"_s, 140)});
}

TA_PersonelAramaF::~TA_PersonelAramaF() = default;

void TA_PersonelAramaF::gosterildi()
{
    FiltreleExecute();
}

// To be called once per form: a second action with the same shortcut makes it ambiguous in Qt, and
// neither action fires.
void TA_PersonelAramaF::CokluSecimAc()
{
    grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->LabelCOKLU->setVisible(true);
    auto *hepsi = new QAction(this);
    hepsi->setShortcut(QKeySequence::SelectAll);
    connect(hepsi, &QAction::triggered, grid(), &QAbstractItemView::selectAll);
    // The shortcut takes effect only when the action is added to a widget; being its child is not
    // enough.
    addAction(hepsi);
}
