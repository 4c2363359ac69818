'use strict';
// The first page measures the browser's viewport and moves on by itself:
// 600 px counts as mobile (the next page gets the viewport line), 1024 px not.
module.exports = async (page, t) => {
    const cases = [
        { width: 600, shown: 'mobil 600', viewportLine: true },
        { width: 1024, shown: 'masaüstü 1024', viewportLine: false },
    ];
    for (const c of cases) {
        let firstPage = '';
        let timerCall = '';
        const onResponse = async (response) => {
            if (response.url().endsWith('/$/start'))
                firstPage = await response.text();
        };
        const onRequest = (request) => {
            if ((request.postData() || '').includes('IWTIMER1.DoOnTimer'))
                timerCall = request.postData();
        };
        page.on('response', onResponse);
        page.on('request', onRequest);
        await t.start(c.width);
        page.off('response', onResponse);
        page.off('request', onRequest);

        t.check(firstPage.includes('Yükleniyor...') && firstPage.includes('../$/js/nklogo.png'),
            'the first page lacks its label or logo');
        t.check(timerCall.includes('VIEWPORTWIDTH=' + c.width + '&'), `the timer did not post the width ${c.width}: ${timerCall}`);
        t.check(timerCall.includes('VIEWPORTHEIGHT=700'), `the timer did not post the height: ${timerCall}`);
        await t.callback('Ekran');
        await t.waitText('#SONUC', c.shown);
        const viewportLine = await page.evaluate(() => document.querySelector('meta[name="viewport"]') !== null);
        t.check(viewportLine === c.viewportLine, `viewport line ${viewportLine} at ${c.width} px`);
        await t.screenshot('webbrowser_initform_' + c.width);
    }
};
