'use strict';
// The barcode scanner returns to the page with the code in the address's
// fragment; the page hands it to the named control as a button click.
module.exports = async (page, t) => {
    await t.start(1024);
    await page.evaluate(() => { window.location.hash = 'element=ALAN&value=869%201234+5'; });
    await t.waitText('#SONUC', 'acnt=buttonclick barcodescn=869 1234 5');
    // A fragment without both parts asks nothing.
    await page.evaluate(() => { window.location.hash = 'value=111'; });
    await t.callback('ALAN.DoAsyncCommand', '&acnt=bitti');
    await t.waitText('#SONUC', 'acnt=bitti');
};
