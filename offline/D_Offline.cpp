/*
 * Sets up four source and destination pairs of database connections with their named queries, and
 * a numbered pool of query pairs on two of them. The constructor makes the fixed parts as children
 * of the module; SorguHavuzuOlustur fills the pool later, and KaynakSorgusu and MerkezSorgusu hand
 * out the two queries of a number. Pool queries have no parent, so the destructor deletes them.
 */
#include "offline/D_Offline.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {
// Pool queries 17 and 18 stand on the general ledger.
constexpr int ErpPoolQueries = 16;
// Every user replaces it before opening.
const QString DesignText = u"SELECT * FROM CARI"_s;
} // namespace

// Members are initialised in the order the class declares them, so each connection has to be
// declared before the queries that take it.
TD_Offline::TD_Offline(QObject *parent)
    : QObject(parent),
      Source_DB(connection(u"Source_DB"_s)),
      Source_Q(query(u"Source_Q"_s, Source_DB)),
      SrSource2_Q(query(u"SrSource2_Q"_s, Source_DB)),
      Dest_DB(connection(u"Dest_DB"_s)),
      Dest_Q(query(u"Dest_Q"_s, Dest_DB, DesignText)),
      SourceW_DB(connection(u"SourceW_DB"_s)),
      SourceW_Q(query(u"SourceW_Q"_s, SourceW_DB)),
      DestW_DB(connection(u"DestW_DB"_s)),
      DestW_Q(query(u"DestW_Q"_s, DestW_DB, DesignText)),
      SourceGM_DB(connection(u"SourceGM_DB"_s)),
      SourceGM_Q(query(u"SourceGM_Q"_s, SourceGM_DB)),
      DestGM_DB(connection(u"DestGM_DB"_s)),
      DestGM_Q(query(u"DestGM_Q"_s, DestGM_DB, DesignText)),
      SourceD1_DB(connection(u"SourceD1_DB"_s)),
      SourceD1_Q(query(u"SourceD1_Q"_s, SourceD1_DB)),
      DestD1_DB(connection(u"DestD1_DB"_s)),
      DestD1_Q(query(u"DestD1_Q"_s, DestD1_DB))
{
    // several modules live at once
    setObjectName(u"D_Offline_"_s + QDateTime::currentDateTime().toString(u"hhmmsszzz"_s));
}

TD_Offline::~TD_Offline()
{
    // centre queries first, then the sources; the designed parts go with the module
    qDeleteAll(m_merkezSorgulari);
    qDeleteAll(m_kaynakSorgulari);
}

TNkAdConnection *TD_Offline::connection(const QString &name)
{
    auto *connection = new TNkAdConnection(this);
    connection->setObjectName(name);
    return connection;
}

TNkAdQuery *TD_Offline::query(const QString &name, TNkAdConnection *connection, const QString &sql)
{
    auto *query = new TNkAdQuery(this);
    query->setObjectName(name);
    query->SetConnection(connection);
    if (!sql.isEmpty())
        query->SetSQL(sql);
    return query;
}

void TD_Offline::SorguHavuzuOlustur()
{
    // Without this a second call would append another set.
    if (SorguHavuzuVar())
        return;
    // Numbers count from 1: up to 16 they go to SourceW_DB, from 17 on to SourceGM_DB. The loop
    // below splits the centre queries at the same number.
    for (int number = 1; number <= PoolSize; ++number) {
        TNkAdConnection *source = number <= ErpPoolQueries ? SourceW_DB : SourceGM_DB;
        auto *kaynak = new TNkAdQuery;
        kaynak->SetConnection(source);
        // The driver is asked once, here, so it must be set before the pool is created.
        kaynak->Unidirectional = source->DriverName() == u"IB";
        m_kaynakSorgulari.append(kaynak);
    }
    for (int number = 1; number <= PoolSize; ++number) {
        auto *merkez = new TNkAdQuery;
        merkez->SetConnection(number <= ErpPoolQueries ? DestW_DB : DestGM_DB);
        merkez->SetCachedUpdates(true);
        m_merkezSorgulari.append(merkez);
    }
}

TNkAdQuery *TD_Offline::KaynakSorgusu(int number) const
{
    // Number 1 is at index 0; a number outside the pool, or a pool not yet created, gives null.
    return m_kaynakSorgulari.value(number - 1);
}

TNkAdQuery *TD_Offline::MerkezSorgusu(int number) const
{
    return m_merkezSorgulari.value(number - 1);
}
