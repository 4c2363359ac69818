/*
 * Draws a text field that can carry a button, a drop-down list with single or multiple choice, and
 * a barcode scanner. RenderScripts picks the button's mode from the handlers that are set, so
 * these must be in place before the page is drawn. The browser answers either by an async event to
 * DoAsyncCommand or by a page submit to Submit, which passes a list choice on to DoAsyncCommand.
 * Both end in SetItemIndex or SetCheckedItems, which keep the text in step with the choice.
 */
#include "web/NkIWEdit.h"

#include "web/NkIWPickers.h"
#include "web/NkWebPage.h"
#include "web/OIIWServisler.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// Whole numbers of a comma list; false when a part is not one.
bool integersOf(const QString &text, QList<int> &numbers)
{
    // "1, 3" gives 1 and 3, while "1,,2" fails at the empty part. An empty text fails as well, so
    // callers test for it first. After a failure the list may hold the parts read before it.
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (!ok)
            return false;
        numbers.append(number);
    }
    return true;
}

} // namespace

TNkIWEdit::TNkIWEdit(NkWebPage &page, const QString &name) : NkWebControl(page, Kind::Edit, name)
{
    SetCss(u"form-control"_s);
    OnClick = [this](const QMap<QString, QString> &params) { Submit(params.value(u"nkweb_actionparam"_s)); };
}

void TNkIWEdit::SetItemIndex(int value)
{
    // Reset first, so an index past the end leaves no choice while the text stays; a negative
    // index also empties the text.
    m_itemIndex = -1;
    if (value < 0) {
        SetText(QString());
        return;
    }
    if (value >= ComboItems.size())
        return;
    const QString &item = ComboItems.at(value);
    // With the placeholder "City" and the item "Ankara" the text becomes "City : Ankara", because
    // the filled field no longer shows its placeholder.
    if (!PlaceHolder.isEmpty() && UseValues && !item.trimmed().isEmpty())
        SetText(PlaceHolder + u" : "_s + item);
    else
        SetText(item);
    m_itemIndex = value;
}

void TNkIWEdit::SetCheckedItems(const QString &text)
{
    if (text == m_checkedItems)
        return;
    // A text with a part that is not a whole number is dropped; what was chosen stays.
    QList<int> numbers;
    if (!text.isEmpty() && !integersOf(text, numbers))
        return;
    m_checkedItems = text;
    changed();
    if (!MultiSelect || !UseValues)
        return;
    QStringList chosen;
    // Numbers outside the list are left out of the text but stay in m_checkedItems: with the items
    // A, B and C, "0,2" shows "A,C" and "0,7" shows "A".
    for (const int number : std::as_const(numbers))
        if (number >= 0 && number < ComboItems.size())
            chosen.append(ComboItems.at(number));
    SetText(chosen.join(u','));
}

QString TNkIWEdit::ComboItemsScript() const
{
    QStringList items;
    for (const QString &item : ComboItems)
        items.append(JSDizgi(nkIWItemText(item)));
    return u'[' + items.join(u',') + u']';
}

void TNkIWEdit::ShowComboScript()
{
    Page().AddScript(u"ShowCombo({multiselect:"_s + boolText(MultiSelect) + u",items:"_s + ComboItemsScript() + u",HTMLName:\""_s +
                     HTMLName() + u"\"});"_s);
}

void TNkIWEdit::ButtonPositionScript()
{
    const QString n = HTMLName();
    // The left offset has to be released, or it would compete with the right one that holds the
    // button at the field's edge.
    Page().AddScript(u"$(\"#"_s + n + u"_button\").css(\"left\",\"initial\");"_s);
    Page().AddScript(u"$(\"#"_s + n + u"_button\").css(\"right\",\"2px\");"_s);
    Page().AddScript(u"$(\"#"_s + n + u"_Button_Wrapper\").css(\"right\",\"auto\");"_s);
}

