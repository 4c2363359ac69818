/*
 * Sets the default locale on each call but installs Qt's texts once.
 */
#include "core/NkProgramLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

bool nkUseProgramLocale()
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QLocale::setDefault(turkish);
    // One translator for the process, however often the locale is set.
    static QTranslator *qtTexts = nullptr;
    if (qtTexts)
        return true;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // A failed load deletes the translator and leaves qtTexts null, so a later call tries again.
    if (!translator->load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Released because the application object, its parent, deletes it.
    qtTexts = translator.release();
    return true;
}
