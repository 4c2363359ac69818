#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>

class TNkAdConnection;
class TNkGenelCmp;
class QWidget;

// Firebird maintenance of database files; the services log in with the
// connection's user and password.
class TNKFBUtil : public QObject
{
    Q_OBJECT
public:
    explicit TNKFBUtil(QObject *owner = nullptr);

    QPointer<TNkAdConnection> Database;
    QPointer<TNkGenelCmp> GenelCmp;

    // Shows the maintenance form over the sorted list, or without one over
    // every "*.GDB" and "*.FDB" file under RootDir (subfolders too).
    void Execute(const QString &RootDir, const QString &LogFile, const QStringList *List, QWidget *parent = nullptr);

    // The files the form offers.
    static QStringList Dosyalar(const QString &RootDir, const QStringList *List);
};
