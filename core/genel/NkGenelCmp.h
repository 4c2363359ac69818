#pragma once
#include "core/db/DatabaseType.h"
#include "core/files/StoredFiles.h"
#include "core/sql/NkEngineLiterals.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TNkAdConnection;
class NkDataSet;
class NkField;
class TNkAdQuery;

// The general component: the one object through which forms, workers and
// servers reach SQL execution and transactions, messages, translation, folders
// and the small utilities. One class, its methods kept in files by concern:
//   NkGenelCmp.cpp        lifecycle, properties, binding
//   NkGenelCmp_Sql.cpp    connections, statements, scripts, transactions
//   NkGenelCmp_Server.cpp waiting for the Firebird server, direct statements
//   NkGenelCmp_DataSets.cpp saving datasets together, dataset operations
// Each concern below keeps its declarations under its own heading.
class TNkGenelCmp : public QObject, public NkEngineLiterals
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
    QPointer<TNkAdConnection> Baglanti;
    QPointer<QObject> FiltreForm;
    QPointer<NkDataSet> VeriSeti;
    bool SadeceTarih = false;
    QPointer<QObject> ActionList;
    QPointer<QObject> AdminStore;
    QString ScriptHataMetni;
    bool IcerirFiltreIzin = true; // contains-type filters allowed

    // ---- Binding
    void SetComponents(QObject *balloonHint, QObject *fileSearch, QObject *navigator16, QObject *navigator32,
                       TNkAdConnection *connection, QObject *busyForm, NkDataSet *dataSet, bool dateOnly,
                       QObject *actionList, QObject *adminStore);
    virtual void Assign(const TNkGenelCmp &source);

    // ---- Connections, statements, scripts and transactions
    using StatementList = QStringList;

    static void ConnectDatabase(TNkAdConnection *source, TNkAdConnection *target, bool connect, const QString &database);
    // True when the error means the connection is gone: the first time the
    // user is told and the program ends (nothing more is saved); later errors
    // of the ending program pass silently.
    bool ConnectionLost(TNkAdConnection *connection, const QString &errorMessage);
    bool ConnectionWasLost() const { return m_connectionLost; }
    // An error met away from the company connection (a worker's or a form's
    // own connection, one being opened) may be the first sign that the
    // database server went away: the company connection is asked then. True
    // when the server let go of it too: ConnectionLost has told the user and
    // the program is ending. On the company connection's thread only.
    bool SunucuKoptuMu(TNkAdConnection *sirketBaglantisi, const QString &errorMessage);
    std::unique_ptr<TNkAdQuery> QueryCreate(TNkAdConnection *connection, const QString &sql, bool unidirectional);
    QVariant SQLCalistir1(TNkAdConnection *connection, const QString &sql, const QVariant &defaultValue,
                          bool raiseOnError);
    bool SQLCalistir2(TNkAdQuery *query, const QString &sql);
    bool SQLCalistirScr(TNkAdConnection *connection, std::initializer_list<StatementList *> lists, bool commit,
                        const QString &separator, bool showCursor);
    bool SQLCalistirScr(TNkAdConnection *connection, const std::vector<StatementList *> &lists, bool commit,
                        const QString &separator, bool showCursor);
    void ExecProc(TNkAdQuery *query);
    void TrsCommit(TNkAdConnection *connection);
    void TrsRollBack(TNkAdConnection *connection);
    // Saves the cached changes of the datasets and runs the statement lists in
    // one transaction; on failure rolls everything back, keeps the changes and
    // raises with the failing part's error text.
    void TrsCommitA(TNkAdConnection *connection, const std::vector<NkDataSet *> &dataSets,
                    const std::vector<StatementList *> &lists, bool showCursor, bool commit);
    // Drops the pending cached changes of each active dataset.
    void TrsRollbackA(const std::vector<NkDataSet *> &dataSets);

    // ---- Firebird server
    bool WaitForFirebird(const QString &password, int tries, int delayMs, bool raiseOnError);
    QVariant SQLCalistirIB1(TNkAdQuery *statement, const QString &sql, const QVariant &defaultValue, bool commit,
                            bool close);
    QVariant SQLCalistirIB3(TNkAdConnection *connection, const QString &sql, const QVariant &defaultValue,
                            bool commit);

    // ---- Messages and questions
    // Message kind 1 always gives a message box; any other kind gives a balloon
    // on the control when one is given and a balloon component is bound.
    // Answers are the Windows button codes of core/NkMessageBox.h.
    void MesajBilgi(const QString &text, quint16 kind, QObject *control = nullptr);
    void MesajBilgiB(const QString &text, QObject *control = nullptr);
    // When the condition holds: focus the control, show the message, then end
    // the current operation with the silent abort (NkAbort).
    void MesajBilgiExit(bool condition, const QString &text, quint16 kind, QObject *control = nullptr);
    void MesajBilgiExitB(bool condition, const QString &text, QObject *control = nullptr);
    // The same without the abort: false when the message was shown.
    bool MesajBilgiExitF(bool condition, const QString &text, quint16 kind, QObject *control = nullptr);
    int MesajYESNO(const QString &text, int flags1, int flags2);
    // Kind 0: the delete question; kind 1: the save question; else cancel.
    int MesajGosterONAY(int kind, int flags);
    // Close query of card forms: true when the dataset is not being edited;
    // otherwise the save question (answer kept in Cevap): No cancels the
    // changes, Yes posts them (a failed post raises), Cancel answers false.
    bool FormClose_DsKontrol(NkDataSet *dataSet);
    void SetFocus(QObject *control);

    // ---- Translation lookup and folders
    // The translation lookup over the bound translator (FileSearch); safe on
    // any thread, like DilCevir.
    QString _(const QString &text) const;
    static QString LangStrEncode(const QString &text);
    static QString LangStrDecode(const QString &text);
    // Translates a whole form through the bound translator, if any.
    void ControlDilYukle(QObject *form) const;
    bool TurkceAraYuz() const;

    // Folders, with "/" at the end; all but ProgramDizini and UtilsDizini are
    // created when missing (NkError when that fails).
    QString ProgramDizini() const;
    QString DataDizini() const;
    QString IniDizini() const;
    QString FormAyarDizini() const;
    QString GridDizini() const;
    QString KisayolDizini() const;
    QString TempDizini() const;
    QString TempFileDizini() const;
    // The suite's tools folder beside the program folder.
    static QString UtilsDizini();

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
    // On a Turkish interface a filled-in identity number that fails the check
    // is shown on the control; the caller goes on.
    void CheckTCNoB(const QString &text, QObject *control);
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
    // Keys are 64-bit. Step 0 reads a generator without moving it. These report
    // a failed draw as -1 (logged); DrawKey raises what failed instead.
    qint64 NewKodu(TNkAdConnection *connection, const QString &generatorName, qint64 step);
    qint64 DrawKey(TNkAdConnection *connection, const QString &generatorName, qint64 step);
    qint64 NewKoduFB(TNkAdConnection *connection, qint64 step, const QString &generatorName);
    qint64 NewKoduMSSQL(TNkAdConnection *connection, qint64 step, const QString &generatorName);
    // The SQL Server statement that draws `step` values; the suite's component
    // draws from sequences where the server has them.
    virtual QString NewKoduMSSQLText(TNkAdConnection *connection, qint64 step, const QString &generatorName);
    // The native Firebird generator, the statement sent untranslated.
    qint64 NewKoduFBIB(TNkAdConnection *connection, const QString &generatorName, qint64 step);
    // An empty key field gets the generator's next value; a failed draw raises
    // and leaves the field empty. The IB form draws from the native generator.
    void NewKoduField(TNkAdConnection *connection, NkField *field, const QString &generatorName);
    void NewKoduFieldIB(TNkAdConnection *connection, NkField *field, const QString &generatorName);
    // Rows the query would return, its SQL rewritten line by line (the line that
    // selects becomes a count FROM `fromText`); -1 when it fails.
    qint64 KayitSayisiAl1(TNkAdQuery *query, const QString &fromText, const QString &countExpression);
    // "SELECT COUNT(expr) FROM table WHERE condition"; the default when it fails.
    qint64 KayitSayisiAl2(TNkAdConnection *connection, const QString &table, qint64 defaultValue,
                          const QString &condition, const QString &countExpression);
    static bool IsSQLFirst(const QString &sql);
    void QueryMathAyarla(TNkAdQuery *query);
    QString QueryMathAyarlaBase(const QStringList &lines) const;

    // ---- SQL literals and statement builders
    // Mode 0: date only when SadeceTarih is on; 1: date and time; 2: date only.
    QString SQLTarihCevir(const QString &defaultText, int mode, const QDateTime &value) const;
    QString SQLTarihCevirQ(int mode, const QDateTime &value) const override;
    QString SQLSaatCevir1(const QTime &value) const;
    QString SQLSaatCevirIns2(const QTime &value) const override;
    static QString SQLSayiCevir(double value);
    static QString SQLSayiCevirIns(const QString &defaultText, double value);
    static QString SQLGetStr(const QString &text, bool quote, const QString &defaultText);
    QString SQLSubStr(const QString &text, int start, int length, bool quote) const;
    static QDateTime GetDate(const QDateTime &value);
    static QTime GetTime(const QDateTime &value);
    // The last moment of a day (23:59:59.999), the upper bound of day ranges.
    static QTime GetLastTime();
    static QVariant DBDateValueAktar(const QDateTime &value);
    // Sets the field to the date-time when it is given, clears it otherwise.
    static void DBDateValueAktar2(NkField *field, const QDateTime &value);
    // The distinct non-empty values of a field over the whole dataset (letter
    // case ignored), quoted when asked; the dataset stays on its row.
    QStringList NkSQLListValues(NkDataSet *dataSet, const QString &fieldName, bool quote);
    // Those values joined for one IN list ("-1" when none); raises when there
    // are more than one IN list takes.
    QString NkSQLListFunc(NkDataSet *dataSet, const QString &fieldName, bool quote);
    // "column IN (...)" over those values, split into IN lists joined by OR.
    QString NkSQLInFilter(const QString &column, NkDataSet *dataSet, const QString &fieldName, bool quote);
    void AliasReplace(TNkAdQuery *query, const QStringList &oldAliases, const QStringList &newAliases) const;
    QString AliasReplaceStr(const QString &text, const QStringList &oldAliases, const QStringList &newAliases) const;
    QString GetTableSuffix(qint64 userNumber) const;
    static bool FiltreGrubuUygun(const QObject *component, const QString &group);

    // ---- Server and database utilities
    QString GetDBEngineVersion(TNkAdConnection *connection) const;
    int GetMSSQLEngineVersionInt(TNkAdConnection *connection) const;
    // SQL Server's engine code (3 and above: 2012 or later).
    int GetMSSQLEngineVersion(TNkAdConnection *connection) const;
    // The server's clock; an invalid date-time when it cannot be read.
    QDateTime GetServerDate(TNkAdConnection *connection);
    void FindSQLServers(QStringList &servers, bool localOnly);
    bool FirebirdSurumKontrol();
    QString GetFirebirdPath(const QString &password);
    // Raises the server's errors.
    void DBIndexSetEnabled(TNkAdConnection *connection, bool enabled);
    bool ReBuildIndexInFB(TNkAdConnection *connection);
    void EmptyTempTable(TNkAdConnection *connection, const QString &tableName, qint64 userNumber);

    // ---- Dataset operations
    bool DataSetAcInt(TNkAdQuery *query, const QVariantList &values);
    bool DsLocate(NkDataSet *dataSet, const QString &keyFields, bool reopen, const QVariantList &values);
    void DataSetYenile(NkDataSet *dataSet);
    // kind 0: edit or insert, 1: edit, 2: insert.
    bool DsKontrol(NkDataSet *dataSet, int kind);
    void DsPost(NkDataSet *dataSet);
    void DsCancel(NkDataSet *dataSet);
    void AssignDsRecord(NkDataSet *source, NkDataSet *target, const QStringList &excludedFields);
    QString BlobGetPart(const NkField *field, const QString &partName);
    // Puts the field's dataset into edit state and replaces the named part of its text.
    void BlobSetPart(NkField *field, const QString &partName, const QString &value);
    void FieldToUnicode(QObject *owner, bool force);
    // Number formats of amounts and quantities: numeric fields take both,
    // other fields and missing ones are passed over.
    static void FieldHassAyarla(const QList<NkField *> &fields, const QString &displayFormat, const QString &editFormat);

    // ---- Pictures, stored files and machine facts
    static bool FileIsPicture(const QString &fileName);
    static bool ConvertToJPG(const QString &fileName, QImage &jpeg);
    static bool ConvertToJPG2(const QString &sourceFile, const QString &targetFile);
    static QImage GraphicFromStream(const QByteArray &bytes);
    static bool SaveScaledImage(int maxWidth, int maxHeight, bool raiseErrors, QImage *target,
                                const QString &targetFile, const QString &sourceFile);
    // Stores a file into a blob field of a file table (see core/files/StoredFiles.h).
    static bool GDBAddEditFile(const QString &fileName, const QString &ownerKey, int maxPictureSize, bool compress,
                               int maxKB, bool newRecord, NkField &blobField);
    // The stored file of the current record, decompressed, with its kind.
    static NkStoredFile GDBFileLoad(const QString &storedName, const NkField &blobField);
    static QString GetMachine();
    static QString GetLocalIP();
    static bool IsOSNT();
    // False, after the message naming the program, when this system's version
    // code is unknown or above the highest supported one.
    static bool ProgramOSControl(int highestCode, const QString &programName);
    static bool ProgramOSControl(int highestCode, const QString &programName, int versionCode);
    // Opens a file or address with its associated program ("open").
    static bool ShellExec(const QString &fileOrAddress, const QString &parameters);

    // ---- Mail, SMS and HTTP senders
    // The mobile number as the SMS tool takes it: 90-5XX-XXXXXXX on a Turkish
    // interface, the digits alone on another; "????????????" when missing or
    // not valid.
    QString CepTelKontrol(const QString &telefon) const;
    static QString CepTelHarfDuzelt(const QString &metin);
    // Posts the items ("name=value"; a name with "file_" names a file to
    // attach) as a multipart form; the reply body with "<br>" as line breaks,
    // or "CONNECTIONERROR" followed by the failure.
    static void HttpPostForm(const QString &url, const QStringList &degerler, QString &cevap);
    static bool MailTo(const QString &adres);
    static bool WebTo(const QString &adres);

    // ---- Program version check
    // The version check lives in the shell, which sets this at start-up;
    // true when the caller must stop.
    std::function<bool(const QString &kod, const QString &ad, const QString &surum)> SurumKontrolu;
    // True when a newer version of the caller's program exists and the
    // administrator declined to go on; false while no check is set.
    bool WebdeSurumKontrol(const QString &kod, const QString &ad, const QString &surum) const;

    // ---- Database creation, backup and change-log triggers
    // Class-less: DatabaseCreation.h (creation, creation lock), SqlServerRegistry.h,
    // DatabaseBackup.h, OfflineTriggers.h, DatabaseBaseObjects.h (GEN_IDT,
    // SP_GEN_ID, collation, server functions).

private:
    // The first component's translator serves DilCevir / nkTranslate too.
    void BindLanguageLookup();
    void ReleaseLanguageLookup();

    bool m_dbIsUnicode = false;
    bool m_installedLanguageLookup = false;
    bool m_connectionLost = false;
};

// The general component every unit uses (the first one created).
TNkGenelCmp *NkGenelCmp();
