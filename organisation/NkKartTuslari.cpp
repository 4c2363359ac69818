/*
 * Filters the typed characters of one edit: a key is passed on, swallowed, or replaced by its
 * upper-case form.
 */
#include "organisation/NkKartTuslari.h"

#include "controls/NkInputFlow.h"
#include "core/genel/NkGenelCmp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

NkKartTuslari::NkKartTuslari(QWidget *edit, bool kodAlani) : QObject(edit), m_kodAlani(kodAlani)
{
    edit->installEventFilter(this);
}

bool NkKartTuslari::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *tus = static_cast<QKeyEvent *>(event);
    // Keys without a single character of text, and Ctrl or Alt combinations, pass untouched.
    if (tus->text().size() != 1 || (tus->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    auto *edit = static_cast<QWidget *>(watched);
    QChar karakter = tus->text().front();
    KeyPressKontrol(edit->window(), karakter);
    // KeyPressKontrol takes the character by reference; a null one means the key has been dealt
    // with.
    if (karakter.isNull())
        return true;
    if (!m_kodAlani)
        return false;
    const QString buyuk = TNkGenelCmp::NkUpperCase(tus->text());
    // This also ends the recursion: "a" is resent as "A", which comes through this filter again
    // and passes here.
    if (buyuk == tus->text())
        return false;
    QKeyEvent yerine(QEvent::KeyPress, tus->key(), tus->modifiers(), buyuk, tus->isAutoRepeat());
    QCoreApplication::sendEvent(watched, &yerine);
    return true;
}

QString nkKodAlaniMetni(const QString &text)
{
    return TNkGenelCmp::NkUpperCase(QString(text).remove(u'\''));
}
