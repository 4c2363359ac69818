/*
 * Fills a newly created test database with small tables of companies, users, rights, years and
 * branches, so that log-in code meets both rows to accept and rows to refuse. The constructor
 * creates the database, opens the connection kept in main, makes the tables and then inserts the
 * rows. State() afterwards describes that same connection as a main program's state, with the test
 * database's user and password.
 */
#include "tests/web/LoginTestData.h"

#include "core/text/NkTextEncodings.h"

using namespace Qt::StringLiterals;

LoginTestData::LoginTestData()
{
    db.create();
    main = db.connection();
    main->Open();
    // No foreign keys tie the tables together, so the database takes a row with a wrong company or
    // user code without complaint: the codes in the inserts below have to match by hand.
    for (const QString &statement : {
             u"CREATE TABLE SIRKET (BLKODU INTEGER NOT NULL PRIMARY KEY, SIRKETKODU VARCHAR(10), KISA_ADI VARCHAR(60), "
             "VERIYOLU_KUL SMALLINT DEFAULT 0, VERIYOLU VARCHAR(200))"_s,
             u"CREATE TABLE PERSONEL (BLKODU INTEGER NOT NULL PRIMARY KEY, USERNAME VARCHAR(30), USERPWD VARCHAR(40), AKTIF SMALLINT, "
             "ADI VARCHAR(60), SOYADI VARCHAR(60))"_s,
             u"CREATE TABLE PERSONEL_YETKI (BLKODU INTEGER NOT NULL PRIMARY KEY, BLPERSONELKODU INTEGER, BLSIRKETKODU INTEGER, "
             "YETKILER BLOB SUB_TYPE TEXT)"_s,
             u"CREATE TABLE SIRKET_YIL (BLKODU INTEGER NOT NULL PRIMARY KEY, BLMASKODU INTEGER, CALISMA_YILI VARCHAR(4))"_s,
             u"CREATE TABLE SUBE (BLKODU INTEGER NOT NULL PRIMARY KEY, BLSRKODU INTEGER, SUBE_KODU VARCHAR(40), KULLANICILAR VARCHAR(200))"_s})
        main->ExecuteDirect(statement);
    // The piece goes between two SQL literals, so 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10) ||
    // 'MRP_ONLINE' is stored as two lines of text.
    const QString crlf = u" || ASCII_CHAR(13) || ASCII_CHAR(10) || "_s;
    // Except for SIRKET, the inserts name no columns and follow the column order of the CREATE
    // TABLE statements, so a column added there needs a value here too. The password column gets
    // Md5Metni of the word, not the word itself.
    for (const QString &statement : {
             u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (1, 'A', 'Alfa')"_s,
             u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (2, 'B', 'Beta')"_s,
             u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (3, 'C', 'Gama <img src=x onerror=alert(1)>')"_s,
             u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (4, 'D', 'Delta')"_s,
             u"INSERT INTO PERSONEL VALUES (7, 'ali', '%1', 1, 'Ali', 'Yılmaz<script>x()</script>')"_s.arg(NkText::Md5Metni(u"Parola-1"_s)),
             u"INSERT INTO PERSONEL VALUES (8, 'veli', '%1', 0, 'Veli', 'Kaya')"_s.arg(NkText::Md5Metni(u"Parola-2"_s)),
             u"INSERT INTO PERSONEL VALUES (9, 'bali', '%1', 1, 'Bali', 'Er')"_s.arg(NkText::Md5Metni(u"Parola-3"_s)),
             // A: two rows granting the web application; B: none; C: in its second line; D: no years.
             u"INSERT INTO PERSONEL_YETKI VALUES (1, 7, 1, 'MRP_ONLINE'"_s + crlf + u"'PO')"_s,
             u"INSERT INTO PERSONEL_YETKI VALUES (2, 7, 1, 'MRP_ONLINE')"_s, u"INSERT INTO PERSONEL_YETKI VALUES (3, 7, 2, 'PO')"_s,
             u"INSERT INTO PERSONEL_YETKI VALUES (4, 7, 3, 'PO'"_s + crlf + u"'MRP_ONLINE')"_s,
             u"INSERT INTO PERSONEL_YETKI VALUES (5, 7, 4, 'MRP_ONLINE')"_s,
             u"INSERT INTO SIRKET_YIL VALUES (1, 1, '2024')"_s, u"INSERT INTO SIRKET_YIL VALUES (2, 1, '2025')"_s,
             u"INSERT INTO SIRKET_YIL VALUES (3, 3, '2025')"_s,
             // S3's list holds "bali|", which ends with "ali|": not a branch of ali.
             u"INSERT INTO SUBE VALUES (1, 1, 'S1', '|ali|')"_s, u"INSERT INTO SUBE VALUES (2, 1, 'S2', '|veli|ali|')"_s,
             u"INSERT INTO SUBE VALUES (3, 1, 'S3', '|bali|')"_s, u"INSERT INTO SUBE VALUES (4, 1, 'S4', NULL)"_s,
             u"INSERT INTO SUBE VALUES (5, 1, '<i>x</i>', '|ali|')"_s})
        main->ExecuteDirect(statement);
}

NkWebMainState LoginTestData::State() const
{
    NkWebMainState state;
    state.SirketBagli = true;
    state.SirketSurucu = main->DriverName();
    state.SirketParametreleri = main->Params();
    state.DBUserName = TestDatabase::user();
    state.DBPassword = TestDatabase::password();
    return state;
}
