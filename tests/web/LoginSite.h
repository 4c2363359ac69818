#pragma once
#include "tests/support/TestDatabase.h"
#include "tests/web/LoginTestData.h"
#include "tests/web/WebTestServer.h"

#include <QString>
#include <QStringList>

// The company database, the web server with the real pages, and a browser on
// the log-in page.
struct LoginSite
{
    LoginSite();

    HttpReply Call(const QByteArray &callback, const QByteArray &params = {});
    HttpReply Confirm(const QString &name, const QString &password);
    // ali enters company A with human resources installed; the answer of "Giriş Yap".
    HttpReply Enter(const QByteArray &params = {});
    QString Page();
    // The text an input of the whole page shows, as HTML.
    QString Shown(const QString &name);
    bool Enabled(const QString &name);
    // The list a choice edit's button opens.
    QString List(const QByteArray &edit);
    void UserSettings(const QString &user, const QString &text);

    LoginTestData data;
    WebTestServer web;
    WebTestBrowser browser;
};

// The six precision columns of the company-year AYAR row, in the session's order.
struct AyarHassasiyetleri
{
    int para, doviz, kur, stokFiyat, miktar, birim2;
};

// The four databases of company A's year 2025, made by the creation code where
// the database layout looks for them, with the program folder moved beside
// them so that the server reaches them. The ERP database gets the AYAR
// columns the session reads, and a row.
struct YearDatabases
{
    YearDatabases();
    // After the web server took its own program folder, this one takes its place
    // (the server gives the first back when it ends).
    void Prepare(const AyarHassasiyetleri &precisions = {2, 4, 6, 3, 1, 0});
    // Statements run on a database of the year (the ERP one unless named), each on its own.
    void Fill(const QStringList &statements, const QString &database = QStringLiteral("PELMAR.FDB")) const;
    // A value read from the year's ERP database.
    QVariant Scalar(const QString &sql) const;
    // Every row of a table of the year's ERP database, as text.
    QStringList Rows(const QString &table) const;
    // Dropped after the web server and its sessions are gone.
    ~YearDatabases();

    QString suite;
    QString program;

private:
    std::unique_ptr<TNkAdConnection> open(const QString &database) const;
};
