'use strict';
// The question dialog: "Evet" reaches the event and the callback; closed with
// Escape it reaches neither, and a later answer is ignored. The header's back
// picture: a click, and a long press held past the touch library's threshold.
module.exports = async (page, t) => {
    await page.setViewport({ width: 1024, height: 700 });
    await page.goto(t.base + '/$/start');
    await page.waitForSelector('#SOR');

    await page.click('#SOR');
    await page.waitForSelector('.modal-dialog .btn-primary', { visible: true });
    const primary = await page.$eval('.modal-dialog .btn-primary', (element) => element.textContent.trim());
    t.check(primary === 'Hayır', `the primary button is "${primary}"`);
    await t.screenshot('webbrowser_dialog');
    await page.click('xpath/.//button[contains(., "Evet")]');
    await t.waitText('#OLAYLAR', 'olay 6, geri çağrı 6');
    await page.waitForSelector('.modal-dialog', { hidden: true });

    await page.click('#KAPANIR');
    await page.waitForSelector('.modal-dialog', { visible: true });
    await page.keyboard.press('Escape');
    await page.waitForSelector('.modal-dialog', { hidden: true });
    // The wait ended: an answer sent now changes nothing.
    await page.evaluate(() => new Promise((done) => executeAjaxEvent('&res=6', null, 'SORU.DoOnConfirm', false, () => done(), false)));
    await page.evaluate(() => new Promise((done) => executeAjaxEvent('', null, 'KAPANIR.DoOnAsyncClick', false, () => done(), false)).then(() => 0));
    await page.keyboard.press('Escape');
    await t.waitText('#OLAYLAR', 'olay 6, geri çağrı 6');

    await Promise.all([page.waitForNavigation(), page.click('#BASLIK_BACKIMAGE')]);
    await t.waitText('#OLAYLAR', 'olay 6, geri çağrı 6, geri');
    const box = await (await page.$('#BASLIK_BACKIMAGE')).boundingBox();
    await page.mouse.move(box.x + 20, box.y + 20);
    await page.mouse.down();
    await page.waitForFunction(() => document.getElementById('OLAYLAR') === null || document.getElementById('OLAYLAR').textContent.includes('uzun'),
        { timeout: 10000 }).catch(() => {});
    await page.mouse.up();
    await page.waitForFunction(() => document.getElementById('OLAYLAR') !== null && document.getElementById('OLAYLAR').textContent.includes('uzun'));
    await t.screenshot('webbrowser_header');
};
