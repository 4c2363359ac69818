#pragma once
#include "core/db/DatabaseType.h"

#include <QDate>
#include <QDateTime>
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
//   NkGenelCmp_DataSets.cpp saving datasets together, dataset operations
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
    // Saves the cached changes of the datasets and runs the statement lists in
    // one transaction; on failure rolls everything back, keeps the changes and
    // raises with the failing part's error text.
    void TrsCommitA(NkAdConnection *connection, const std::vector<NkDataSet *> &dataSets,
                    const std::vector<StatementList *> &lists, bool showCursor, bool commit);
    // Drops the pending cached changes of each active dataset.
    void TrsRollbackA(const std::vector<NkDataSet *> &dataSets);

    // ---- Firebird server
    bool WaitForFirebird(const QString &password, int tries, int delayMs, bool raiseOnError);
    QVariant SQLCalistirIB1(TNkAdQuery *statement, const QString &sql, const QVariant &defaultValue, bool commit,
                            bool close);
    QVariant SQLCalistirIB3(NkAdConnection *connection, const QString &sql, const QVariant &defaultValue,
                            bool commit);

    // ---- Messages and questions

    // ---- Translation lookup and folders

    // ---- Line cipher and text encodings
    // One-line enciphering shared with the suite's programs (NkLineCipher.h);
    // the protocol key is NkLineCipher::protocolKey().
    static QString MadSifrele(const QString &text, const QString &key);
    static QString MadSifreCoz(const QString &line, const QString &key);
    static QString EncodeLineBreak(const QString &text, const QString &marker);
    static QString DecodeLineBreak(const QString &text, const QString &marker);
    static QString AccellTemizle(const QString &text);
    static QString EnDeCrypt(const QString &text);

    // ---- Text, number and date utilities
    // Numbers (NkNumbers.h)
    static double SayiYuvarla(int mode, double decimals, double value);
    static double NkABS(double decimals, double value);
    static QString BorcAlacakHesapla(double decimals, double debit, double credit, const QString &debitWord = {},
                                     const QString &creditWord = {}, const QString &zeroWord = {});
    static QString ColorToHTML(quint32 colour);
    // Texts (NkTextUtils.h, NkTextParts.h)
    static bool NkIn(const QString &text, const QStringList &texts);
    static QString NkUpperCase(const QString &text);
    static QString FUPEng(const QString &text);
    static QChar CharFUpEng(QChar c);
    static QString StringGetPart(const QString &text, const QString &name);
    static QString StringSetPart(const QString &text, const QString &name, const QString &value);
    static QString StringDeletePart(const QString &text, const QString &name);
    static bool CheckTCNoA(const QString &text);
    // Conversions with defaults (NkConvert.h)
    static QString BooleanToStr(bool flag, const QString &trueText, const QString &falseText);
    static int BooleanToInt(bool flag, int trueValue, int falseValue);
    static bool StrToBoolean(const QString &text, const QString &trueText, const QString &falseText,
                             bool defaultValue);
    static double VarToFloat(const QVariant &value, double defaultValue);
    static int VarToInteger(const QVariant &value, int defaultValue);
    static qint64 VarToLargeint(const QVariant &value, qint64 defaultValue);
    // Dates and periods (NkPeriods.h)
    static QString AnalizGunBul(int kind, const QDate &date, QDate &periodEnd);
    static QString AnalizGunBulDB(const QString &key);
    static double KesisenSureExt(const QDateTime &start1, const QDateTime &end1, const QDateTime &start2,
                                 const QDateTime &end2);
    static void NkDelay(int milliseconds);
    // The value of a formula typed into a numeric cell (NkMathFormula.h): a
    // plain number as typed, else the formula's value; a formula that cannot
    // be read shows "Hatalı işlem girişi." and gives the default; arithmetic
    // failures (division by zero ...) raise NkError.
    static double ExecuteMathScript(const QString &formula, double defaultValue);

    // ---- Keys and record counts

    // ---- SQL literals and statement builders

    // ---- Server and database utilities

    // ---- Dataset operations
    bool DataSetAcInt(TNkAdQuery *query, const QVariantList &values);
    bool DsLocate(NkDataSet *dataSet, const QString &keyFields, bool reopen, const QVariantList &values);
    void DataSetYenile(NkDataSet *dataSet);
    // kind 0: edit or insert, 1: edit, 2: insert.
    bool DsKontrol(NkDataSet *dataSet, int kind);
    void DsPost(NkDataSet *dataSet);
    void DsCancel(NkDataSet *dataSet);
    void AssignDsRecord(NkDataSet *source, NkDataSet *target, const QStringList &excludedFields);
    void FieldToUnicode(QObject *owner, bool force);

private:
    bool m_dbIsUnicode = false;
};

// The general component every unit uses (the first one created).
TNkGenelCmp *NkGenelCmp();
