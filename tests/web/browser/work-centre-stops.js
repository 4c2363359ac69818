'use strict';
// Stops and resumes of running operation 101: "Duraklama" with a listed
// reason, "Kayıp Zaman" with a reason of one's own; each resume shows the open
// stop's reason and closes it; a resume ending before the stop is refused.
const workCentre = require('./work-centre-steps.js');

module.exports = async (page, t) => {
    const steps = workCentre(page, t);
    await steps.enter();
    await steps.listed('101,102', 'the running list');
    const openStopDialog = async (button) => {
        await steps.act('101', button);
        await steps.press('#IWBUTTON2');
        await steps.visible('#REGBASBITTAR');
    };

    // "Duraklama": no reason refused, then "Arıza".
    await openStopDialog('#BUTTONDURDUR');
    await steps.visible('#REGBAS');
    await steps.hidden('#REGBIT');
    await steps.click('#NKIWBUTTONDURAKALAM');
    await steps.told('Eksik/Geçersiz bilgi girişi : Açıklama');
    await steps.pick('COMBOBOXACIKLAMA', 0);
    await t.screenshot('webbrowser_workcentre_stop');
    await steps.click('#NKIWBUTTONDURAKALAM');
    await steps.hidden('#REGBASBITTAR');
    await steps.cell('101', 'SONUCLANDI', 'Durduruldu');

    // The resume shows the stop's reason and closes it.
    await openStopDialog('#BUTTONBASLAT');
    await steps.visible('#REGBIT');
    await steps.shows('#LABELACIKLAMA', 'Açıklama : Arıza');
    await t.screenshot('webbrowser_workcentre_resume');
    await steps.click('#BUTTONTAMAM');
    await steps.hidden('#REGBASBITTAR');
    await steps.cell('101', 'SONUCLANDI', 'Devam Ediyor');

    // "Kayıp Zaman" with the last item: the free text is asked for.
    await openStopDialog('#BUTTONDURDUR');
    await steps.pick('COMBOBOXACIKLAMA', 2);
    await page.waitForFunction(() => !document.getElementById('EDITACIKLAMA').disabled);
    await steps.click('#BUTTONKAYIPZAMAN');
    await steps.told('Eksik/Geçersiz bilgi girişi : Açıklama');
    await steps.fill('#EDITACIKLAMA', 'Kalıp değişimi');
    await steps.click('#BUTTONKAYIPZAMAN');
    await steps.hidden('#REGBASBITTAR');
    await steps.cell('101', 'SONUCLANDI', 'Durduruldu');

    // A resume ending before the stop began is refused; then it closes.
    await openStopDialog('#BUTTONBASLAT');
    await steps.shows('#LABELACIKLAMA', 'Açıklama : (Diğer Açıklama) Kalıp değişimi');
    const today = await steps.value('#EDITBITTARIH');
    await steps.fill('#EDITBITTARIH', '01.01.2026');
    await steps.click('#BUTTONTAMAM');
    await steps.told('Bitiş Tarihi Başlama Tarihinden Küçük Olamaz !');
    await steps.fill('#EDITBITTARIH', today);
    await steps.click('#BUTTONTAMAM');
    await steps.hidden('#REGBASBITTAR');
    await steps.cell('101', 'SONUCLANDI', 'Devam Ediyor');
};
