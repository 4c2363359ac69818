// The list-form routines over a form's filter controls: fragments, clearing,
// sort drop-downs and the ORDER BY line, comparisons kept per form, named
// criteria and the busy indication.
#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreDateTime.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkFormBaseU.h"
#include "controls/NkLangComboBox.h"
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMemTable.h"
#include "core/files/IniFile.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkGenelUi.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Gives the tests a form whose controls carry their own column name, comparison, group and SQL
// values, which the list routines read from them. EditKOD and DateTARIH sit inside a frame, so a
// routine looking at direct children alone would miss them. The stored sections the tests expect
// begin with this class name, so renaming the class breaks them.
class TF_ListeF : public TNkFormBaseF
{
    Q_OBJECT
public:
    TF_ListeF()
    {
        setObjectName(u"F_ListeF"_s);
        FormPrefix = u"X"_s;
        auto *layout = new QVBoxLayout(this);
        auto *frame = new QFrame(this);
        frame->setObjectName(u"Frame1"_s);
        layout->addWidget(frame);
        // add() goes through parent->layout(), so the frame needs a layout before its first
        // control; without one the call would dereference null.
        new QVBoxLayout(frame);
        EditKOD = add<TNkFiltreEdit>(frame, u"EditKOD"_s);
        EditKOD->F_FieldName = u"KOD"_s;
        DateTARIH = add<TNkFiltreDateEdit>(frame, u"DateTARIH"_s);
        DateTARIH->F_FieldName = u"TARIH"_s;
        DateTARIH->F_FilterType = dftBuyukEsit;
        EditGRUP = add<TNkFiltreEdit>(this, u"EditGRUP"_s);
        EditGRUP->F_FieldName = u"GRUP"_s;
        EditGRUP->F_FiltreGrubu = u"B"_s;
        CalcTUTAR = add<TNkFiltreCalcEdit>(this, u"CalcTUTAR"_s);
        CalcTUTAR->F_FieldName = u"TUTAR"_s;
        CalcTUTAR->F_FilterType = dftBuyuk;
        CalcTUTAR->F_Customized = true;
        CalcTUTAR->setMinimum(-1000);
        ComboDURUM = add<TNkFiltreComboBox>(this, u"ComboDURUM"_s);
        ComboDURUM->addItems({u"Hepsi"_s, u"Açık"_s, u"Kapalı"_s});
        RadioTUR = add<TNkFiltreRadioGroup>(this, u"RadioTUR"_s);
        RadioTUR->SetItems({u"Hepsi"_s, u"Mail"_s, u"SMS"_s});
        // Runs parallel to the items: index 2, SMS, yields the condition TUR=2, and the null entry
        // at 0 stands for no condition.
        RadioTUR->F_SQLValues = QStringList{QString(), u"TUR=1"_s, u"TUR=2"_s};
        RadioTUR->F_DefaultIndex = 0;
        // Each pass makes one sort level, a drop-down and its descending box sharing a number. The
        // ORDER BY routine is given the form and not these lists, so both names must keep the same
        // numbering.
        for (int i = 1; i <= 3; ++i) {
            Combos << add<TNkLangComboBox>(this, u"ComboSIRA"_s + QString::number(i));
            Combos.last()->addItems({u"Yok"_s, u"Kısa adı"_s, u"Şirket kodu"_s});
            Combos.last()->SetFieldList({QString(), u"KISA_ADI"_s, u"SIRKETKODU"_s});
            Boxes << add<QCheckBox>(this, u"CheckTERS"_s + QString::number(i));
        }
        TemizleA->setObjectName(u"TemizleA"_s);
        connect(TemizleA, &QAction::triggered, this, [this] { ++cleared; });
    }
    template <class Widget> Widget *add(QWidget *parent, const QString &name)
    {
        auto *widget = new Widget(parent);
        widget->setObjectName(name);
        parent->layout()->addWidget(widget);
        return widget;
    }
    TNkFiltreEdit *EditKOD;
    TNkFiltreDateEdit *DateTARIH;
    TNkFiltreEdit *EditGRUP;
    TNkFiltreCalcEdit *CalcTUTAR;
    TNkFiltreComboBox *ComboDURUM;
    TNkFiltreRadioGroup *RadioTUR;
    QList<TNkLangComboBox *> Combos;
    QList<QCheckBox *> Boxes;
    QAction *TemizleA = new QAction(this);
    int cleared = 0;
};