QString TNkIWEdit::buttonVisibility() const
{
    return TumuGorunur(*this) ? u"inherit"_s : u"hidden"_s;
}

void TNkIWEdit::queueButtonState()
{
    const QString n = HTMLName();
    // "inherit" lets the button follow its surrounding element, so hiding that element hides the
    // button too.
    Page().AddScript(u"$(\"#"_s + n + u"_button\").css(\"visibility\",\"inherit\");"_s);
    Page().AddScript(u"$(\"#"_s + n + u"_button\").prop(\"disabled\","_s + boolText(!Enabled()) + u");"_s);
}

void TNkIWEdit::Rendering(bool async)
{
    const bool hasButton = ShowButton || BarcodeScanner;
    const QString n = HTMLName();
    // An async update refreshes only the visibility, state and place of the button; the checked
    // items are sent along just with the full drawing below.
    if (async) {
        const QString v = buttonVisibility();
        Page().AddScript(u"$(\"#"_s + n + u"_button\").css(\"visibility\",\""_s + v + u"\");"_s);
        Page().AddScript(u"$(\"#"_s + n + u"_Button_Wrapper\").css(\"visibility\",\""_s + v + u"\");"_s);
        if (hasButton) {
            queueButtonState();
            ButtonPositionScript();
        }
        return;
    }
    if (MultiSelect && UseValues)
        Page().AddScript(u"$(\"#"_s + n + u"\").attr(\"checkeditems\","_s + JSDizgi(m_checkedItems) + u");"_s);
    if (hasButton) {
        queueButtonState();
        Page().AddScript(u"$(\"#"_s + n + u"_Button_Wrapper\").css(\"visibility\",\""_s + buttonVisibility() + u"\");"_s);
        ButtonPositionScript();
    }
}

void TNkIWEdit::registerCallback()
{
    Page().RegisterCallback(HTMLName() + u".DoAsyncCommand"_s, [this](const QMap<QString, QString> &params) { DoAsyncCommand(params); });
}

void TNkIWEdit::RenderScripts()
{
    // The order of the cases below is their priority. A scanner comes first, then the async
    // handlers, then a click that submits the page, then a choice that submits it; with none of
    // these, the items are sent with the page and the choice comes back async.
    if (!ShowButton && !BarcodeScanner)
        return;
    const QString n = HTMLName();
    const QString m = boolText(MultiSelect);
    const QString head = u"$(\"#"_s + n + u"\").buttonedit({multiselect:"_s;
    const QString tail = u"editname:\""_s + n + u"\"});"_s;
    if (BarcodeScanner) {
        registerCallback();
        Page().AddScript(head + m + u",barcodescn:true,"_s + tail);
    } else if (OnButtonAsyncClick || OnAsyncGetItems || OnAsyncSelectItem) {
        registerCallback();
        Page().AddScript(head + m + u",async:true,"_s + tail);
    } else if (OnButtonClick) {
        // No callback is registered here, as the click comes back through Submit as "buttonclick".
        Page().AddScript(head + m + u",async:false,"_s + tail);
    } else if (OnSelectItem) {
        // Multiple choice is switched off in this mode whatever MultiSelect says; the single index
        // comes back through Submit.
        Page().AddScript(head + u"false,submitselect:true,items:"_s + ComboItemsScript() + u","_s + tail);
    } else {
        registerCallback();
        Page().AddScript(head + m + u",async:true,items:"_s + ComboItemsScript() + u","_s + tail);
    }
}

