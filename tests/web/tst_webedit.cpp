/*
 * Checks one edit control by setting it up on a fresh ControlPage for every run, driving it
 * through its methods or the page's callbacks, and comparing exact script text, state and raised
 * events. Most tests come in pairs: Qt Test calls the slot ending in _data first to fill a table,
 * then runs the slot of the same name once per row. paramsOf turns a row's text into call
 * parameters, and EventLog records which handlers ran and in what order. Since scripts are
 * compared as literal text, a change in spacing, option order or quoting of the output fails here.
 */
#include "tests/support/TestMain.h"
#include "tests/web/ControlPage.h"
#include "web/NkIWEdit.h"
#include "web/NkIWPickers.h"

using namespace Qt::StringLiterals;

namespace {

// Parameters of a call as "a=b&c=d".
QMap<QString, QString> paramsOf(const QString &text)
{
    // Splits at the first equals sign of each pair, so a value may itself contain one: "a=b=c"
    // gives key a and value b=c. Blanks are kept, which the row sending "barcodescn= " depends on.
    // A repeated key keeps its last value, because insert overwrites.
    QMap<QString, QString> params;
    for (const QString &pair : text.split(u'&', Qt::SkipEmptyParts))
        params.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return params;
}

// The events an edit raised, in order.
struct EventLog
{
    // Plain event names, except for scans, which are stored with their code, as in
    // "barcode:869001".
    QStringList fired;

    // Handlers by the words of `handlers`: get, async, click, select, submitselect, barcode, submit.
    void Attach(TNkIWEdit &edit, const QString &handlers)
    {
        // Whole words are compared, so "submitselect" does not also attach "select". Events not
        // named stay unassigned, and that matters: the expected results differ by which handlers
        // the edit has, not just by what they do.
        const QStringList words = handlers.split(u',', Qt::SkipEmptyParts);
        // Builds a handler that appends its name. It captures the log by pointer, so the log must
        // neither move nor be destroyed while the edit can still raise events.
        const auto note = [this](const QString &name) { return [this, name] { fired.append(name); }; };
        if (words.contains(u"get"_s))
            edit.OnAsyncGetItems = note(u"get"_s);
        if (words.contains(u"async"_s))
            edit.OnButtonAsyncClick = note(u"async"_s);
        if (words.contains(u"click"_s))
            edit.OnButtonClick = note(u"click"_s);
        if (words.contains(u"select"_s))
            edit.OnAsyncSelectItem = note(u"select"_s);
        if (words.contains(u"submitselect"_s))
            edit.OnSelectItem = note(u"submitselect"_s);
        if (words.contains(u"submit"_s))
            edit.OnSubmit = note(u"submit"_s);
        // Written out instead of using note because this event passes an argument, the scanned
        // code, which the log has to show.
        if (words.contains(u"barcode"_s))
            edit.OnBarcodeScanner = [this](const QString &code) { fired.append(u"barcode:"_s + code); };
    }
};

} // namespace

