#pragma once
#include "dblife/NkTransferSide.h"
#include "dblife/NkUpgradeCopy.h"

#include <QStringList>

class TNkAdConnection;

// The developer's wipe before a trial upgrade (LabelDBClick; offered only
// where the developer marker counts): every company-year's databases and
// folders, then every table of the upgrade's lists emptied in the company
// and file databases. What cannot go is logged and the wipe goes on.
class NkUpgradeWipe
{
public:
    NkUpgradeWipe(TNkAdConnection &company, NkTransferSide target);

    NkUpgradeCopy::Progress progress;

    // The log of what stayed; empty when everything went.
    QStringList Run();
    // VeritabaniTablolariniSil: "DELETE FROM" every table of the kind's list, each committed.
    void VeritabaniTablolariniSil(TNkAdConnection &target, const QString &kind, QStringList &log);

private:
    TNkAdConnection &m_company;
    NkTransferSide m_target;
};
