#pragma once
#include "core/NkTranslator.h"

#include <QMutex>
#include <QObject>
#include <QString>

class TFormTrsObject;

// Key form of a text in a language file: line breaks (CR LF, CR, LF) become
// "^M", "'" becomes "^T", "=" becomes "^E", and the first "&" goes.
QString EncodeLngKey(const QString &text);
// "^M" becomes CR LF, "^T" "'", "^E" "=".
QString DecodeLngValue(const QString &value);

// Lookup of "key=value" lines in a text buffer. A key counts only right after
// a line feed; the first line holding it wins; keys are case-sensitive. Lookups
// are serialised, so any thread may use them.
class TBaseSearch : public QObject
{
    Q_OBJECT
public:
    explicit TBaseSearch(QObject *owner = nullptr);

    QString Pattern() const;
    // Stores line feed + key + "="; an empty key gives an empty pattern.
    void SetPattern(const QString &key);
    // The result of the last lookup.
    QString DonusDegeri() const;
    // With the null character found entries yield no value.
    QChar Ayirac() const;
    void SetAyirac(QChar separator);

    // The text searched; a copy is kept.
    virtual void SetBuffer(const QString &text);

    // The value after "key=" up to the line end; when there is none (or it is
    // empty), the key itself if returnKeyWhenMissing, else an empty text. The
    // key is used as given (callers pass it in key form).
    QString DegerBul(const QString &key, bool returnKeyWhenMissing);

protected:
    mutable QMutex m_lock;

private:
    void setPatternUnlocked(const QString &key);

    QString m_buffer;
    QString m_pattern;
    QString m_result;
    QChar m_separator = u'=';
};

// The form translator: holds one loaded language file (*.lng) and rewrites
// the texts of forms (captions, hints, items, column titles, tree nodes).
class TFileSearch : public TBaseSearch, public NkTranslator
{
    Q_OBJECT
    Q_INTERFACES(NkTranslator)
public:
    explicit TFileSearch(QObject *owner = nullptr);

    // Writing it loads the file (UTF-8, any line ends); an empty name or a
    // missing file leaves an empty buffer, so every lookup misses.
    QString Filename() const override;
    void SetFilename(const QString &fileName);

    // Font family given to every translated form under a language other than
    // the base one.
    QString LngFontName = QStringLiteral("Tahoma");
    QString About() const { return QStringLiteral("s1.01"); }

    QString DegerBul(const QString &key, bool returnKeyWhenMissing) override
    {
        return TBaseSearch::DegerBul(key, returnKeyWhenMissing);
    }

    // Translates the objects below root. With keepSourceTexts and a window as
    // root, the untranslated texts are kept in the window's store so that
    // ReLoadOrginal can put them back.
    void DilDosyasiYukle(QObject *root, bool keepSourceTexts) override;
    void ReLoadOrginal(QObject *form);
    void SetFontsNameCharset(QObject *object);

private:
    bool isBaseLanguage() const;
    void translateBase(QObject *root);
    void translateObject(QObject *object, TFormTrsObject *store);

    QString m_fileName;
};
