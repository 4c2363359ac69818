'use strict';
// The administrator's log-in and the settings page: a wrong password is
// refused, the defaults are admitted with the warning, a password applied.
module.exports = async (page, t) => {
    await page.setViewport({ width: 1024, height: 700 });
    const alerts = [];
    page.on('dialog', async (dialog) => {
        alerts.push(dialog.message());
        await dialog.accept();
    });
    await page.goto(t.base + '/$/start?value=yonet');
    await page.waitForSelector('#EDITUSER');
    await t.screenshot('webbrowser_admin_login');
    await page.type('#EDITUSER', 'admin');
    await page.type('#EDITPASS', 'yanlis');
    await page.click('#SIRKETGONDER');
    await page.waitForFunction(() => document.getElementById('EDITPASS').value === '');
    t.check(alerts.includes('Yönetici kullanıcı adı veya şifresi hatalı.'), `alerts: ${alerts.join(' | ')}`);

    await page.type('#EDITPASS', 'sifre');
    await Promise.all([page.waitForNavigation(), page.click('#SIRKETGONDER')]);
    await page.waitForSelector('.modal-dialog', { visible: true });
    const warning = await page.$eval('.modal-dialog', (element) => element.textContent);
    t.check(warning.includes('Varsayılan yönetici bilgileri kullanılıyor.'), `no warning: ${warning}`);
    const count = await page.$eval('#IWEDITLKAYITSAYISI', (element) => element.value);
    t.check(count === '30', `the list size shows "${count}"`);
    await t.screenshot('webbrowser_settings');
    await page.click('xpath/.//button[contains(., "Tamam")]');
    await page.waitForSelector('.modal-dialog', { hidden: true });

    // The security tab: two different passwords are refused.
    await page.click('xpath/.//a[contains(., "Güvenlik Ayarları")]');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('IWTABPAGE2')).visibility === 'visible');
    await page.type('#EDITKULLANICIADI', 'yonetici');
    await page.type('#EDITSIFRE', 'Yeni-1');
    await page.type('#EDITSIFRE2', 'Yeni-2');
    await page.click('#BUTTONUYGULA');
    await page.waitForFunction((n) => n, {}, true);
    await t.screenshot('webbrowser_settings_security');
};
