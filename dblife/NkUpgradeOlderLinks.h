#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

class NkUpgradeRowWriter;

// The link statements a document routine collects (the movements its
// documents produced, marked with their origin): they run in groups, each
// statement once, and each group is committed with the rows written before it.
class NkUpgradeOlderLinks
{
public:
    // `group`: the pending statements run as soon as this many are pending.
    NkUpgradeOlderLinks(NkUpgradeRowWriter &writer, int group);

    void Add(const QString &sql, const QVariantList &values);
    // After a header or a line: the pending statements when a group is full.
    void Due();
    // The pending statements now, however many.
    void Run();

private:
    NkUpgradeRowWriter &m_writer;
    int m_group;
    QList<QPair<QString, QVariantList>> m_pending;
};
