#pragma once
#include <QString>
#include <QStringList>

// "md5.ini" of the ini folder: one "path=digest" line per Firebird database
// file, the path with the Turkish letters folded to plain Latin letters.
class NkMd5Listesi
{
public:
    // The digest an in-use file is given; it never matches a stored one.
    static inline const QString Kullanimda = QStringLiteral("123456789");

    explicit NkMd5Listesi(QString path);
    // Loads the file when it exists; an empty list otherwise.
    void Yukle();
    // Writes the whole file in one step: the old one stays until the new
    // one is complete.
    void Kaydet() const;

    QString Deger(const QString &dosya) const;
    // An empty digest removes the file's line.
    void DegerAyarla(const QString &dosya, const QString &md5);

    // 32 upper-case hexadecimal characters of the file's MD5; raises when it
    // cannot be read.
    static QString DosyaMd5(const QString &dosya);
    static QString Anahtar(const QString &dosya);

private:
    qsizetype indexOf(const QString &key) const;

    QString m_path;
    QStringList m_lines;
};
