/*
 * Checks the HTML and the scripts that the question dialog, region, icon button and page header
 * produce, and how the dialog and header react to the browser's calls. The controls are put on a
 * page in memory, rendered, and then called through RunCallback with the parameters the browser
 * would send, so no server takes part. Control names are given in mixed case and appear in upper
 * case in the HTML and in callback names. Much of the markup is compared as exact text, so a
 * changed space or line break in a control can fail a test.
 */
#include "tests/support/TestMain.h"
#include "tests/web/ControlPage.h"
#include "web/NkIWButton.h"
#include "web/NkIWDialogBox.h"
#include "web/NkIWFormHeader.h"
#include "web/NkIWRegion.h"

using namespace Qt::StringLiterals;

namespace {

// The answers given, in order: "event:N", "callback:N".
struct Answers
{
    QStringList given;

    // The handlers capture this object, so it must stay in place as long as the box can be
    // answered.
    void Attach(TNkIWDialogBox &box)
    {
        // Which of the two events fires depends on how the question was put: async ones answer
        // through DoOnConfirm, submitting ones through DoOnAsyncClick. The prefixes "async" and
        // "submit" keep them apart.
        box.OnAsyncConfirmed = [this](TNkIWDialogBox &, int result) { given.append(u"async:%1"_s.arg(result)); };
        box.OnConfirmed = [this](TNkIWDialogBox &, int result) { given.append(u"submit:%1"_s.arg(result)); };
    }
    // The callback belongs to a single Goster call and runs after the event, as the expected lists
    // show.
    TNkIWDialogBox::Callback Callback()
    {
        return [this](int result) { given.append(u"callback:%1"_s.arg(result)); };
    }
};

} // namespace

