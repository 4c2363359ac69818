'use strict';
// The first page moves on to the log-in page by itself; a button's callback
// changes a label, carried by the session's cookie and the page's token.
module.exports = async (page, t) => {
    await page.setViewport({ width: 1024, height: 700 });
    await page.goto(t.base + '/$/start');
    await t.waitText('#CLASSNAME', 'TOIIW_LoginF');

    const cookies = await page.cookies();
    const session = cookies.find((cookie) => cookie.name === 'nkweb_session');
    t.check(session !== undefined, 'no session cookie');
    t.check(session.httpOnly && session.sameSite === 'Strict', 'the session cookie is not HttpOnly, SameSite=Strict');
    t.check(await page.evaluate(() => document.cookie) === '', 'the page\'s scripts see the session cookie');

    await page.click('#DUGME');
    await t.waitText('#SONUC', 'Tıklandı 1');
    await page.click('#DUGME');
    await t.waitText('#SONUC', 'Tıklandı 2');

    // The same call without the page's token is refused and runs nothing.
    const status = await page.evaluate(() => fetch('/$/callback', {
        method: 'POST',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        body: 'nkweb_callback=DUGME.DoOnAsyncClick',
    }).then((answer) => answer.status));
    t.check(status === 403, `a call without the token answered ${status}`);
    await page.click('#DUGME');
    await t.waitText('#SONUC', 'Tıklandı 3');
    await t.screenshot('webbrowser_button_callback');
};
