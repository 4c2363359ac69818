'use strict';
// The list dialog: multiple choice opened without checked items takes the
// edit's attribute, where "10" checks item 10 and not item 1; "Tamam" sends
// the checked numbers. Single choice sends the clicked item's number, by a
// callback or with the whole page posted.
module.exports = async (page, t) => {
    await t.start(1024);
    const items = ['Sıfır', 'Bir', 'İki', 'Üç', 'Dört', 'Beş', 'Altı', 'Yedi', 'Sekiz', 'Dokuz', 'On', 'On bir'];
    await page.evaluate((list) => {
        $('#ALAN').attr('checkeditems', '10');
        ShowCombo({ items: list, HTMLName: 'ALAN', multiselect: true });
    }, items);
    await t.until(() => document.querySelector('.bootstrap-dialog.in #chk_10') !== null, 'the multiple-choice dialog');
    t.check(await t.textOf('.bootstrap-dialog-title') === 'Seçiniz', 'wrong list title');
    const checked = await page.evaluate(() => $('input[id^=chk_]').map(function () { return this.checked ? this.id : null; }).get());
    t.check(JSON.stringify(checked) === '["chk_10"]', `checked: ${JSON.stringify(checked)}`);
    await t.screenshot('webbrowser_show_combo');

    await page.click('#chk_1 + a');
    await page.evaluate(() => $('.bootstrap-dialog-footer button:contains("Tamam")').trigger('click'));
    await t.waitText('#SONUC', 'checkeditems=1,10');
    await t.until(() => document.querySelector('.bootstrap-dialog') === null && document.querySelector('#chk_1') === null,
        'the dialog and its list removed');

    await page.evaluate(() => ShowCombo({ items: ['Bir', 'İki', 'Üç'], HTMLName: 'ALAN' }));
    await t.until(() => document.querySelector('.bootstrap-dialog.in input[value="İki"]') !== null, 'the single-choice dialog');
    await page.click('.bootstrap-dialog input[value="İki"]');
    await t.waitText('#SONUC', 'clickindex=1');
    await t.until(() => document.querySelector('.bootstrap-dialog') === null, 'the single-choice dialog closed');

    // Choosing may post the whole page instead, with the page's token.
    await page.evaluate(() => ShowCombo({ items: ['Bir', 'İki', 'Üç'], HTMLName: 'ALAN', submitselect: true }));
    await t.until(() => document.querySelector('.bootstrap-dialog.in input[value="Üç"]') !== null, 'the posting dialog');
    await Promise.all([page.waitForNavigation(), page.click('.bootstrap-dialog input[value="Üç"]')]);
    await t.waitText('#SONUC', 'gönderildi clickindex=2');
};
