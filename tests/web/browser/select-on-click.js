'use strict';
// The first click into a text input selects its whole text; the next click
// places the caret; after leaving it the first click selects again.
module.exports = async (page, t) => {
    await t.start(1024);
    await page.$eval('#ALAN', (edit) => { edit.value = 'Parti 12'; });
    const selection = () => page.$eval('#ALAN', (edit) => [edit.selectionStart, edit.selectionEnd]);
    for (const round of [1, 2]) {
        await page.click('#ALAN');
        const first = await selection();
        t.check(first[0] === 0 && first[1] === 8, `round ${round}: the first click selected ${first}`);
        await page.click('#ALAN');
        const second = await selection();
        t.check(second[0] === second[1], `round ${round}: the second click kept a selection ${second}`);
        await page.click('#CLASSNAME');
        await page.$eval('#ALAN', (edit) => edit.blur());
    }
};
