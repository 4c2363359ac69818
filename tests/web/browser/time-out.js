'use strict';
// After the session's time has run out the next call brings the program's
// time-out page, with its picture and the link back to the site.
module.exports = async (page, t) => {
    await t.start(1024);
    await t.callback('ZamanAsimi');
    await page.click('#BOLGEAC');
    await t.until(() => window.location.pathname === '/$/SessionTimeout.html' && document.readyState === 'complete', 'the time-out page');
    const shown = await page.evaluate(() => ({
        picture: document.querySelector('img').naturalWidth,
        text: document.body.textContent,
        link: document.querySelector('a').href,
    }));
    t.check(shown.picture > 0, 'the time-out picture did not load');
    t.check(shown.text.includes('güvenlik nedeni ile oturumunuz kapatıldı'), 'the time-out text is missing');
    t.check(shown.link === t.base + '/', `the link leads to ${shown.link}`);
    await t.screenshot('webbrowser_timeout');
    await page.click('a');
    await t.waitText('#CLASSNAME', 'TOIIW_LoginF');
};
