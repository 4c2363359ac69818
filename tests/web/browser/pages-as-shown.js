'use strict';
// The log-in, settings, grid and work-centre pages (the first argument names
// the one the server offers) as a browser shows them: every request is
// answered, none goes to another host, every font face loads; pictures of
// each, also at 600 px, for the eye.
const workCentre = require('./work-centre-steps.js');

// Rectangles of what the element shows: its text's within its box, or its
// box when it has no text of its own (a button).
function shownBoxes(selectors) {
    return selectors.map((selector) => {
        const element = document.querySelector(selector);
        const own = element.getBoundingClientRect();
        const range = document.createRange();
        range.selectNodeContents(element);
        if (element.value !== undefined || range.getClientRects().length === 0)
            return { selector, left: own.left, right: own.right, top: own.top, bottom: own.bottom };
        const text = range.getBoundingClientRect();
        return { selector, left: Math.max(text.left, own.left), right: Math.min(text.right, own.right),
            top: Math.max(text.top, own.top), bottom: Math.min(text.bottom, own.bottom) };
    });
}

function overlaps(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// No text of `texts` lies under an element of `others`.
async function apart(page, t, texts, others, where) {
    const boxes = await page.evaluate(shownBoxes, texts.concat(others));
    for (const text of boxes.slice(0, texts.length))
        for (const other of boxes.slice(texts.length))
            t.check(!overlaps(text, other), `${where}: ${text.selector} and ${other.selector} overlap`);
}

// The element at the centre of `selector` is `selector` itself (or inside it).
async function onTop(page, selector) {
    return page.$eval(selector, (element) => {
        const box = element.getBoundingClientRect();
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return hit !== null && (hit === element || element.contains(hit));
    });
}

// Pixels of the picture darker than mid-grey: what shows on a white header.
async function darkPixels(page, address) {
    return page.evaluate(async (a) => {
        const picture = new Image();
        picture.src = a;
        await picture.decode();
        const canvas = document.createElement('canvas');
        canvas.width = picture.width;
        canvas.height = picture.height;
        const context = canvas.getContext('2d');
        context.drawImage(picture, 0, 0);
        const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
        let dark = 0;
        for (let i = 0; i < data.length; i += 4)
            dark += data[i + 3] > 128 && data[i] + data[i + 1] + data[i + 2] < 3 * 128 ? 1 : 0;
        return dark;
    }, address);
}

const pages = {
    // ali confirmed; the companies' list opened over the other edits, whose
    // buttons stay under it.
    async login(page, t) {
        await page.goto(t.base + '/$/start');
        await page.waitForSelector('#EDITUSER');
        await t.until(() => document.activeElement !== null && document.activeElement.id === 'EDITUSER', 'the log-in page ready');
        await t.screenshot('pages_login');
        await page.type('#EDITUSER', 'ali');
        await page.type('#EDITPASS', 'Parola-1');
        await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
        await t.until(() => !document.getElementById('COMBOSIRKET').disabled, 'the companies offered');
        t.check(await onTop(page, '#COMBOYIL_button'), 'the year edit\'s button is covered before any dialog');
        await page.click('#COMBOSIRKET_button');
        await page.waitForSelector('.modal-dialog input[clickindex="0"]', { visible: true });
        for (const button of ['#COMBOSIRKET_button', '#COMBOYIL_button', '#COMBOSUBE_button'])
            t.check(!await onTop(page, button), `${button} shows through the list dialog`);
        await t.screenshot('pages_login_list');
        await t.checkResources();
    },
    // The administrator's log-in, then the settings page under its header.
    async settings(page, t) {
        await page.goto(t.base + '/$/start?value=yonet');
        await page.waitForSelector('#EDITUSER');
        await page.type('#EDITUSER', 'admin');
        await page.type('#EDITPASS', 'sifre');
        await Promise.all([page.waitForNavigation(), page.click('#SIRKETGONDER')]);
        await page.click('xpath/.//button[contains(., "Tamam")]');
        await page.waitForSelector('.modal-dialog', { hidden: true });
        await page.waitForSelector('#NKIWFORMHEADER1_BACKIMAGE', { visible: true });
        t.check(await onTop(page, '#NKIWFORMHEADER1_BACKIMAGE'), 'the back button is covered');
        const dark = await darkPixels(page, '/$/js/headerleft.png');
        t.check(dark > 100, `the back button's picture has ${dark} pixels that show on the white header`);
        await t.screenshot('pages_settings');
        await page.setViewport({ width: 600, height: 700 });
        await t.screenshot('pages_settings_600');
        await t.checkResources();
    },
    // Rows, the pager with its glyphs.
    async grid(page, t) {
        await t.start(1024);
        await t.until(() => document.querySelectorAll('#GRID1_NkGrid tr.jqgrow').length === 15, 'the first page of rows');
        const glyphs = await page.$$eval('#GRID1_NkGridPager .glyphicon', (icons) => icons.map((icon) => getComputedStyle(icon).fontFamily));
        t.check(glyphs.length > 0 && glyphs.every((family) => family.includes('Glyphicons Halflings')), `pager icons in ${glyphs}`);
        const fonts = await t.checkResources();
        t.check(fonts.includes('Glyphicons Halflings loaded'), `font faces: ${fonts}`);
        await t.screenshot('pages_grid');
    },
    // The running list; the finish dialog with its date picker open; the
    // header at 600 px, its buttons clear of the title and the user line.
    async workcentre(page, t) {
        const steps = workCentre(page, t);
        await steps.enter();
        await steps.listed('101,102', 'the running list');
        await t.screenshot('pages_workcentre');
        await steps.act('101', '#BUTTONMBITIR');
        await steps.visible('#EDITTARIH');
        const icon = await page.$eval('#EDITTARIH ~ .Zebra_DatePicker_Icon', (button) => {
            const box = button.getBoundingClientRect();
            return { width: box.width, picture: getComputedStyle(button).backgroundImage };
        });
        t.check(icon.width > 0 && icon.picture.includes('/$/js/icons.png'), `the calendar button: ${JSON.stringify(icon)}`);
        await page.click('#EDITTARIH ~ .Zebra_DatePicker_Icon');
        await page.waitForSelector('.Zebra_DatePicker .dp_daypicker', { visible: true });
        const days = await page.$$eval('.Zebra_DatePicker:not(.dp_hidden) .dp_daypicker th',
            (cells) => cells.map((cell) => cell.textContent).join(' '));
        t.check(days === 'Pt Sa Ça Pe Cu Ct Pz', `the days read "${days}"`);
        // Of the window only: a whole-page picture resizes it, which closes the picker.
        await t.screenshot('pages_workcentre_datepicker', page, false);
        await page.$eval('#EDITTARIH', (edit) => $(edit).data('Zebra_DatePicker').hide());
        await page.click('#IWBUTTON1');
        await steps.hidden('#REGDIALOGOPDURUM');
        const header = ['#LABELTITLE', '#BAGLANTIBILGI'];
        const buttons = ['#NKIWBUTTONDEDEN', '#NKIWBUTTONBEKLEME', '#BUTTONIMERKEZI', '#NKIWBUTTONCIKIS'];
        await apart(page, t, header, buttons, 'at 1280 px');
        await page.setViewport({ width: 600, height: 800 });
        await apart(page, t, header, buttons, 'at 600 px');
        await t.screenshot('pages_workcentre_600');
        await t.checkResources();
    },
};

module.exports = async (page, t) => {
    page.on('dialog', async (dialog) => {
        await dialog.accept();
    });
    t.watchResources();
    await page.setViewport({ width: 1024, height: 700 });
    await pages[t.args[0]](page, t);
};
