#pragma once
#include <QString>
#include <QVariantMap>
#include <memory>

class TNkAdConnection;
class TNkAdQuery;

// A reading of the rollover on a connection, its values bound (text, float
// or integer by the value's type); a transaction is started when none runs.
std::unique_ptr<TNkAdQuery> nkDevirOku(TNkAdConnection &baglanti, const QString &sql,
                                       const QVariantMap &degerler = {});

// The current row of a reading, by field name.
QVariantMap nkDevirSatiri(TNkAdQuery &sorgu);
