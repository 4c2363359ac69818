#pragma once
#include <QObject>
#include <QString>

// What the general component needs from the form translator of the control
// library: single lookups, the loaded file and translating a whole form.
// Lookups may come from any thread; implementations serialise them.
class NkTranslator
{
public:
    virtual ~NkTranslator() = default;

    // The value stored for a key (given in key form); when there is none, the
    // key itself when returnKeyWhenMissing is set, else an empty text.
    virtual QString DegerBul(const QString &key, bool returnKeyWhenMissing) = 0;
    // The loaded language file, empty when none.
    virtual QString Filename() const = 0;
    // Rewrites the texts of a form (or frame); main thread only.
    virtual void DilDosyasiYukle(QObject *root, bool keepSourceTexts) = 0;
};

#define NkTranslator_iid "merkan.NkTranslator"
Q_DECLARE_INTERFACE(NkTranslator, NkTranslator_iid)

// The file name part of a path with only the letters A-Z lowered, the way the
// language files are told apart ("Türkçe.lng" is the base file, "TÜRKÇE.lng"
// is not).
QString nkLanguageFileName(const QString &path);
