#pragma once
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

class TNkAdConnection;
class TNkAdQuery;

using NkSorguDegerleri = std::initializer_list<std::pair<QString, QVariant>>;

// A statement of a background worker on one of its own connections, its
// values bound by name; neither opened nor run yet.
std::unique_ptr<TNkAdQuery> nkIsciSorgusu(TNkAdConnection &baglanti, const QString &sql,
                                          NkSorguDegerleri degerler = {});
