#include "gateway/TKPGenel.h"

#include "core/files/DatabaseLayout.h"

QString TKPGenel::YilVeritabaniYolu(const NkDatabaseLayout &layout, const QString &desen, const NkDataSet &sirket,
                                    const NkDataSet *yil, const QString &mod)
{
    return layout.VeritabaniYolu(desen, mod, NkCompanyYear::fromDataSets(sirket, yil ? *yil : sirket));
}
