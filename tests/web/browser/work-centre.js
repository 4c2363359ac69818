'use strict';
// The work-centre page after "Giriş Yap": ali's work centres only (not the
// one of "vali"), names shown as text; the running list; a waiting operation
// refused while its machine runs another, one of another machine started
// through the actions and the state dialog, after which it is listed as running; the detail view; "Çıkış" with "Hayır" stays, with "Evet" goes
// back to the log-in page.
const workCentre = require('./work-centre-steps.js');

module.exports = async (page, t) => {
    page.on('dialog', async (dialog) => {
        await dialog.accept();
    });
    const steps = workCentre(page, t);
    await steps.enter();
    await t.waitText('#BAGLANTIBILGI', 'Adı Soyadı : Ali Yılmaz<script>x()</script> - (IM1 - Kesim)');
    const grid = steps.grid;
    const listed = steps.listed;
    await listed('101,102', 'the running list');
    const state = await page.$eval(`${grid} tr[id="101"] td[aria-describedby="NKIWJQGRID1_NkGrid_SONUCLANDI"]`, (td) => td.innerHTML);
    t.check(state.includes('durdur.png') && state.endsWith('Devam Ediyor'), `the running state shows ${state}`);
    const note = await page.$eval(`${grid} tr[id="101"] td[aria-describedby="NKIWJQGRID1_NkGrid_ACIKLAMA"]`, (td) => td.textContent);
    t.check(note === '<img src=x onerror=window.nkXss=1>', `the order's note shows "${note}"`);
    await t.screenshot('webbrowser_workcentre_running');

    // The picker: ali's centres, a name with markup as text.
    await steps.click('#BUTTONIMERKEZI');
    await page.waitForSelector('.modal-dialog a.list-group-item', { visible: true });
    const entries = await page.$$eval('.modal-dialog a.list-group-item', (as) => as.map((a) => a.textContent));
    t.check(entries.join('|') === 'IM1 - Kesim|IM2 - <b>Boya</b>', `the picker lists ${entries.join('|')}`);
    await t.screenshot('webbrowser_workcentre_picker');
    await steps.click('.modal-dialog a.list-group-item:nth-child(1)');
    await page.waitForSelector('.modal-dialog', { hidden: true });

    // A waiting operation: refused on machine 5, which runs one; started on machine 7.
    await steps.click('#NKIWBUTTONBEKLEME');
    await listed('100,103', 'the waiting list');
    const choose = (id) => steps.act(id, '#BUTTONBASLAT');
    await choose('100');
    await t.until(() => document.body.innerText.includes('İş Merkezinde Devam Eden Operasyon Var.'), 'the running operation told');
    await t.screenshot('webbrowser_workcentre_blocked');
    await page.click('xpath/.//button[contains(., "Tamam")]');
    await steps.click('#BUTTONOK');
    await page.waitForSelector('.bootstrap-dialog', { hidden: true });
    await choose('103');
    await page.waitForSelector('#IWBUTTON2', { visible: true });
    await t.screenshot('webbrowser_workcentre_start');
    await steps.click('#IWBUTTON2');
    await listed('100', 'the started operation leaving the waiting list');
    await steps.click('#NKIWBUTTONDEDEN');
    await listed('101,102,103', 'the started operation among the running');

    // The detail view.
    await steps.act('101', '#BUTTONMINC');
    await page.waitForSelector('#DETAY17_NET_CALISMA', { visible: true });
    await t.screenshot('webbrowser_workcentre_detail');
    await steps.click('#IWBUTTON7');
    await page.waitForSelector('#DETAY17_NET_CALISMA', { hidden: true });

    // "Çıkış": "Hayır" stays, "Evet" goes to the log-in page.
    await steps.click('#NKIWBUTTONCIKIS');
    await page.click('xpath/.//button[contains(., "Hayır")]');
    await page.waitForSelector('.modal-dialog', { hidden: true });
    t.check(await page.$('#BAGLANTIBILGI') !== null, 'the page left on "Hayır"');
    await steps.click('#NKIWBUTTONCIKIS');
    await page.click('xpath/.//button[contains(., "Evet")]');
    await page.waitForSelector('#EDITUSER');
    t.check(!(await page.evaluate(() => window.nkXss)), 'a text ran as a script');
};
