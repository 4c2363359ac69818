#pragma once
#include "core/db/DatabaseType.h"
#include "core/files/DatabaseLayout.h"

#include <QDate>
#include <QString>

// The rollover's small rules, shared by the wizard and the module steps.

// " AND #001<field>#001<=<date>" when a last transaction date is given, else
// empty; the markers make the field compare by its date part on either engine.
QString nkDevirTarihKosulu(TDatabaseType engine, const QString &alan, const QDate &sonIslemTarihi);

// The opening date of the new year: the day after the last transaction date,
// today without one.
QDate nkDevirAcilisTarihi(const QDate &sonIslemTarihi, const QDate &bugun);

// Base name of a module database by its two-letter code (OM, GM, IM, IK, D2);
// raises for any other code.
QString nkDevirModulTabanAdi(const QString &kod);

// Path (Firebird) or database name (SQL Server) of a module database of a
// company year.
QString nkModulVeritabaniYolu(const NkDatabaseLayout &layout, const QString &kod, const QString &sirketKodu,
                              const QString &veriYolu, int yil);

// A user's year list for the company with the new year added: the year and
// "," appended to a non-empty list that does not hold it as an item (items
// split at "," or "|"); any other list as it is.
QString nkYilYetkisiEkle(const QString &liste, int yil);

// The wizard's company filter: empty, or one " AND BLKODU=<integer>" the
// company form appends; raises for anything else, which could change the query.
void nkSirketFiltresiDenetle(const QString &filtre);
