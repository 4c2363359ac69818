#pragma once
#include <QObject>
#include <QPointer>

class QKeyEvent;
class TNkAdminStore;

// Hands every key-down of the application to the administrator store, as
// the shortcut text the store compares ("Shift+Ctrl+Alt+A", "Q"), and lets
// the store open its list as this folder's form. Lives as long as the store.
class NkAdminStoreKeys : public QObject
{
    Q_OBJECT
public:
    explicit NkAdminStoreKeys(TNkAdminStore &store);
    ~NkAdminStoreKeys() override;

    // Modifiers in the order the store writes them, then the key; empty for a
    // lone modifier key.
    static QString ShortcutText(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TNkAdminStore> m_store;
};
