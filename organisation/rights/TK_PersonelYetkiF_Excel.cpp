// The rights tree with one column of marks per user, as a workbook.
#include "organisation/rights/TK_PersonelYetkiF.h"

#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/xls/XLSFile.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

// Handed to SetHAlign for the header cell and for the column of each user.
constexpr uint8_t kOrtala = 2;
constexpr TXLSColor kLacivert = 0x800000; // RGB 0, 0, 128 as the writer takes it

// Counts the ancestors of a node, so a top-level node gives 0 and its grandchild 2. The export
// indents by three spaces a level, which puts six spaces before that grandchild.
int derinlik(const QTreeWidgetItem *node)
{
    int d = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

void TK_PersonelYetkiF::YetkiAktifPers1Click(bool tumPersonel)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto bitti = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TXLSFile kitap;
    TSheet &sayfa = *kitap.Workbook().Sheets().GetItem(0);
    TCells &hucreler = sayfa.Cells();
    TCell *baslik = hucreler.GetCell(0, 0);
    baslik->SetValue(u"Yetkiler"_s);
    baslik->SetFontColorRGB(kLacivert);
    baslik->SetHAlign(kOrtala);
    // A node's place in this list fixes its row in every column: node i stands in row i + 1, below
    // the header in row 0.
    QList<QTreeWidgetItem *> dugumler;
    for (QTreeWidgetItemIterator it(ui.FR_Yetki1->CheckTree1()); *it; ++it)
        dugumler << *it;
    for (int i = 0; i < dugumler.size(); ++i)
        hucreler.GetCell(i + 1, 0)->SetValue(QString(derinlik(dugumler[i]) * 3, u' ') + dugumler[i]->text(0));
    sayfa.Columns().AutoFit();
    sayfa.Columns().GetColumn(0)->SetFontBold(true);

    // Reads the current record of Personel_Ds and the marks now on the tree, so both must show the
    // same user before the call. A partly checked node gets no X.
    auto kullaniciSutunu = [&](int sutun) {
        TCell *ad = hucreler.GetCell(0, sutun);
        ad->SetValue(m_data.Personel_Ds->FieldByName(u"ADI"_s).AsString() + u' '
                     + m_data.Personel_Ds->FieldByName(u"SOYADI"_s).AsString());
        ad->SetFontBold(true);
        for (int i = 0; i < dugumler.size(); ++i)
            if (dugumler[i]->checkState(0) == Qt::Checked)
                hucreler.GetCell(i + 1, sutun)->SetValue(u"X"_s);
        sayfa.Columns().AutoFit();
        sayfa.Columns().GetColumn(sutun)->SetHAlign(kOrtala);
    };
    if (!tumPersonel) {
        kullaniciSutunu(1);
    } else {
        // Column 0 holds the rights, so user 0 goes to column 1, where the export of a single user
        // also goes.
        for (int i = 0; i < ui.ComboPersonel->count(); ++i) {
            ui.ComboPersonel->setCurrentIndex(i);
            kullaniciSutunu(i + 1);
        }
    }
    const QString klasor = NkGenelCmp()->TempDizini();
    QFile::setPermissions(klasor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The name is joined on without a separator, so the folder has to end in one. It is also
    // fixed, so each export uses the same file name.
    const QString dosya = klasor + u"Yetkiler.XLS"_s;
    kitap.SaveAs(dosya);
    QFile::setPermissions(dosya, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TNkGenelCmp::ShellExec(dosya, QString());
}
