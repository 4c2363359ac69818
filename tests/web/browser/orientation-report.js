'use strict';
// A page reports a turned screen once per turn, with the window's size;
// a resize that keeps the orientation reports nothing.
module.exports = async (page, t) => {
    await page.evaluateOnNewDocument(() => {
        window.nkReports = [];
        const realOpen = XMLHttpRequest.prototype.open;
        XMLHttpRequest.prototype.open = function (method, url) {
            if (String(url).startsWith('boyutlar.html')) {
                const entry = { url: decodeURIComponent(String(url)), status: 0 };
                window.nkReports.push(entry);
                this.addEventListener('loadend', () => { entry.status = this.status; });
            }
            return realOpen.apply(this, arguments);
        };
    });
    await t.start(1024);
    const reported = (n) => t.until((count) => window.nkReports.length === count && window.nkReports.every((r) => r.status === 200),
        `${n} orientation reports answered 200`, n);
    const lastReport = () => page.evaluate(() => window.nkReports[window.nkReports.length - 1].url);

    await page.setViewport({ width: 500, height: 800 });
    await reported(1);
    t.check((await lastReport()).includes('Width=500|Height=800'), `portrait report: ${await lastReport()}`);
    await page.setViewport({ width: 480, height: 780 });
    await page.setViewport({ width: 900, height: 600 });
    await reported(2);
    t.check((await lastReport()).includes('Width=900|Height=600'), `landscape report: ${await lastReport()}`);
    t.check(await page.evaluate(() => window.nkReports.length) === 2, 'a resize within one orientation was reported');
};
