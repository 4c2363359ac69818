/*
 * Prepares companies, users and the process-wide program set and editor links, then shows the
 * rights editor and lets a test toggle rights and read what was stored. show() has to come before
 * node() and click(), which work on the form it creates. The destructor puts the process-wide
 * state back to its defaults for the next test.
 */
#include "tests/organisation/rights/RightsEditorFixture.h"

#include "core/db/NkAdQuery.h"
#include "core/files/SuitePrograms.h"
#include "organisation/rights/RightsEditorLinks.h"

#include <QTest>

using namespace Qt::StringLiterals;

RightsEditorFixture::RightsEditorFixture()
{
    f.start();
    NkProgramKurulu &k = ProgramKurulu();
    k.ERP = k.GenelMuhasebe = k.GenelMuhasebeHerhangi = k.Beyanname = k.Isletme = k.Demirbas = k.IKaynak =
        k.EDefter = true;
    sirketA = f.newCompany(u"A01"_s, {{u"KISA_ADI"_s, u"Alfa"_s}});
    sirketB = f.newCompany(u"B01"_s, {{u"KISA_ADI"_s, u"Beta"_s}});
    f.exec(u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (901, %1, 2024)"_s.arg(sirketA));
    f.exec(u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (902, %1, 2025)"_s.arg(sirketA));
    auto kullanici = [this](qint64 kod, const QString &adi, const QString &sicil, int aktif) {
        // The first arg fills both %1 places, so user 101 is named u101. An empty sicil becomes
        // SQL NULL rather than an empty text.
        f.exec(u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, SICIL_NO, USERNAME, USERPWD, AKTIF) "
               "VALUES (%1, '%2', 'Test', %3, 'u%1', 'x', %4)"_s.arg(kod)
                   .arg(adi, sicil.isEmpty() ? u"NULL"_s : u"'"_s + sicil + u"'"_s)
                   .arg(aktif));
        return kod;
    };
    ayse = kullanici(101, u"Ayşe"_s, QString(), 1);
    mehmet = kullanici(102, u"Mehmet"_s, u"7"_s, 1);
    pasif = kullanici(103, u"Pasif"_s, QString(), 0);
    // The users were inserted by direct SQL, so the dataset is closed to make its next opening
    // read them.
    f.module->Personel_Ds->Close();
    RightsEditorLinks &links = RightsEditorLinks::Instance();
    links.TerminalListesiGetir = [] { return u"PC-1\r\nPC-2\r\nPC-3"_s; };
    // Both answers are read at the time of the call, so a test can set them after construction.
    // The list pointer may be null.
    links.PersonelAra = [this](bool, QList<qint64> *secilenler) {
        if (secilenler)
            *secilenler = aramaSecilenler;
        return aramaSonucu;
    };
}

RightsEditorFixture::~RightsEditorFixture()
{
    // The form goes first, while the links and the program set it was built with are still in
    // place.
    form.reset();
    RightsEditorLinks::Instance() = {};
    ProgramKurulu() = {};
}

void RightsEditorFixture::show()
{
    form = std::make_unique<TK_PersonelYetkiF>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

QString RightsEditorFixture::yetkiler(qint64 personel, qint64 sirket) const
{
    return f.scalar(u"SELECT YETKILER FROM PERSONEL_YETKI WHERE BLPERSONELKODU=%1 AND BLSIRKETKODU=%2"_s.arg(personel)
                        .arg(sirket))
        .toString();
}

QTreeWidgetItem *RightsEditorFixture::node(const QString &kod) const
{
    return form->ui.FR_Yetki1->NodeBul(kod);
}

void RightsEditorFixture::click(const QString &kod)
{
    QTreeWidgetItem *n = node(kod);
    // A partly checked node becomes checked; only a fully checked one is cleared. The code has to
    // exist in the tree.
    n->setCheckState(0, n->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
