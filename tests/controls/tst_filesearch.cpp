/*
 * Checks a translator that finds interface texts as keys in a key=value language file. Tests write
 * such a file into a temporary program folder and pass its path to TFileSearch, then look up
 * single keys with DegerBul or translate a whole form with DilDosyasiYukle. Others bind the
 * translator to a TNkGenelCmp, after which DilCevir and nkTranslate answer through it until that
 * component is destroyed. The last group covers choosing the file from stored settings and
 * collecting missing sort captions into one. Keys and values hold line breaks, apostrophes and
 * equals signs as ^M, ^T and ^E.
 */
#include "controls/FileSearch.h"
#include "controls/NkLanguageSetup.h"
#include "controls/NkStorage.h"
#include "core/NkTranslation.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The UTF-8 byte order mark, kept apart because files are read with and without it. It must stay
// defined above English, which is built from it during static initialisation.
const QByteArray SearchBom("\xEF\xBB\xBF");

// An English language file; the first line is a header and never an entry.
const QByteArray English = SearchBom
    + "Kaydet=this header line is never an entry\r\n"
      "Kaydet=Save\r\n"
      "Kaydet=Second entry loses\r\n"
      "Vazge\xC3\xA7=&Cancel\r\n"
      "Bo\xC5\x9F=\r\n"
      "Ad^ESoyad=Name^ESurname\r\n"
      "Birinci sat\xC4\xB1r^M\xC4\xB0kinci sat\xC4\xB1r=First line^MSecond line\r\n"
      "Pelmar^Tda=At Pelmar^Ts\r\n"
      "Nakit=Cash\r\n"
      "Kredi=Credit card\r\n"
      "Kaydeder=Saves the record\r\n"
      "Cari=Accounts\r\n"
      "Stok=Stock\r\n"
      "Kod=Code\r\n"
      "Genel=General\r\n"
      "Bilgi=Information\r\n"
      "Soru=Question\r\n";

// The form used by the translation tests.
struct SmallForm
{
    // Declared first because the widgets below take its address as their parent. The form owns
    // them and deletes them, so the raw pointers must not be deleted or used after it.
    QWidget form;
    QPushButton *save = new QPushButton(u"&Kaydet"_s, &form);
    QPushButton *cancel = new QPushButton(u"Vazgeç"_s, &form);
    // Has no entry in the file and carries its accelerator inside the word, to show what happens
    // to a text that is not found.
    QLabel *untranslated = new QLabel(u"Çeviri&si yok"_s, &form);
    // Uses a bare line feed where the memo below uses CR LF; both must lead to the same ^M key.
    QLabel *twoLines = new QLabel(u"Birinci satır\nİkinci satır"_s, &form);
    QLabel *withEquals = new QLabel(u"Ad=Soyad"_s, &form);
    QComboBox *payment = new QComboBox(&form);
    // Holds the same items as the start of the payment list, so a difference in the results comes
    // from the object name ComboLANG.
    QComboBox *language = new QComboBox(&form);
    QGroupBox *group = new QGroupBox(u"Genel"_s, &form);
    QTabWidget *tabs = new QTabWidget(&form);
    QTableWidget *grid = new QTableWidget(0, 2, &form);
    QTreeWidget *tree = new QTreeWidget(&form);
    QPlainTextEdit *memo = new QPlainTextEdit(u"Birinci satır\r\nİkinci satır"_s, &form);
    QLabel *empty = new QLabel(&form);

    SmallForm()
    {
        save->setToolTip(u"Kaydeder"_s);
        payment->setObjectName(u"ComboODEME"_s);
        // Covers three cases: plain entries, an apostrophe whose entry is stored as Pelmar^Tda,
        // and Çek, which has no entry.
        payment->addItems({u"Nakit"_s, u"Kredi"_s, u"Pelmar'da"_s, u"Çek"_s});
        // Not the first item, so that a translation which refills the list and loses the current
        // index is noticed.
        payment->setCurrentIndex(1);
        language->setObjectName(u"ComboLANG"_s);
        language->addItems({u"Nakit"_s, u"Kredi"_s});
        tabs->addTab(new QWidget, u"Cari"_s);
        tabs->addTab(new QWidget, u"Stok"_s);
        grid->setHorizontalHeaderLabels({u"Kod"_s, u"Ad=Soyad"_s});
        auto *root = new QTreeWidgetItem(tree, {u"Cari"_s});
        // A nested item, which is reached only if the translation walks down the tree and not just
        // over its top level.
        new QTreeWidgetItem(root, {u"Stok"_s});
        tree->setHeaderLabels({u"Kod"_s});
    }

