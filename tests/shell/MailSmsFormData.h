#pragma once
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "tests/shell/MailQueueDatabases.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

// The company database of the mail/SMS worker reached through a general
// component and a data module, as the main menu's forms reach it.
struct MailSmsFormData
{
    TNkPelmarGenelCmp genel;
    TD_Genel data;

    explicit MailSmsFormData(const MailQueueDatabases &db)
    {
        TestDatabase::configure(*data.Sirket_DB, db.companyFile());
        data.Sirket_DB->Open();
        genel.Baglanti = data.Sirket_DB;
    }
    // What another connection reads: only committed rows.
    static QVariant stored(const MailQueueDatabases &db, const QString &sql)
    {
        auto reader = TestDatabase::connectionTo(db.companyFile());
        reader->Open();
        return dbScalar(*reader, sql);
    }
};
