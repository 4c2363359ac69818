/*
 * Drives the real upgrade form for tests, pressing its buttons and reading its current page and
 * company tree back as plain text.
 */
#include "tests/dblife/UpgradeWizard.h"

#include "controls/NKAlphaControl.h"
#include "tests/dblife/UpgradeSite.h"
#include "tests/support/TestDatabase.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

UpgradeWizard::UpgradeWizard(UpgradeSite &upgradeSite, NkUpgradeFormBaglantilari links) : site(upgradeSite)
{
    // The form is built over `data`, so its company connection is first pointed at the site's
    // current company database.
    TestDatabase::configure(*data.Sirket_DB, site.targetSide().DatabaseName(NkTransferKind::SRK));
    form = std::make_unique<TK_UpgradeF>(site.genel, data, std::move(links));
    form->show();
}

QString UpgradeWizard::page()
{
    return ui().PageANA->currentWidget()->objectName();
}

void UpgradeWizard::press(TsBitBtnNK *button)
{
    button->LatestClickTime = 0;
    button->click();
}

QStringList UpgradeWizard::tree()
{
    QStringList nodes;
    for (int i = 0; i < ui().JvTreeSIRKET->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = ui().JvTreeSIRKET->topLevelItem(i);
        nodes << root->text(0);
        // Goes one level below each root; only a full tick earns the mark, so a partly checked
        // year reads as unticked.
        for (int j = 0; j < root->childCount(); ++j)
            nodes << u"  "_s + root->child(j)->text(0)
                         + (root->child(j)->checkState(0) == Qt::Checked ? u" X"_s : QString());
    }
    return nodes;
}
