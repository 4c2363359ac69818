'use strict';
// The edits in the browser: a list opened without a call, choices sent back
// by number, several choices, the date, time and amount edits typed into.
module.exports = async (page, t) => {
    await page.setViewport({ width: 1024, height: 700 });
    const calls = [];
    page.on('request', (request) => {
        if (request.url().endsWith('/$/callback'))
            calls.push(request.postData() || '');
    });
    await page.goto(t.base + '/$/start');
    await page.waitForSelector('#LISTE_button');
    const value = (selector) => page.$eval(selector, (element) => element.value);
    const waitValue = async (selector, text) => {
        try {
            await page.waitForFunction((s, x) => document.querySelector(s) && document.querySelector(s).value === x, {}, selector, text);
        } catch (error) {
            throw new Error(`${selector} should hold "${text}", holds "${await value(selector)}"`);
        }
    };

    // Items of its own: the list opens in the browser, no call made.
    const before = calls.length;
    await page.click('#LISTE_button');
    await page.waitForSelector('.modal-dialog input[clickindex="2"]', { visible: true });
    t.check(calls.length === before, 'opening the list called the server');
    const first = await page.$eval('.modal-dialog input[clickindex="0"]', (element) => element.value);
    t.check(first === 'Ölçü & Çap', `the first item shows "${first}"`);
    await t.screenshot('webbrowser_edit_list');
    await page.click('.modal-dialog input[clickindex="2"]');
    await waitValue('#LISTE', 'Üçüncü');
    t.check(calls.some((body) => body.includes('nkweb_callback=LISTE.DoAsyncCommand') && body.includes('&clickindex=2')),
        'the third item did not send clickindex 2');
    await page.waitForSelector('.modal-dialog', { hidden: true });

    // With values and a placeholder.
    await page.click('#SIRKET_button');
    await page.waitForSelector('.modal-dialog input[clickindex="0"]', { visible: true });
    await page.click('.modal-dialog input[clickindex="0"]');
    await waitValue('#SIRKET', 'Şirket : [001] - ABC');
    await t.waitText('#OLAYLAR', 'şirket 0');
    await page.waitForSelector('.modal-dialog', { hidden: true });

    // Several choices: 0 and 2 give "A,C".
    await page.click('#COKLU_button');
    await page.waitForSelector('.modal-dialog #chk_2', { visible: false });
    await page.waitForSelector('.modal-dialog .prettycheckbox', { visible: true });
    await page.$$eval('.modal-dialog input[type=checkbox]', (boxes) => boxes.forEach((box) => {
        if (box.id === 'chk_0' || box.id === 'chk_2')
            box.checked = true;
    }));
    await t.screenshot('webbrowser_edit_multiple');
    await page.click('xpath/.//button[contains(., "Tamam")]');
    await waitValue('#COKLU', 'A,C');
    await t.waitText('#OLAYLAR', 'şirket 0, seçili 0,2');
    const checked = await page.$eval('#COKLU', (element) => element.getAttribute('checkeditems'));
    t.check(checked === '0,2', `checked numbers "${checked}"`);
    await page.waitForSelector('.modal-dialog', { hidden: true });

    // The date: masked, with its picker.
    await page.click('#TARIH');
    await page.keyboard.type('15032026', { delay: 40 });
    await waitValue('#TARIH', '15.03.2026');
    t.check(await page.$('.Zebra_DatePicker') !== null, 'no date picker');
    // The time: masked.
    await page.click('#SAAT');
    await page.keyboard.type('0930', { delay: 40 });
    await waitValue('#SAAT', '09:30');
    // The amount: grouped, within 0 and 1000.
    await page.click('#TUTAR');
    await page.keyboard.type('99999');
    const amount = await value('#TUTAR');
    const number = Number(amount.replace(/\./g, '').replace(',', '.'));
    t.check(number > 0 && number <= 1000, `the amount "${amount}" left its bounds`);
    await page.$eval('#TUTAR', (element) => { element.value = ''; });
    await page.click('#TUTAR');
    await page.keyboard.type('5,25');
    await waitValue('#TUTAR', '5,25');
    await t.screenshot('webbrowser_edits');
};
