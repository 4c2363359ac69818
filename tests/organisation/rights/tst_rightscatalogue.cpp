// The built-in rights catalogue: its roots, totals and conditions, checked on
// the tree and the catalogue lines a build produces.
#include "core/files/SuitePrograms.h"
#include "organisation/rights/RightsCatalogue.h"
#include "organisation/rights/TFR_NkPersonelYetki.h"
#include "tests/support/TestMain.h"

#include <QSet>
#include <QTest>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

// GenelMuhasebeKB keeps its default here; the case with the general ledger only sets that flag in
// place of GenelMuhasebe.
NkProgramKurulu everyProgram()
{
    NkProgramKurulu k;
    k.ERP = k.GenelMuhasebe = k.GenelMuhasebeHerhangi = k.Beyanname = k.Isletme = k.Demirbas = k.IKaynak = k.EDefter =
        true;
    return k;
}

// A rights tree together with the lines its build writes. The frame is given a pointer to katalog,
// so katalog is declared first and outlives it.
struct BuiltTree
{
    QStringList katalog;
    TFR_NkPersonelYetki frame;
    explicit BuiltTree(const NkProgramKurulu &kurulu)
    {
        // Hands over the list before Build, which is when the lines are produced.
        frame.Hazirla(&katalog);
        RightsCatalogue::Build(frame, kurulu);
    }
    // Counts the node itself, so a root without children gives 1 and a code not in the tree gives
    // 0. The recursion goes through codes rather than nodes and so relies on codes being unique,
    // which totalsWithEveryProgram checks.
    int subtreeSize(const QString &kod) const
    {
        QTreeWidgetItem *node = frame.NodeBul(kod);
        if (!node)
            return 0;
        int n = 1;
        for (int i = 0; i < node->childCount(); ++i)
            n += subtreeSize(frame.YetkiKoduGetir(node->child(i)));
        return n;
    }
    QStringList rootCodes() const
    {
        QStringList codes;
        for (int i = 0; i < frame.CheckTree1()->topLevelItemCount(); ++i)
            codes << frame.YetkiKoduGetir(frame.CheckTree1()->topLevelItem(i));
        return codes;
    }
};

// 0 for a root, 1 for its children, and so on.
int depth(const QTreeWidgetItem *node)
{
    int d = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

class TestRightsCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rootsWithEveryProgram_data();
    void rootsWithEveryProgram();
    void totalsWithEveryProgram();
    void conditions_data();
    void conditions();
    void linesAreParentCodeCaption();
    void twoBuildsPublishTheSameBytes();
};

// Each count includes the root itself, and the nine add up to the 1855 nodes that
// totalsWithEveryProgram expects. A changed catalogue therefore needs both places updated.
void TestRightsCatalogue::rootsWithEveryProgram_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("count");
    QTest::newRow("PO") << u"PO"_s << u"ERP"_s << u"ERP"_s << 1174;
    QTest::newRow("GM") << u"GM"_s << u"Pelmar Genel Muhasebe"_s << u"GM"_s << 154;
    QTest::newRow("ID") << u"ID"_s << u"İşletme Defteri"_s << u"ID"_s << 51;
    QTest::newRow("BY") << u"BY"_s << u"Beyanname"_s << u"BY"_s << 32;
    QTest::newRow("DM") << u"DM"_s << u"Demirbaş"_s << u"DM"_s << 20;
    QTest::newRow("IK") << u"IK"_s << u"İnsan Kaynakları"_s << u"IK"_s << 244;
    // An empty condition means the root appears whatever is installed. With OFFLINE this makes 156
    // + 23 = 179 nodes, the base of every total in conditions_data.
    QTest::newRow("OTELPROGRAM") << u"OTELPROGRAM"_s << u"Otel"_s << QString() << 156;
    QTest::newRow("ED") << u"ED"_s << u"Pelmar E-Defter"_s << u"ED"_s << 1;
    QTest::newRow("OFFLINE") << u"OFFLINE"_s << u"Offline"_s << QString() << 23;
}

