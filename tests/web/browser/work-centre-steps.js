'use strict';
// What the work-centre scenarios do on a page: ali enters company A, rows are
// chosen and acted on through the actions dialog, messages read and closed.
// Not a scenario itself.
const grid = '#NKIWJQGRID1_NkGrid';

module.exports = (page, t) => {
    const until = async (condition, what, ...args) => {
        try {
            await page.waitForFunction(condition, {}, ...args);
        } catch (error) {
            throw new Error(`waited in vain for ${what} at ${page.url()}: ${error.message}`);
        }
    };
    const steps = {
        grid,
        until,
        // The page's click waits for the element to be shown (run-scenario.js).
        click: (selector) => page.click(selector),
        // ali's log-in, company A, up to the work-centre page.
        async enter() {
            await page.setViewport({ width: 1280, height: 800 });
            await page.goto(t.base + '/$/start');
            await page.waitForSelector('#EDITUSER');
            // The log-in page focuses the user edit once its scripts ran: typing
            // earlier could lose keys to that focus.
            await until(() => document.activeElement !== null && document.activeElement.id === 'EDITUSER', 'the log-in page ready');
            await page.type('#EDITUSER', 'ali');
            await page.type('#EDITPASS', 'Parola-1');
            // Enter posts the whole page: a wait begun in the page being left
            // may never see the next one, so the next page's load comes first.
            await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
            await until(() => !document.getElementById('COMBOSIRKET').disabled, 'the companies offered');
            await steps.pick('COMBOSIRKET', 0);
            await page.waitForFunction(() => document.getElementById('COMBOSUBE').value === 'Şube : S4');
            await steps.click('#SIRKETGONDER');
            await page.waitForSelector('#BAGLANTIBILGI').catch(async (error) => {
                const body = await page.evaluate(() => document.body.innerText.slice(0, 400));
                throw new Error(`no work-centre page at ${page.url()}: ${body}: ${error.message}`);
            });
        },
        // The list holds these rows, keys sorted and comma-separated.
        async listed(ids, what) {
            await until((g, x) => [...document.querySelectorAll(`${g} tr.jqgrow`)].map((tr) => tr.id).sort().join(',') === x,
                `${what} (${ids})`, grid, ids);
        },
        // Pressed as a button: an answer pending could reload the list and draw
        // the rows anew, without the choice made on the old ones.
        async choose(id) {
            await steps.press(`${grid} tr[id="${id}"] td[aria-describedby="NKIWJQGRID1_NkGrid_URETIM_KODU"]`);
            await until((g, i) => document.querySelector(`${g} tr[id="${i}"]`).getAttribute('aria-selected') === 'true',
                `row ${id} chosen`, grid, id);
        },
        // A button once shown and no answer pending, which might draw it anew.
        async press(selector) {
            await page.waitForSelector(selector, { visible: true });
            await page.waitForNetworkIdle({ idleTime: 200 });
            await steps.click(selector);
        },
        // The row's actions dialog, then one of its buttons.
        async act(id, button) {
            await steps.choose(id);
            await steps.click('#SIRKETGONDER');
            await steps.press(button);
        },
        // The text a cell of the list shows, once it shows `text` (when given).
        async cell(id, field, text) {
            const selector = `${grid} tr[id="${id}"] td[aria-describedby="NKIWJQGRID1_NkGrid_${field}"]`;
            if (text !== undefined)
                await until((s, x) => document.querySelector(s) !== null && document.querySelector(s).textContent === x,
                    `${field} of ${id} showing "${text}"`, selector, text);
            return page.$eval(selector, (td) => td.textContent);
        },
        // A message holding the text is shown; its button closes it.
        async told(text) {
            const shown = (x) => [...document.querySelectorAll('.bootstrap-dialog')]
                .some((d) => d.querySelector('#btn-ok') !== null && d.querySelector('.bootstrap-dialog-message').textContent.includes(x));
            await until(shown, `the message "${text}"`, text);
            await steps.click('.bootstrap-dialog #btn-ok');
            await until(() => document.querySelector('#btn-ok') === null, 'the message closed');
        },
        // A notice of the page holding the text.
        async noticed(text) {
            await until((x) => document.body.innerText.includes(x), `the notice "${text}"`, text);
        },
        // An item of a drop-down edit, by number.
        async pick(edit, index) {
            await steps.click(`#${edit}_button`);
            await page.waitForSelector(`.modal-dialog input[clickindex="${index}"]`, { visible: true });
            await steps.click(`.modal-dialog input[clickindex="${index}"]`);
            await page.waitForSelector(`.modal-dialog input[clickindex="${index}"]`, { hidden: true });
        },
        // The edit's text, as if typed; sent with the next call. A call's
        // answer still to come could draw the edit anew, without it.
        async fill(selector, text) {
            await t.noCallRunning(page);
            await page.$eval(selector, (element, x) => { element.value = x; }, text);
        },
        async value(selector) {
            return page.$eval(selector, (element) => element.value);
        },
        async shows(selector, text) {
            await until((s, x) => document.querySelector(s) !== null && document.querySelector(s).textContent === x,
                `${selector} showing "${text}"`, selector, text).catch(async (error) => {
                const shown = await page.$eval(selector, (element) => element.textContent).catch(() => '(no such element)');
                throw new Error(`${error.message}; it shows "${shown}"`);
            });
        },
        async visible(selector) {
            await page.waitForSelector(selector, { visible: true });
        },
        async hidden(selector) {
            await page.waitForSelector(selector, { hidden: true });
        },
        // The dialog showing the region (by its id) bears the title.
        async titled(region, text) {
            const title = (r) => {
                const dialog = document.getElementById(r) && document.getElementById(r).closest('.bootstrap-dialog');
                return dialog ? dialog.querySelector('.bootstrap-dialog-title').textContent : '(no dialog)';
            };
            try {
                await page.waitForFunction((r, x) => {
                    const dialog = document.getElementById(r) && document.getElementById(r).closest('.bootstrap-dialog');
                    return dialog !== null && dialog.querySelector('.bootstrap-dialog-title').textContent === x;
                }, {}, region, text);
            } catch (error) {
                throw new Error(`the dialog of ${region} should be titled "${text}", is "${await page.evaluate(title, region)}": ${error.message}`);
            }
        },
    };
    return steps;
};
