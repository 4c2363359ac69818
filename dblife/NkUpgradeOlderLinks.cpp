/*
 * Holds SQL statements in the order they are added and runs them as one group through the writer,
 * finishing it once after the last.
 */
#include "dblife/NkUpgradeOlderLinks.h"

#include "dblife/NkUpgradeRowWriter.h"

NkUpgradeOlderLinks::NkUpgradeOlderLinks(NkUpgradeRowWriter &writer, int group) : m_writer(writer), m_group(group)
{
}

void NkUpgradeOlderLinks::Add(const QString &sql, const QVariantList &values)
{
    m_pending.append({sql, values});
}

void NkUpgradeOlderLinks::Due()
{
    // A group of 0 or less keeps everything pending until Run is called directly.
    if (m_group > 0 && m_pending.size() >= m_group)
        Run();
}

void NkUpgradeOlderLinks::Run()
{
    if (m_pending.isEmpty())
        return;
    // taken first: a failing statement stops the run and is never run again
    const QList<QPair<QString, QVariantList>> group = std::exchange(m_pending, {});
    for (const auto &[sql, values] : group)
        m_writer.SQLCalistir(sql, values);
    m_writer.Finish();
}
