#pragma once
#include "core/datamodule/D_Genel.h"
#include "dblife/K_UpgradeU.h"
#include "ui_K_UpgradeU.h"

#include <QStringList>
#include <memory>

class TsBitBtnNK;
class UpgradeSite;

// The upgrade wizard over a site's current installation, shown.
struct UpgradeWizard
{
    UpgradeSite &site;
    TD_Genel data;
    std::unique_ptr<TK_UpgradeF> form;

    explicit UpgradeWizard(UpgradeSite &upgradeSite, NkUpgradeFormBaglantilari links = {});
    Ui::TK_UpgradeF &ui() { return form->Form(); }
    QString page();
    // A click soon after the last one is taken for a double click: each press stands alone.
    void press(TsBitBtnNK *button);
    // The company tree: companies, and their years indented, " X" when ticked.
    QStringList tree();
};
