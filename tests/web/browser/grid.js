'use strict';
// The web grid in the browser: rows shown and paged from the feed; click,
// double click, cell click and the arrow keys select through the server; the
// context menu by right click and by a long press; widths stored and applied,
// "Orjinal" deletes them; the customisation dialog; the export refused
// without the right and downloaded with it, read back with xlrd. Texts that
// look like markup show as text and run nothing.
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

module.exports = async (page, t) => {
    await t.start(1024);
    const rows = () => page.$$eval('#GRID1_NkGrid tr.jqgrow', (trs) => trs.map((tr) => tr.id));
    const shown = (text) => t.waitText('#SONUC', text);
    await t.until(() => document.querySelectorAll('#GRID1_NkGrid tr.jqgrow').length === 15, 'the first page of rows');
    let ids = await rows();
    t.check(ids[0] === '1' && ids[14] === '15', `first page rows ${ids}`);
    const markup = await page.$eval('#GRID1_NkGrid tr[id="2"] td[aria-describedby="GRID1_NkGrid_ADI"]', (td) => td.innerHTML);
    t.check(markup === '&lt;img src=x onerror="window.nkXss=1"&gt;', `a cell shows its markup as text: ${markup}`);
    t.check(await page.$eval('#GRID1_NkGrid tr[id="3"] td[aria-describedby="GRID1_NkGrid_TUTAR"]', (td) => td.textContent) !== '',
        'an amount cell is empty');
    await t.screenshot('webbrowser_grid_rows');

    // Paging through the server's paging hook.
    await page.click('#next_GRID1_NkGridPager');
    await t.until(() => document.querySelector('#GRID1_NkGrid tr.jqgrow') && document.querySelector('#GRID1_NkGrid tr.jqgrow').id === '16',
        'the second page');
    ids = await rows();
    t.check(ids.length === 15 && ids[14] === '30', `second page rows ${ids}`);

    // Choosing rows goes through the server, which selects them.
    const raised = (events) => t.until((e) => document.querySelector('#OLAYLAR').textContent.includes(e), events, events);
    const selected = (id) => t.until((i) => document.querySelector(`#GRID1_NkGrid tr[id="${i}"]`).getAttribute('aria-selected') === 'true',
        `row ${id} selected`, id);
    // A cell's click makes two calls, the row's and the cell's. The row's
    // call is held back while the cell's could overtake it; the events still
    // come in the order of the calls.
    await page.setRequestInterception(true);
    let cellCallSent = () => {};
    const cellCallSeen = new Promise((resolve) => { cellCallSent = resolve; });
    const holdRowCall = async (request) => {
        const body = request.postData() || '';
        if (body.includes('OnSelectCell'))
            cellCallSent();
        if (body.includes('OnSelectRow'))
            await Promise.race([cellCallSeen, new Promise((resolve) => setTimeout(resolve, 2000))]);
        await request.continue();
    };
    page.on('request', holdRowCall);
    await page.click('#GRID1_NkGrid tr[id="17"] td[aria-describedby="GRID1_NkGrid_MIKTAR"]');
    await raised('click 17|');
    await raised('cell 17 MIKTAR|');
    page.off('request', holdRowCall);
    await page.setRequestInterception(false);
    const events = await t.textOf('#OLAYLAR');
    t.check(events.endsWith('click 17|cell 17 MIKTAR|'), `events out of the calls' order: ${events}`);
    await selected(17);
    await page.click('#GRID1_NkGrid tr[id="18"] td[aria-describedby="GRID1_NkGrid_ADI"]', { clickCount: 2 });
    await raised('double 18|');
    await raised('cell 18 ADI|');
    await page.click('#GRID1_NkGrid tr[id="19"] td[aria-describedby="GRID1_NkGrid_TUTAR"]');
    await raised('cell 19 TUTAR|');
    await selected(19);
    await page.focus('#GRID1');
    await page.evaluate(() => $('#GRID1').trigger($.Event('keyup', { keyCode: 40 })));
    await raised('click 20|');
    await selected(20);
    await page.evaluate(() => $('#GRID1').trigger($.Event('keyup', { keyCode: 38 })));
    await t.until(() => document.querySelector('#OLAYLAR').textContent.endsWith('click 19|'), 'the up arrow');
    await selected(19);

    // The pager button; its caption and hint are shown as text.
    const button = await page.evaluate(() => {
        const found = [...document.querySelectorAll('#GRID1_NkGridPager .ui-pg-button')].find((b) => b.textContent.includes('Yenile'));
        if (!found)
            return null;
        found.click();
        return { text: found.textContent.trim(), title: found.getAttribute('title') };
    });
    t.check(button && button.text === '<b>"Yenile"</b>' && button.title === '</script><script>window.nkXss=4</script>',
        `the pager button ${JSON.stringify(button)}`);
    await raised('button|');

    // The context menu by a right click; widths stored.
    const menuOpen = () => t.until(() => document.querySelector('.bootstrap-dialog.in [id^="REGIONPOPUP_"]') !== null, 'the menu');
    await page.click('#GRID1_NkGrid tr[id="20"] td[aria-describedby="GRID1_NkGrid_ADI"]', { button: 'right' });
    await menuOpen();
    t.check(await t.textOf('.bootstrap-dialog-title') === 'Grid Ayarları', 'menu title');
    await t.screenshot('webbrowser_grid_menu');
    await page.click('[id^="REGIONPOPUP_"][id$="_BUTTON0"]');
    await t.until(() => document.querySelector('.bootstrap-dialog') === null, 'the menu closed');
    await t.until(() => document.body.textContent.includes('Tablo Yerleşimi Başarıyla Kaydedildi.'), 'the stored notice');
    await t.callback('Yerlesim');
    await shown('ADI_Width=200|MIKTAR_Width=100|TUTAR_Width=100|');

    // Widths applied when the page is drawn again.
    await t.callback('GRID1.TabloYerlesimKaydet', '&Columns=|GRID1_NkGrid_ADI=260px');
    await page.reload();
    await t.until(() => document.querySelectorAll('#GRID1_NkGrid tr.jqgrow').length === 15, 'rows after reload');
    const width = await page.$eval('#GRID1_NkGrid_ADI', (th) => th.getBoundingClientRect().width);
    t.check(Math.abs(width - 260) <= 2, `the stored width applied: ${width}`);

    // The menu by a long press on the body.
    const body = await page.$('#gview_GRID1_NkGrid > div.ui-jqgrid-bdiv > div');
    const box = await body.boundingBox();
    const bound = await page.evaluate(() => {
        const element = $('#gview_GRID1_NkGrid > div.ui-jqgrid-bdiv > div');
        const events = $._data(element[0], 'events') || {};
        return `${element.length} ${Object.keys(events).join(',')}`;
    });
    await page.mouse.move(box.x + 30, box.y + 20);
    await page.mouse.down();
    await page.waitForFunction(() => document.querySelector('.bootstrap-dialog.in [id^="REGIONPOPUP_"]') !== null, { timeout: 5000 })
        .catch(() => {});
    await page.mouse.up();
    t.check(await page.$('.bootstrap-dialog.in [id^="REGIONPOPUP_"]') !== null, `no menu by a long press: ${bound} ${JSON.stringify(box)}`);
    // "Orjinal" deletes the file.
    await page.click('[id^="REGIONPOPUP_"][id$="_BUTTON1"]');
    await t.until(() => document.body.textContent.includes('Orjinal Tablo Yerleşiminin Aktif Olabilmesi için Formu Yeniden Açınız.'), 'the notice');
    await t.callback('Yerlesim');
    await shown('yok');

    // The customisation dialog: the second column moved up, a width typed, "Tamam".
    await page.click('#GRID1_NkGrid tr.jqgrow td', { button: 'right' });
    await menuOpen();
    await Promise.all([page.waitForNavigation(), page.click('[id^="REGIONPOPUP_"][id$="_BUTTON2"]')]);
    await t.until(() => document.querySelector('.bootstrap-dialog.in #KGGIWREGIONGRIDOZELLESTIR') !== null, 'the dialog');
    t.check(await t.textOf('.bootstrap-dialog-title') === 'Tablo Özelleştirme', 'dialog title');
    await page.click('#KGGIWREGIONGRIDOZELLESTIR_FKGGIWLABEL2');
    await t.until(() => document.querySelector('#KGGIWREGIONGRIDOZELLESTIR_FKGGIWLABEL2').className === 'nkgrid-secili', 'row chosen');
    await page.click('#KGGIWBUTTONYUKARI');
    await t.until(() => document.querySelector('#KGGIWREGIONGRIDOZELLESTIR_FKGGIWLABEL2').style.top === '8px', 'row moved up');
    await page.$eval('#KGGIWEDITGENISLIK', (edit) => { edit.value = '150'; $(edit).trigger('change'); });
    await page.$eval('#KGGIWREGIONGRIDOZELLESTIR_FKGGIWCHECKBOX3_CHECK', (box) => { box.checked = false; });
    await t.screenshot('webbrowser_grid_dialog');
    await Promise.all([page.waitForNavigation(), page.click('#KGGIWBUTTON1')]);
    await t.callback('Yerlesim');
    // The dialog was made while the page still showed 260 for ADI: that width is kept.
    await shown('MIKTAR=1|MIKTAR_Width=150|ADI=1|ADI_Width=260|TUTAR=0|');
    await t.until(() => document.querySelectorAll('#GRID1_NkGrid tr.jqgrow').length === 15, 'rows in the new layout');
    const heads = await page.$$eval('#gview_GRID1_NkGrid th[id^="GRID1_NkGrid_"]', (ths) => ths.filter((th) => th.style.display !== 'none').map((th) => th.id));
    t.check(heads.join() === 'GRID1_NkGrid_MIKTAR,GRID1_NkGrid_ADI', `columns in the new layout ${heads}`);

    // The export: refused without the right, then downloaded.
    const exportClick = async () => {
        await page.click('#GRID1_NkGrid tr.jqgrow td', { button: 'right' });
        await menuOpen();
        await Promise.all([page.waitForNavigation(), page.click('[id^="REGIONPOPUP_"][id$="_BUTTON3"]')]);
    };
    const alerts = [];
    page.on('dialog', async (dialog) => { alerts.push(dialog.message()); await dialog.dismiss(); });
    await exportClick();
    await t.until(() => document.readyState === 'complete', 'the page');
    t.check(alerts.includes('Bu bölüm için yetkiniz yok'), `alerts ${alerts}`);
    t.check(await page.$('.bootstrap-dialog') === null, 'an export offered without the right');
    await t.callback('YetkiVer');
    await exportClick();
    await t.until(() => [...document.querySelectorAll('.bootstrap-dialog button')].some((b) => b.textContent === 'Excel Dosyasını İndir'), 'the offer');
    await page.evaluate(() => { window.open = (address) => { window.nkOpened = address; }; });
    await page.evaluate(() => [...document.querySelectorAll('.bootstrap-dialog button')].find((b) => b.textContent === 'Excel Dosyasını İndir').click());
    const bytes = await page.evaluate(async () => {
        const answer = await fetch(window.nkOpened);
        const buffer = new Uint8Array(await answer.arrayBuffer());
        return { status: answer.status, data: Array.from(buffer) };
    });
    t.check(bytes.status === 200 && bytes.data.length > 0, `download answered ${bytes.status}`);
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'nkweb-excel-')), 'export.xls');
    fs.writeFileSync(file, Buffer.from(bytes.data));
    const read = JSON.parse(childProcess.execFileSync('/usr/bin/python3',
        [path.join(__dirname, '..', '..', 'grid', 'xls', 'xls_readback.py'), 'cells', file]).toString());
    const cells = read.sheets[0].cells.map((c) => `${c.row},${c.col}=${c.value}`);
    t.check(cells.slice(0, 4).join(' ') === '0,0=Miktar 0,1=<i onmouseover="window.nkXss=3">Adı</i> 1,0=20 1,1=Satır 1',
        `workbook cells ${cells.slice(0, 6)}`);
    // Another browser without the session gets nothing.
    const foreign = await page.evaluate(async () => (await fetch(window.nkOpened.replace(/nkweb_token=[0-9a-f]+/, 'nkweb_token=00'))).status);
    t.check(foreign === 403, `the export with another token answered ${foreign}`);
    t.check(await page.evaluate(() => window.nkXss === undefined), 'a text ran as script');
};
