#pragma once
#include <QString>

namespace platform {

// Tells the supervising systemd that the service is ready or stopping; does
// nothing when no supervisor listens (a run in the foreground).
void notifyReady();
void notifyStopping();

// One error line in the system journal, for programs that show nothing.
void journalError(const QString &text);

} // namespace platform
