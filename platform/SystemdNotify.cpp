/*
 * Reports service state to systemd and errors to the journal; the results of these calls are
 * ignored.
 */
#include "platform/SystemdNotify.h"

#include <syslog.h>
#include <systemd/sd-daemon.h>
#include <systemd/sd-journal.h>

namespace platform {

void notifyReady()
{
    sd_notify(0, "READY=1");
}

void notifyStopping()
{
    sd_notify(0, "STOPPING=1");
}

void journalError(const QString &text)
{
    // The fixed "%s" keeps percent signs in the text from being read as formats.
    sd_journal_print(LOG_ERR, "%s", text.toUtf8().constData());
}

} // namespace platform
