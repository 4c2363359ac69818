#pragma once
#include "core/files/InstalledModules.h"
#include "organisation/NkSirketDevir.h"
#include "tests/core/datamodule/DataModuleFixture.h"

#include <QList>
#include <QRandomGenerator>
#include <functional>

// An installation whose companies ABC and DEF have the working year 2024,
// their databases made by the creation code for the installed programs,
// brought to the program's structure (the ERP's to the version of the module
// scripts with its procedures) and filled by a seeded generator. Each filler
// adds rows to one module database of a source year; the module steps' own
// tests add theirs.
class RolloverSite
{
public:
    using Filler = std::function<void(TNkAdConnection &, const QString &kod, QRandomGenerator &)>;

    RolloverSite(NkInstalledModules modules, quint32 seed = 2024);

    DataModuleFixture f;
    NkInstalledModules modules;
    QList<NkDevirSirketi> companies;
    QList<bool> serverCalls; // SunucuAktifAyarla, in order
    QStringList gauge;

    NkDevirOrtami environment();
    NkDevirSecenekleri options(int year = 2025) const;
    // The installed module codes, D2 last.
    QStringList codes() const;
    QString database(const QString &company, int year, const QString &kod) const;
    QString yearFolder(const QString &company, int year) const;
    // SHA-256 of a file's bytes.
    static QByteArray checksum(const QString &path);
    // "TABLE=rows" of every user table of a Firebird database.
    QStringList rows(const QString &path);
    // Brings a module database to the program's structure as the module
    // update does; returns the items applied, raises when a line fails.
    int toProgramStructure(const QString &file, const QString &kod);
    // Runs statements on one database, each committed.
    void run(const QString &path, const QStringList &statements);
    QVariant scalar(const QString &path, const QString &sql);

    static QList<Filler> &fillers();

private:
    void fill(quint32 seed);
};
