'use strict';
// Two browsers stop running operation 101 at once: both open the stop-time
// dialog while it runs; the first stop is written, the second is told that
// the row was changed and sees it stopped.
const workCentre = require('./work-centre-steps.js');

module.exports = async (page, t) => {
    const other = await t.otherPage();
    const first = workCentre(page, t);
    const second = workCentre(other, t);
    for (const steps of [first, second]) {
        await steps.enter();
        await steps.listed('101,102', 'the running list');
        await steps.act('101', '#BUTTONDURDUR');
        await steps.press('#IWBUTTON2');
        await steps.visible('#REGBAS');
        await steps.pick('COMBOBOXACIKLAMA', 0);
    }
    await first.click('#NKIWBUTTONDURAKALAM');
    await first.hidden('#REGBASBITTAR');
    await first.cell('101', 'SONUCLANDI', 'Durduruldu');
    await second.click('#BUTTONKAYIPZAMAN');
    await second.told('Kayıt başka bir kullanıcı tarafından değiştirildi.');
    await second.cell('101', 'SONUCLANDI', 'Durduruldu');
    await t.screenshot('webbrowser_workcentre_second_told', other);
};
