/*
 * Adapts the base search form to companies by handing it the SIRKET table, the filter edits with
 * the fields they search, a list of captions with field names, and the grid columns.
 */
#include "organisation/A_SirketAramaU.h"
#include "ui_A_SirketAramaU.h"

using namespace Qt::StringLiterals;

TA_SirketAramaF::TA_SirketAramaF(QWidget *parent)
    : TNkAramaF(u"SIRKET"_s, parent), ui(std::make_unique<Ui::TA_SirketAramaF>())
{
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Şirket Arama"_s);
    // The first tuple fixes the element type, so the shorter braces after it convert to it.
    // YETKILISI is filtered with ftEsit, the other three with ftLike1.
    for (const auto &[edit, alan, tur] : {std::tuple{ui->EditSIRKETKODU, "SIRKETKODU", ftLike1},
                                         {ui->EditKISA_ADI, "KISA_ADI", ftLike1},
                                         {ui->EditTICARI_UNVANI, "TICARI_UNVANI", ftLike1},
                                         {ui->EditYETKILISI, "YETKILISI", ftEsit}}) {
        edit->F_FieldName = QString::fromLatin1(alan);
        edit->F_FilterType = tur;
    }
    // "Yok" carries an empty field name.
    kur({{u"Yok"_s, QString()},
         {u"Bilgisayar Kodu"_s, u"BLKODU"_s},
         {u"Şirket Kodu"_s, u"SIRKETKODU"_s},
         {u"Kısa Adı"_s, u"KISA_ADI"_s},
         {u"Ticari Unvanı"_s, u"TICARI_UNVANI"_s},
         {u"Yetkilisi"_s, u"YETKILISI"_s}},
        {kolon(u"SIRKETKODU"_s, u"Şirket Kodu"_s, 100), kolon(u"KISA_ADI"_s, u"Kısa Adı"_s, 140),
         kolon(u"TICARI_UNVANI"_s, u"Ticari Ünvanı"_s, 200), kolon(u"YETKILISI"_s, u"Yetkilisi"_s, 120)});
}

TA_SirketAramaF::~TA_SirketAramaF() = default;
