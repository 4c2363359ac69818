'use strict';
// A dialog's noneActionClose runs once when Escape or the header's cross
// closes it, and never when one of its buttons does.
module.exports = async (page, t) => {
    await t.start(1024);
    const open = () => page.evaluate(() => {
        window.noneActionCloses = window.noneActionCloses || 0;
        BootstrapDialog.show({
            title: 'Deneme', message: 'ileti', animate: false,
            noneActionClose: () => { window.noneActionCloses++; },
            buttons: [{ id: 'btn-kapat', label: 'Kapat', action: (dialog) => dialog.close() }],
        });
    });
    const closed = () => t.until(() => document.querySelector('.bootstrap-dialog') === null, 'the dialog closed');
    const count = () => page.evaluate(() => window.noneActionCloses);

    await open();
    await t.until(() => document.querySelector('.bootstrap-dialog.in') !== null, 'the dialog shown');
    await page.keyboard.press('Escape');
    await closed();
    t.check(await count() === 1, `Escape: noneActionClose ran ${await count()} times`);

    await open();
    await t.until(() => document.querySelector('.bootstrap-dialog.in #btn-kapat') !== null, 'the dialog shown again');
    await page.click('#btn-kapat');
    await closed();
    t.check(await count() === 1, `a button: noneActionClose ran ${await count() - 1} times`);

    await open();
    await t.until(() => document.querySelector('.bootstrap-dialog.in') !== null, 'the dialog shown a third time');
    await page.click('.bootstrap-dialog-close-button button');
    await closed();
    t.check(await count() === 2, `the cross: noneActionClose ran ${await count() - 1} times`);
};
