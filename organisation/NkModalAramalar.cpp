/*
 * Runs a search dialog modally and answers with the key it leaves in the global AramaBLKODU. The
 * result of exec is not looked at, so that variable alone tells whether a row was chosen.
 */
#include "organisation/NkModalAramalar.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "grid/NKRXDBGrid.h"
#include "organisation/A_PersonelAramaU.h"
#include "organisation/A_SirketAramaU.h"
#include "organisation/NkAramaSonucu.h"

#include <QItemSelectionModel>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The dialog prepared as every opened form is, owned by the caller.
template <class Arama> std::unique_ptr<Arama> hazirla()
{
    QPointer<QWidget> form;
    NkGenelUi(*NkGenelCmp()).FormGoster([] { return new Arama; }, form, NkFormRegistry::ListFormPopup(), true, true);
    // The cast holds because the factory above creates an Arama; the unique_ptr deletes the dialog
    // when the caller is done.
    return std::unique_ptr<Arama>(static_cast<Arama *>(form.data()));
}

} // namespace

qint64 nkPersonelAra(bool cokluSecim, QList<qint64> *secilenler)
{
    const auto arama = hazirla<TA_PersonelAramaF>();
    if (cokluSecim)
        arama->CokluSecimAc();
    arama->exec();
    if (secilenler) {
        secilenler->clear();
        const auto *grid = arama->findChild<TNKRXDBGrid *>(u"NKRXDBGrid1"_s);
        TNkAdQuery *q = arama->Q;
        // The caller's list has been cleared already, so an inactive query yields an empty one.
        if (q->Active()) {
            const NkField &blKodu = q->FieldByName(u"BLKODU"_s);
            // A grid row number serves directly as the query's row number.
            for (const QModelIndex &satir : grid->selectionModel()->selectedRows())
                secilenler->append(q->ValueAt(satir.row(), blKodu).toLongLong());
        }
    }
    return AramaBLKODU;
}

qint64 nkSirketAra()
{
    // The dialog is destroyed at the end of this statement, before the result is read.
    hazirla<TA_SirketAramaF>()->exec();
    return AramaBLKODU;
}
