#pragma once
#include "core/db/DatabaseType.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <vector>

class NkAdConnection;
class NkDataSet;
class TNkAdQuery;

// The general component: the one object through which forms, workers and
// servers reach SQL execution and transactions, messages, translation, folders
// and the small utilities. One class, its methods kept in files by concern:
//   NkGenelCmp.cpp        lifecycle, properties, binding
//   NkGenelCmp_Sql.cpp    connections, statements, scripts, transactions
//   NkGenelCmp_Server.cpp waiting for the Firebird server, direct statements
// Each concern below keeps its declarations under its own heading.
class TNkGenelCmp : public QObject
{
    Q_OBJECT
public:
    explicit TNkGenelCmp(QObject *owner = nullptr);
    ~TNkGenelCmp() override;

    // The first general component created in the process; null when none lives.
    static TNkGenelCmp *First();

    // ---- Published properties
    TDatabaseType DatabaseType = dbtFirebird;
    QString DBUserName;
    QString DBPassword;
    QString DBCharSet;
    QString DBCollate;
    bool DBIsUnicode() const { return m_dbIsUnicode; }
    // Also sets the translation switch TranslateUnicode.
    void SetDBIsUnicode(bool unicode);
    QString DBServer;
    QPointer<QObject> DBNavigator16;
    QPointer<QObject> DBNavigator32;
    QPointer<QObject> FileSearch;
    bool Yetkili = false;
    bool YetkiliDuzeyi = false;
    quint16 Cevap = 0;
    bool SoruSor = true;
    QPointer<QObject> BalloonHint;
    quint16 MesajTipi = 0;

    // ---- Further settings
    QString KullaniciAdi;
    QPointer<NkAdConnection> Baglanti;
    QPointer<QObject> FiltreForm;
    QPointer<NkDataSet> VeriSeti;
    bool SadeceTarih = false;
    QPointer<QObject> ActionList;
    QPointer<QObject> AdminStore;
    QString ScriptHataMetni;
    bool IcerirFiltreIzin = true; // contains-type filters allowed

    // ---- Binding
    void SetComponents(QObject *balloonHint, QObject *fileSearch, QObject *navigator16, QObject *navigator32,
                       NkAdConnection *connection, QObject *busyForm, NkDataSet *dataSet, bool dateOnly,
                       QObject *actionList, QObject *adminStore);
    virtual void Assign(const TNkGenelCmp &source);

    // ---- Connections, statements, scripts and transactions
    using StatementList = QStringList;

    void ConnectDatabase(NkAdConnection *source, NkAdConnection *target, bool connect, const QString &database);
    bool ConnectionLost(NkAdConnection *connection, const QString &errorMessage);
    std::unique_ptr<TNkAdQuery> QueryCreate(NkAdConnection *connection, const QString &sql, bool unidirectional);
    QVariant SQLCalistir1(NkAdConnection *connection, const QString &sql, const QVariant &defaultValue,
                          bool raiseOnError);
    bool SQLCalistir2(TNkAdQuery *query, const QString &sql);
    bool SQLCalistirScr(NkAdConnection *connection, std::initializer_list<StatementList *> lists, bool commit,
                        const QString &separator, bool showCursor);
    bool SQLCalistirScr(NkAdConnection *connection, const std::vector<StatementList *> &lists, bool commit,
                        const QString &separator, bool showCursor);
    void ExecProc(TNkAdQuery *query);
    void TrsCommit(NkAdConnection *connection);
    void TrsRollBack(NkAdConnection *connection);

    // ---- Firebird server
    bool WaitForFirebird(const QString &password, int tries, int delayMs, bool raiseOnError);
    QVariant SQLCalistirIB1(TNkAdQuery *statement, const QString &sql, const QVariant &defaultValue, bool commit,
                            bool close);
    QVariant SQLCalistirIB3(NkAdConnection *connection, const QString &sql, const QVariant &defaultValue,
                            bool commit);

    // ---- Messages and questions

    // ---- Translation lookup and folders

    // ---- Line cipher and text encodings

    // ---- Text, number and date utilities

    // ---- Keys and record counts

    // ---- SQL literals and statement builders

    // ---- Server and database utilities

    // ---- Dataset operations

private:
    bool m_dbIsUnicode = false;
};

// The general component every unit uses (the first one created).
TNkGenelCmp *NkGenelCmp();
