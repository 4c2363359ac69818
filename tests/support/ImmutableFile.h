#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// While it lives, the file cannot be removed, not even by root: a removal
// that stops half-way. isSet() is false where the file system or the
// process may not mark files so.
class ImmutableFile
{
public:
    explicit ImmutableFile(QString path) : m_path(std::move(path)) { m_set = chattr(QStringLiteral("+i")); }
    ~ImmutableFile()
    {
        if (m_set)
            chattr(QStringLiteral("-i"));
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;

    bool isSet() const { return m_set; }

private:
    bool chattr(const QString &flag) const { return QProcess::execute(QStringLiteral("chattr"), {flag, m_path}) == 0; }

    QString m_path;
    bool m_set = false;
};
