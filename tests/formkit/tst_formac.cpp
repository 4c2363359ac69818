// A small list form opened by class name: translated, its placement restored,
// the filter-options button on its status bar, its filters and sort order in
// the final statement of its query, the sort order kept in FilterSort.Ini
// byte for byte and brought back by the next opening, and the server's message
// shown with the letters of the database's text.
#include "controls/FileSearch.h"
#include "controls/NkFFormExtPopup.h"
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkLangComboBox.h"
#include "core/NkExceptionGuard.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "tests/formkit/ListFormFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// UTF-8 with a byte order mark, one "Turkish=English" pair a line. The literal is split after A7
// because the following "e" would be read as another hex digit.
const QByteArray EnglishFile = "\xEF\xBB\xBF"
                               "Language=English\r\n"
                               "Deneme Listesi=Trial List\r\n"
                               "Filtreleme Se\xC3\xA7" "enekleri=Filter options\r\n"
                               "Genel=General\r\n"
                               "Geli\xC5\x9Fmi\xC5\x9F=Advanced\r\n";

// One record of FilterSort.Ini as the format lays it out.
QByteArray sortRecord(const QByteArray &key, const QList<QByteArray> &columns, const QList<char> &descending)
{
    // Built without the program's own encoder, so that an error there cannot hide in the expected
    // bytes. Each text replaces as many bytes as it has, which keeps the length at 541; keys may
    // have up to 30 bytes and columns up to 100.
    QByteArray record(541, '\0');
    record[0] = char(key.size());
    record.replace(1, key.size(), key);
    for (int i = 0; i < columns.size(); ++i) {
        // For the second column, i = 1, the length goes to byte 132 and the text starts at 133.
        // Columns not given stay zero, which is how an empty one is stored.
        record[31 + i * 101] = char(columns.at(i).size());
        record.replace(32 + i * 101, columns.at(i).size(), columns.at(i));
    }
    for (int i = 0; i < descending.size(); ++i)
        record[536 + i] = descending.at(i);
    return record;
}

// Gives the drop-down index for a qualified column such as LISTE.ADI, or -1 if the list lacks it,
// which would clear the selection when passed on.
int indexOfColumn(const TNkLangComboBox *combo, const QString &column)
{
    return int(combo->FieldList().indexOf(column));
}

} // namespace

