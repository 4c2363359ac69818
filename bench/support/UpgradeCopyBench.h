#pragma once
#include <QString>
#include <functional>

class NkUpgradeCopy;
class TNkAdConnection;

// Ours of the upgrade's copy benches: the target's table emptied, then `run`
// on a copy from the source to the target, timed; the seconds taken. Raises
// unless every row came, none listed.
double nkTimedUpgradeCopy(TNkAdConnection &source, TNkAdConnection &target, const QString &table, int rows,
                          const std::function<void(NkUpgradeCopy &copy)> &run);
