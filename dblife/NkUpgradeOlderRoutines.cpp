/*
 * Keeps the fixed sequence of transfer routines for three modules and runs the ones of a chosen
 * module. Modules offers a module only when Complete finds each of its routines built, and the
 * function it hands out calls Run. Run walks the same list, passing one NkUpgradeOlderTransfer
 * from routine to routine, and an exception from any of them ends the run and goes on to the
 * caller.
 */
#include "dblife/NkUpgradeOlderRoutines.h"

#include "core/NkErrors.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderCheques.h"
#include "dblife/NkUpgradeOlderDocuments.h"
#include "dblife/NkUpgradeOlderFinance.h"
#include "dblife/NkUpgradeOlderLedger.h"
#include "dblife/NkUpgradeOlderNotes.h"
#include "dblife/NkUpgradeOlderProduction.h"
#include "dblife/NkUpgradeOlderStock.h"
#include "dblife/NkUpgradeOlderTransfer.h"

using namespace Qt::StringLiterals;

namespace {

namespace Documents = NkUpgradeOlderDocuments;
namespace Finance = NkUpgradeOlderFinance;
namespace Ledger = NkUpgradeOlderLedger;
namespace Production = NkUpgradeOlderProduction;
namespace Stock = NkUpgradeOlderStock;

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Run filters by module, so only the order within one module matters. StokAktar has
// to stay ahead of SeriNoAktar, for example, because the serial numbers find their card in the
// STOK rows already written.
const QList<NkOlderRoutine> &NkUpgradeOlderRoutines::Order()
{
    static const QList<NkOlderRoutine> order{
        {u"OM"_s, u"Cari Aktarımı yapılıyor"_s, u"CariAktar"_s, Finance::CariAktar},
        {u"OM"_s, u"Cari Döviz Aktarımı yapılıyor"_s, u"CariDovizAktar"_s, Finance::CariDovizAktar},
        {u"OM"_s, u"Stok Aktarımı yapılıyor"_s, u"StokAktar"_s, Stock::StokAktar},
        {u"OM"_s, u"Grup Aktarımı yapılıyor"_s, u"GrupAktar"_s, Stock::GrupAktar},
        {u"OM"_s, u"Depo Aktarımı yapılıyor"_s, u"DepoAktar"_s, Stock::DepoAktar},
        {u"OM"_s, u"Döviz Aktarımı yapılıyor"_s, u"DovizAktar"_s, Finance::DovizAktar},
        {u"OM"_s, u"Döviz Hareket Aktarımı yapılıyor"_s, u"DovizHareketAktar"_s, Finance::DovizHareketAktar},
        {u"OM"_s, u"Kasa Aktarımı yapılıyor"_s, u"KasaAktar"_s, Finance::KasaAktar},
        {u"OM"_s, u"Stok Birimleri Aktarımı yapılıyor"_s, u"StokBirimAktar"_s, Stock::StokBirimAktar},
        {u"OM"_s, u"Stok Paketleri Aktarımı yapılıyor"_s, u"StokPaketAktar"_s, Stock::StokPaketAktar},
        {u"OM"_s, u"Banka Aktarımı yapılıyor"_s, u"BankaAktar"_s, Finance::BankaAktar},
        {u"OM"_s, u"Cari Hareket Aktarımı yapılıyor"_s, u"CariHareketAktar"_s, Finance::CariHareketAktar},
        {u"OM"_s, u"Banka Hareket Aktarımı yapılıyor"_s, u"BankaHareketAktar"_s, Finance::BankaHareketAktar},
        {u"OM"_s, u"Kasa Hareket Aktarımı yapılıyor"_s, u"KasaHareketAktar"_s, Finance::KasaHareketAktar},
        {u"OM"_s, u"Stok Hareket Aktarımı yapılıyor"_s, u"StokHareketAktar"_s, Stock::StokHareketAktar},
        {u"OM"_s, u"Fatura Aktarımı yapılıyor"_s, u"FaturaAktar"_s, Documents::FaturaAktar},
        {u"OM"_s, u"İrsaliye Aktarımı yapılıyor"_s, u"IrsaliyeAktar"_s, Documents::IrsaliyeAktar},
        {u"OM"_s, u"Sipariş Aktarımı yapılıyor"_s, u"SiparisAktar"_s, Documents::SiparisAktar},
        {u"OM"_s, u"Teklif Aktarımı yapılıyor"_s, u"TeklifAktar"_s, Documents::TeklifAktar},
        {u"OM"_s, u"Seri No Aktarımı yapılıyor"_s, u"SeriNoAktar"_s, Stock::SeriNoAktar},
        {u"OM"_s, u"Hareket Açıklama Aktarımı yapılıyor"_s, u"HareketAciklamaAktar"_s,
         NkUpgradeOlderNotes::HareketAciklamaAktar},
        {u"OM"_s, u"Çek Senet Aktarımı yapılıyor"_s, u"CekSenetAktar"_s, NkUpgradeOlderCheques::CekSenetAktar},
        {u"OM"_s, u"Basit Üretim Aktarımı yapılıyor"_s, u"BasitUretimAktar"_s, Production::BasitUretimAktar},
        {u"OM"_s, u"Basit Üretim Hareket Aktarımı yapılıyor"_s, u"BasitUretimHareketAktar"_s,
         Production::BasitUretimHareketAktar},
        {u"GM"_s, u"GM Hesap Planı Aktarımı yapılıyor"_s, u"GMHesapPlaniAktar"_s, Ledger::GMHesapPlaniAktar},
        {u"GM"_s, u"GM Fiş Aktarımı yapılıyor"_s, u"GMFisAktar"_s, Ledger::GMFisAktar},
        {u"GM"_s, u"GM Fiş Hareket Aktarımı yapılıyor"_s, u"GMFisHareketAktar"_s, Ledger::GMFisHareketAktar},
        {u"GM"_s, u"GM Açıklama Aktarımı yapılıyor"_s, u"GMAciklamaAktar"_s, Ledger::GMAciklamaAktar},
        {u"GM"_s, u"GM KDV Aktarımı yapılıyor"_s, u"GMKDVAktar"_s, Ledger::GMKDVAktar},
        {u"GM"_s, u"GM Demirbaş Aktarımı yapılıyor"_s, u"GMDemirbasAktar"_s, Ledger::GMDemirbasAktar, true},
        {u"IM"_s, u"IM Açıklama Aktarımı yapılıyor"_s, u"IMAciklamaAktar"_s, Ledger::IMAciklamaAktar},
        {u"IM"_s, u"IM Envanter Aktarımı yapılıyor"_s, u"IMEnvanterAktar"_s, Ledger::IMEnvanterAktar},
        {u"IM"_s, u"IM Hareket Aktarımı yapılıyor"_s, u"IMHareketAktar"_s, Ledger::IMHareketAktar},
        {u"IM"_s, u"IM KDV Aktarımı yapılıyor"_s, u"IMKDVAktar"_s, Ledger::IMKDVAktar},
        {u"IM"_s, u"IM Hesap Planı Aktarımı yapılıyor"_s, u"IMHesapPlaniAktar"_s, Ledger::IMHesapPlaniAktar},
        {u"IM"_s, u"IM Demirbaş Aktarımı yapılıyor"_s, u"IMDemirbasAktar"_s, Ledger::IMDemirbasAktar, true},
    };
    return order;
}

// A module name that matches no routine gives false, since `any` is then never set. Fixed-asset
// routines count here whether or not they are ticked.
bool NkUpgradeOlderRoutines::Complete(const QString &module)
{
    bool any = false;
    for (const NkOlderRoutine &routine : Order()) {
        if (routine.module != module)
            continue;
        if (!routine.run)
            return false;
        any = true;
    }
    return any;
}

void NkUpgradeOlderRoutines::Run(const QString &module, NkUpgradeCopy &copy)
{
    // One transfer serves the whole run, so the routines share what it holds, such as its row
    // writer.
    NkUpgradeOlderTransfer transfer(copy);
    for (const NkOlderRoutine &routine : Order()) {
        // This test comes before the one for an empty `run`: an unbuilt fixed-asset routine stops
        // the run only when copy.demirbas is set.
        if (routine.module != module || (routine.fixedAssets && !copy.demirbas))
            continue;
        // Calling an empty std::function would throw std::bad_function_call, which does not name
        // the routine. The routines ahead of it have already run by then.
        if (!routine.run)
            throw NkError(u"%1 henüz aktarılamıyor"_s.arg(routine.name));
        copy.Logla(routine.logLine);
        routine.run(transfer);
    }
    // The other modules end here; the counters below belong to GM only.
    if (module != u"GM"_s)
        return;
    // Each kind's old counter gives the value for the new generator of the same number: kind 9
    // reads FISTURU9_GEN and sets FIS_TIPINO_9_GEN. This step follows the routines, so it is not
    // reached when one of them throws.
    copy.Logla(u"GM Generatörler SET ediliyor"_s);
    // the receipt numbers go on from the old receipt kinds' counters
    for (const int kind : {0, 1, 2, 3, 9})
        copy.GeneratorSonDegerAyarla({}, u"BLKODU"_s, copy.GeneratorDegeri(u"FISTURU%1_GEN"_s.arg(kind)),
                                     u"FIS_TIPINO_%1_GEN"_s.arg(kind));
}

QHash<QString, std::function<void(NkUpgradeCopy &)>> NkUpgradeOlderRoutines::Modules()
{
    // Each function keeps its own copy of the module name, because the loop variable is gone by
    // the time it is called. An incomplete module has no entry at all.
    QHash<QString, std::function<void(NkUpgradeCopy &)>> modules;
    for (const QString &module : {u"OM"_s, u"GM"_s, u"IM"_s})
        if (Complete(module))
            modules.insert(module, [module](NkUpgradeCopy &copy) { Run(module, copy); });
    return modules;
}