QString TNkIWEdit::Render() const
{
    QString attributes = CommonAttributes();
    if (!PlaceHolder.isEmpty())
        attributes += u" placeholder=\""_s + PlaceHolder.toHtmlEscaped() + u'"';
    if (!AutoComplete)
        attributes += u" autocomplete=\"off\""_s;
    if (MultiSelect && UseValues)
        attributes += u" checkeditems=\""_s + m_checkedItems.toHtmlEscaped() + u'"';
    if (ReadOnly)
        attributes += u" readonly"_s;
    if (!Enabled())
        attributes += u" disabled"_s;
    // Key 13 is Enter. The empty parameter matches neither "clickindex=" nor "buttonclick" in
    // Submit, so it ends at OnSubmit; returning false stops the browser's own submit.
    if (OnSubmit)
        attributes += u" onkeydown=\"if(event.keyCode==13){SubmitClickConfirm('%1','',true,'');return false;}\""_s.arg(HTMLName());
    // A password is never sent back to the browser.
    const QString value = PasswordPrompt ? QString() : Text();
    // All four values go into one arg() call, which fills the markers in a single pass, so a "%4"
    // typed by the user stays plain text.
    return u"<input type=\"%1\" name=\"%2\" value=\"%3\" %4>"_s.arg(PasswordPrompt ? u"password"_s : u"text"_s, HTMLName(),
                                                                   value.toHtmlEscaped(), attributes);
}

void TNkIWEdit::DoAsyncCommand(const QMap<QString, QString> &params)
{
    // Anything but a button click is a choice from the list, either one index or a set of checked
    // items.
    if (params.value(u"acnt"_s) != u"buttonclick"_s) {
        if (params.contains(u"clickindex"_s)) {
            bool ok = false;
            const int index = params.value(u"clickindex"_s).trimmed().toInt(&ok);
            if (!ok)
                return;
            if (UseValues) {
                SetItemIndex(index);
            } else {
                // Without UseValues a bad index is dropped before anything changes and no event is
                // raised; with UseValues a negative index is a way to clear the choice.
                if (index < 0 || index >= ComboItems.size())
                    return;
                SetText(ComboItems.at(index));
                SetItemIndex(index);
            }
            if (OnAsyncSelectItem)
                OnAsyncSelectItem();
        } else if (params.contains(u"checkeditems"_s)) {
            const QString text = params.value(u"checkeditems"_s);
            QList<int> numbers;
            // SetCheckedItems would drop such a text silently; testing it here also keeps
            // OnAsyncSelectItem from being raised for it.
            if (!text.isEmpty() && !integersOf(text, numbers))
                return;
            SetCheckedItems(text);
            if (OnAsyncSelectItem)
                OnAsyncSelectItem();
            changed();
        }
        return;
    }
    // A scanned code ends the event here. A blank one falls through and is treated as an ordinary
    // button click.
    if (BarcodeScanner && !params.value(u"barcodescn"_s).trimmed().isEmpty()) {
        if (OnBarcodeScanner)
            OnBarcodeScanner(params.value(u"barcodescn"_s));
        return;
    }
    if (OnAsyncGetItems) {
        // The handler gets its chance to fill ComboItems before the list is written into the
        // script.
        OnAsyncGetItems();
        ShowComboScript();
    } else if (OnButtonAsyncClick) {
        OnButtonAsyncClick();
    } else if (OnButtonClick) {
        // Reached when a scanner makes the button async although only the submit handler is set.
        OnButtonClick();
    } else if (!ComboItems.isEmpty()) {
        ShowComboScript();
    }
}

void TNkIWEdit::Submit(const QString &value)
{
    if (value.contains(u"clickindex="_s)) {
        // The text is split like a query: "clickindex=2" becomes the key clickindex with the value
        // 2. It carries no acnt, so DoAsyncCommand takes it as a choice from the list.
        QMap<QString, QString> params;
        for (const QString &line : value.split(QRegularExpression(u"[&\r\n]"_s), Qt::SkipEmptyParts))
            params.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        DoAsyncCommand(params);
        // Raised after the choice is stored, so the handler reads the new text; OnAsyncSelectItem,
        // when set, has already run by then.
        if (OnSelectItem)
            OnSelectItem();
    } else if (value == u"buttonclick"_s) {
        if (OnButtonClick)
            OnButtonClick();
    } else if (OnSubmit) {
        OnSubmit();
    }
}
