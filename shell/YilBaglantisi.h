#pragma once
#include "core/files/DatabaseLayout.h"

#include <functional>
#include <memory>

class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;

// A worker's connection to company-year databases, cloned from the company
// connection's parameters; it reconnects only when the database changes.
class NkYilBaglantisi
{
public:
    NkYilBaglantisi(TNkGenelCmp &genel, TNkAdConnection &sirketDB, NkLayoutSettings yerlesim, QString desen);
    ~NkYilBaglantisi();

    TNkAdConnection &Baglan(const NkCompanyYear &yil);

private:
    TNkGenelCmp &m_genel;
    TNkAdConnection &m_sirketDB;
    NkLayoutSettings m_yerlesim;
    QString m_desen;
    std::unique_ptr<TNkAdConnection> m_baglanti;
};

// The companies with their latest working year (the greatest
// SIRKET_YIL.CALISMA_YILI), read once on a worker's connection; `kosul`, a
// WHERE clause over SIRKET S, narrows them.
class NkSirketYillari
{
public:
    explicit NkSirketYillari(TNkAdConnection &baglanti, const QString &kosul = {});
    ~NkSirketYillari();

    // Each known company a comma-separated list of SIRKET.BLKODU values names,
    // in the list's order; entries not found are skipped.
    void Listedekiler(const QString &liste, const std::function<void(const NkCompanyYear &)> &her);

private:
    std::unique_ptr<TNkAdQuery> m_sirketler;
};