// Works on a real database created for each test. The forms are opened by FormAc, the same entry
// the program uses, and not constructed by the tests.
class TestFormAc : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TNkAdConnection> m_connection;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TNkGenelCmp> m_genel;
    std::unique_ptr<TFileSearch> m_language;
    std::unique_ptr<TNkFFormExtPopup> m_popup;

    // Fills the caller's pointer and returns it with its real type, or null if no such form was
    // opened. The caller deletes the form before cleanup takes away what it uses.
    TF_DenemeListeF *open(QPointer<QWidget> &form)
    {
        FormAc(u"TF_DenemeListeF"_s, form, false);
        return qobject_cast<TF_DenemeListeF *>(form.data());
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        // The program folder comes first because the settings and language files of the later
        // objects are found under it.
        m_folder = std::make_unique<TempProgramFolder>();
        m_database = std::make_unique<TestDatabase>();
        m_database->create();
        m_connection = m_database->connection();
        m_connection->Open();
        // The rows are chosen so that each filter has something to drop: row 1 fails the amount
        // filter and row 3 the name filter.
        dbRun(*m_connection, {u"CREATE TABLE LISTE (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), "
                              "TUTAR DOUBLE PRECISION)"_s,
                              u"INSERT INTO LISTE VALUES (1, 'Kayıt A', 10)"_s,
                              u"INSERT INTO LISTE VALUES (2, 'Kayıt B', 50)"_s,
                              u"INSERT INTO LISTE VALUES (3, 'Başka', 70)"_s,
                              u"INSERT INTO LISTE VALUES (4, 'Kayıt C', 90)"_s});
        m_dialogs = ScriptedDialogs::install();
        m_genel = std::make_unique<TNkGenelCmp>();
        m_language = std::make_unique<TFileSearch>();
        m_folder->writeFile(u"Language/English.lng"_s, EnglishFile);
        m_language->SetFilename(m_folder->filePath(u"Language/English.lng"_s));
        // From here on the objects are linked by plain pointers: the component points to the
        // language file, the popup to the component, and the form registry to the popup. Nothing
        // here passes on ownership.
        m_genel->FileSearch = m_language.get();
        m_popup = std::make_unique<TNkFFormExtPopup>();
        m_popup->SetComponent(m_genel.get(), &m_genel->KullaniciAdi);
        NkFormRegistry::SetListFormPopup(m_popup.get());
        NkFormRegistry::Register<TF_DenemeListeF>();
        TF_DenemeListeF::SetConnection(m_connection.get());
    }

    // Frees in the reverse order of those links: the popup before the component it points to, the
    // component before its language file, and the connection before its database. Members that
    // init never reached are null, and resetting them does nothing.
    void cleanup()
    {
        m_popup.reset();
        m_genel.reset();
        m_language.reset();
        m_dialogs.reset();
        m_connection.reset();
        m_database.reset();
        m_folder.reset();
    }

    void opensTranslatedAndPlaced()
    {
        // Must be on disk before the form opens, as the placement is read then. The size differs
        // from the 500 by 400 of the constructor, so a placement that was not applied would show.
        m_folder->writeFile(u"Settings/Ini/FormSetting/TF_DenemeListeF.ini"_s,
                            "[TF_DenemeListeF]\r\nLeft=40\r\nTop=30\r\nWidth=620\r\nHeight=410\r\nState=0\r\n");
        QPointer<QWidget> form;
        TF_DenemeListeF *list = open(form);
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), u"Trial List"_s);
        // The ampersands are not in the language file; they are added on opening to give each tab
        // its own access key.
        QCOMPARE(list->PageControl1->tabText(0), u"&General"_s);
        QCOMPARE(list->PageControl1->tabText(1), u"A&dvanced"_s);
        QCOMPARE(list->size(), QSize(620, 410));
        QCOMPARE(list->pos(), QPoint(40, 30));

        auto *button = list->StatusBar1->findChild<QToolButton *>(u"Button_FiltreKaydet"_s);
        QVERIFY(button);
        QCOMPARE(button->text(), u"Filter options"_s);
        QCOMPARE(button->toolTip(), u"Filter options (Ctrl+F)"_s);
        QCOMPARE(button->menu(), m_popup->PopupMenu());
        // Asks whether the button would show together with the form, which holds even if the form
        // itself is not on screen.
        QVERIFY(button->isVisibleTo(list));

        // the second opening while the form lives brings up the same form
        QPointer<QWidget> same = form;
        FormAc(u"TF_DenemeListeF"_s, same, false);
        QCOMPARE(same.data(), form.data());
        delete form;
    }

    void filtersAndSortReachTheStatement()
    {
        QPointer<QWidget> form;
        TF_DenemeListeF *list = open(form);
        QVERIFY(list);
        // The first entry means no sorting and has an empty column. The others are sorted by name,
        // not in the order of the SELECT, where BLKODU comes first.
        QCOMPARE(list->ComboSIRA1->itemText(0), u"Yok"_s);
        QCOMPARE(list->ComboSIRA1->FieldList(),
                 QStringList({QString(), u"LISTE.ADI"_s, u"LISTE.BLKODU"_s, u"LISTE.TUTAR"_s}));
        list->EditADI->setText(u"Kayıt"_s);
        list->CalcTUTAR->setValue(40);
        list->ComboSIRA1->setCurrentIndex(indexOfColumn(list->ComboSIRA1, u"LISTE.TUTAR"_s));
        list->CheckTERS1->setChecked(true);
        list->ComboSIRA2->setCurrentIndex(indexOfColumn(list->ComboSIRA2, u"LISTE.BLKODU"_s));
        list->FiltreleA->trigger();

        // The filter type ftLike1 turns "Kayıt" into a prefix match, and dftBuyuk turns 40 into a
        // greater-than. The descending box belongs to the first sort column, so DESC follows
        // LISTE.TUTAR alone.
        QCOMPARE(list->Q->SQL(), u"SELECT BLKODU, ADI, TUTAR FROM LISTE\n"
                                 "WHERE BLKODU > 0\n"
                                 " AND ADI LIKE 'Kayıt%' \n"
                                 " AND TUTAR>40\n"
                                 "ORDER BY  LISTE.TUTAR DESC, LISTE.BLKODU"_s);
        QVERIFY(list->Q->Active());
        QStringList names;
        for (list->Q->First(); !list->Q->Eof(); list->Q->Next())
            names << list->Q->FieldByName(u"ADI"_s).AsString();
        // Kayıt A with 10 falls to the amount and Başka to the name. Of the two left, the one with
        // 90 comes before the one with 50.
        QCOMPARE(names, QStringList({u"Kayıt C"_s, u"Kayıt B"_s}));
        // The filtering blocks the form while it runs; afterwards it has to be usable again and
        // the waiting panel gone.
        QVERIFY(list->isEnabled());
        QVERIFY(!list->findChild<QWidget *>(u"PanelFILTRE"_s));
        delete form;
    }

    void sortOrderSavedByteForByteAndRestored()
    {
        QPointer<QWidget> form;
        TF_DenemeListeF *list = open(form);
        QVERIFY(list);
        list->ComboSIRA1->setCurrentIndex(indexOfColumn(list->ComboSIRA1, u"LISTE.ADI"_s));
        list->CheckTERS1->setChecked(true);
        list->ComboSIRA2->setCurrentIndex(indexOfColumn(list->ComboSIRA2, u"LISTE.BLKODU"_s));
        // The order is saved by the close event. Deleting the form without closing it would save
        // nothing.
        list->close();
        delete form;

        QFile file(m_genel->IniDizini() + u"FilterSort.Ini"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // One record in the file, with the class name as its key. The flags 1 and 0 belong to the
        // two drop-downs, and the three unused columns and flags stay zero.
        QCOMPARE(file.readAll(), sortRecord("TF_DenemeListeF", {"LISTE.ADI", "LISTE.BLKODU"}, {1, 0}));
        file.close();

        // Deleting the form has set the pointer to null, so this builds a new form whose sort
        // order can come from nowhere but the file.
        list = open(form);
        QVERIFY(list);
        QCOMPARE(list->ComboSIRA1->GetValue(), u"LISTE.ADI"_s);
        QVERIFY(list->CheckTERS1->isChecked());
        QCOMPARE(list->ComboSIRA2->GetValue(), u"LISTE.BLKODU"_s);
        QVERIFY(!list->CheckTERS2->isChecked());
        delete form;
    }

    // A list whose rows the server fails to read shows the server's message
    // with the Turkish letters of the database's text it quotes.
    void databaseErrorKeepsTurkishLetters()
    {
        // The character set takes effect when the connection is opened, so it is closed before the
        // parameter is changed.
        m_connection->Close();
        // as the log-in names the installation's character set
        m_connection->Params().SetValue(u"CharacterSet"_s, u"WIN1254"_s);
        m_connection->Open();
        // TUTAR is computed by casting the name to a number each time a row is read. The text '10'
        // can be cast, so the form opens without an error.
        dbRun(*m_connection, {u"DROP TABLE LISTE"_s,
                              u"CREATE TABLE LISTE (BLKODU INTEGER NOT NULL PRIMARY KEY, "
                              "ADI VARCHAR(40) CHARACTER SET WIN1254, TUTAR COMPUTED BY (CAST(ADI AS INTEGER)))"_s,
                              u"INSERT INTO LISTE (BLKODU, ADI) VALUES (1, '10')"_s});
        QPointer<QWidget> form;
        TF_DenemeListeF *list = open(form);
        QVERIFY(list);
        QVERIFY(list->Q->Active());
        // Inserting does not evaluate the computed column, so this succeeds. The cast fails later,
        // when the filter command reads the row.
        dbRun(*m_connection, {u"INSERT INTO LISTE (BLKODU, ADI) VALUES (2, 'Çağrı Ltd Şti')"_s});
        // The handler is called directly, not through its action, so that the exception passes up
        // to this guard, which shows the message and returns false.
        QVERIFY(!nkGuard([list] { list->FiltreleAClick(); }));
        QCOMPARE(m_dialogs->shown().size(), 1);
        const QString shown = m_dialogs->shown().first().text;
        QVERIFY2(shown.contains(u"conversion error from string \"Çağrı Ltd Şti\""_s), qPrintable(shown));
        delete form;
    }
};

MERKAN_TEST_MAIN(TestFormAc)
#include "tst_formac.moc"
