// The game's page in headless Firefox over WebDriver BiDi (puppeteer-core, which script/test
// installs), for the web backend of the play driver (web.sh):
//   node firefox.mjs NODE_MODULES URL WIDTH HEIGHT DEVICE_PIXEL_RATIO [touch] [dark] [stay]
// takes the same commands on standard input and answers them as browser.py does for Chromium. With
// touch, the page is a phone's: Firefox takes its viewport's width, as Firefox for Android does.
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const [modules, url, width, height, ratio, ...flags] = process.argv.slice(2);
const require = createRequire(join(modules, 'package.json'));
const puppeteer = require('puppeteer-core');
const here = dirname(fileURLToPath(import.meta.url));
const windowsScript = `(() => {${readFileSync(join(here, 'windows.js'), 'utf8')}})()`;
const errorsScript = readFileSync(join(here, 'errors.js'), 'utf8');

const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: process.env.PLIMBS_FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true, protocolTimeout: 60000,
    extraPrefsFirefox: {
        'dom.meta-viewport.enabled': flags.includes('touch'),
        'ui.systemUsesDarkTheme': flags.includes('dark') ? 1 : 0,
    },
});
const page = (await browser.pages())[0];
await page.evaluateOnNewDocument(errorsScript);
// Firefox resizes a page for a viewport once the page's own width is the one asked for: a phone's
// page says it takes the device's width.
if (flags.includes('touch'))
    await page.goto('data:text/html,<meta name="viewport" content="width=device-width">');
await page.setViewport({ width: Number(width), height: Number(height),
                         deviceScaleFactor: Number(ratio) });
await page.goto(url);

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
let windows = {};

async function windowBox(id) {
    if (!(id in windows)) await run(['windows']);
    return windows[id];
}

async function pointAt(words) {
    const box = await windowBox(words[1]);
    return [box.x + Number(words[2]) / Number(ratio), box.y + Number(words[3]) / Number(ratio)];
}

async function run(words) {
    switch (words[0]) {
    case 'windows': {
        const found = await page.evaluate(windowsScript);
        windows = Object.fromEntries(found.map(window => [window.id, window]));
        return JSON.stringify(found);
    }
    case 'shot': {
        const box = await windowBox(words[1]);
        writeFileSync(words[2], await page.screenshot({ clip: {
            x: box.x, y: box.y, width: box.width, height: box.height } }));
        return 'ok';
    }
    case 'page':
        writeFileSync(words[1], await page.screenshot());
        return 'ok';
    case 'click': {
        const [x, y] = await pointAt(words);
        if (!['left', 'right'].includes(words[4])) return `error: no button ${words[4]}`;
        const shift = words.slice(5).includes('shift');
        await page.mouse.move(x, y);
        if (shift) await page.keyboard.down('Shift');
        await page.mouse.down({ button: words[4] });
        await page.mouse.up({ button: words[4] });
        if (shift) await page.keyboard.up('Shift');
        return 'ok';
    }
    case 'touch': {
        const [x, y] = await pointAt(words);
        await page.touchscreen.touchStart(x, y);
        await sleep(Number(words[4]));
        await page.touchscreen.touchEnd();
        return 'ok';
    }
    case 'key':
        await page.keyboard.press(words[1]);
        return 'ok';
    case 'eval':
        return JSON.stringify(await page.evaluate(`(${words.slice(1).join(' ')})`));
    case 'errors':
        return JSON.stringify(await page.evaluate('window.plimbsErrors'));
    default:
        return `error: no command ${words[0]}`;
    }
}

// Ends with status 0 once the page shows that the game has ended (with stay, only at the end of the
// input), with 2 if the page left an error uncaught by then, and with 1 if it shows that the game
// failed.
const lines = [];
let inputEnded = false;
const input = createInterface({ input: process.stdin });
input.on('line', line => lines.push(line));
input.on('close', () => { inputEnded = true; });
// Killed, it closes the browser it started, whatever the page was doing.
let closing = false;
process.on('SIGTERM', async () => {
    closing = true;
    await browser.close();
    process.exit(0);
});

let status = null;
while (status === null) {
    const state = await page.evaluate('document.body.dataset.state').catch(error => {
        if (closing) return new Promise(() => {});  // the process is about to exit
        throw error;
    });
    if (state === 'ended' && !flags.includes('stay')) {
        const errors = await page.evaluate('window.plimbsErrors');
        for (const error of errors) process.stderr.write(`uncaught in the page: ${error}\n`);
        status = errors.length > 0 ? 2 : 0;
    }
    else if (state === 'failed') status = 1;
    else if (lines.length > 0) {
        const words = lines.shift().trim().split(/\s+/);
        let reply;
        try {
            reply = await run(words);
        } catch (error) {
            reply = `error: ${String(error.message ?? error).replace(/\n/g, ' ')}`;
        }
        process.stdout.write(`${reply}\n`);
    } else if (inputEnded) status = 0;
    else await sleep(100);
}
await browser.close();
process.exit(status);
