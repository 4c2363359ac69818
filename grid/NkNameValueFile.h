#pragma once
#include <QString>
#include <QStringList>

// A small settings file of name=value lines in the system code page, read
// and replaced whole, as the grid windows keep their sizes and options.
class NkNameValueFile
{
public:
    // A missing file reads as empty; loaded() tells whether it existed.
    explicit NkNameValueFile(QString fileName);

    bool loaded() const { return m_loaded; }
    QString value(const QString &name) const;
    // The value as a number, or the default when missing or not a number.
    int number(const QString &name, int defaultValue) const;
    void setValue(const QString &name, const QString &value);
    void remove(const QString &name);
    // The names of the name=value lines, in file order.
    QStringList names() const;
    // Puts a first line (a section header) into a file that has no lines yet.
    void startWith(const QString &line);
    // Replaces the file; raises NkError when it cannot.
    void save() const;

private:
    QString m_fileName;
    QStringList m_lines;
    bool m_loaded = false;
};
