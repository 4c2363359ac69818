'use strict';
// On a phone the time and date edits open the touch pickers: a tap on the
// edit shows the wheels, a tap on a wheel's neighbouring item chooses it,
// "Seç" puts the choice into the edit, and the server reads it from there.
const phone = 'Mozilla/5.0 (Linux; Android 13; SM-A536B) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36';

// The values the picker's wheels show, by the wheels' labels.
async function wheelValues(page) {
    return page.evaluate(() => {
        const values = {};
        document.querySelectorAll('.dw .dwwl').forEach((wheel) => {
            values[wheel.querySelector('.dwl').textContent] = Number(wheel.querySelector('.dw-li.dw-sel').getAttribute('data-val'));
        });
        return values;
    });
}

// Taps the item after the chosen one of the labelled wheel (before it at the
// wheel's end) and waits until the wheel has moved there.
async function tapNeighbour(page, t, label) {
    const target = await page.evaluate((l) => {
        const wheel = [...document.querySelectorAll('.dw .dwwl')].find((w) => w.querySelector('.dwl').textContent === l);
        const chosen = wheel.querySelector('.dw-li.dw-sel');
        let next = chosen.nextElementSibling;
        if (!next || !next.classList.contains('dw-v'))
            next = chosen.previousElementSibling;
        next.setAttribute('data-tap', 'yes');
        return next.getAttribute('data-val');
    }, label);
    await page.tap('.dw-li[data-tap="yes"]');
    await t.until((l, v) => {
        const wheel = [...document.querySelectorAll('.dw .dwwl')].find((w) => w.querySelector('.dwl').textContent === l);
        const chosen = wheel.querySelector('.dw-li.dw-sel');
        return chosen !== null && chosen.getAttribute('data-val') === v;
    }, `the ${label} wheel at ${target}`, label, target);
    await t.until(pickerAtRest, `the ${label} wheel to stand`);
    await page.$eval('.dw-li[data-tap="yes"]', (element) => element.removeAttribute('data-tap'));
}

// Whether the picker has come in, the last tap is over (the picker takes its
// late clicks for its own for half a second) and the wheels stand where they
// are going: a tap is read against where the wheel stands.
function pickerAtRest() {
    return !$.mobiscroll.tapped && document.querySelector('.dw-trans, .dw .dwa') === null && [...document.querySelectorAll('.dw .dw-ul')].every((wheel) => {
        const going = /translate3d\([^,]*,\s*(-?[\d.]+)px/.exec(wheel.style.transform);
        return !going || Math.abs(new DOMMatrix(getComputedStyle(wheel).transform).m42 - Number(going[1])) < 0.5;
    });
}

// Taps the edit and waits until its picker takes taps.
async function open(page, t, edit) {
    await page.tap(edit);
    await page.waitForSelector('.dw .dwwl', { visible: true });
    await t.until(pickerAtRest, 'the picker to come in');
}

// "Seç"; then waits until the picker no longer takes the tap's late clicks
// for its own (half a second after a tap).
async function choose(page, t) {
    await page.tap('.dw .dwb-s .dwb');
    await page.waitForSelector('.dw', { hidden: true });
    await t.until(() => !$.mobiscroll.tapped, 'the tap on "Seç" to be over');
}

const two = (n) => String(n).padStart(2, '0');

module.exports = async (page, t) => {
    await page.setUserAgent(phone);
    await page.setViewport({ width: 412, height: 860, isMobile: true, hasTouch: true });
    await page.goto(t.base + '/$/start');
    await page.waitForSelector('#SAAT');

    // The time: hour, minute and second wheels, starting from now.
    await open(page, t, '#SAAT');
    const header = await t.textOf('.dw .dwv');
    t.check(header === 'Saat Seçimi', `the time picker's header is "${header}"`);
    await tapNeighbour(page, t, 'Saat');
    const time = await wheelValues(page);
    t.check(Object.keys(time).join() === 'Saat,Dakika,Saniye', `time wheels ${Object.keys(time)}`);
    await t.screenshot('webbrowser_phone_time');
    const setText = await t.textOf('.dw .dwb-s .dwb');
    t.check(setText === 'Seç', `the picker's button says "${setText}"`);
    await choose(page, t);
    const timeText = `${two(time.Saat)}:${two(time.Dakika)}:${two(time.Saniye)}`;
    const shownTime = await page.$eval('#SAAT', (element) => element.value);
    t.check(shownTime === timeText, `the time edit holds "${shownTime}", the wheels showed ${timeText}`);

    // The date: day, month and year wheels, starting from today.
    await open(page, t, '#TARIH');
    await tapNeighbour(page, t, 'Gün');
    const date = await wheelValues(page);
    t.check(['Gün', 'Ay', 'Yıl'].every((label) => label in date), `date wheels ${Object.keys(date)}`);
    await t.screenshot('webbrowser_phone_date');
    await choose(page, t);
    const dateText = `${two(date['Gün'])}.${two(date.Ay + 1)}.${date['Yıl']}`;
    const shownDate = await page.$eval('#TARIH', (element) => element.value);
    t.check(shownDate === dateText, `the date edit holds "${shownDate}", the wheels showed ${dateText}`);

    // What the edits hold reaches the server.
    await page.tap('#OKU');
    await t.waitText('#OLAYLAR', `tarih ${dateText}, saat ${timeText}`);
    await t.screenshot('webbrowser_phone_pickers');
};
