#pragma once
#include "organisation/rights/TK_PersonelYetkiF.h"
#include "tests/core/datamodule/DataModuleFixture.h"

#include <memory>

// A company database with two companies, three users and a working year,
// every program installed, and the rights editor shown on it.
struct RightsEditorFixture
{
    RightsEditorFixture();
    ~RightsEditorFixture();

    DataModuleFixture f;
    qint64 sirketA = 0, sirketB = 0;
    qint64 ayse = 0, mehmet = 0, pasif = 0;
    qint64 aramaSonucu = 0;        // what the personnel search answers
    QList<qint64> aramaSecilenler; // its multi-selection
    std::unique_ptr<TK_PersonelYetkiF> form;

    void show();
    QString yetkiler(qint64 personel, qint64 sirket) const;
    QTreeWidgetItem *node(const QString &kod) const;
    void click(const QString &kod);
};
