'use strict';
// Every page asks for the keep-alive address once when ready and then every
// 30 s, with the session's token. The page's 30-second timer is taken over and driven by hand, so the
// scenario never waits for real time to pass.
module.exports = async (page, t) => {
    await page.evaluateOnNewDocument(() => {
        window.nkKeepAliveTimers = [];
        const realSetInterval = window.setInterval;
        window.setInterval = function (handler, delay, ...rest) {
            if (delay === 30000) {
                window.nkKeepAliveTimers.push(handler);
                return 0;
            }
            return realSetInterval.call(window, handler, delay, ...rest);
        };
        window.nkRequests = [];
        const realOpen = XMLHttpRequest.prototype.open;
        XMLHttpRequest.prototype.open = function (method, url) {
            const entry = { url: String(url), status: 0, token: '' };
            window.nkRequests.push(entry);
            this.addEventListener('loadend', () => { entry.status = this.status; });
            const realSetHeader = this.setRequestHeader;
            this.setRequestHeader = function (name, value) {
                if (name === 'X-NkWeb-Token')
                    entry.token = value;
                return realSetHeader.apply(this, arguments);
            };
            return realOpen.apply(this, arguments);
        };
    });
    await t.start(1024);
    const pingsAnswered = (n) => t.until((count) => {
        const pings = window.nkRequests.filter((r) => r.url.startsWith('/files/ping.html'));
        const token = document.querySelector('meta[name="nkweb-token"]').content;
        return pings.length === count && pings.every((r) => r.status === 200 && r.token === token);
    }, `${n} keep-alive requests answered 200`, n);

    await pingsAnswered(1);
    t.check(await page.evaluate(() => window.nkKeepAliveTimers.length) === 1, 'no single 30-second timer');
    await page.evaluate(() => window.nkKeepAliveTimers[0]());
    await pingsAnswered(2);
    await page.evaluate(() => window.nkKeepAliveTimers[0]());
    await pingsAnswered(3);
};
