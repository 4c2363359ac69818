#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The targets an engine transfer makes, each entered before it is made, so a
// roll-back (also after a killed run) removes exactly what the transfer made
// and nothing else. One line per target (a database file or name) in a file
// readable by its owner only.
class NkTransferJournal
{
public:
    explicit NkTransferJournal(QString path) : m_path(std::move(path)) {}

    bool Exists() const;
    QStringList Entries() const;
    // Enters a target before it is made; an existing one stops the transfer
    // (NkError naming it) and is not entered.
    void Enter(const QString &target, bool alreadyThere);
    // Why a target that stands already is not taken: the run did not make it.
    static QString AlreadyThere(const QString &target);
    // Removes the entries, the last first, through `remove` (which raises when
    // it cannot); then each entry's folders below `root` that are left empty,
    // and the journal itself.
    void RollBack(const std::function<void(const QString &)> &remove, const QString &root) const;

private:
    QString m_path;
};