// The question dialog, the region, the icon button and the page header.
class tst_webdialogbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerFunctions()
    {
        ControlPage p;
        // The box is just added and not shown: the two functions have to be on the page
        // beforehand, because a question's script calls them later.
        p.page.Add<TNkIWDialogBox>(nullptr, u"Soru1"_s);
        const QString html = p.Whole();
        QVERIFY2(html.contains(u"<script>\nfunction DoDialogAsync_SORU1(e) {\n"
                               "  executeAjaxEvent(\"&res=\" + e, null,\"SORU1.DoOnConfirm\",false, null, false);\n  return true;\n};\n"
                               "function DoDialogSubmit_SORU1(e) {\n  SubmitClickConfirm(\"SORU1\",e,true,\"\");\n  return true;\n};\n</script>"_s),
                 qPrintable(html));
        // The box has no element of its own on the page; the dialog is built by the script.
        QVERIFY(!html.contains(u"id=\"SORU1\""_s));
    }

    void questionScript()
    {
        ControlPage p;
        auto *box = p.page.Add<TNkIWDialogBox>(nullptr, u"Soru1"_s);
        // An async question with the second button as primary, no callback, and a last argument
        // that adds noneActionClose. That entry answers -1 when the dialog is closed without a
        // button.
        box->Goster(u"Silinsin mi?"_s, true, 2, {}, true);
        const QStringList scripts = p.TakeScripts();
        QCOMPARE(scripts.size(), 1);
        // The whole script is compared. Evet answers 6 and Hayır 7, and btn-primary is on the
        // second button because primary is 2.
        QCOMPARE(scripts.first(), u"      BootstrapDialog.show({\r\n"
                                  "          noneActionClose :function(){DoDialogAsync_SORU1(-1)},\r\n"
                                  "          message: \"Silinsin mi?\",\r\n"
                                  "          animate:false,\r\n"
                                  "          buttons: [{\r\n"
                                  "              label: 'Evet', \r\n"
                                  "              action: function(e){\r\n"
                                  "                  DoDialogAsync_SORU1(6) ;\r\n"
                                  "                  e.close();\r\n"
                                  "              }\r\n"
                                  "          }, {\r\n"
                                  "              label: 'Hayır',\r\n"
                                  "              cssClass: 'btn-primary',\r\n"
                                  "              action: function(e){\r\n"
                                  "                  DoDialogAsync_SORU1(7) ;\r\n"
                                  "                  e.close();\r\n"
                                  "              }\r\n"
                                  "          }]\r\n"
                                  "      });\r\n"_s);
    }

    void questionVariants_data()
    {
        QTest::addColumn<bool>("async");
        QTest::addColumn<int>("primary");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QStringList>("absent");
        // A submitting question uses the other function for both buttons. noneActionClose is
        // absent, since questionVariants does not pass that argument.
        QTest::newRow("submitting, Evet primary")
            << false << 1 << u"a"_s
            << QStringList{u"label: 'Evet', \r\n              cssClass: 'btn-primary',\r\n"_s, u"DoDialogSubmit_SORU1(6) ;"_s, u"DoDialogSubmit_SORU1(7) ;"_s}
            << QStringList{u"noneActionClose"_s, u"DoDialogAsync_"_s};
        // The label is followed directly by the action, so there is no cssClass line in between.
        QTest::newRow("no primary") << true << 0 << u"a"_s << QStringList{u"label: 'Hayır',\r\n              action"_s}
                                    << QStringList{u"btn-primary"_s};
        // Both the two characters ^M and a real CR LF turn into one \n of the script, so the
        // message cannot break the JavaScript text over two lines.
        QTest::newRow("line breaks") << true << 0 << u"bir^Miki\r\nüç"_s << QStringList{u"message: \"bir\\niki\\nüç\",\r\n"_s} << QStringList();
        // The double quote would end the script's text and </script> would end the script block,
        // so both become entities. The single quote may stay, because the message stands in double
        // quotes.
        QTest::newRow("quotes and markup as text")
            << true << 0 << u"'\"</script><img src=x onerror=alert(1)>"_s
            << QStringList{u"message: \"'&quot;&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;\",\r\n"_s} << QStringList{u"<img"_s};
    }
    void questionVariants()
    {
        QFETCH(bool, async);
        QFETCH(int, primary);
        QFETCH(QString, message);
        QFETCH(QStringList, parts);
        QFETCH(QStringList, absent);
        ControlPage p;
        auto *box = p.page.Add<TNkIWDialogBox>(nullptr, u"Soru1"_s);
        // The fifth argument is left out, which gives the dialog without noneActionClose.
        box->Goster(message, async, primary);
        const QString script = p.TakeScripts().join(QString());
        for (const QString &part : parts)
            QVERIFY2(script.contains(part), qPrintable(script));
        for (const QString &part : absent)
            QVERIFY2(!script.contains(part), qPrintable(script));
    }

    void answers_data()
    {
        // given lists the handlers that ran, answered is what Cevaplandi() says afterwards.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<bool>("answered");
        QTest::newRow("Evet") << true << QStringList{u"6"_s} << QStringList{u"async:6"_s, u"callback:6"_s} << true;
        QTest::newRow("Hayır") << true << QStringList{u"7"_s} << QStringList{u"async:7"_s, u"callback:7"_s} << true;
        // Closing counts as an answer but reaches neither the event nor the callback.
        QTest::newRow("closed without a button") << true << QStringList{u"-1"_s} << QStringList() << true;
        // The first answer ends the question, even if it was -1, so the 6 that follows finds
        // nothing open.
        QTest::newRow("a later answer is ignored") << true << QStringList{u"-1"_s, u"6"_s} << QStringList() << true;
        QTest::newRow("a second answer is ignored") << true << QStringList{u"6"_s, u"7"_s} << QStringList{u"async:6"_s, u"callback:6"_s} << true;
        // "none" and an empty reply do not count as answered and run no handler, yet the question
        // is not left waiting.
        QTest::newRow("none") << true << QStringList{u"none"_s} << QStringList() << false;
        QTest::newRow("empty") << true << QStringList{QString()} << QStringList() << false;
        // Text that is not a number ends up like a close: answered, with no handler run.
        QTest::newRow("not a number") << true << QStringList{u"evet"_s} << QStringList() << true;
        // Without an open question a reply changes nothing, so a stray or repeated request cannot
        // set off the event.
        QTest::newRow("no question open") << false << QStringList{u"6"_s} << QStringList() << false;
    }
    void answers()
    {
        QFETCH(bool, asked);
        QFETCH(QStringList, replies);
        ControlPage p;
        auto *box = p.page.Add<TNkIWDialogBox>(nullptr, u"Soru1"_s);
        Answers answers;
        answers.Attach(*box);
        p.Whole();
        if (asked)
            box->Goster(u"?"_s, true, 2, answers.Callback(), true);
        // The callback and its res parameter match what DoDialogAsync_SORU1 sends.
        for (const QString &reply : replies)
            p.page.RunCallback(u"SORU1.DoOnConfirm"_s, {{u"res"_s, reply}});
        QTEST(answers.given, "given");
        QTEST(box->Cevaplandi(), "answered");
        // Holds for each row: after a reply no question is left waiting, whatever the reply was.
        QVERIFY(!box->Bekliyor());
    }

    void submittedAnswers_data()
    {
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QStringList>("given");
        QTest::newRow("Evet") << QStringList{u"6"_s} << QStringList{u"submit:6"_s, u"callback:6"_s};
        QTest::newRow("second ignored") << QStringList{u"7"_s, u"6"_s} << QStringList{u"submit:7"_s, u"callback:7"_s};
        QTest::newRow("none") << QStringList{u"none"_s} << QStringList();
    }
    void submittedAnswers()
    {
        QFETCH(QStringList, replies);
        ControlPage p;
        auto *box = p.page.Add<TNkIWDialogBox>(nullptr, u"Soru1"_s);
        Answers answers;
        answers.Attach(*box);
        // async is false, so the answer comes back the way DoDialogSubmit_SORU1 sends it, with the
        // box's name as action and the button's number as parameter.
        box->Goster(u"?"_s, false, 1, answers.Callback());
        for (const QString &reply : replies)
            p.page.RunCallback(u"SORU1.DoOnAsyncClick"_s, {{u"nkweb_action"_s, u"SORU1"_s}, {u"nkweb_actionparam"_s, reply}});
        QTEST(answers.given, "given");
    }

    void callbackKeptWhenNotGiven()
    {
        ControlPage p;
        auto *box = p.page.Add<TNkIWDialogBox>(nullptr, u"Soru1"_s);
        p.Whole();
        // Attach is left out here, so the list shows callbacks alone.
        Answers answers;
        box->Goster(u"?"_s, true, 1, answers.Callback());
        p.page.RunCallback(u"SORU1.DoOnConfirm"_s, {{u"res"_s, u"6"_s}});
        // Asked again without a callback: the one from the first question stays in place and
        // receives the 7. Code that reuses a box has to reckon with the earlier callback.
        box->Goster(u"?"_s, true, 1);
        p.page.RunCallback(u"SORU1.DoOnConfirm"_s, {{u"res"_s, u"7"_s}});
        QCOMPARE(answers.given, (QStringList{u"callback:6"_s, u"callback:7"_s}));
    }

    void regionStyle_data()
    {
        QTest::addColumn<bool>("border");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<QString>("extra");
        // Each non-empty extra starts with a semicolon although the bounds already end with one,
        // so the expected style has ";;" at that point.
        QTest::newRow("border") << true << false << false << false << u";border: 1px solid #d4d4d4;"_s;
        // With no option set the style ends right after the height.
        QTest::newRow("none") << false << false << false << false << QString();
        QTest::newRow("shadow and clip") << false << true << true << false
                                         << u";box-shadow: rgba(0, 0, 0, 0.0980392) 0px 1px 10px;overflow:scroll"_s;
        QTest::newRow("gradient") << false << false << false << true << u';' + nkIWGradyan(false);
    }
    void regionStyle()
    {
        QFETCH(bool, border);
        QFETCH(bool, shadow);
        QFETCH(bool, clip);
        QFETCH(bool, gradient);
        QFETCH(QString, extra);
        ControlPage p;
        auto *region = p.page.Add<TNkIWRegion>(nullptr, u"Bolge1"_s);
        // A fixed height gives the text "height:50px;" after which the extra part is looked for.
        region->SetBounds(0, 0, 100, 50);
        region->Border = border;
        region->Shadow = shadow;
        region->ClipRegion = clip;
        region->Gradient = gradient;
        // The closing quote is part of the search, so nothing may follow the expected styles. The
        // extra is escaped because it stands in an attribute and the gradient contains single
        // quotes.
        QVERIFY2(region->Render().contains(u"height:50px;"_s + extra.toHtmlEscaped() + u'"'), qPrintable(region->Render()));
    }

    void gradients()
    {
        // The two forms differ in the colour stops: false leaves out the percentages and is the
        // one used by the region, true writes 0% and 100% and is the one used by the button.
        QVERIFY(nkIWGradyan(false).contains(u"background: linear-gradient(to bottom, rgba(255,255,255,1),rgba(229,229,229,1));filter"_s));
        QVERIFY(nkIWGradyan(true).contains(
            u"background: linear-gradient(to bottom, rgba(255,255,255,1) 0%,rgba(229,229,229,1) 100%);filter"_s));
        QVERIFY(nkIWGradyan(true).endsWith(u"startColorstr='#ffffff', endColorstr='#e5e5e5',GradientType=0 );"_s));
    }

    void buttonStyle_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("style");
        // A leading ? means that the rest is used as the address as it stands; the ? itself is
        // dropped.
        QTest::newRow("own address, left")
            << u"?../img/kaydet.png"_s << true << u"Kaydet"_s
            << u"background-image:url('../img/kaydet.png');padding-left:42px;text-align:left;background-repeat:no-repeat;background-position:5px center;"_s;
        // A name without the ? is looked for under /files/images/icons/. With the icon on top the
        // text is pushed down by padding-top instead of to the right.
        QTest::newRow("icon file, top")
            << u"kaydet.png"_s << false << u"Kaydet"_s
            << u"background-image:url('/files/images/icons/kaydet.png');padding-top:40px;background-repeat:no-repeat;background-position-x:center;background-position: 50% 2%;"_s;
        // Without a caption there is no text to leave room for, so the icon is centred from top to
        // bottom as well.
        QTest::newRow("no caption centred")
            << u"kaydet.png"_s << false << QString()
            << u"background-position: 50% 2%;background-position-y:center;"_s;
        // The quote and the brackets are percent-encoded, ' to %27, ( to %28 and ) to %29, so the
        // name stays inside url('...') and cannot add a style of its own.
        QTest::newRow("quotes cannot leave the address")
            << u"a');x:url(b"_s << true << QString() << u"url('/files/images/icons/a%27%29;x:url%28b');"_s;
    }
    void buttonStyle()
    {
        QFETCH(QString, icon);
        QFETCH(bool, left);
        QFETCH(QString, caption);
        QFETCH(QString, style);
        ControlPage p;
        auto *button = p.page.Add<TNkIWButton>(nullptr, u"Dugme1"_s);
        button->SetBounds(0, 0, 120, 60);
        button->SetText(caption);
        button->SetIconFile(icon);
        button->IconPosition = left ? TNkIWIconPosition::nkipLeft : TNkIWIconPosition::nkipTop;
        const QString html = button->Render();
        QVERIFY2(html.contains(style.toHtmlEscaped()), qPrintable(html));
        QVERIFY(html.contains(u"class=\"nkbtn nkbtn-default\""_s));
        // The gradient has to come before the icon: it sets the CSS shorthand background, which
        // resets background-image, so in the other order the icon would vanish.
        QVERIFY(html.contains(u';' + nkIWGradyan(true).toHtmlEscaped() + u"background-image"_s));
    }

    void buttonWithoutIcon()
    {
        ControlPage p;
        auto *button = p.page.Add<TNkIWButton>(nullptr, u"Dugme1"_s);
        // A class set by hand replaces the default nkbtn classes.
        button->SetCss(u"btn btn-success"_s);
        button->SetBounds(0, 0, 120, 60);
        const QString html = button->Render();
        QVERIFY(html.contains(u"class=\"btn btn-success\""_s));
        // The closing quote right after the height shows that neither gradient nor icon styles
        // were added.
        QVERIFY(html.contains(u"style=\"position:absolute;left:0px;top:0px;width:120px;height:60px;\""_s));
    }

    void header_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("span");
        QTest::addColumn<QString>("image");
        // The sizes follow the height: the line height is 4 px less, 36 for 40, and the image's
        // top fits (height - 44) / 2, here -2. The margin of 50 px keeps the title clear of the
        // back button.
        QTest::newRow("40 px") << 40 << true << u"line-height:36px;margin-top:0px;margin-left:50px\">Yönetim Paneli</span>"_s
                               << u"left:5px;top:-2px\"></div>"_s;
        // The same sums for 60 px: line height 56 and (60 - 44) / 2 = 8.
        QTest::newRow("60 px") << 60 << true << u"line-height:56px;"_s << u"left:5px;top:8px\""_s;
        // Without the button the title moves left to 10 px. The image text is empty because the
        // test then checks that no image is there.
        QTest::newRow("no back button") << 40 << false << u"margin-left:10px\">"_s << QString();
    }
    void header()
    {
        QFETCH(int, height);
        QFETCH(bool, back);
        QFETCH(QString, span);
        QFETCH(QString, image);
        ControlPage p;
        auto *header = p.page.Add<TNkIWFormHeader>(nullptr, u"Baslik1"_s);
        header->SetBounds(0, 0, 400, height);
        header->Title = u"Yönetim Paneli"_s;
        header->BackButtonVisible = back;
        const QString html = p.Whole();
        QVERIFY2(html.contains(span), qPrintable(html));
        QVERIFY(html.contains(u"<div style=\"overflow:hidden;height:100%\"><span style=\"font-family: 'Helvetica Neue',Helvetica,Arial,sans-serif;font-size: 18px;"_s));
        QVERIFY(html.contains(u"border:1px solid silver;background-color:#fff;border-left: 0px;border-top:0px;border-right:0px\""_s));
        // The click and the long click send the same control name with a different parameter;
        // headerClicks passes these two words back in.
        const QString click = u"$(\"#BASLIK1_BACKIMAGE\").click(function(){  SubmitClickConfirm(\"BASLIK1\",\"backclick\", true, \"\");\r\n});"_s;
        const QString hold = u"$( \"#BASLIK1_BACKIMAGE\").mayTriggerLongClicks({delay: 600}).on(\"longClick\", function() {  SubmitClickConfirm(\"BASLIK1\",\"longbackclick\", true, \"\");\r\n});"_s;
        // The scripts must be missing when there is no button, since they would refer to an
        // element that does not exist.
        QCOMPARE(html.contains(click), back);
        QCOMPARE(html.contains(hold), back);
        if (back)
            QVERIFY(html.contains(u"<div id=\"BASLIK1_BACKIMAGE\" style=\"background:url('/$/js/headerleft.png') no-repeat;position:absolute;cursor:pointer;height:40px;width:40px;"_s + image));
        else
            QVERIFY(!html.contains(u"BACKIMAGE"_s));
    }

    // The title is shown as text: markup in it is escaped and does not become a script on the
    // page.
    void headerTitleAsText()
    {
        ControlPage p;
        auto *header = p.page.Add<TNkIWFormHeader>(nullptr, u"Baslik1"_s);
        header->Title = u"<script>alert(1)</script>"_s;
        QVERIFY(header->Render().contains(u"&lt;script&gt;alert(1)&lt;/script&gt;"_s));
    }

    void headerClicks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("handlers");
        QTest::addColumn<QStringList>("fired");
        QTest::addColumn<bool>("pageKept");
        // With handlers set, they alone decide what happens, and the page stays.
        QTest::newRow("back") << u"backclick"_s << true << QStringList{u"back"_s} << true;
        QTest::newRow("long") << u"longbackclick"_s << true << QStringList{u"long"_s} << true;
        // Without a handler the back button closes the page, and the one beneath becomes active
        // again.
        QTest::newRow("back closes the page") << u"backclick"_s << false << QStringList() << false;
        QTest::newRow("long does nothing") << u"longbackclick"_s << false << QStringList() << true;
        // An unknown parameter fires nothing and closes nothing, even though both handlers are
        // set.
        QTest::newRow("other") << u"x"_s << true << QStringList() << true;
    }
    void headerClicks()
    {
        QFETCH(QString, value);
        QFETCH(bool, handlers);
        QFETCH(bool, pageKept);
        // Built by hand instead of with ControlPage, because closing a page can be seen just when
        // a second one lies under it.
        NkWebSession session(QByteArrayLiteral("TESTSESSION"), nullptr, {});
        NkWebPage *under = session.AddPage(std::make_unique<NkWebPage>(session, u"Alttaki"_s));
        NkWebPage *page = session.AddPage(std::make_unique<NkWebPage>(session, u"Ustteki"_s));
        // The upper page must be the active one, as it is the page that the back button closes.
        session.SetActivePage(page);
        auto *header = page->Add<TNkIWFormHeader>(nullptr, u"Baslik1"_s);
        QStringList fired;
        if (handlers) {
            header->OnBackButtonClick = [&fired] { fired.append(u"back"_s); };
            header->OnBackButtonLongClick = [&fired] { fired.append(u"long"_s); };
        }
        page->RunCallback(u"BASLIK1.DoOnAsyncClick"_s, {{u"nkweb_action"_s, u"BASLIK1"_s}, {u"nkweb_actionparam"_s, value}});
        QTEST(fired, "fired");
        // The pointers are just compared here. When the page was closed, page must not be used any
        // further, so the expected value is then under.
        QCOMPARE(session.ActivePage(), pageKept ? page : under);
    }
};

MERKAN_TEST_MAIN(tst_webdialogbox)
#include "tst_webdialogbox.moc"