    QStringList items(QComboBox *combo) const
    {
        QStringList result;
        for (int i = 0; i < combo->count(); ++i)
            result << combo->itemText(i);
        return result;
    }
};

} // namespace

class TstFileSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;

    // Returns the full path that SetFilename expects. m_folder must exist, so this can be called
    // only between init and cleanup.
    QString languageFile(const QString &name, const QByteArray &content) const
    {
        m_folder->writeFile(u"Language/"_s + name, content);
        return m_folder->filePath(u"Language/"_s + name);
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so a language file written for one row is
    // not there for the next.
    void init() { m_folder = std::make_unique<TempProgramFolder>(); }
    void cleanup() { m_folder.reset(); }

    void lookups_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("returnKey");
        QTest::addColumn<QString>("value");
        // Kaydet stands on three lines. The first is the header and is skipped, the second gives
        // Save, and the third is ignored because an earlier entry exists.
        QTest::newRow("first line is never an entry; first entry wins") << u"Kaydet"_s << true << u"Save"_s;
        QTest::newRow("value keeps its accelerator") << u"Vazgeç"_s << true << u"&Cancel"_s;
        // An entry with nothing after the equals sign counts as not found, so the key comes back
        // when returnKey is true.
        QTest::newRow("empty value is missing") << u"Boş"_s << true << u"Boş"_s;
        QTest::newRow("empty value, no key back") << u"Boş"_s << false << u""_s;
        QTest::newRow("missing") << u"Yok"_s << true << u"Yok"_s;
        QTest::newRow("missing, no key back") << u"Yok"_s << false << u""_s;
        QTest::newRow("case-sensitive") << u"kaydet"_s << false << u""_s;
        // DegerBul takes and returns the encoded forms. ^E stays as it is here, since decoding is
        // left to the callers that show the text.
        QTest::newRow("value up to the line end") << u"Ad^ESoyad"_s << false << u"Name^ESurname"_s;
        // Kaydet and Kaydeder both begin with these letters, yet neither matches: the key must be
        // followed directly by the equals sign.
        QTest::newRow("prefix of a key") << u"Kayd"_s << false << u""_s;
        // An empty key gives an empty result even with returnKey set.
        QTest::newRow("empty key") << u""_s << true << u""_s;
    }

    void lookups()
    {
        QFETCH(QString, key);
        QFETCH(bool, returnKey);
        QFETCH(QString, value);
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        QCOMPARE(search.DegerBul(key, returnKey), value);
        QCOMPARE(search.DonusDegeri(), value);
        // A pattern such as line feed, Kaydet, equals sign cannot match on the first line, which
        // has no line feed before it, nor in the middle of a longer key. An empty key leaves the
        // pattern empty.
        QCOMPARE(search.Pattern(), key.isEmpty() ? QString() : u'\n' + key + u'=');
    }

    void anyLineEndIsRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The last entry has no line end, so its value has to stop at the end of the file.
        QTest::newRow("LF, no BOM") << QByteArray("header\nKaydet=Save\nVazge\xC3\xA7=Cancel");
        QTest::newRow("CR") << QByteArray("header\rKaydet=Save\rVazge\xC3\xA7=Cancel\r");
        QTest::newRow("CR LF, BOM") << SearchBom + "header\r\nKaydet=Save\r\nVazge\xC3\xA7=Cancel\r\n";
    }

    void anyLineEndIsRead()
    {
        QFETCH(QByteArray, content);
        TFileSearch search;
        search.SetFilename(languageFile(u"x.lng"_s, content));
        QCOMPARE(search.DegerBul(u"Kaydet"_s, false), u"Save"_s);
        QCOMPARE(search.DegerBul(u"Vazgeç"_s, false), u"Cancel"_s);
    }

    void missingOrUnnamedFileMissesEverything()
    {
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        // Pointing the same object at a file that does not exist must drop the text already
        // loaded; otherwise Kaydet would still give Save.
        search.SetFilename(m_folder->filePath(u"Language/Yok.lng"_s));
        QCOMPARE(search.DegerBul(u"Kaydet"_s, true), u"Kaydet"_s);
        search.SetFilename({});
        QCOMPARE(search.DegerBul(u"Kaydet"_s, false), u""_s);
    }

    void nullSeparatorMissesEveryLookup()
    {
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        // Set after the file, so the separator has to take effect without calling SetFilename
        // again.
        search.SetAyirac(QChar());
        QCOMPARE(search.DegerBul(u"Kaydet"_s, false), u""_s);
    }

    void keyFormsOfTheTranslator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // CR LF becomes one ^M and not two, while a lone CR and a lone LF become one each.
        QTest::newRow("line ends") << u"a\r\nb\rc\nd"_s << u"a^Mb^Mc^Md"_s;
        QTest::newRow("first accelerator only") << u"&A&B"_s << u"A&B"_s;
        // The equals sign has to be encoded because the first one on a line separates key from
        // value.
        QTest::newRow("apostrophe and equals") << u"x'=y"_s << u"x^T^Ey"_s;
    }

    void keyFormsOfTheTranslator()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(EncodeLngKey(text), key);
        // Decoding writes ^M as CR LF whatever the text had before, so a bare line feed does not
        // survive encoding and decoding unchanged. This check does not depend on the data row.
        QCOMPARE(DecodeLngValue(u"a^Mb^Tc^Ed"_s), u"a\r\nb'c=d"_s);
    }

    void formIsTranslated()
    {
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        SmallForm f;
        // With false, the untranslated texts are not kept on the form, as the last check of this
        // test confirms.
        search.DilDosyasiYukle(&f.form, false);

        QCOMPARE(f.save->text(), u"Save"_s);
        QCOMPARE(f.save->toolTip(), u"Saves the record"_s);
        // The button had no accelerator; the ampersand comes from the entry's value.
        QCOMPARE(f.cancel->text(), u"&Cancel"_s);
        QCOMPARE(f.untranslated->text(), u"Çevirisi yok"_s); // loses its accelerator only
        QCOMPARE(f.twoLines->text(), u"First line\r\nSecond line"_s);
        QCOMPARE(f.withEquals->text(), u"Name=Surname"_s);
        // Each item is looked up by itself: Pelmar'da is found through its ^T key and the value's
        // ^T is turned back into an apostrophe, while Çek stays as it was.
        QCOMPARE(f.items(f.payment), (QStringList{u"Cash"_s, u"Credit card"_s, u"At Pelmar's"_s, u"Çek"_s}));
        QCOMPARE(f.payment->currentIndex(), 1);
        // The items of ComboLANG stay untranslated although the file has entries for both of them.
        QCOMPARE(f.items(f.language), (QStringList{u"Nakit"_s, u"Kredi"_s}));
        QCOMPARE(f.group->title(), u"General"_s);
        QCOMPARE(f.tabs->tabText(0), u"Accounts"_s);
        QCOMPARE(f.tabs->tabText(1), u"Stock"_s);
        QCOMPARE(f.grid->horizontalHeaderItem(0)->text(), u"Code"_s);
        QCOMPARE(f.grid->horizontalHeaderItem(1)->text(), u"Name=Surname"_s);
        QCOMPARE(f.tree->headerItem()->text(0), u"Code"_s);
        QCOMPARE(f.tree->topLevelItem(0)->text(0), u"Accounts"_s);
        QCOMPARE(f.tree->topLevelItem(0)->child(0)->text(0), u"Stock"_s);
        // The value is decoded with CR LF, but QPlainTextEdit returns its text with bare line
        // feeds.
        QCOMPARE(f.memo->toPlainText(), u"First line\nSecond line"_s);
        QCOMPARE(f.empty->text(), u""_s);
        // Translating also sets the font. family() reports the requested name, so this holds even
        // where Tahoma is not installed.
        QCOMPARE(f.save->font().family(), u"Tahoma"_s);
        QVERIFY(!TFormTrsObject_present(f.form));
    }

    void baseLanguageChangesOnlyComboItemsWithAnEntry_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("base");
        QTest::newRow("türkçe.lng") << u"türkçe.lng"_s << true;
        QTest::newRow("Türkçe.LNG: capital T") << u"Türkçe.LNG"_s << true;
        // The name is compared without regard to case for ASCII letters only. The capital T of the
        // row above still matches, but Ü and Ç do not fold to ü and ç, so this file is treated as
        // a foreign language.
        QTest::newRow("TÜRKÇE.lng: capital Ü and Ç") << u"TÜRKÇE.lng"_s << false;
    }

    void baseLanguageChangesOnlyComboItemsWithAnEntry()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, base);
        TFileSearch search;
        // The English entries are stored under the base language's name, so any text that gets
        // translated by mistake is visible.
        search.SetFilename(languageFile(fileName, English));
        SmallForm f;
        const QFont font = f.save->font();
        search.DilDosyasiYukle(&f.form, true);
        if (!base) {
            QCOMPARE(f.save->text(), u"Save"_s);
            return;
        }
        QCOMPARE(f.save->text(), u"&Kaydet"_s);
        QCOMPARE(f.save->toolTip(), u"Kaydeder"_s);
        QCOMPARE(f.untranslated->text(), u"Çeviri&si yok"_s);
        QCOMPARE(f.tabs->tabText(0), u"Cari"_s);
        QCOMPARE(f.save->font(), font);
        // In the base language the items are looked up as they stand. Nakit and Kredi are found,
        // but Pelmar'da is not, because its entry is stored under Pelmar^Tda.
        QCOMPARE(f.items(f.payment), (QStringList{u"Cash"_s, u"Credit card"_s, u"Pelmar'da"_s, u"Çek"_s}));
        // Unlike in a full translation, ComboLANG is not left out here.
        QCOMPARE(f.items(f.language), (QStringList{u"Cash"_s, u"Credit card"_s}));
        QCOMPARE(f.payment->currentIndex(), 1);
        // No texts are kept for the base language, even though true was passed.
        QVERIFY(!TFormTrsObject_present(f.form));
    }

    void untranslatedTextsArePutBack()
    {
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        SmallForm f;
        // With true, the untranslated texts are kept in a child object of the form, and
        // ReLoadOrginal needs them to put the texts back.
        search.DilDosyasiYukle(&f.form, true);
        QVERIFY(TFormTrsObject_present(f.form));
        QCOMPARE(f.items(f.payment)[2], u"At Pelmar's"_s);
        search.ReLoadOrginal(&f.form);
        QCOMPARE(f.save->text(), u"&Kaydet"_s);
        QCOMPARE(f.save->toolTip(), u"Kaydeder"_s);
        // The accelerator dropped by the translation returns too, so the whole text was kept and
        // not just its key.
        QCOMPARE(f.untranslated->text(), u"Çeviri&si yok"_s);
        QCOMPARE(f.items(f.payment), (QStringList{u"Nakit"_s, u"Kredi"_s, u"Pelmar'da"_s, u"Çek"_s}));
        QCOMPARE(f.payment->currentIndex(), 1);
        QCOMPARE(f.tabs->tabText(0), u"Cari"_s);
        QCOMPARE(f.grid->horizontalHeaderItem(1)->text(), u"Ad=Soyad"_s);
        QCOMPARE(f.tree->topLevelItem(0)->child(0)->text(0), u"Stok"_s);
        QCOMPARE(f.memo->toPlainText(), u"Birinci satır\nİkinci satır"_s);

        // Translating again keeps the first untranslated texts only when put back first.
        search.DilDosyasiYukle(&f.form, true);
        // Goes through a second round of translating and restoring, to show that the first restore
        // left the form ready for another.
        search.ReLoadOrginal(&f.form);
        QCOMPARE(f.save->text(), u"&Kaydet"_s);
    }

    void lookupFollowsTheBoundTranslator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("entry") << u"Kaydet"_s << u"Save"_s;
        // A text that is not found still loses its accelerator.
        QTest::newRow("accelerator dropped when missing") << u"&Yok"_s << u"Yok"_s;
        // There is no entry for this key, but the text that comes back is decoded all the same, so
        // ^M turns into CR LF.
        QTest::newRow("line break in the key") << u"Birinci satır^MİKİ"_s << u"Birinci satır\r\nİKİ"_s;
        QTest::newRow("two lines with an entry") << u"Birinci satır^Mİkinci satır"_s << u"First line\r\nSecond line"_s;
        QTest::newRow("apostrophe") << u"Pelmar'da"_s << u"At Pelmar's"_s;
        // This lookup encodes the apostrophe but not the equals sign, so the Ad^ESoyad entry is
        // not reached. The form translation does reach it and gives Name=Surname.
        QTest::newRow("equals stays in the key") << u"Ad=Soyad"_s << u"Ad=Soyad"_s;
    }

    void lookupFollowsTheBoundTranslator()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        // Declared after the translator so that it is destroyed first; the binding then never
        // outlives the object it points to.
        TNkGenelCmp cmp;
        // Only the translator is bound. The free functions below take no component, so they depend
        // on this call.
        cmp.SetComponents(nullptr, &search, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr);
        QCOMPARE(cmp._(text), expected);
        QCOMPARE(DilCevir(text), expected);
        QCOMPARE(nkTranslate(text), expected);
    }

    void lookupStopsWithTheComponent()
    {
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        {
            TNkGenelCmp cmp;
            cmp.SetComponents(nullptr, &search, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr);
            QCOMPARE(DilCevir(u"Kaydet"_s), u"Save"_s);
        }
        QCOMPARE(DilCevir(u"Kaydet"_s), u"Kaydet"_s);
    }

    void messagesUseTheLanguage()
    {
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        TNkGenelCmp cmp;
        cmp.SetComponents(nullptr, &search, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr);
        QCOMPARE(cmp._(u"Bilgi"_s), u"Information"_s);
        QCOMPARE(cmp._(u"Soru"_s), u"Question"_s);
    }

    void turkishInterface_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("turkish");
        QTest::newRow("türkçe.lng") << u"türkçe.lng"_s << true;
        // The spelling without Turkish letters is accepted as well, in any case. TÜRKÇE.lng fails
        // because its capital Ü and Ç are outside ASCII case folding.
        QTest::newRow("TURKCE.LNG") << u"TURKCE.LNG"_s << true;
        QTest::newRow("TÜRKÇE.lng") << u"TÜRKÇE.lng"_s << false;
        QTest::newRow("English.lng") << u"English.lng"_s << false;
    }

    void turkishInterface()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, turkish);
        TFileSearch search;
        search.SetFilename(languageFile(fileName, English));
        TNkGenelCmp cmp;
        // With no translator bound, the interface counts as Turkish.
        QVERIFY(cmp.TurkceAraYuz());
        cmp.FileSearch = &search;
        QCOMPARE(cmp.TurkceAraYuz(), turkish);
    }

    void controlDilYukleTranslatesThroughTheBoundTranslator()
    {
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        TNkGenelCmp cmp;
        SmallForm f;
        // Without a translator this leaves the form untouched. Assigning FileSearch directly,
        // without SetComponents, is then enough for the second call.
        cmp.ControlDilYukle(&f.form);
        QCOMPARE(f.save->text(), u"&Kaydet"_s);
        cmp.FileSearch = &search;
        cmp.ControlDilYukle(&f.form);
        QCOMPARE(f.save->text(), u"Save"_s);
        QVERIFY(!TFormTrsObject_present(f.form));
    }

    void workerThreadsTranslateConcurrently()
    {
        TFileSearch search;
        search.SetFilename(languageFile(u"English.lng"_s, English));
        TNkGenelCmp cmp;
        cmp.SetComponents(nullptr, &search, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr);
        // Shared by the workers and only read. The Yok^MYok case has no entry, so it covers the
        // fallback and its decoding under load.
        const std::vector<std::pair<QString, QString>> cases = {
            {u"Kaydet"_s, u"Save"_s}, {u"Nakit"_s, u"Cash"_s}, {u"Yok^MYok"_s, u"Yok\r\nYok"_s},
            {u"Pelmar'da"_s, u"At Pelmar's"_s}, {u"Stok"_s, u"Stock"_s}};
        // The workers count mismatches instead of comparing with QCOMPARE, which would only return
        // from the thread's own function; the total is checked on the main thread.
        std::atomic<int> wrong = 0;
        std::vector<std::thread> workers;
        for (int t = 0; t < 8; ++t)
            workers.emplace_back([&, t] {
                for (int i = 0; i < 2000; ++i) {
                    // The offset makes the threads ask for different texts at the same step:
                    // thread 0 starts with Kaydet, thread 1 with Nakit, and thread 5 is back at
                    // Kaydet.
                    const auto &[text, expected] = cases[size_t(t + i) % cases.size()];
                    if (DilCevir(text) != expected)
                        ++wrong;
                }
            });
        // The main thread keeps using the unlocked lookup meanwhile.
        for (int i = 0; i < 2000; ++i)
            if (cmp._(u"Kaydet"_s) != u"Save"_s)
                ++wrong;
        // All threads must be joined before the check, which can leave the function early:
        // destroying a joinable std::thread ends the program, and the lambdas hold references to
        // locals.
        for (std::thread &worker : workers)
            worker.join();
        QCOMPARE(wrong.load(), 0);
    }

    void languageIsChosenFromTheStore()
    {
        languageFile(u"English.lng"_s, English);
        // The setting holds neither the extension nor the right case; the chosen file name is
        // still the one on disk, English.lng.
        TNkStorage store({{u"LANGUAGEFILE"_s, u"english"_s, false}});
        TFileSearch search;
        DilDosyasiSec(store, search);
        QCOMPARE(search.Filename(), m_folder->filePath(u"Language/English.lng"_s));
        QCOMPARE(search.DegerBul(u"Kaydet"_s, false), u"Save"_s);
    }

    void languageOutsideTheFolderIsIgnored_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("missing") << u"Deutsch"_s;
        // Resolved as a path, this would lead to the existing English.lng, so the value is refused
        // for its form and not because a file is missing.
        QTest::newRow("path") << u"../Language/English"_s;
        QTest::newRow("empty") << u""_s;
    }

    void languageOutsideTheFolderIsIgnored()
    {
        QFETCH(QString, language);
        languageFile(u"English.lng"_s, English);
        TNkStorage store({{u"LANGUAGEFILE"_s, language, false}});
        TFileSearch search;
        DilDosyasiSec(store, search);
        QCOMPARE(search.Filename(), u""_s);
    }

    void collectorAddsMissingSortCaptions()
    {
        const QString marker = m_folder->filePath(u"marker.txt"_s);
        m_folder->writeFile(u"marker.txt"_s, {});
        // The collector works only when this setting names a file that exists, hence the empty
        // marker.txt written above.
        auto settings = std::make_shared<TNkStorage>(std::vector<TStoredValue>{{u"DEV_LANG_MARKER"_s, marker, false}});
        // The settings source is shared by the whole process. The previous one is put back before
        // the comparison, because a failing QCOMPARE returns at once and would leave this one
        // installed for later tests.
        auto previous = nkInstallSettingsSource(std::make_shared<NkStorageSettingsSource>(settings));

        QWidget form;
        auto *frame = new QWidget(&form);
        frame->setObjectName(u"FR_FilterSort1"_s);
        auto *combo = new QComboBox(frame);
        combo->setObjectName(u"ComboSIRA2"_s);
        // CARI.KODU adds itself and then CARI, the part before the dot; CARI.UNVANI adds only
        // itself, since CARI is there by then. ADI already has an entry, while (Yok) and the
        // OZELALANTANIM_1 item are left out. New entries get a single space as their value.
        combo->addItems({u"(Yok)"_s, u"CARI.KODU"_s, u"ADI"_s, u"OZELALANTANIM_1.X"_s, u"CARI.UNVANI"_s});
        m_folder->writeFile(u"sort.lng"_s, "ADI=Name\r\n");
        VeritabaniDilDosyasiCikarTek(m_folder->filePath(u"sort.lng"_s), &form);
        nkInstallSettingsSource(previous);

        QCOMPARE(m_folder->readFile(u"sort.lng"_s),
                 SearchBom + "ADI=Name\r\nCARI.KODU= \r\nCARI= \r\nCARI.UNVANI= \r\n");
    }

    void collectorNeedsTheMarker()
    {
        QWidget form;
        auto *combo = new QComboBox(&form);
        combo->setObjectName(u"ComboSIRA2"_s);
        combo->addItems({u"(Yok)"_s, u"ADI"_s});
        VeritabaniDilDosyasiCikarTek(m_folder->filePath(u"sort.lng"_s), &form);
        // Without the marker nothing is collected, so the file is not even created.
        QVERIFY(!QFile::exists(m_folder->filePath(u"sort.lng"_s)));
    }

private:
    static bool TFormTrsObject_present(QWidget &form)
    {
        // Looks for the object that holds a form's untranslated texts. Only direct children count,
        // so an object of that name deeper in the form is not taken for it.
        return form.findChild<QObject *>(u"TranslatedObject1"_s, Qt::FindDirectChildrenOnly) != nullptr;
    }
};

MERKAN_TEST_MAIN(TstFileSearch)
#include "tst_filesearch.moc"
