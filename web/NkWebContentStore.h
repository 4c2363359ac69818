#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The framework's store of files served from the program's resources, by
// their exact path; the paths every page links, in order. Filled once at
// start, read only afterwards.
class NkWebContentStore
{
public:
    struct File
    {
        QByteArray bytes;
        QByteArray contentType;
    };

    // Serves `path` from resource `resource`; an error when there is no such resource.
    void Register(const QString &path, const QString &resource);
    void Link(const QString &path) { m_linked.append(path); }
    QStringList Linked() const { return m_linked; }
    std::optional<File> Find(const QString &path) const;

    static QByteArray ContentTypeOf(const QString &fileName);

private:
    QHash<QString, File> m_files;
    QStringList m_linked;
};