// The edit with a list button: its scripts as the browser's buttonedit and
// ShowCombo read them, and what it does with the browser's answers.
class tst_webedit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsScript_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("script");
        QTest::newRow("none") << QStringList() << u"[]"_s;
        QTest::newRow("two") << QStringList{u"A"_s, u"B"_s} << u"[\"A\",\"B\"]"_s;
        // Ö is code 214, ç 231, ü 252 and Ç 199, hence the four numeric references; the plain
        // ampersand becomes a named one.
        QTest::newRow("codes up to 255 as references, ampersand")
            << QStringList{u"Ölçü & Çap"_s} << u"[\"&#214;l&#231;&#252; &amp; &#199;ap\"]"_s;
        // Here the codes are 351, 287 and 304, all beyond 255, so the letters pass through
        // unchanged.
        QTest::newRow("codes above 255 as they are") << QStringList{u"şğİ"_s} << u"[\"şğİ\"]"_s;
        // The quote must not end the script string and the backslash must not start an escape in
        // it, so both leave as character references.
        QTest::newRow("quote, markup, backslash")
            << QStringList{u"a\"<b>\\"_s} << u"[\"a&quot;&lt;b&gt;&#92;\"]"_s;
        // An HTML parser ends a script element at the first closing tag, even inside a string
        // literal; with the angle brackets encoded no such tag appears.
        QTest::newRow("script end cannot close the element")
            << QStringList{u"</script><script>alert(1)</script>"_s}
            << u"[\"&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"]"_s;
        // The expected text holds a backslash followed by the letter n, two characters, since a
        // raw line break is not allowed inside a quoted JavaScript string.
        QTest::newRow("line break stays inside the string") << QStringList{u"a\nb"_s} << u"[\"a\\nb\"]"_s;
    }
    void itemsScript()
    {
        // The fetched name and type must match a column added in the _data slot; Qt Test aborts on
        // a mismatch at run time, not at compile time.
        QFETCH(QStringList, items);
        QFETCH(QString, script);
        ControlPage p;
        // The control is created as Edit1, but the scripts and callbacks below address it as
        // EDIT1.
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->ComboItems = items;
        QCOMPARE(edit->ComboItemsScript(), script);
    }

    void showComboAndButtonPosition()
    {
        ControlPage p;
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->ComboItems = {u"A"_s};
        edit->MultiSelect = true;
        // The two calls are made in the order in which their output is expected: one ShowCombo
        // line, then three position lines. The whole list is compared, so an additional script
        // would fail too.
        edit->ShowComboScript();
        edit->ButtonPositionScript();
        QCOMPARE(p.TakeScripts(), (QStringList{u"ShowCombo({multiselect:true,items:[\"A\"],HTMLName:\"EDIT1\"});"_s,
                                               u"$(\"#EDIT1_button\").css(\"left\",\"initial\");"_s,
                                               u"$(\"#EDIT1_button\").css(\"right\",\"2px\");"_s,
                                               u"$(\"#EDIT1_Button_Wrapper\").css(\"right\",\"auto\");"_s}));
    }

    void setItemIndex_data()
    {
        QTest::addColumn<QString>("placeHolder");
        QTest::addColumn<bool>("useValues");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("itemIndex");
        // The prefix is the placeholder followed by " : ", and it appears only when UseValues is
        // on, a placeholder exists and the item is not blank. The three rows after this one each
        // take away one of those conditions.
        QTest::newRow("placeholder and values") << u"Şirket"_s << true << 0 << u"Şirket : [001] - ABC"_s << 0;
        QTest::newRow("no placeholder") << QString() << true << 0 << u"[001] - ABC"_s << 0;
        QTest::newRow("placeholder without values") << u"Şirket"_s << false << 0 << u"[001] - ABC"_s << 0;
        QTest::newRow("blank item keeps no placeholder") << u"Şirket"_s << true << 2 << u" "_s << 2;
        // Any negative index ends as -1 with the text emptied; -7 is not kept as given.
        QTest::newRow("negative clears") << u"Şirket"_s << true << -1 << QString() << -1;
        QTest::newRow("far negative clears") << u"Şirket"_s << true << -7 << QString() << -1;
        // The list has three items, so 3 is the first index past its end. The selection is dropped
        // to -1, yet unlike a negative index it leaves the text alone.
        QTest::newRow("beyond keeps the text") << u"Şirket"_s << true << 3 << u"eski"_s << -1;
    }
    void setItemIndex()
    {
        QFETCH(QString, placeHolder);
        QFETCH(bool, useValues);
        QFETCH(int, index);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->ComboItems = {u"[001] - ABC"_s, u"[002] - DEF"_s, u" "_s};
        edit->PlaceHolder = placeHolder;
        edit->UseValues = useValues;
        // Starts from a valid selection and then a text that matches no item, so a result of -1 or
        // a surviving "eski" can be told apart from an untouched new control.
        edit->SetItemIndex(1);
        edit->SetText(u"eski"_s);
        edit->SetItemIndex(index);
        // QTEST compares with the column of that name in the current row, so the expected values
        // need no QFETCH.
        QTEST(edit->Text(), "text");
        QTEST(edit->ItemIndex(), "itemIndex");
    }

    void checkedItems_data()
    {
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // Numbers are zero-based positions in A, B, C: 0 and 2 give the text "A,C".
        QTest::newRow("0 and 2") << true << u"0,2"_s << u"A,C"_s << u"0,2"_s;
        // Blanks are ignored when the numbers are read, but the string itself is kept exactly as
        // it was passed.
        QTest::newRow("blanks around numbers") << true << u" 1 , 2 "_s << u"B,C"_s << u" 1 , 2 "_s;
        QTest::newRow("empty empties") << true << QString() << QString() << QString();
        // Of 2, 5 and -1 only 2 is a position in the list, so the text is "C", while the kept
        // string still holds all three numbers.
        QTest::newRow("outside the list left out") << true << u"2,5,-1"_s << u"C"_s << u"2,5,-1"_s;
        // One unreadable part rejects the whole string: 0 is valid here, but neither text nor kept
        // value changes from the starting "B" and "1". An empty part counts as unreadable as well,
        // although an entirely empty string is accepted and clears both.
        QTest::newRow("not a number: nothing changes") << true << u"0,x"_s << u"B"_s << u"1"_s;
        QTest::newRow("empty part: nothing changes") << true << u"0,,2"_s << u"B"_s << u"1"_s;
        // With single choice the kept string is still replaced; just the text stays as it was.
        QTest::newRow("single choice keeps the text") << false << u"0,2"_s << u"B"_s << u"0,2"_s;
    }
    void checkedItems()
    {
        QFETCH(bool, multiSelect);
        QFETCH(QString, checked);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->ComboItems = {u"A"_s, u"B"_s, u"C"_s};
        edit->UseValues = true;
        // Multiple choice is switched on for the starting call so that "1" gives the text "B", and
        // set to the row's value only afterwards. The unchanged rows need that known state to
        // compare with.
        edit->MultiSelect = true;
        edit->SetCheckedItems(u"1"_s);
        edit->MultiSelect = multiSelect;
        edit->SetCheckedItems(checked);
        QTEST(edit->Text(), "text");
        QTEST(edit->CheckedItems(), "kept");
    }

    void asyncCommand_data()
    {
        QTest::addColumn<bool>("useValues");
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<QString>("handlers");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("itemIndex");
        QTest::addColumn<QStringList>("fired");
        QTest::addColumn<bool>("listShown");
        const QString select = u"select"_s;
        QTest::newRow("third item") << false << false << select << u"clickindex=2"_s << u"C"_s << 2 << QStringList{select} << false;
        QTest::newRow("third item with values") << true << false << select << u"clickindex=2"_s << u"C"_s << 2 << QStringList{select} << false;
        QTest::newRow("not a number is ignored") << true << false << select << u"clickindex=x"_s << u"B"_s << 1 << QStringList() << false;
        // With UseValues an index past the end still counts as a choice: the selection becomes -1
        // and the event is raised. Without it, as in the next row, the command has no effect at
        // all. Negative indexes split the same way, except that with UseValues they also empty the
        // text.
        QTest::newRow("beyond with values") << true << false << select << u"clickindex=7"_s << u"B"_s << -1 << QStringList{select} << false;
        QTest::newRow("beyond without values") << false << false << select << u"clickindex=7"_s << u"B"_s << 1 << QStringList() << false;
        QTest::newRow("negative with values") << true << false << select << u"clickindex=-1"_s << QString() << -1 << QStringList{select} << false;
        QTest::newRow("negative without values") << false << false << select << u"clickindex=-1"_s << u"B"_s << 1 << QStringList() << false;
        // The "B" in this row is not what gets compared: the test body expects "A,C" when multiple
        // choice is on and an event was raised.
        QTest::newRow("checked items") << true << false << select << u"checkeditems=0,2"_s << u"B"_s << 1 << QStringList{select} << false;
        QTest::newRow("checked items not numbers") << true << false << select << u"checkeditems=0,z"_s << u"B"_s << 1 << QStringList() << false;
        // A scanned code takes the place of the button click: async is attached too, but does not
        // run.
        QTest::newRow("scanned code only") << false << true << u"barcode,async"_s << u"acnt=buttonclick&barcodescn=869001"_s << u"B"_s << 1
                                           << QStringList{u"barcode:869001"_s} << false;
        // The code is a single blank, which is treated as no code, so the click goes on to the
        // button's own handler.
        QTest::newRow("blank code runs the button") << false << true << u"barcode,async"_s << u"acnt=buttonclick&barcodescn= "_s << u"B"_s << 1
                                                    << QStringList{u"async"_s} << false;
        QTest::newRow("scanner event only with the scanner") << false << false << u"barcode,async"_s << u"acnt=buttonclick&barcodescn=1"_s
                                                             << u"B"_s << 1 << QStringList{u"async"_s} << false;
        // The remaining click rows show the order of precedence: fetching items wins and then
        // shows the list, next comes the asynchronous handler, then the plain click. With no
        // handler attached the list is shown directly.
        QTest::newRow("items fetched first") << false << false << u"get,async,click"_s << u"acnt=buttonclick"_s << u"B"_s << 1
                                             << QStringList{u"get"_s} << true;
        QTest::newRow("asynchronous button") << false << false << u"async,click"_s << u"acnt=buttonclick"_s << u"B"_s << 1
                                             << QStringList{u"async"_s} << false;
        QTest::newRow("button") << false << false << u"click"_s << u"acnt=buttonclick"_s << u"B"_s << 1 << QStringList{u"click"_s} << false;
        QTest::newRow("list of its own") << false << false << QString() << u"acnt=buttonclick"_s << u"B"_s << 1 << QStringList() << true;
    }
    void asyncCommand()
    {
        QFETCH(bool, useValues);
        QFETCH(bool, barcode);
        QFETCH(QString, handlers);
        QFETCH(QString, params);
        QFETCH(bool, listShown);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->ComboItems = {u"A"_s, u"B"_s, u"C"_s};
        edit->UseValues = useValues;
        // Derived from the row instead of having its own column: multiple choice is on just for
        // the checkeditems rows, which also use values.
        edit->MultiSelect = params.startsWith(u"checkeditems"_s) && useValues;
        edit->BarcodeScanner = barcode;
        edit->SetItemIndex(1);
        // The result is dropped on purpose; scripts queued by the setup must not be mistaken for
        // output of the command checked below.
        p.TakeScripts();
        EventLog log;
        // Attached after the starting selection, so the log can hold nothing but events of the
        // command itself.
        log.Attach(*edit, handlers);
        edit->DoAsyncCommand(paramsOf(params));
        // An accepted checkeditems command gives "A,C". A rejected one raises nothing, so it falls
        // through to the column, which holds the unchanged "B".
        if (edit->MultiSelect && !log.fired.isEmpty())
            QCOMPARE(edit->Text(), u"A,C"_s);
        else
            QTEST(edit->Text(), "text");
        QTEST(edit->ItemIndex(), "itemIndex");
        QTEST(log.fired, "fired");
        // Filter matches by substring and the count must be exactly one, so a list shown twice
        // would count as not shown. The text says multiselect:false, which fits because the rows
        // expecting a list leave multiple choice off.
        const bool shown = p.TakeScripts().filter(u"ShowCombo({multiselect:false,items:[\"A\",\"B\",\"C\"],HTMLName:\"EDIT1\"});"_s).size() == 1;
        QCOMPARE(shown, listShown);
    }

    void submit_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fired");
        // One posted choice raises both selection events, the asynchronous one first, and the text
        // is already the third item when they are compared.
        QTest::newRow("list choice") << u"clickindex=2"_s << u"C"_s << QStringList{u"select"_s, u"submitselect"_s};
        QTest::newRow("button") << u"buttonclick"_s << u"B"_s << QStringList{u"click"_s};
        // An empty value means the form was sent from the edit itself, which raises OnSubmit and
        // neither click nor selection.
        QTest::newRow("enter") << QString() << u"B"_s << QStringList{u"submit"_s};
    }
    void submit()
    {
        QFETCH(QString, value);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->ComboItems = {u"A"_s, u"B"_s, u"C"_s};
        edit->SetItemIndex(1);
        EventLog log;
        // All four handlers are attached for every row, so the exact log also proves which events
        // were not raised.
        log.Attach(*edit, u"select,submitselect,click,submit"_s);
        // As the page posts it: the control named as the sender, its value beside.
        p.page.RunCallback(u"EDIT1.DoOnAsyncClick"_s, {{u"nkweb_action"_s, u"EDIT1"_s}, {u"nkweb_actionparam"_s, value}});
        QTEST(edit->Text(), "text");
        QTEST(log.fired, "fired");
    }

    void startupScript_data()
    {
        QTest::addColumn<bool>("showButton");
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<QString>("handlers");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("callback");
        // The scanner alone is enough to get a buttonedit call, even with ShowButton off;
        // barcodescn then stands where async would be.
        QTest::newRow("barcode") << false << true << false << u"async"_s
                                 << u"$(\"#EDIT1\").buttonedit({multiselect:false,barcodescn:true,editname:\"EDIT1\"});"_s << true;
        QTest::newRow("asynchronous") << true << false << true << u"select"_s
                                      << u"$(\"#EDIT1\").buttonedit({multiselect:true,async:true,editname:\"EDIT1\"});"_s << true;
        QTest::newRow("items fetched") << true << false << false << u"get"_s
                                       << u"$(\"#EDIT1\").buttonedit({multiselect:false,async:true,editname:\"EDIT1\"});"_s << true;
        // A plain click handler gives async:false and no registered callback, so the index sent at
        // the end of the test must have no effect.
        QTest::newRow("submitting button") << true << false << true << u"click"_s
                                           << u"$(\"#EDIT1\").buttonedit({multiselect:true,async:false,editname:\"EDIT1\"});"_s << false;
        // MultiSelect is on in this row, yet the script says multiselect:false: a list that
        // submits its choice is written as single choice. Its items are included in the call,
        // encoded as in ComboItemsScript, so B&C becomes B&amp;C.
        QTest::newRow("submitting list") << true << false << true << u"submitselect"_s
                                         << u"$(\"#EDIT1\").buttonedit({multiselect:false,submitselect:true,items:[\"A\",\"B&amp;C\"],editname:\"EDIT1\"});"_s
                                         << false;
        // With no handler the items are also included, but choices come back through the callback,
        // so async is true and the callback is expected.
        QTest::newRow("list without events")
            << true << false << false << QString()
            << u"$(\"#EDIT1\").buttonedit({multiselect:false,async:true,items:[\"A\",\"B&amp;C\"],editname:\"EDIT1\"});"_s << true;
        // The empty script column stands for no buttonedit call whatsoever, even though a
        // selection handler is attached.
        QTest::newRow("no button") << false << false << false << u"select"_s << QString() << false;
    }
    void startupScript()
    {
        QFETCH(bool, showButton);
        QFETCH(bool, barcode);
        QFETCH(bool, multiSelect);
        QFETCH(QString, handlers);
        QFETCH(QString, script);
        QFETCH(bool, callback);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->ComboItems = {u"A"_s, u"B&C"_s};
        edit->ShowButton = showButton;
        edit->BarcodeScanner = barcode;
        edit->MultiSelect = multiSelect;
        EventLog log;
        // Handlers must be in place before the page is built, because the options written into the
        // script depend on which ones exist.
        log.Attach(*edit, handlers);
        const QString html = p.Whole();
        // The line break added to the expected script makes the match run to the end of its line,
        // so extra text after the call is noticed.
        if (script.isEmpty())
            QVERIFY(!html.contains(u"buttonedit("_s));
        else
            QVERIFY2(html.contains(script + u'\n'), qPrintable(html));
        // The list's answers reach the edit only through the registered callback.
        edit->SetItemIndex(0);
        // The index was just set to 0, so 1 afterwards proves that the callback was registered and
        // ran, and 0 that the name led nowhere.
        p.page.RunCallback(u"EDIT1.DoAsyncCommand"_s, paramsOf(u"clickindex=1"_s));
        QCOMPARE(edit->ItemIndex(), callback ? 1 : 0);
    }

    void elementScripts_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("parentVisible");
        QTest::addColumn<QStringList>("scripts");
        // Ends before the closing quote so that each entry can go on with either the edit's own id
        // or a suffix such as _button.
        const QString n = u"$(\"#EDIT1"_s;
        QTest::newRow("enabled") << true << true
                                 << QStringList{n + u"\").attr(\"checkeditems\",\"0,2\");"_s, n + u"_button\").css(\"visibility\",\"inherit\");"_s,
                                                n + u"_button\").prop(\"disabled\",false);"_s,
                                                n + u"_Button_Wrapper\").css(\"visibility\",\"inherit\");"_s,
                                                n + u"_button\").css(\"left\",\"initial\");"_s, n + u"_button\").css(\"right\",\"2px\");"_s,
                                                n + u"_Button_Wrapper\").css(\"right\",\"auto\");"_s};
        // The hidden region shows up on the wrapper, while the button keeps "inherit" because the
        // edit itself was not hidden. Disabling changes just the disabled property; the position
        // lines are the same as in the enabled row.
        QTest::newRow("disabled in a hidden region")
            << false << false
            << QStringList{n + u"\").attr(\"checkeditems\",\"0,2\");"_s, n + u"_button\").css(\"visibility\",\"inherit\");"_s,
                           n + u"_button\").prop(\"disabled\",true);"_s, n + u"_Button_Wrapper\").css(\"visibility\",\"hidden\");"_s,
                           n + u"_button\").css(\"left\",\"initial\");"_s, n + u"_button\").css(\"right\",\"2px\");"_s,
                           n + u"_Button_Wrapper\").css(\"right\",\"auto\");"_s};
    }
    void elementScripts()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, parentVisible);
        QFETCH(QStringList, scripts);
        ControlPage p;
        // The region is created first because it is passed to Add as the parent of the edit.
        NkWebControl *region = p.page.AddControl(NkWebControl::Kind::Region, u"Region1"_s);
        region->SetVisible(parentVisible);
        auto *edit = p.page.Add<TNkIWEdit>(region, u"Edit1"_s);
        edit->ComboItems = {u"A"_s, u"B"_s, u"C"_s};
        edit->ShowButton = true;
        edit->MultiSelect = true;
        edit->UseValues = true;
        edit->SetCheckedItems(u"0,2"_s);
        edit->SetEnabled(enabled);
        const QString html = p.Whole();
        // Joined into one block before searching, so the lines must be adjacent and in this order;
        // finding them one by one would not show that.
        QVERIFY2(html.contains(scripts.join(u'\n')), qPrintable(html));
        // The checked positions must be in the element's markup as well as in the script that sets
        // the same attribute.
        QVERIFY(html.contains(u"checkeditems=\"0,2\""_s));
    }

    void asyncScripts_data()
    {
        QTest::addColumn<bool>("showButton");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QStringList>("scripts");
        const QString n = u"$(\"#EDIT1"_s;
        // Visibility lines for button and wrapper are expected even when ShowButton is off, and
        // both follow the edit's own visibility.
        QTest::newRow("plain, visible") << false << true
                                        << QStringList{n + u"_button\").css(\"visibility\",\"inherit\");"_s,
                                                       n + u"_Button_Wrapper\").css(\"visibility\",\"inherit\");"_s};
        QTest::newRow("plain, hidden") << false << false
                                       << QStringList{n + u"_button\").css(\"visibility\",\"hidden\");"_s,
                                                      n + u"_Button_Wrapper\").css(\"visibility\",\"hidden\");"_s};
        // The button's visibility line appears twice: once in the pair that the plain rows also
        // have, and again at the head of the button's own block with its disabled state and
        // position.
        QTest::newRow("button") << true << true
                                << QStringList{n + u"_button\").css(\"visibility\",\"inherit\");"_s,
                                               n + u"_Button_Wrapper\").css(\"visibility\",\"inherit\");"_s,
                                               n + u"_button\").css(\"visibility\",\"inherit\");"_s,
                                               n + u"_button\").prop(\"disabled\",false);"_s,
                                               n + u"_button\").css(\"left\",\"initial\");"_s, n + u"_button\").css(\"right\",\"2px\");"_s,
                                               n + u"_Button_Wrapper\").css(\"right\",\"auto\");"_s};
    }
    void asyncScripts()
    {
        QFETCH(bool, showButton);
        QFETCH(bool, visible);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->ShowButton = showButton;
        // The returned page is not needed; building it first means that the text and visibility
        // change after a full rendering, as they would in an asynchronous answer.
        p.Whole();
        edit->SetText(u"x"_s);
        edit->SetVisible(visible);
        QTEST(p.AsyncScripts(), "scripts");
    }

    void element_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("part");
        QTest::newRow("class") << QString() << u"class=\"form-control\""_s;
        QTest::newRow("placeholder") << u"placeholder"_s << u"placeholder=\"Kullanıcı Adı\""_s;
        QTest::newRow("no autocomplete") << u"autocomplete"_s << u"autocomplete=\"off\""_s;
        QTest::newRow("read-only") << u"readonly"_s << u" readonly"_s;
        // The edit does hold the text "gizli" in this row, so the empty value attribute shows that
        // the rendering withholds it.
        QTest::newRow("password never sent") << u"password"_s << u"type=\"password\" name=\"EDIT1\" value=\"\""_s;
        // The text is encoded inside the attribute, so the browser shows it as typed instead of
        // creating an image element.
        QTest::newRow("text as text") << u"markup"_s << u"value=\"&lt;img src=x onerror=alert(1)&gt;\""_s;
    }
    void element()
    {
        QFETCH(QString, setting);
        QFETCH(QString, part);
        ControlPage p;
        auto *edit = p.page.Add<TNkIWEdit>(nullptr, u"Edit1"_s);
        edit->SetText(setting == u"markup"_s ? u"<img src=x onerror=alert(1)>"_s : u"gizli"_s);
        if (setting == u"placeholder"_s)
            edit->PlaceHolder = u"Kullanıcı Adı"_s;
        // The sense is reversed here: the row named "autocomplete" is the one that switches it
        // off, and all others leave it on.
        edit->AutoComplete = setting != u"autocomplete"_s;
        edit->ReadOnly = setting == u"readonly"_s;
        edit->PasswordPrompt = setting == u"password"_s;
        const QString html = edit->Render();
        QVERIFY2(html.contains(part), qPrintable(html));
    }

    void mobileBrowser_data()
    {
        QTest::addColumn<QByteArray>("agent");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("desktop") << QByteArray("Mozilla/5.0 (X11; Linux x86_64) Chrome/120") << false;
        QTest::newRow("android") << QByteArray("Mozilla/5.0 (Linux; Android 13)") << true;
        QTest::newRow("iphone") << QByteArray("Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)") << true;
        QTest::newRow("ipad") << QByteArray("Mozilla/5.0 (iPad; CPU OS 17_0)") << true;
        QTest::newRow("mobile") << QByteArray("Opera Mobile") << true;
        // The match is case-sensitive: "Android" in the earlier row counts as mobile and "android"
        // does not.
        QTest::newRow("lower-case android") << QByteArray("android") << false;
        QTest::newRow("none") << QByteArray() << false;
    }
    void mobileBrowser()
    {
        QFETCH(QByteArray, agent);
        ControlPage p;
        NkWebRequest request;
        request.userAgent = agent;
        NkWebResponse response;
        // MobilTarayici takes no argument, so it has to find the user agent through the request
        // being served. The object needs a name to last until the check, and request and response
        // are declared before it so that they outlive it.
        const NkWebSession::Serving serving(p.session, request, response);
        QTEST(MobilTarayici(), "mobile");
    }
};

// The include after this line must stay: a class with Q_OBJECT defined in a .cpp file needs its
// moc output compiled into the same file, or linking fails.
MERKAN_TEST_MAIN(tst_webedit)
#include "tst_webedit.moc"
