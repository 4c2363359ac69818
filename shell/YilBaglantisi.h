#pragma once
#include "core/files/DatabaseLayout.h"

#include <memory>

class TNkAdConnection;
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
