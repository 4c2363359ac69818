'use strict';
// Runs one browser scenario against a running web server:
//   node run-scenario.js <scenario file> <server address> <screenshot folder> [argument...]
// NKWEB_NODE_MODULES names the folder holding puppeteer-core, NKWEB_CHROMIUM
// the browser. A scenario module exports `async (page, t)`; it fails by
// throwing. Script errors on the page fail the scenario too.
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require(path.join(process.env.NKWEB_NODE_MODULES, 'puppeteer-core'));

// One wait on the server's work: generous, so a loaded machine ends it by its event.
const pageWaitMs = 300000;

// What scenarios get besides the page.
function helpers(browser, page, base, shots, pageErrors, args) {
    const resourceFaults = [];
    return {
        base,
        pageErrors,
        args,
        check(condition, message) {
            if (!condition)
                throw new Error(message);
        },
        async textOf(selector) {
            return page.$eval(selector, (element) => element.textContent);
        },
        // Waits until the element shows the text; on failure says what it showed.
        async waitText(selector, text) {
            try {
                await page.waitForFunction((s, x) => {
                    const element = document.querySelector(s);
                    return element !== null && element.textContent === x;
                }, {}, selector, text);
            } catch (error) {
                const shown = await page.$eval(selector, (element) => element.textContent).catch(() => '(no such element)');
                throw new Error(`${selector} should show "${text}", shows "${shown}" at ${page.url()}: ${error.message}`);
            }
        },
        // A new session: no cookies, the viewport's width, the first page
        // moved on to the log-in page (the scenario page in most rows).
        async start(width) {
            const cookies = await page.cookies(base);
            if (cookies.length > 0)
                await page.deleteCookie(...cookies);
            await page.setViewport({ width, height: 700 });
            await page.goto(base + '/$/start');
            await this.waitText('#CLASSNAME', 'TOIIW_LoginF');
        },
        // Runs a callback of the page and waits for its answer to be applied.
        async callback(name, params = '') {
            await page.evaluate((n, p) => new Promise((done, failed) => {
                executeAjaxEvent(p, null, n, false, done, false).fail((xhr) => failed(new Error(n + ' answered ' + xhr.status)));
            }), name, params);
        },
        // Waits until the page's condition holds; says what was waited for on failure.
        async until(condition, what, ...args) {
            try {
                await page.waitForFunction(condition, {}, ...args);
            } catch (error) {
                throw new Error(`waited in vain for ${what} at ${page.url()}: ${error.message}`);
            }
        },
        noCallRunning(of = page) {
            return noCallRunning(of);
        },
        // A second browser, with cookies and a session of its own.
        async otherPage() {
            const context = await browser.createBrowserContext();
            const other = await context.newPage();
            watch(other, pageErrors);
            return other;
        },
        // From now on, an answer of 400 or above and a request to a host
        // other than the server's are faults that checkResources reports.
        watchResources(of = page) {
            of.on('request', (request) => {
                const url = request.url();
                if (!/^(data|blob|about):/.test(url) && new URL(url).origin !== new URL(base).origin)
                    resourceFaults.push(`${url} asked of another host`);
            });
            of.on('response', (response) => {
                if (response.status() >= 400)
                    resourceFaults.push(`${response.url()} answered ${response.status()}`);
            });
        },
        // Fails on the faults seen so far and on any font face of the page
        // that does not load (each is asked to load, used or not).
        async checkResources(of = page) {
            const fonts = await of.evaluate(async () => {
                await Promise.allSettled([...document.fonts].map((face) => face.load()));
                return [...document.fonts].map((face) => `${face.family} ${face.status}`);
            });
            const faults = resourceFaults.concat(fonts.filter((face) => !face.endsWith(' loaded')).map((face) => `font face ${face}`));
            if (faults.length > 0)
                throw new Error(`at ${of.url()}: ${faults.join(' | ')}`);
            return fonts;
        },
        async screenshot(name, of = page, fullPage = true) {
            fs.mkdirSync(shots, { recursive: true });
            await of.screenshot({ path: path.join(shots, name + '.png'), fullPage });
        },
    };
}

// No call to the server runs: while one does, the page's lock covers it and
// takes every click (nkweb.js).
function noCallRunning(page) {
    return page.waitForFunction(() => document.getElementById('NKWEB_LOCK') === null);
}

// A click as a user makes it: on the element once it is shown and the page's
// wait is over. An answer that draws the element anew, or a dialog still being
// laid out, between finding and clicking it is waited out, and the click made
// on the element then shown (a detached or boxless element takes no click).
// On a loaded machine a page can take long to lay out: the element is waited
// for as long as any other wait of the page.
function clickWhenShown(page) {
    const click = page.click.bind(page);
    page.click = async (selector, options) => {
        const deadline = Date.now() + pageWaitMs;
        for (;;) {
            try {
                await page.waitForSelector(selector, { visible: true });
                await noCallRunning(page);
                return await click(selector, options);
            } catch (error) {
                if (Date.now() > deadline || !/detached|not clickable/i.test(error.message))
                    throw error;
                await page.waitForNetworkIdle({ idleTime: 200 });
                await new Promise((resolve) => setTimeout(resolve, 100));
            }
        }
    };
}

function watch(page, pageErrors) {
    page.setDefaultTimeout(pageWaitMs);
    clickWhenShown(page);
    page.on('pageerror', (error) => pageErrors.push(String(error.stack || error.message).split('\n').slice(0, 2).join(' ')));
}

async function main() {
    const [scenarioFile, base, shots, ...args] = process.argv.slice(2);
    const scenario = require(path.resolve(scenarioFile));
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nkweb-browser-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.NKWEB_CHROMIUM,
        headless: true,
        userDataDir: profile,
        // above the page's own wait, so that a wait ends by its bound, not the protocol's
        protocolTimeout: pageWaitMs + 60000,
        args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-proxy-server', '--no-first-run'],
    });
    try {
        const page = await browser.newPage();
        const pageErrors = [];
        watch(page, pageErrors);
        await scenario(page, helpers(browser, page, base, shots, pageErrors, args));
        if (pageErrors.length > 0)
            throw new Error('script errors on the page: ' + pageErrors.join(' | '));
    } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

main().then(() => process.exit(0), (error) => {
    console.error(error && error.stack ? error.stack : String(error));
    process.exit(1);
});
