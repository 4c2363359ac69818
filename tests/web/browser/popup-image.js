'use strict';
// A picture shown over the whole window; a click takes it away.
module.exports = async (page, t) => {
    await t.start(1024);
    await page.evaluate(() => popupimage('/$/js/nklogo.png'));
    await t.until(() => {
        const cover = document.querySelector('.nk-popupimage');
        const picture = cover && cover.querySelector('img');
        return picture !== null && picture.complete && picture.naturalWidth > 0 && getComputedStyle(cover).opacity === '1';
    }, 'the picture shown');
    const style = await page.$eval('.nk-popupimage', (cover) => {
        const s = getComputedStyle(cover);
        return { position: s.position, zIndex: s.zIndex, width: cover.offsetWidth, height: cover.offsetHeight };
    });
    t.check(style.position === 'fixed' && style.zIndex === '10001', `cover style ${JSON.stringify(style)}`);
    t.check(style.width === 1024 && style.height === 700, `the cover does not fill the window: ${JSON.stringify(style)}`);
    await t.screenshot('webbrowser_popupimage');
    await page.click('.nk-popupimage');
    await t.until(() => document.querySelector('.nk-popupimage') === null, 'the picture removed');
};
