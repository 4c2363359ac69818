#pragma once
#include <QString>

class NkDataSet;
class NkDatabaseLayout;

// Routines the data service, the document posting and the franchise export share.
class TKPGenel
{
public:
    // Path (Firebird) or name (SQL Server) of a company-year database from a
    // name pattern: kind "S" fills in the company code and year, any other
    // kind is the filler itself. Without a year row the company row carries
    // CALISMA_YILI itself.
    static QString YilVeritabaniYolu(const NkDatabaseLayout &layout, const QString &desen, const NkDataSet &sirket,
                                     const NkDataSet *yil, const QString &mod);
};
