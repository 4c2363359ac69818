'use strict';
// The panels of operation 101 and 102: raw materials read from "12,abc,13,"
// and the not-found text of an operation whose keys match none; the production-special
// picture of one stored row cached at 350 x 350, none for a stock key stored
// twice; "Net Çalışma" twice in the detail view; staff assigned, cleared
// (the row then leaves ali's list) and given to another.
const workCentre = require('./work-centre-steps.js');

module.exports = async (page, t) => {
    const steps = workCentre(page, t);
    await steps.enter();
    await steps.listed('101,102', 'the running list');

    // Raw materials.
    await steps.act('101', '#BUTTONMHMD');
    const materials = '#GRIDHAMMADDE_NkGrid';
    await steps.until((g) => [...document.querySelectorAll(`${g} tr.jqgrow`)].map((tr) => tr.id).join(',') === '12,13',
        'order lines 12 and 13', materials);
    const codes = await page.$$eval(`${materials} td[aria-describedby="GRIDHAMMADDE_NkGrid_STOKKODU"]`, (tds) => tds.map((td) => td.textContent));
    t.check(codes.join(',') === 'S-12,S-13', `the raw materials are ${codes.join(',')}`);
    await steps.titled('REGHAMMADDE', '"S-1 Masa" Hammaddeler');
    await t.screenshot('webbrowser_workcentre_materials');
    await steps.click('#BTNOK2');
    await steps.hidden('#REGHAMMADDE');
    await steps.act('102', '#BUTTONMHMD');
    await steps.told('S-9Masa ayağı operasyonuna ait hammadde bulunamadı');

    // Pictures: one stored row is cached and shown, two show none.
    const picture = async (src, size) => {
        await steps.until((s, n) => {
            const image = document.getElementById('IMAGE1');
            return image.getAttribute('src') === s && image.complete && image.naturalWidth === n && image.naturalHeight === n;
        }, `the picture ${src}`, src, size);
    };
    await steps.act('101', '#BUTTONMTRESIM');
    await picture('/Files/ResimCache/PO_MRPOPR_1_P_20.jpg', 350);
    await steps.titled('REGRESIM', 'Teknik Resim - (Üretim Özel)');
    await t.screenshot('webbrowser_workcentre_picture');
    await steps.click('#NKIWBUTTON5');
    await steps.titled('REGRESIM', 'Teknik Resim - (Stok)');
    await steps.until(() => document.getElementById('IMAGE1').getAttribute('src') === '/Files/images/no_photo.png',
        'no picture for a key stored twice');
    await steps.click('#NKIWBUTTON2');
    await steps.hidden('#REGRESIM');

    // The detail view.
    await steps.act('101', '#BUTTONMINC');
    await steps.visible('#DETAY17_NET_CALISMA');
    for (const line of ['DETAY17_NET_CALISMA', 'DETAY20_NET_CALISMA']) {
        await steps.shows(`#BASLIK${line}`, 'Net Çalışma');
        await steps.shows(`#${line}`, '1 Saat 35 Dk');
    }
    await steps.click('#IWBUTTON7');
    await steps.hidden('#REGDETAY');

    // Staff: names with markup shown as text.
    const staff = '#GRIDPERSONEL_NkGrid';
    const assign = async (id, person, button) => {
        await steps.act(id, '#BUTTONMPERATA');
        await steps.until((g) => document.querySelectorAll(`${g} tr.jqgrow`).length === 2, 'the staff list', staff);
        const names = await page.$$eval(`${staff} td[aria-describedby="GRIDPERSONEL_NkGrid_ADI_SOYADI"]`, (tds) => tds.map((td) => td.textContent));
        t.check(names.join('|') === 'Ayşe <img src=x onerror=nkXss=4>|Ali Yılmaz<script>x()</script>', `the staff are ${names.join('|')}`);
        if (person) {
            await steps.click(`${staff} tr[id="${person}"] td[aria-describedby="GRIDPERSONEL_NkGrid_DEPR_ADI"]`);
            await steps.until((g, p) => document.querySelector(`${g} tr[id="${p}"]`).getAttribute('aria-selected') === 'true',
                `staff ${person} chosen`, staff, person);
            await t.screenshot('webbrowser_workcentre_staff');
        }
        await steps.click(button);
        await steps.hidden('#REGPERSONEL');
    };
    await assign('101', '2', '#IWBUTTON3');
    await steps.noticed('Personel Atandı');
    await steps.cell('101', 'PERSONEL', 'Ali Yılmaz<script>x()</script>');
    await assign('101', '', '#IWBUTTON4');
    await steps.noticed('Personel Temizlendi');
    await steps.listed('102', 'the cleared operation leaving the list');
    await assign('102', '1', '#IWBUTTON3');
    await steps.listed('', 'the operation given to another leaving the list');
    t.check(!(await page.evaluate(() => window.nkXss)), 'a name ran as a script');
};