// Runs the form-wide filter routines against a fresh TF_ListeF and checks the controls, the query
// text and the ini files in a temporary program folder. Dialog answers are queued before the call
// that asks for them, because that call waits for the reply.
class TestListFilters : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TNkGenelCmp> m_genel;
    std::unique_ptr<TF_ListeF> m_form;

    // Hands out a new NkGenelUi per call over the same m_genel, so what must last between two
    // calls, such as the busy state, cannot sit in the object itself.
    NkGenelUi ui() const { return NkGenelUi(*m_genel); }
    // Must name the same file as the literal Settings/Ini/FFormKriter_ADMIN.ini that some tests
    // write. The name is appended directly, so IniDizini has to end in a separator.
    QString criteriaFile() const { return m_genel->IniDizini() + u"FFormKriter_ADMIN.ini"_s; }
    QString comparisonFile(const QString &prefix) const
    {
        return m_genel->IniDizini() + u"FilterCustCriter"_s + prefix + u".ini"_s;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and data row, so no row sees controls, answers
    // or files left by another. The folder comes first, as the ini path m_genel reports lies
    // inside it.
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_dialogs = ScriptedDialogs::install();
        m_genel = std::make_unique<TNkGenelCmp>();
        m_form = std::make_unique<TF_ListeF>();
    }

    void cleanup()
    {
        m_form.reset();
        m_genel.reset();
        m_dialogs.reset();
        m_folder.reset();
    }

    // An empty group name selects EditKOD and RadioTUR and skips EditGRUP, which belongs to B. The
    // untouched date, amount and drop-down add nothing.
    void fragmentsOfAGroup()
    {
        m_form->EditKOD->setText(u"A1"_s);
        m_form->EditGRUP->setText(u"G"_s);
        m_form->RadioTUR->SetItemIndex(2);
        QString text;
        ui().FFormSQLKodAktar(nullptr, m_form.get(), text, {});
        QCOMPARE(text, u" AND KOD='A1' \r\n AND TUR=2\r\n"_s);
        ui().FFormSQLKodAktar(nullptr, m_form.get(), text, u"B"_s);
        QCOMPARE(text, u" AND GRUP='G' \r\n"_s);

        TNkAdQuery query;
        query.SetSQL(u"SELECT * FROM SIRKET\nWHERE BLKODU > 0"_s);
        // With a query the fragments become extra lines of its SQL and the string comes back
        // empty. They begin with AND, so the statement must already have a condition.
        ui().FFormSQLKodAktar(&query, m_form.get(), text, {});
        QVERIFY(text.isEmpty());
        QCOMPARE(query.SQL(), u"SELECT * FROM SIRKET\nWHERE BLKODU > 0\n AND KOD='A1' \n AND TUR=2"_s);
    }

    // EditGRUP is disabled after being filled and keeps G, while the other controls return to
    // empty, zero or index 0. For RadioTUR that index is its F_DefaultIndex.
    void clearingResetsEnabledControls()
    {
        m_form->EditKOD->setText(u"A1"_s);
        m_form->EditGRUP->setText(u"G"_s);
        m_form->DateTARIH->setDate(QDate(2026, 3, 1));
        m_form->CalcTUTAR->setValue(12);
        m_form->ComboDURUM->setCurrentIndex(2);
        m_form->RadioTUR->SetItemIndex(1);
        m_form->EditGRUP->setEnabled(false);
        ui().FFormTemizle(m_form.get(), {});
        QVERIFY(m_form->EditKOD->text().isEmpty());
        QCOMPARE(m_form->EditGRUP->text(), u"G"_s);
        QVERIFY(m_form->DateTARIH->IsEmptyDate());
        QCOMPARE(m_form->CalcTUTAR->value(), 0.0);
        QCOMPARE(m_form->ComboDURUM->currentIndex(), 0);
        QCOMPARE(m_form->RadioTUR->ItemIndex(), 0);
    }

    // The selected numbers index each drop-down's field list and descending holds the matching
    // boxes. For {1, 2, 0} with the first box ticked, 1 gives KISA_ADI DESC, 2 gives SIRKETKODU,
    // and 0 adds nothing.
    void orderBy_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<bool>>("descending");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing chosen") << QList<int>{0, 0, 0} << QList<bool>{true, false, false} << QString();
        QTest::newRow("first on Yok, second chosen")
            << QList<int>{0, 1, 0} << QList<bool>{false, false, false} << u"ORDER BY  KISA_ADI"_s;
        QTest::newRow("descending and a second column")
            << QList<int>{1, 2, 0} << QList<bool>{true, false, false} << u"ORDER BY  KISA_ADI DESC, SIRKETKODU"_s;
        // The first use of a column wins: the second SIRKETKODU is dropped together with its
        // descending mark, and KISA_ADI from the third level follows.
        QTest::newRow("same column twice comes once")
            << QList<int>{2, 2, 1} << QList<bool>{false, true, false} << u"ORDER BY  SIRKETKODU, KISA_ADI"_s;
    }
    void orderBy()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QList<bool>, descending);
        QFETCH(QString, expected);
        for (int i = 0; i < 3; ++i) {
            m_form->Combos[i]->setCurrentIndex(selected[i]);
            m_form->Boxes[i]->setChecked(descending[i]);
        }
        TNkAdQuery query;
        query.SetSQL(u"SELECT * FROM SIRKET"_s);
        QString orderBy;
        ui().FFormSiralamaSQLAktar(m_form.get(), &query, orderBy, {});
        QCOMPARE(orderBy, expected);
        QCOMPARE(query.SQL(), expected.isEmpty() ? u"SELECT * FROM SIRKET"_s : u"SELECT * FROM SIRKET\n"_s + expected);
    }

    // SIRKETKODU precedes KISA_ADI in the dataset, yet the result is in caption order after Yok
    // and its empty column. The third field is a memo and the fourth has no origin, so neither is
    // offered for sorting.
    void sortCaptions_data()
    {
        QTest::addColumn<QStringList>("origins");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("one table")
            << QStringList{u"SIRKET.SIRKETKODU"_s, u"SIRKET.KISA_ADI"_s, u"SIRKET.NOTLAR"_s, QString()}
            << QStringList{u"Yok"_s, u"SIRKET.KISA_ADI"_s, u"SIRKET.SIRKETKODU"_s}
            << QStringList{QString(), u"SIRKET.KISA_ADI"_s, u"SIRKET.SIRKETKODU"_s};
        // With two source tables the captions gain the table name in brackets, while the column
        // stays bare. Quotes around the parts of an origin are removed.
        QTest::newRow("joined tables")
            << QStringList{u"\"MAILSMS_KUYRUK\".\"KONU\""_s, u"SIRKET.KISA_ADI"_s, u"SIRKET.NOTLAR"_s, QString()}
            << QStringList{u"Yok"_s, u"MAILSMS_KUYRUK.KONU (MAILSMS_KUYRUK)"_s, u"SIRKET.KISA_ADI (SIRKET)"_s}
            << QStringList{QString(), u"MAILSMS_KUYRUK.KONU"_s, u"SIRKET.KISA_ADI"_s};
    }
    void sortCaptions()
    {
        QFETCH(QStringList, origins);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, columns);
        TNkMemTable table;
        table.CreateField(u"A"_s, NkDataType::String, 10).Origin = origins[0];
        table.CreateField(u"B"_s, NkDataType::String, 10).Origin = origins[1];
        table.CreateField(u"C"_s, NkDataType::Memo).Origin = origins[2];
        table.CreateField(u"D"_s, NkDataType::Integer).Origin = origins[3];
        // The drop-downs still hold the items from the form's constructor, so the exact comparison
        // below also requires that old items are replaced.
        ui().FFormSiralamaComboAktar(&table, {m_form->Combos[0], m_form->Combos[1]});
        for (int c = 0; c < 2; ++c) {
            QStringList items;
            for (int i = 0; i < m_form->Combos[c]->count(); ++i)
                items << m_form->Combos[c]->itemText(i);
            QCOMPARE(items, captions);
            QCOMPARE(m_form->Combos[c]->FieldList(), columns);
        }
    }

    // Values belong to items by position, so sorting the captions alone would attach wrong ones:
    // zeta starts at 0 with value 3 and must finish at 2 with 3 still beside it.
    void itemsAndValuesSortTogether()
    {
        TNkFiltreComboBox combo;
        combo.addItems({u"zeta"_s, u"Alfa"_s, u"beta"_s});
        combo.Values = QStringList{u"3"_s, u"1"_s, u"2"_s};
        NkGenelUi::FFormSiraComboSirala(&combo);
        QCOMPARE(combo.itemText(0), u"Alfa"_s);
        QCOMPARE(combo.itemText(2), u"zeta"_s);
        QCOMPARE(combo.Values, QStringList({u"1"_s, u"2"_s, u"3"_s}));
    }

    // Saves under a typed name, clears the form and loads the section back. An empty last argument
    // makes the save ask for a name; the section is then class name, form prefix, a bar and that
    // name.
    void namedCriterionSavedAndLoaded()
    {
        m_form->EditKOD->setText(u"A1"_s);
        m_form->DateTARIH->setDate(QDate(2026, 3, 1));
        m_form->CalcTUTAR->setValue(-5);
        m_form->ComboDURUM->setCurrentIndex(2);
        m_form->RadioTUR->SetItemIndex(1);
        m_dialogs->answerInput(u"Açık olanlar"_s);
        ui().FFormPopupKriteriKaydet(m_form.get(), criteriaFile(), {});
        const QString section = u"TF_ListeFX|Açık olanlar"_s;
        const NkIniFile ini(criteriaFile());
        QVERIFY2(ini.sectionExists(section), qPrintable(ini.sectionNames().join(u',')));
        QCOMPARE(ini.readString(section, u"EditKOD"_s, {}), u"A1"_s);
        // Dates are stored as a day count from 30 December 1899, so 1 March 2026 becomes 46082.
        QCOMPARE(ini.readString(section, u"DateTARIH"_s, {}), QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1))));
        QVERIFY(!ini.valueExists(section, u"CalcTUTAR"_s));
        QVERIFY(!ini.valueExists(section, u"EditGRUP"_s));
        QCOMPARE(ini.readString(section, u"ComboDURUM"_s, {}), u"2"_s);

        ui().FFormTemizle(m_form.get(), {});
        m_form->CalcTUTAR->setValue(7);
        ui().FFormPopupKriteriYukle(m_form.get(), criteriaFile(), section);
        QCOMPARE(m_form->cleared, 1);
        QCOMPARE(m_form->EditKOD->text(), u"A1"_s);
        QCOMPARE(m_form->DateTARIH->date(), QDate(2026, 3, 1));
        QCOMPARE(m_form->ComboDURUM->currentIndex(), 2);
        QCOMPARE(m_form->RadioTUR->ItemIndex(), 1);
        QVERIFY(m_form->NesneOzellestirmeYuklendi);
    }

    // The marker is written as the word Date instead of a day count, so the criterion follows the
    // calendar: todayAndBadNumbersLoad reads the same word as the current day. A cleared date
    // becomes 0.
    void todayMarkerSavedAsToday()
    {
        m_form->DateTARIH->setDate(TNkFiltreDateEdit::TodayMarker());
        m_dialogs->answerInput(u"Bugün"_s);
        ui().FFormPopupKriteriKaydet(m_form.get(), criteriaFile(), {});
        m_form->DateTARIH->ClearDate();
        m_dialogs->answerInput(u"Tarihsiz"_s);
        ui().FFormPopupKriteriKaydet(m_form.get(), criteriaFile(), {});
        const NkIniFile ini(criteriaFile());
        QCOMPARE(ini.readString(u"TF_ListeFX|Bugün"_s, u"DateTARIH"_s, {}), u"Date"_s);
        QCOMPARE(ini.readString(u"TF_ListeFX|Tarihsiz"_s, u"DateTARIH"_s, {}), u"0"_s);
    }

    void todayAndBadNumbersLoad()
    {
        // Covers input the load must survive: a control name the form lacks, a word and nan where
        // a number belongs, and a day count of 1e300, far beyond any date. Bad values end as zero
        // or an empty date.
        m_folder->writeFile(u"Settings/Ini/FFormKriter_ADMIN.ini"_s,
                            "[K|bugun]\r\nDateTARIH=Date\r\nCalcTUTAR=abc\r\nYokBoyle=1\r\n"
                            "[K|bozuk]\r\nDateTARIH=1e300\r\nCalcTUTAR=nan\r\n");
        m_form->CalcTUTAR->setValue(9);
        ui().FFormPopupKriteriYukle(m_form.get(), criteriaFile(), u"K|bugun"_s);
        QCOMPARE(m_form->DateTARIH->date(), QDate::currentDate());
        QCOMPARE(m_form->CalcTUTAR->value(), 0.0);
        m_form->CalcTUTAR->setValue(9);
        ui().FFormPopupKriteriYukle(m_form.get(), criteriaFile(), u"K|bozuk"_s);
        QVERIFY(m_form->DateTARIH->IsEmptyDate());
        QCOMPARE(m_form->CalcTUTAR->value(), 0.0);
    }

    // Three spaces count as no name. A closing bracket would end the ini section header early, so
    // a]b could not be read back under its own name.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blank") << u"   "_s;
        QTest::newRow("closing bracket") << u"a]b"_s;
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        m_dialogs->answerInput(name);
        QVERIFY_THROWS_EXCEPTION(NkAbort, ui().FFormPopupKriteriKaydet(m_form.get(), criteriaFile(), {}));
        QCOMPARE(m_dialogs->texts().last(), u"Geçersiz kayıt adı."_s);
        QVERIFY(NkIniFile(criteriaFile()).sectionNames().isEmpty());
    }

    // Passing an existing section rewrites it after a question instead of asking for a name. No
    // returns normally, without NkAbort, and keeps old; Yes stores new.
    void overwriteAsksFirst()
    {
        m_folder->writeFile(u"Settings/Ini/FFormKriter_ADMIN.ini"_s, "[K|eski]\r\nEditKOD=old\r\n");
        m_form->EditKOD->setText(u"new"_s);
        m_dialogs->answer(NkDialogService::No);
        ui().FFormPopupKriteriKaydet(m_form.get(), criteriaFile(), u"K|eski"_s);
        QCOMPARE(m_dialogs->texts().last(), u"Seçilen kayıt değiştirilsin mi?"_s);
        QCOMPARE(NkIniFile(criteriaFile()).readString(u"K|eski"_s, u"EditKOD"_s, {}), u"old"_s);
        m_dialogs->answer(NkDialogService::Yes);
        ui().FFormPopupKriteriKaydet(m_form.get(), criteriaFile(), u"K|eski"_s);
        QCOMPARE(NkIniFile(criteriaFile()).readString(u"K|eski"_s, u"EditKOD"_s, {}), u"new"_s);
    }

    // Only customised controls are stored: CalcTUTAR goes in as the number of its comparison, 1
    // for dftKucuk, and EditKOD stays out. The load must then override the dftBuyuk set in
    // between.
    void comparisonsKeptPerForm()
    {
        m_form->CalcTUTAR->F_FilterType = dftKucuk;
        ui().FFormOzellestirmeKaydet(m_form.get(), {});
        const QString section = u"TF_ListeF"_s;
        QCOMPARE(NkIniFile(comparisonFile({})).readString(section, u"CalcTUTAR"_s, {}), u"1"_s);
        QVERIFY(!NkIniFile(comparisonFile({})).valueExists(section, u"EditKOD"_s));
        m_form->CalcTUTAR->F_FilterType = dftBuyuk;
        ui().FFormOzellestirmeYukle(m_form.get(), {});
        QCOMPARE(m_form->CalcTUTAR->F_FilterType, dftKucuk);

        // Codes 10 and 11 are the IS NULL and IS NOT NULL of comparisonTails, yet they are refused
        // here like 99 and plain text. A refused code changes nothing, so dftKucuk from the load
        // above remains.
        for (const QByteArray stored : {"10", "11", "99", "x"}) {
            m_folder->writeFile(u"Settings/Ini/FilterCustCriter.ini"_s,
                                "[TF_ListeF]\r\nCalcTUTAR=" + stored + "\r\n");
            ui().FFormOzellestirmeYukle(m_form.get(), {});
            QCOMPARE(m_form->CalcTUTAR->F_FilterType, dftKucuk);
        }
    }

    // Loading a named criterion sets this flag. While it is set, saving the form's settings must
    // leave the comparison file alone, so here the file must not even come into being.
    void loadedCriterionStopsComparisonSaving()
    {
        m_form->NesneOzellestirmeYuklendi = true;
        ui().FFormAyarKaydet(m_form.get(), {});
        QVERIFY(!QFile::exists(comparisonFile({})));
    }

    // Without a FiltreForm the busy sign is a panel made on the form. The second start finds it
    // and keeps the default text, so İkinci is not shown, and a single finish undoes both starts.
    void busyPanelOncePerForm()
    {
        QActionGroup list(nullptr);
        auto *action = new QAction(&list);
        ui().FFormFiltreBasla(m_form.get(), &list, {});
        ui().FFormFiltreBasla(m_form.get(), &list, u"İkinci"_s);
        const QList<QWidget *> panels = m_form->findChildren<QWidget *>(u"PanelFILTRE"_s);
        QCOMPARE(panels.size(), 1);
        QCOMPARE(panels.first()->size(), QSize(300, 74));
        QCOMPARE(panels.first()->findChild<QLabel *>()->text(), u"Lütfen Bekleyiniz..."_s);
        QVERIFY(!m_form->isEnabled());
        QVERIFY(!action->isEnabled());
        ui().FFormFiltreBitir(m_form.get(), &list);
        // The panel must be gone on return; a bare deleteLater would leave it findable until the
        // event loop next ran.
        QVERIFY(m_form->findChildren<QWidget *>(u"PanelFILTRE"_s).isEmpty());
        QVERIFY(m_form->isEnabled());
        QVERIFY(action->isEnabled());
    }

    // Setting FiltreForm puts this window in place of the panel. A second start changes its text,
    // unlike the panel case, and both calls accept a null action list.
    void busyFormShownOnce()
    {
        QWidget busy;
        auto *label = new QLabel(&busy);
        label->setObjectName(u"RxLabel1"_s);
        m_genel->FiltreForm = &busy;
        ui().FFormFiltreBasla(m_form.get(), nullptr, u"Birinci"_s);
        QVERIFY(busy.isVisible());
        QVERIFY(!m_form->isEnabled());
        m_form->setEnabled(true);
        ui().FFormFiltreBasla(m_form.get(), nullptr, u"İkinci"_s);
        QCOMPARE(label->text(), u"İkinci"_s);
        // the form is disabled by the first start only
        QVERIFY(m_form->isEnabled());
        ui().FFormFiltreBitir(m_form.get(), nullptr);
        QVERIFY(!busy.isVisible());
        QVERIFY(!m_form->findChild<QWidget *>(u"PanelFILTRE"_s));
    }

    // The comparison code is the position in this list, so the order matters. Codes 6 and 7 match
    // a beginning, 8 and 9 any part, 10 and 11 ignore the value, and 12 is past the end and leaves
    // the text alone.
    void comparisonTails_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        const QStringList expected{u"='O''Neil'"_s,       u"<'O''Neil'"_s,           u">'O''Neil'"_s,
                                   u"<>'O''Neil'"_s,      u"<='O''Neil'"_s,          u">='O''Neil'"_s,
                                   u" LIKE 'O''Neil%'"_s, u" NOT LIKE 'O''Neil%'"_s, u" LIKE '%O''Neil%'"_s,
                                   u" NOT LIKE '%O''Neil%'"_s, u" IS NULL"_s,        u" IS NOT NULL"_s,
                                   u"unchanged"_s};
        for (int code = 0; code < expected.size(); ++code)
            QTest::addRow("%d", code) << code << expected.at(code);
    }
    void comparisonTails()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        QString text = u"unchanged"_s;
        NkGenelUi::SQLFiltreKodOlustur(u"O'Neil"_s, code, text);
        QCOMPARE(text, expected);
    }
};

// Q_OBJECT classes declared in a .cpp need their generated moc file included after them, as the
// next line does; without it their meta-object code would be missing.
MERKAN_TEST_MAIN(TestListFilters)
#include "tst_listfilters.moc"
