#pragma once
#include <QList>
#include <QString>

// The suite's server functions as Firebird stored functions (PSQL). Firebird 3
// loads no Windows function library, so every database carries these under the
// names and signatures its SQL calls.
struct NkServerFunction
{
    QString name;
    QString sql; // CREATE OR ALTER FUNCTION ..., without a terminator
};

QList<NkServerFunction> nkFirebirdFunctions();