void TestRightsCatalogue::rootsWithEveryProgram()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, condition);
    QFETCH(int, count);
    BuiltTree built(everyProgram());
    QTreeWidgetItem *root = built.frame.NodeBul(code);
    QVERIFY(root);
    // The code could also belong to a nested node, so the missing parent is what proves it a root.
    QVERIFY(!root->parent());
    QCOMPARE(root->text(0), caption);
    QCOMPARE(built.subtreeSize(code), count);
    const auto &entries = RightsCatalogue::Entries();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto &e) { return e.code == code; });
    QCOMPARE(entry->condition, condition);
}

void TestRightsCatalogue::totalsWithEveryProgram()
{
    BuiltTree built(everyProgram());
    QCOMPARE(built.rootCodes(),
             (QStringList{u"PO"_s, u"GM"_s, u"ID"_s, u"BY"_s, u"DM"_s, u"IK"_s, u"OTELPROGRAM"_s, u"ED"_s, u"OFFLINE"_s}));
    QCOMPARE(int(built.frame.Kayitlar().size()), 1855);
    QCOMPARE(built.katalog.size(), 1855);

    QSet<QString> codes;
    // One counter for each depth from 0 to 6. A deeper tree needs a longer list, as the depth is
    // used directly as the index.
    QList<int> levels(7, 0);
    int standard = 0;
    const QSet<QString> standardCaptions{u"Kayıt Gör"_s, u"Kayıt Ekle"_s, u"Kayıt Sil"_s, u"Kayıt Düzenle"_s};
    for (const TPersYetkiData &r : built.frame.Kayitlar()) {
        codes.insert(r.Kod);
        ++levels[depth(r.Node)];
        standard += standardCaptions.contains(r.Node->text(0));
        // only MRP is captioned with its own code
        QVERIFY2(r.Node->text(0) != r.Kod || r.Kod == u"MRP"_s, qPrintable(r.Kod));
    }
    // As many distinct codes as records, so no code occurs twice.
    QCOMPARE(codes.size(), 1855);
    // The first figure is the nine roots, and the seven together give 1855 again.
    QCOMPARE(levels, (QList<int>{9, 149, 564, 836, 273, 21, 3}));
    QCOMPARE(standard, 631);

    // Summed over the catalogue's entries, not the built tree: 47 groups of three make 141.
    int triples = 0;
    for (const RightsCatalogueEntry &e : RightsCatalogue::Entries())
        triples += e.triple;
    QCOMPARE(triples, 47 * 3);

    // Matches the part anywhere in a code, so one code can count under several parts. The first
    // four figures come to 722 and are not meant to equal the 631 standard captions above.
    const QList<std::pair<QString, int>> bulk{
        {u"GORME"_s, 122}, {u"EKLE"_s, 201}, {u"SIL"_s, 205}, {u"DUZENLE"_s, 194}, {u"DIGERKULLANICI"_s, 20}};
    for (const auto &[part, count] : bulk)
        QCOMPARE(int(std::count_if(codes.begin(), codes.end(), [&](const QString &c) { return c.contains(part); })),
                 count);

    // childCount takes direct children only: 49 here, against 1174 nodes in the whole PO subtree.
    QCOMPARE(built.frame.NodeBul(u"PO"_s)->childCount(), 49);
    QCOMPARE(built.frame.NodeBul(u"ED"_s)->childCount(), 0);
    // This code contains a space, which the lookup has to keep.
    QVERIFY(built.frame.NodeBul(u"CARIHAREKET TOPLU"_s));
    // Pins the position as well as the parent: the node has to be the first child.
    QCOMPARE(built.frame.NodeBul(u"HS_IADEEKRANI"_s)->child(0), built.frame.NodeBul(u"HS_IADEEKRANI_IADEIPTALKAYIT"_s));
    QCOMPARE(built.frame.NodeBul(u"HS_SATISEKRANI_ISKONTO"_s)->childCount(), 1);
}

