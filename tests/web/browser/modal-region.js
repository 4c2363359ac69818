'use strict';
// A region of the page shown as a modal dialog: titled, closable, its edit
// focused and selected; closed from the server, shown again, closed by Escape;
// the region stays one element of the page, as last rendered, hidden off-screen.
module.exports = async (page, t) => {
    await t.start(1024);
    const regionState = () => page.$eval('#BOLGE', (region) => ({
        visibility: getComputedStyle(region).visibility,
        left: region.style.left,
        inDialog: region.closest('.bootstrap-dialog') !== null,
        count: document.querySelectorAll('#BOLGE').length,
        focusText: document.querySelector('#ODAK').value,
    }));
    let state = await regionState();
    t.check(state.visibility === 'hidden' && !state.inDialog, 'the region shows before it is opened');

    for (const closeBy of ['server', 'Escape']) {
        await page.click('#BOLGEAC');
        await t.until(() => document.querySelector('.bootstrap-dialog.in #BOLGE') !== null, 'the region in an open dialog');
        t.check(await t.textOf('.bootstrap-dialog .bootstrap-dialog-title') === 'Makine\'nin Durumu', 'wrong dialog title');
        t.check(await page.$eval('.bootstrap-dialog .bootstrap-dialog-close-button', (e) => getComputedStyle(e).display !== 'none'),
            'a closable region has no close button');
        await t.until(() => {
            const focused = document.activeElement;
            return focused && focused.id === 'ODAK' && focused.selectionStart === 0 && focused.selectionEnd === focused.value.length;
        }, 'the focus element focused and selected');
        state = await regionState();
        t.check(state.visibility === 'visible', 'the region is not visible in its dialog');
        if (closeBy === 'server') {
            await t.screenshot('webbrowser_modal_region');
            await page.click('#BOLGEKAPAT');
        } else {
            await page.keyboard.press('Escape');
        }
        await t.until(() => document.querySelector('.bootstrap-dialog') === null, 'the dialog closed');
        state = await regionState();
        t.check(state.count === 1, `the page holds ${state.count} regions after closing by ${closeBy}`);
        t.check(state.visibility === 'hidden' && state.left === '-1000px' && !state.inDialog,
            `the region is not hidden off-screen after closing by ${closeBy}: ${JSON.stringify(state)}`);
        t.check(state.focusText === 'kapandı', `the region kept an old rendering: ${JSON.stringify(state)}`);
    }
};
