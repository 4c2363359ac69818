'use strict';
// Quantities, finish and hold of operation 101 (started 02.03.2026 10:00):
// a quantity of 0 refused, 3 added; a finish before the start refused, one
// now with 2 more units; stopped 102 put on hold moves to the waiting list.
const workCentre = require('./work-centre-steps.js');

module.exports = async (page, t) => {
    const steps = workCentre(page, t);
    await steps.enter();
    await steps.listed('101,102', 'the running list');

    await steps.act('101', '#BUTTONMGIR');
    await steps.visible('#EDITMIKTARGIRIS');
    await steps.fill('#EDITMIKTARGIRIS', '0');
    await steps.click('#IWBUTTON2');
    await steps.told('Eksik/Geçersiz bilgi girişi : Üretim Miktarı');
    await steps.fill('#EDITMIKTARGIRIS', '3');
    await steps.click('#IWBUTTON2');
    await steps.noticed('Miktar Girişi Uygulandı');
    await steps.shows('#TEXTURETIMMIK', '3');
    await t.screenshot('webbrowser_workcentre_quantity');
    await steps.click('#IWBUTTON1');
    await steps.hidden('#REGDIALOGOPDURUM');

    await steps.act('101', '#BUTTONMBITIR');
    await steps.visible('#EDITTARIH');
    await steps.shows('#LABELZAMAN', 'Bitiş Zamanı');
    const today = await steps.value('#EDITTARIH');
    await steps.fill('#EDITTARIH', '01.03.2026');
    await steps.click('#IWBUTTON2');
    await steps.told('Bitiş Tarihi Başlama Tarihinden Küçük Olamaz !');
    await steps.fill('#EDITTARIH', today);
    await steps.fill('#EDITMIKTARGIRIS', '2');
    await t.screenshot('webbrowser_workcentre_finish');
    await steps.click('#IWBUTTON2');
    await steps.listed('102', 'the finished operation leaving the list');
    await steps.hidden('#REGDIALOGOPDURUM');

    await steps.act('102', '#BUTTONMBEKLEME');
    await steps.noticed('Beklemeye Alındı');
    await steps.listed('', 'the held operation leaving the running list');
    await steps.click('#NKIWBUTTONBEKLEME');
    await steps.listed('100,102,103', 'the held operation among the waiting');
    await steps.cell('102', 'SONUCLANDI', 'Beklemede');
};
