#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class NkUpgradeCopy;
class NkUpgradeOlderTransfer;

// One routine of the older products' modules, in the order they run.
struct NkOlderRoutine
{
    QString module;  // "OM" (the ERP database), "GM" or "IM"
    QString logLine; // added to the run's log before it
    QString name;
    std::function<void(NkUpgradeOlderTransfer &)> run; // empty until it is built
    bool fixedAssets = false; // runs only when the fixed assets are ticked
};

namespace NkUpgradeOlderRoutines {

// Every routine in its binding order: later ones read what earlier ones wrote.
const QList<NkOlderRoutine> &Order();
// True when every routine of the module is built.
bool Complete(const QString &module);
// The module's routines in order, each after its log line; the ledger ends
// by moving its receipt-number generators.
void Run(const QString &module, NkUpgradeCopy &copy);
// The complete modules, as the wizard and the run take them.
QHash<QString, std::function<void(NkUpgradeCopy &)>> Modules();

} // namespace NkUpgradeOlderRoutines
