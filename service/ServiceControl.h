#pragma once
#include <QStringList>

// MerkanSvcCtl: exactly two arguments, a service name and "start" or "stop"
// in any case. A stopped service is started and a running one stopped, each
// waited for; anything else does nothing. The service is looked up in the
// system manager, else in the user's. Nothing is shown: a failure goes to the
// system journal.
void nkServiceControl(const QStringList &arguments);
