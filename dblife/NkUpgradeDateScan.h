#pragma once
#include "dblife/NkTransferSide.h"
#include "dblife/NkUpgradeCopy.h"

#include <QList>
#include <QString>

// HataliTarihTara without widgets: before a run every old database is opened
// (only read) and probed for the version of the program that wrote it, then
// its date and timestamp columns are searched for values the current
// installation cannot take. A date that already has a correction is not
// listed again.
class NkUpgradeDateScan
{
public:
    NkUpgradeDateScan(NkTransferSide source, int kaynakTipi);

    // CheckDATE_ERROR: only dates before 30.12.1899 count.
    bool onlyTooEarly = false;
    NkUpgradeDateCorrections corrections;

    // One old database, its rows entered with the company-year's captions.
    void Scan(const QString &path, const QString &sirketBilgi = {}, const QString &calismaYili = {});

    const QList<NkUpgradeDateError> &Errors() const { return m_errors; }
    // The first version message met; empty while every file passed.
    const QString &VersionMessage() const { return m_versionMessage; }

    // The message for a file this server refuses for its on-disk version:
    // it names the file and the gbak conversion. Empty for any other failure.
    static QString OnDiskVersionMessage(const QString &path, const QString &failure);
    // The files of a company-year the scan looks at, in order, those that exist.
    static QStringList YearFiles(int kaynakTipi, const QString &yearFolder);

private:
    void probeVersion(TNkAdConnection &source, const QString &path);
    void scanColumn(TNkAdConnection &source, const QString &path, const QString &table, const QString &field,
                    int fieldType, const QString &sirketBilgi, const QString &calismaYili);

    NkTransferSide m_source;
    int m_kaynakTipi;
    QList<NkUpgradeDateError> m_errors;
    QString m_versionMessage;
};
