/*
 * Runs the mail and SMS queue form against a test company database and checks its filters,
 * sorting, display texts, language file action and deletion. Before each case init() refills
 * MAILSMS_KUYRUK with the same six rows. A test then builds a Form, works its controls or actions,
 * and compares the keys left in the form's own query. Deletion is also checked with stored(),
 * which reads the table without going through the form. ScriptedDialogs is installed ahead of the
 * Form and both records the messages and supplies the answers.
 */
#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkLangComboBox.h"
#include "core/NkDialogService.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "shell/F_MailKuyrukU.h"
#include "tests/shell/MailSmsFormData.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"
#include "ui_F_MailKuyrukU.h"

#include <algorithm>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Key, company (NULL when null), kind, module, error text (NULL when null).
struct Satir
{
    int blkodu;
    QString sirket;
    int tip;
    QString modul;
    QString hata;
};

// Turns a text into an SQL literal: a null text becomes the bare word NULL and C1 becomes 'C1'.
// Quotes inside the text are not doubled, so the rows in init() must not contain any.
QString sqlText(const QString &text)
{
    return text.isNull() ? u"NULL"_s : u"'"_s + text + u"'"_s;
}
} // namespace

class TestMailKuyrukForm : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;

    struct Form
    {
        // Shows the form at once, so a test meets the rows of the default filter before it touches
        // a control.
        explicit Form(const MailQueueDatabases &db) : d(db), form(d.genel, d.data) { form.show(); }
        Ui::TF_MailKuyrukF &ui() { return form.Form(); }
        // Walks the form's query itself, so the keys come in the order of its SQL and the cursor
        // is left at the end.
        QList<int> listed()
        {
            QList<int> keys;
            for (form.Q->First(); !form.Q->Eof(); form.Q->Next())
                keys << form.Q->FieldByName(u"BLKODU"_s).AsInteger();
            return keys;
        }
        // The filter cases check which rows are listed; the order is the sort test's concern.
        QList<int> listedKeys()
        {
            QList<int> keys = listed();
            std::sort(keys.begin(), keys.end());
            return keys;
        }
        // Moves the query to the row and returns the text a user would see. A row that is not
        // listed gives "?", so it cannot pass for a listed row with an empty text.
        QString shown(int blkodu, const QString &field)
        {
            return form.Q->Locate(u"BLKODU"_s, blkodu) ? form.Q->FieldByName(field).DisplayText() : u"?"_s;
        }
        // Must stay declared before form: members are built in this order, and form takes d.genel
        // and d.data. They are destroyed in reverse, so the form goes first.
        MailSmsFormData d;
        TF_MailKuyrukF form;
    };

    // Includes rows 4 and 5, which the form's default list leaves out, so a deletion that reaches
    // too far shows up here.
    QList<int> stored()
    {
        QSqlQuery query(m_db.company().Database());
        query.exec(u"SELECT BLKODU FROM MAILSMS_KUYRUK ORDER BY BLKODU"_s);
        QList<int> keys;
        while (query.next())
            keys << query.value(0).toInt();
        return keys;
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db.create();
        dbRun(m_db.company(), {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (5, 'C1', 'Birinci')"_s,
                               u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (9, 'C2', 'Ikinci')"_s});
    }

    void init()
    {
        // Rows 4 and 5 are absent from the default list. Row 6 has kind 7, neither mail (1) nor
        // SMS (2), and a module one letter short of SERVIS.
        const QList<Satir> satirlar{{1, u"C1"_s, 1, u"SIPARIS_WEB"_s, {}},
                                    {2, u"C1"_s, 2, u"SERVIS"_s, u"Numara hatali"_s},
                                    {3, u"C2"_s, 1, u"LOGIN"_s, u""_s},
                                    {4, {}, 2, u"LOGIN"_s, {}},
                                    {5, u""_s, 1, u"CARI_GENEL"_s, {}},
                                    {6, u"C2"_s, 7, u"SERVI"_s, {}}};
        QStringList statements{u"DELETE FROM MAILSMS_KUYRUK"_s};
        // %1 is filled in three places at once, then %2 and %3 together, then %4 and %5. Row 2
        // gives (2, 'C1', 'SERVIS', 2, 'alici2', 'Metin 2', 'Numara hatali').
        for (const Satir &s : satirlar)
            statements << u"INSERT INTO MAILSMS_KUYRUK (BLKODU, SIRKETKODU, MODUL, GONDERIM_TIPI, ALICI_ADRES, "
                          "SABLON, HATA_ACIKLAMA) VALUES (%1, %2, '%3', %4, 'alici%1', 'Metin %1', %5)"_s
                              .arg(s.blkodu)
                              .arg(sqlText(s.sirket), s.modul)
                              .arg(s.tip)
                              .arg(sqlText(s.hata));
        dbRun(m_db.company(), statements);
    }

    void filtersListRowsWithACompany_data()
    {
        // tip and durum are radio item indexes, not stored values: index 0 of tip lists the rows
        // of kind 1, and index 2 of either group sets no limit.
        QTest::addColumn<int>("tip");
        QTest::addColumn<QString>("kisaAdi");
        QTest::addColumn<QString>("sirketKodu");
        QTest::addColumn<int>("durum");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("enter"); // Enter in a filter control instead of F2
        QTest::newRow("defaults") << 2 << QString() << QString() << 2 << QList<int>{1, 2, 3, 6} << false;
        QTest::newRow("mail") << 0 << QString() << QString() << 2 << QList<int>{1, 3} << true;
        QTest::newRow("SMS") << 1 << QString() << QString() << 2 << QList<int>{2} << false;
        // The two states split the default list: not sent gives row 2 with its error text, waiting
        // gives the remaining 1, 3 and 6.
        QTest::newRow("not sent") << 2 << QString() << QString() << 0 << QList<int>{2} << true;
        QTest::newRow("waiting") << 2 << QString() << QString() << 1 << QList<int>{1, 3, 6} << false;
        // "kinc" lies inside Ikinci but not in Birinci, so only the C2 rows match; a search from
        // the start of the name would find none.
        QTest::newRow("short name contains") << 2 << u"kinc"_s << QString() << 2 << QList<int>{3, 6} << true;
        QTest::newRow("company code contains") << 2 << QString() << u"1"_s << 2 << QList<int>{1, 2} << false;
        // The filters narrow each other: mail leaves 1 and 3, both are waiting, and C2 keeps only
        // 3.
        QTest::newRow("mail, waiting, C2") << 0 << QString() << u"C2"_s << 1 << QList<int>{3} << true;
    }
    void filtersListRowsWithACompany()
    {
        QFETCH(int, tip);
        QFETCH(QString, kisaAdi);
        QFETCH(QString, sirketKodu);
        QFETCH(int, durum);
        QFETCH(QList<int>, keys);
        QFETCH(bool, enter);
        TempProgramFolder program;
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        QCOMPARE(f.listedKeys(), (QList<int>{1, 2, 3, 6}));
        f.ui().RadioGONDERIM_TIPI->SetItemIndex(tip);
        f.ui().EditKISA_ADI->setText(kisaAdi);
        f.ui().EditSIRKETKODU->setText(sirketKodu);
        f.ui().RadioDURUM->SetItemIndex(durum);
        // Qt matches window shortcuts in the active window, so the test waits for activation
        // before it sends the key.
        f.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QTest::keyClick(f.ui().EditKISA_ADI, enter ? Qt::Key_Return : Qt::Key_F2);
        QCOMPARE(f.listedKeys(), keys);
        QCOMPARE(f.ui().LabelKayitSayisi->text(), QString::number(keys.size()));
        f.ui().TemizleA->trigger();
        QCOMPARE(f.ui().RadioGONDERIM_TIPI->ItemIndex(), 2);
        QCOMPARE(f.ui().RadioDURUM->ItemIndex(), 2);
        QVERIFY(f.ui().EditKISA_ADI->text().isEmpty());
    }

    void sortByTheQueueKeyDescending()
    {
        TempProgramFolder program;
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        TNkLangComboBox *combo = f.ui().ComboSIRA1;
        // The position in FieldList serves as the combo's item index. indexOf() gives -1 for an
        // unknown field, which the next check rejects along with the first entry.
        const int key = int(combo->FieldList().indexOf(u"MAILSMS_KUYRUK.BLKODU"_s));
        QVERIFY(key > 0);
        combo->setCurrentIndex(key);
        f.ui().CheckTERS1->setChecked(true);
        f.ui().FiltreleA->trigger();
        QCOMPARE(f.listed(), (QList<int>{6, 3, 2, 1}));
        // The combo names the field by its table, while the SQL has to use the alias M.
        QVERIFY(f.form.Q->SQL().contains(u"ORDER BY  M.BLKODU DESC"_s));
    }

    void displayRules_data()
    {
        QTest::addColumn<int>("blkodu");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("mail") << 1 << u"GONDERIM_TIPI"_s << u"Mail Gönder"_s;
        QTest::newRow("SMS") << 2 << u"GONDERIM_TIPI"_s << u"SMS Gönder"_s;
        QTest::newRow("other kind") << 6 << u"GONDERIM_TIPI"_s << QString();
        QTest::newRow("order module") << 1 << u"MODUL"_s << u"Sipariş"_s;
        QTest::newRow("service module") << 2 << u"MODUL"_s << u"Servis"_s;
        // SERVI is shown as stored, so the module has to match SERVIS as a whole.
        QTest::newRow("short of SERVIS") << 6 << u"MODUL"_s << u"SERVI"_s;
        QTest::newRow("log-in module") << 3 << u"MODUL"_s << u"LOGIN"_s;
        QTest::newRow("waiting") << 1 << u"HATA_ACIKLAMA"_s << u"Beklemede"_s;
        QTest::newRow("failed") << 2 << u"HATA_ACIKLAMA"_s << u"Numara hatali"_s;
        QTest::newRow("empty error") << 3 << u"HATA_ACIKLAMA"_s << QString();
    }
    void displayRules()
    {
        QFETCH(int, blkodu);
        QFETCH(QString, field);
        QFETCH(QString, text);
        TempProgramFolder program;
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        QCOMPARE(f.shown(blkodu, field), text);
    }

    void translatorsShortcutWritesTheSettingsFile()
    {
        TempProgramFolder program;
        program.writeFile(u"marker.txt"_s, "1");
        // The language file is given by a relative path and read back through the program folder,
        // which shows where the form resolves it.
        ScriptedSettings settings({{u"DEV_LANG_MARKER"_s, program.filePath(u"marker.txt"_s)},
                                   {u"DEV_DB_LANG_FILE"_s, u"Ceviri/Veritabani.lng"_s}});
        QDir().mkpath(program.filePath(u"Ceviri"_s));
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        f.ui().DilDosyasiA->trigger();
        const QString written = QString::fromUtf8(program.readFile(u"Ceviri/Veritabani.lng"_s));
        QVERIFY2(written.contains(u"MAILSMS_KUYRUK.ALICI_ADRES (MAILSMS_KUYRUK)= "_s), qPrintable(written));
        // The action was triggered directly, so its key sequence needs a check of its own.
        QCOMPARE(f.ui().DilDosyasiA->shortcut(), QKeySequence(u"Ctrl+Shift+Alt+T"_s));
    }

    void deletingListedRows()
    {
        TempProgramFolder program;
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        nkSaveScreenshot(f.form.grab(), u"mail_sms_list_form"_s);
        // Mail leaves rows 1 and 3 listed. Row 5 is also of kind 1 but is not listed, so it must
        // survive the deletion.
        f.ui().RadioGONDERIM_TIPI->SetItemIndex(0);
        f.ui().FiltreleA->trigger();
        // The answer is set before the click because the question is asked and answered while
        // click() runs.
        dialogs->answer(NkDialogService::No);
        f.ui().BtnSil->click();
        QCOMPARE(dialogs->texts(),
                 QStringList{u"Listelenmiş tüm kayıtlar silinecektir.\r\nDevam etmek istiyor musunuz?"_s});
        QCOMPARE(stored(), (QList<int>{1, 2, 3, 4, 5, 6}));

        dialogs->answer(NkDialogService::Yes);
        f.ui().BtnSil->click();
        QCOMPARE(stored(), (QList<int>{2, 4, 5, 6}));
        QVERIFY(f.listed().isEmpty());
        QCOMPARE(f.ui().LabelKayitSayisi->text(), u"0"_s);
        QCOMPARE(dialogs->balloons().last().text, u"İşlem tamamlandı."_s);

        // Forgets the earlier question and balloon, so the checks below see only what a click on
        // an empty list produces: one balloon and no question.
        dialogs->clear();
        f.ui().BtnSil->click();
        QVERIFY(dialogs->texts().isEmpty());
        QCOMPARE(dialogs->balloons().size(), 1);
        QCOMPARE(dialogs->balloons().first().text, u"Listelenmiş kayıt bulunamadı."_s);
        QCOMPARE(dialogs->balloons().first().control, f.ui().BtnSil);
        QCOMPARE(stored(), (QList<int>{2, 4, 5, 6}));
    }
};

MERKAN_TEST_MAIN(TestMailKuyrukForm)
#include "tst_mailkuyrukform.moc"
