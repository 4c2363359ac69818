// The franchise sales export as the main form starts and serves it.
#include "shell/AnaFormU.h"

#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "gateway/TKPFranchise.h"

using namespace Qt::StringLiterals;

// Creates the exporter on the first call and starts it; later calls change nothing. The form is
// its parent and frees it. The data module must already exist, since its connection is handed
// over.
void TAnaF::FranchiseKur()
{
    if (Franchise)
        return;
    Franchise = new TKPFranchise(GenelCmp, this);
    Franchise->setObjectName(u"Franchise"_s);
    Franchise->LogYazici = [this](const QString &text) { LogEkle(text, true); };
    // SunucuKoptuMu deals with a lost server itself, so a second message is shown only for other
    // errors.
    Franchise->HataGosterici = [this](const QString &message) {
        if (!SunucuKoptuMu(message))
            GenelCmp->MesajBilgi(message, 1);
    };
    nkGuard([&] {
        Franchise->Baslat(
            TD_Genel::First()->Sirket_DB, m_veritabaniAdlari.PelmarDBAdi,
            [this](TKPFranchise &franchise, const NkDataSet &sirket) { FranchiseKontrol(franchise, sirket); },
            [this](TKPFranchise &franchise, const NkDataSet &sirket) { FranchiseGonder(franchise, sirket); },
            GenelCmp->TempDizini() + u"FCTransfer.XML"_s, layoutSettings());
    });
}

// The exporter reaches this and FranchiseGonder through the callbacks given to Baslat.
void TAnaF::FranchiseKontrol(TKPFranchise &franchise, const NkDataSet &sirket)
{
    TKPFranchise::SunucuyaSor(franchise, sirket);
}

void TAnaF::FranchiseGonder(TKPFranchise &franchise, const NkDataSet &sirket)
{
    TKPFranchise::SunucuyaGonder(franchise, sirket);
}

// Does nothing until FranchiseKur has created the exporter.
void TAnaF::fRANCHSExmloLUTUR1Click()
{
    if (Franchise)
        Franchise->XMLOlusturCalistir();
}
