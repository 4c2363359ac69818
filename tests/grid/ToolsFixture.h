#pragma once
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/genel/NkGenelCmp.h"
#include "grid/K_NkRxDBGridGenelU.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <memory>

// A sales list on a fresh database for the grid tools: SATIS (BLKODU, ADI,
// KOD, TUTAR, ADET, TARIH) with texts holding markup, quotes, line breaks,
// tabs and the lira sign, a leading-zero code, empty values and time stamps
// on two days and hours; the list form "f_SatisListeF" shows it in its grid
// (BLKODU hidden), and the tools form works on that grid, its shell calls
// recorded instead of made.
struct ToolsFixture
{
    ToolsFixture();
    ~ToolsFixture();

    TNKRXDBGrid &grid() { return form->NKRXDBGrid1; }
    QString tempFolder() const { return genel.TempDizini(); }

    // The program folder inside a suite folder of its own, where the
    // developer marker may stand beside it.
    TempProgramFolder folder{QStringLiteral("Merkan")};
    TestDatabase database;
    std::unique_ptr<TNkAdConnection> connection;
    std::shared_ptr<ScriptedDialogs> dialogs;
    TNkGenelCmp genel;
    TNkAdQuery query;
    NkDataSource source;
    std::unique_ptr<TK_GridListeF> form;
    TK_NkRxDBGridGenelF tools;
    QStringList shellCalls; // program, then parameters
};
