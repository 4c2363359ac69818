'use strict';
// Markup in the work centre's code and name, a stop reason, stock names, the
// assigned person and the order's note is shown as text wherever the page
// shows it, and never runs.
const workCentre = require('./work-centre-steps.js');

module.exports = async (page, t) => {
    const steps = workCentre(page, t);
    await steps.enter();
    const centre = '<img src=x onerror=nkXss=1> - <svg onload=window.nkXss=2>';
    const person = 'Ali Yılmaz<script>x()</script>';
    const stock = '<img src=x onerror=window.nkXss=5>';
    const note = '<img src=x onerror=window.nkXss=1>';
    const reason = '<img src=x onerror=window.nkXss=3>';
    await steps.shows('#BAGLANTIBILGI', `Adı Soyadı : ${person} - (${centre})`);
    await steps.click('#BUTTONIMERKEZI');
    await page.waitForSelector('.modal-dialog a.list-group-item', { visible: true });
    const entries = await page.$$eval('.modal-dialog a.list-group-item', (as) => as.map((a) => a.textContent));
    t.check(entries[0] === centre, `the picker shows ${entries[0]}`);
    await steps.click('.modal-dialog a.list-group-item:nth-child(1)');
    await page.waitForSelector('.modal-dialog', { hidden: true });

    await steps.listed('101,102', 'the running list');
    await steps.cell('101', 'STOK_ADI', stock);
    await steps.cell('101', 'PERSONEL', person);
    await steps.cell('101', 'ACIKLAMA', note);

    await steps.act('101', '#BUTTONMINC');
    await steps.shows('#DETAY5_STOK_ADI', stock);
    await steps.shows('#DETAY9_PERSONEL', person);
    await steps.shows('#DETAY12_ACIKLAMA', note);
    await t.screenshot('webbrowser_workcentre_markup_detail');
    await steps.click('#IWBUTTON7');
    await steps.hidden('#REGDETAY');

    await steps.act('101', '#BUTTONMHMD');
    await steps.until(() => document.querySelectorAll('#GRIDHAMMADDE_NkGrid tr.jqgrow').length === 2, 'the raw materials');
    const material = await page.$eval('#GRIDHAMMADDE_NkGrid tr[id="12"] td[aria-describedby="GRIDHAMMADDE_NkGrid_STOK_ADI"]', (td) => td.textContent);
    t.check(material === '<svg onload=window.nkXss=6>', `the raw material shows ${material}`);
    await steps.titled('REGHAMMADDE', `"S-1 ${stock}" Hammaddeler`);
    await steps.click('#BTNOK2');
    await steps.hidden('#REGHAMMADDE');

    // The reason in the list and on the open stop.
    await steps.act('101', '#BUTTONDURDUR');
    await steps.press('#IWBUTTON2');
    await steps.visible('#REGBAS');
    await steps.click('#COMBOBOXACIKLAMA_button');
    await page.waitForSelector('.modal-dialog input[clickindex="0"]', { visible: true });
    const item = await page.$eval('.modal-dialog input[clickindex="0"]', (input) => input.value);
    t.check(item === reason, `the reason list shows ${item}`);
    await steps.click('.modal-dialog input[clickindex="0"]');
    await page.waitForSelector('.modal-dialog input[clickindex="0"]', { hidden: true });
    await steps.click('#NKIWBUTTONDURAKALAM');
    await steps.hidden('#REGBASBITTAR');
    await steps.act('101', '#BUTTONBASLAT');
    await steps.press('#IWBUTTON2');
    await steps.shows('#LABELACIKLAMA', `Açıklama : ${reason}`);
    await t.screenshot('webbrowser_workcentre_markup_reason');
    t.check(!(await page.evaluate(() => window.nkXss)), 'a text ran as a script');
};
