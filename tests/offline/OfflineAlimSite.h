#pragma once
#include "offline/NkOfflineAlim.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <map>
#include <memory>

// A branch data folder on the private Firebird server (the server's group,
// 02770) holding the old databases of a package's layout, and the package
// of new ones: each database has one table T whose rows name the side and
// the entry, so a folder reads as wholly old, wholly new, or mixed.
class OfflineAlimSite
{
public:
    OfflineAlimSite();
    ~OfflineAlimSite();

    static const QStringList &Entries();

    QString dataFolder() const { return m_root + QStringLiteral("/Data/"); }
    QString root() const { return m_root; }
    // A fresh copy of the package's archive (the receive removes it) and its size.
    QString archive(const QStringList &entries = Entries()) const;
    // An archive whose entries come from the given files.
    QString archiveOf(const QList<QPair<QString, QString>> &entries) const;
    // The data folder back to the old databases; the staging folders gone.
    void resetToOld();
    // "old", "new", or the rows of each database joined when mixed; "missing:<entry>"
    // when a database does not open.
    QString state() const;
    // Each database's rows: "SIRKET.FDB=new SIRKET.FDB" ...
    QStringList rows() const;
    QByteArray fileBytes(const QString &entry) const;
    // The server holds no database under the site's folder (a killed child's
    // attachments end when the server notices).
    bool nothingAttached() const;
    // What the receive is given in the tests and the child.
    NkOfflineAlimAyarlari ayarlar(bool resimIste) const;
    static NkOfflineAlimAyarlari ayarlarFor(const QString &dataFolder, bool resimIste);

private:
    QString side(const QString &name) const;

    QString m_root;
    std::map<QString, std::unique_ptr<TestDatabase>> m_old, m_new;
};
