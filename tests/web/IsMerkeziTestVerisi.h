#pragma once
#include <QStringList>

// A working year's production: work centre 1 (user ali) with machines 5 and
// 7, a released order, operation rows in each state, a planned batch, a
// working day and a break; statements, each run on its own.
extern const QStringList isMerkeziVerisi;
// For the page in a browser: a second centre of ali's with markup in its
// name, one of "vali" only, a note with markup, rows given to ali by name.
extern const QStringList isMerkeziSayfaVerisi;
