// Lighthouse's accessibility audits of the game's page in headless Chromium, on the menu, on a game
// with the keyboard on the clock, and on the About box, each reached with the keys alone:
//   node lighthouse.mjs NODE_MODULES URL
// prints for each a line of JSON: {"step", "score", "failed": [{"id", "title", "items"}]}.
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [modules, url] = process.argv.slice(2);
const require = createRequire(join(modules, 'package.json'));
const puppeteer = require('puppeteer-core');
const { startFlow } = await import(require.resolve('lighthouse'));

const browser = await puppeteer.launch({
    executablePath: process.env.PLIMBS_CHROMIUM ?? '/usr/bin/chromium', headless: true,
    // Chromium does not start as root without the second.
    args: ['--disable-gpu', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 800 });
await page.goto(url);
await page.waitForFunction(() => document.body.dataset.state === 'playing');
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const windows = () => page.evaluate(() => document.querySelector('#screen > div')?.shadowRoot
    ?.querySelectorAll('.qt-window[style*="display: block"]').length ?? 0);
await page.waitForFunction(() => document.querySelector('#screen > div')?.shadowRoot
    ?.querySelector('.qt-window canvas'));
await sleep(500);

const flow = await startFlow(page, { config: { extends: 'lighthouse:default',
    settings: { onlyCategories: ['accessibility'] } } });
await flow.snapshot({ name: 'menu' });
await page.keyboard.press('Space');
await page.waitForFunction(() => !document.getElementById('clock').hidden);
await page.keyboard.press('Tab');
await page.waitForFunction(() => document.querySelector('body > input')
    ?.hasAttribute('aria-activedescendant'));
await flow.snapshot({ name: 'game' });
await page.keyboard.press('Escape');
await page.waitForFunction(() => document.getElementById('clock').hidden);
await sleep(500);
await page.keyboard.press('Tab');
await page.keyboard.press('Space');
for (let i = 0; i < 100 && await windows() < 2; ++i) await sleep(100);
await sleep(500);
await flow.snapshot({ name: 'About box' });

for (const { name, lhr } of (await flow.createFlowResult()).steps) {
    const failed = Object.entries(lhr.audits)
        .filter(([, audit]) => audit.scoreDisplayMode === 'binary' && audit.score !== 1)
        .map(([id, audit]) => ({ id, title: audit.title,
                                 items: (audit.details?.items ?? []).map(item => item.node?.snippet) }));
    console.log(JSON.stringify({ step: name, score: lhr.categories.accessibility.score, failed }));
}
await browser.close();
