'use strict';
// The information dialog with a message number: shown twice in one answer
// and asked again while open, it shows once; closed, it can show again.
module.exports = async (page, t) => {
    await t.start(1024);
    const dialogs = () => page.evaluate(() => document.querySelectorAll('.bootstrap-dialog').length);
    await page.click('#MESAJ');
    await t.until(() => document.querySelector('.bootstrap-dialog.in') !== null, 'the message shown');
    t.check(await dialogs() === 1, `${await dialogs()} dialogs for one message number`);
    t.check(await t.textOf('.bootstrap-dialog-title') === 'Bilgi', 'wrong message title');
    t.check(await t.textOf('.bootstrap-dialog-message') === 'Kayıt "bulunamadı" <b>', 'the message text is not shown as typed');
    await t.screenshot('webbrowser_message_number');

    await t.callback('MESAJ.DoOnAsyncClick');
    t.check(await dialogs() === 1, `${await dialogs()} dialogs after asking again while open`);

    await page.click('#btn-ok');
    await t.until(() => document.querySelector('.bootstrap-dialog') === null, 'the message closed');
    await page.click('#MESAJ');
    await t.until(() => document.querySelector('.bootstrap-dialog.in') !== null, 'the message shown again');
    t.check(await dialogs() === 1, `${await dialogs()} dialogs the second time`);
};
