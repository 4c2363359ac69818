#pragma once
#include "core/NkSettings.h"
#include "core/datamodule/D_Genel.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "dblife/NkTransferRun.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"

#include <QHash>
#include <QMap>
#include <memory>

// Settings the site reads from a table.
class SiteSettings : public NkSettingsSource
{
public:
    QHash<QString, QString> values;
    QString read(const QString &name) const override { return values.value(name); }
};

// An installation on the private Firebird server made by the creation
// scripts and brought to the program's version by the structure scripts:
// two companies with two working years each, every module kind, rows the
// transfer must move as they stand (keys 0, negative and far apart, custom
// fields, large stored files). The transfer builds its copy beside it, in a
// data folder of its own; the settings folder holds the old settings the way
// a pending transfer finds them.
class TransferSite
{
public:
    // Full: two companies of two years with every module kind; Small: one
    // company of one year, only the documents' module database.
    enum class Shape { Full, Small };

    // A new program folder, the source built in it.
    explicit TransferSite(Shape shape);
    // Another process's site: its program folder is the environment's, its
    // source is there already.
    TransferSite(Shape shape, const QString &sourceToken, const QString &targetToken);
    ~TransferSite();

    Shape shape;
    std::unique_ptr<TempProgramFolder> programFolder;
    std::shared_ptr<SiteSettings> settings = std::make_shared<SiteSettings>();
    std::shared_ptr<ScriptedDialogs> dialogs;
    TNkPelmarGenelCmp genel;
    std::unique_ptr<TD_Genel> module;
    QString sourceToken;
    QString targetToken;

    QString sourceFolder() const; // the source's data folder, with "/"
    QString targetFolder() const; // the copy's
    QString settingsFolder() const;
    static QByteArray fileText(const QString &path);
    // The database files of a data folder, relative to it.
    static QStringList databaseFiles(const QString &folder);

    // Every table's rows of every database under a data folder, by file and
    // table; with `catalogue` also its columns and generator values (under
    // "RDB$RELATION_FIELDS" and "RDB$GENERATORS"), which a copy has its own of.
    using Snapshot = QMap<QString, QMap<QString, QStringList>>;
    static Snapshot snapshot(const QString &folder, bool catalogue);

    // A new target beside the source, as the first run leaves it: the old
    // settings kept aside as "merkan_OLD.ini", the new engine's in
    // "merkan.ini", and a foreign file in the new data folder.
    void prepareTarget();
    // The settings the first run left, as "merkan_OLD.ini" holds them.
    QByteArray oldSettingsText() const;
    // What the login of a pending transfer does: the company and file
    // databases made (entered in the journal) and brought to version, the
    // data module connected to them.
    void startTarget();
    NkTransferSettings transferSettings() const;

private:
    void prepare();
    void buildSource();
    void fillSource();
    void fillStock(const NkTransferSide &source);
    void fillLedger(const NkTransferSide &source);
    QStringList companyCodes() const;
    QList<int> workingYears() const;
    qint64 newCompany(const QString &code);
    void newYear(int year);
    std::unique_ptr<NkDatabaseCreationLink> m_journaling;
};
