/*
 * Links a store to the application's keyboard and to the list dialog. The constructor installs the
 * store's ListOpener and an application-wide event filter, which turns key presses into shortcut
 * text for KeyDown(). Keys are only observed and still reach their widgets.
 */
#include "formkit/NkAdminStoreKeys.h"

#include "core/files/NkAdminStore.h"
#include "formkit/K_AdminStoreListU.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

using namespace Qt::StringLiterals;

NkAdminStoreKeys::NkAdminStoreKeys(TNkAdminStore &store) : QObject(&store), m_store(&store)
{
    store.ListOpener = [](TNkAdminStore &owner) {
        TK_AdminStoreListF list(owner, QApplication::activeWindow());
        list.exec();
    };
    qApp->installEventFilter(this);
}

NkAdminStoreKeys::~NkAdminStoreKeys()
{
    // qApp is null once the application object is gone, and then there is no filter left to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

QString NkAdminStoreKeys::ShortcutText(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_unknown || key == 0)
        return {};
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    QString text;
    if (modifiers & Qt::ShiftModifier)
        text += u"Shift+"_s;
    if (modifiers & Qt::ControlModifier)
        text += u"Ctrl+"_s;
    if (modifiers & Qt::AltModifier)
        text += u"Alt+"_s;
    // Ctrl+Shift+Q comes out as "Shift+Ctrl+Q". PortableText keeps the key's name independent of
    // the user's language.
    return text + QKeySequence(key).toString(QKeySequence::PortableText);
}

bool NkAdminStoreKeys::eventFilter(QObject *watched, QEvent *event)
{
    // a key reaches the application through its window once, then its widgets
    if (event->type() == QEvent::KeyPress && watched->isWindowType() && m_store) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = ShortcutText(*key);
        // Auto-repeat is dropped, so a key held down counts once.
        if (!key->isAutoRepeat() && !text.isEmpty())
            m_store->KeyDown(text);
    }
    return QObject::eventFilter(watched, event);
}
