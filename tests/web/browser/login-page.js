'use strict';
// The log-in page on a company database: a wrong password refused and
// emptied, the user confirmed, a company chosen with its latest year and
// last branch, names shown as text and never run.
module.exports = async (page, t) => {
    await page.setViewport({ width: 1024, height: 700 });
    const alerts = [];
    page.on('dialog', async (dialog) => {
        alerts.push(dialog.message());
        await dialog.accept();
    });
    await page.goto(t.base + '/$/start');
    await page.waitForSelector('#EDITUSER');
    const value = (selector) => page.$eval(selector, (element) => element.value);
    const waitValue = async (selector, text) => {
        try {
            await page.waitForFunction((s, x) => document.querySelector(s) && document.querySelector(s).value === x, {}, selector, text);
        } catch (error) {
            throw new Error(`${selector} should hold "${text}", holds "${await value(selector)}"`);
        }
    };
    await t.screenshot('webbrowser_login');

    await page.type('#EDITUSER', 'ali');
    await page.type('#EDITPASS', 'yanlis');
    await page.click('#BUTTONGONDER');
    await page.waitForSelector('.modal-dialog', { visible: true });
    const refused = await page.$eval('.modal-dialog', (element) => element.textContent);
    t.check(refused.includes('Geçersiz kullanıcı adı veya şifre'), `no refusal: ${refused}`);
    await waitValue('#EDITPASS', '');
    await page.click('xpath/.//button[contains(., "Tamam")]');
    await page.waitForSelector('.modal-dialog', { hidden: true });

    await page.type('#EDITPASS', 'Parola-1');
    // Enter posts the whole page: its answer is awaited as a new page.
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    await page.waitForFunction(() => !document.getElementById('COMBOSIRKET').disabled);
    t.check(await page.$eval('#EDITUSER', (element) => element.disabled), 'the user edit is still enabled');
    await page.click('#COMBOSIRKET_button');
    await page.waitForSelector('.modal-dialog input[clickindex="1"]', { visible: true });
    const second = await page.$eval('.modal-dialog input[clickindex="1"]', (element) => element.value);
    t.check(second === '[C] - Gama <img src=x onerror=alert(1)>', `the second company shows "${second}"`);
    t.check(await page.$('.modal-dialog img') === null, 'a company name became markup');
    await t.screenshot('webbrowser_login_companies');
    await page.click('.modal-dialog input[clickindex="0"]');
    await waitValue('#COMBOSIRKET', 'Şirket : [A] - Alfa');
    await waitValue('#COMBOYIL', 'Yıl : 2025');
    await waitValue('#COMBOSUBE', 'Şube : S4');
    await page.click('#COMBOSUBE_button');
    await page.waitForSelector('.modal-dialog input[clickindex="0"]', { visible: true });
    const branch = await page.$eval('.modal-dialog input[clickindex="0"]', (element) => element.value);
    t.check(branch === '<i>x</i>', `the first branch shows "${branch}"`);
    await page.click('xpath/.//button[contains(., "Vazgeç")]');
    await page.waitForSelector('.modal-dialog', { hidden: true });
    t.check(!alerts.includes('1'), 'a company name ran a script');
    await t.screenshot('webbrowser_login_chosen');
};