void TestRightsCatalogue::conditions_data()
{
    QTest::addColumn<NkProgramKurulu>("kurulu");
    QTest::addColumn<QStringList>("roots");
    QTest::addColumn<int>("codes");
    QTest::addColumn<int>("ikCodes");
    QTest::addColumn<bool>("cariHr");

    const NkProgramKurulu none;
    NkProgramKurulu gm;
    // The 154 nodes of the GM root on top of the 179 that are always there give the 333 expected
    // below.
    gm.GenelMuhasebeKB = gm.GenelMuhasebeHerhangi = true;
    NkProgramKurulu ik;
    ik.IKaynak = true;
    // Copied from ik so that the last two cases differ in the ERP flag alone.
    NkProgramKurulu ikErp = ik;
    ikErp.ERP = true;
    const QString otel = u"OTELPROGRAM"_s, off = u"OFFLINE"_s;
    QTest::newRow("none") << none << QStringList{otel, off} << 179 << 0 << false;
    QTest::newRow("general ledger only") << gm << QStringList{u"GM"_s, otel, off} << 333 << 0 << false;
    // Without the ERP the IK subtree has 243 nodes, with it 244, and PTAKIPCARIHRISLE is expected
    // only in the case with it. The last total is 179 + 244 + 1174 = 1597.
    QTest::newRow("human resources without ERP") << ik << QStringList{u"IK"_s, otel, off} << 179 + 243 << 243 << false;
    QTest::newRow("human resources with ERP")
        << ikErp << QStringList{u"PO"_s, u"IK"_s, otel, off} << 179 + 244 + 1174 << 244 << true;
}

void TestRightsCatalogue::conditions()
{
    QFETCH(NkProgramKurulu, kurulu);
    QFETCH(QStringList, roots);
    QFETCH(int, codes);
    QFETCH(int, ikCodes);
    QFETCH(bool, cariHr);
    BuiltTree built(kurulu);
    QCOMPARE(built.rootCodes(), roots);
    QCOMPARE(int(built.frame.Kayitlar().size()), codes);
    QCOMPARE(built.katalog.size(), codes);
    // Where IK is not installed the root is missing and subtreeSize gives the expected 0.
    QCOMPARE(built.subtreeSize(u"IK"_s), ikCodes);
    QCOMPARE(built.frame.NodeBul(u"PTAKIPCARIHRISLE"_s) != nullptr, cariHr);
}

void TestRightsCatalogue::linesAreParentCodeCaption()
{
    BuiltTree built(everyProgram());
    // A root has no parent code, so its line begins with the separator.
    QCOMPARE(built.katalog.first(), u"|PO|ERP"_s);
    QVERIFY(built.katalog.contains(u"CARIKART|CARIKARTGORME|Kayıt Gör"_s));
    QVERIFY(built.katalog.contains(u"CARIHAREKET|CARIHAREKET TOPLU|"_s
                                   + built.frame.NodeBul(u"CARIHAREKET TOPLU"_s)->text(0)));
    const auto &records = built.frame.Kayitlar();
    // Line i has to describe record i, so both lists share the order of building, not only their
    // content.
    for (size_t i = 0; i < records.size(); ++i)
        QCOMPARE(built.katalog[qsizetype(i)],
                 records[i].ParentKod + u'|' + records[i].Kod + u'|' + records[i].Node->text(0));
    // inserted late, after a later sibling of their parents
    auto at = [&](const QString &code) {
        // Gives the position in build order, or the number of records when the code is missing.
        return std::find_if(records.begin(), records.end(), [&](const auto &r) { return r.Kod == code; }) - records.begin();
    };
    QCOMPARE(at(u"HS_SATISEKRANI_ISK_DZN"_s), at(u"HS_SATISPAKET_STOK"_s) + 1);
    QCOMPARE(at(u"HS_IADEEKRANI_ISK_DZN"_s), at(u"HS_IADEEKRANI_PAZARLAMA"_s) + 1);
}

void TestRightsCatalogue::twoBuildsPublishTheSameBytes()
{
    // Both trees are alive at once, each with its own list, so a build that depended on an earlier
    // one would show up as different text.
    BuiltTree first(everyProgram());
    BuiltTree second(everyProgram());
    const QString text = RightsCatalogue::PublishedText(first.katalog);
    QCOMPARE(RightsCatalogue::PublishedText(second.katalog), text);
    QVERIFY(text.endsWith(u"\r\n"_s));
    // One line end for each of the 1855 lines, the last included. Equal counts of both single
    // characters below prove that neither occurs outside a pair, for instance within a caption.
    QCOMPARE(text.count(u"\r\n"_s), 1855);
    QCOMPARE(text.count(u'\n'), 1855);
    QCOMPARE(text.count(u'\r'), 1855);
}

MERKAN_TEST_MAIN(TestRightsCatalogue)
#include "tst_rightscatalogue.moc"
