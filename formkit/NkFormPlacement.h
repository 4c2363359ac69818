#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// An INI file a form's placement is kept in.
class TNkAppIniFileStorage : public QObject
{
    Q_OBJECT
public:
    explicit TNkAppIniFileStorage(QObject *owner = nullptr) : QObject(owner) { }

    QString FileName;
};

// Keeps its form's position, size and state (normal, maximised) in an INI
// storage: restored on demand, saved whenever the form closes or hides.
class TNkFormPlacement : public QObject
{
    Q_OBJECT
public:
    // A child of the form it places.
    explicit TNkFormPlacement(QWidget *form);

    void SetIniStorage(TNkAppIniFileStorage *storage) { m_storage = storage; }

    // The section is the form's class name; nothing happens without a storage.
    void RestoreFormPlacement();
    void SaveFormPlacement() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString section() const;

    QWidget *m_form;
    QPointer<TNkAppIniFileStorage> m_storage;
};
