// Starts the game in its page: compiles the program's WebAssembly while it downloads, counting its
// bytes on the progress bar, and starts it with Qt's loader; when the player quits, says so and
// starts the same compiled program again on request, without loading it anew. On a touch screen a
// tap is the left button and a long press the right one, and a phone's screen smaller than the
// game's windows shows them scaled to fit. A service worker keeps the build for visits without a
// network (service-worker.js).
'use strict';

const page = document.documentElement.dataset;
const screenElement = document.getElementById('screen');
document.body.dataset.running = '';

// The largest of the game's windows with its frame, in CSS pixels at scale 1, and the margin kept
// around it on a small screen.
const GAME_WIDTH = 408;
const GAME_HEIGHT = 510;
const MARGIN = 8;
// A touch held this long without moving is a press of the right button.
const LONG_PRESS_MS = 500;
const TOUCH_SLOP_PX = 10;
// Qt's title bars ask for a face that only macOS has; these are the nearest on other systems.
const TITLE_FONTS = "'Lucida Grande', 'Helvetica Neue', 'Segoe UI', Roboto, 'DejaVu Sans', sans-serif";

function show(state) {
    document.body.dataset.state = state;
}

function fail(message) {
    document.getElementById('failed-text').textContent = message;
    show('failed');
}

function megabytes(bytes) {
    return (bytes / 1e6).toFixed(1);
}

// The program, compiled as its bytes arrive; the bar counts them as they pass, in the bytes that
// travel: the compressed copy's, where the server sends one and says how long it is.
async function compileProgram() {
    const response = await fetch(`${page.program}.wasm`);
    if (!response.ok) throw new Error(`the game's program did not load (HTTP ${response.status})`);
    const total = Number(page.wasmSize);
    const sent = response.headers.get('Content-Encoding')
        ? Number(response.headers.get('Content-Length')) : 0;
    const travels = sent > 0 ? sent : total;
    const bar = document.getElementById('progress');
    const text = document.getElementById('progress-text');
    let received = 0;
    const counted = response.body.pipeThrough(new TransformStream({
        transform(chunk, controller) {
            received += chunk.length;
            bar.value = Math.min(received, total);
            text.textContent = `Loading: ${megabytes(Math.min(received, total) * travels / total)}`
                + ` of ${megabytes(travels)} MB`;
            controller.enqueue(chunk);
        },
    }));
    try {
        return await WebAssembly.compileStreaming(
            new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
    } catch (error) {
        // A server that sends the compressed copy without saying so sends bytes that are no
        // WebAssembly.
        throw new Error(`the game's program is damaged or was sent compressed without a
            Content-Encoding header (${error.message})`);
    }
}

// A screen smaller than the game's windows is given a wider page, which the browser shows scaled
// down to fit, as a phone's browser does with any wide page: Qt's screen and windows then agree on
// every coordinate, and taps land where they show. (A scale of the page's own, a CSS transform or
// Qt's scale factor, maps Qt 6.8's pointer events off by the window's distance from the screen's
// corner.) Desktop browsers take no such width: their windows are larger anyway.
function fitViewport() {
    // The screen's own width in CSS pixels, whatever width the page has asked for.
    const deviceWidth = window.innerWidth * window.visualViewport.scale;
    const aspect = window.innerWidth / window.innerHeight;
    const width = Math.ceil(Math.max(GAME_WIDTH + 2 * MARGIN, (GAME_HEIGHT + 2 * MARGIN) * aspect));
    document.querySelector('meta[name="viewport"]').content =
        width <= deviceWidth ? 'width=device-width, initial-scale=1' : `width=${width}`;
}

// What the page adds to Qt's windows, which lie in a shadow root of the screen: title bars in a
// face that exists, and Qt's accessibility on from the start, which Qt otherwise turns on only
// through a button that Tab cannot reach; then, as windows come and go, what screen readers need.
function dressQtScreen() {
    const root = screenElement.firstElementChild?.shadowRoot;
    if (!root) return;
    const style = document.createElement('style');
    style.textContent = `.title-bar .window-name { font-family: ${TITLE_FONTS}; }`;
    root.append(style);
    root.querySelector('.hidden-visually-read-by-screen-reader')?.click();
    // Qt's text field that takes the keys lies outside the screen, in the page's body.
    qtKeys()?.setAttribute('aria-label', document.title);
    dressWindows(root);
    new MutationObserver(() => dressWindows(root)).observe(root, {
        subtree: true, childList: true, characterData: true, attributes: true,
        attributeFilter: ['style']});
}

function qtKeys() {
    return document.querySelector('body > input[type="text"]');
}

// Qt's title bars show a picture in four places: the window's icon, then the buttons restore,
// maximize and close, each of which it shows only where it applies.
const TITLE_BAR_PICTURES = ['', 'Restore', 'Maximize', 'Close'];

// For screen readers: the title bars' pictures named, and each window's canvas, which takes the
// focus when Qt shows the window, named as the application it shows rather than hidden. The game
// shows a second window over another only for its About box, which is modal: what lies behind it
// is inert, as on a desktop.
function dressWindows(root) {
    const windows = Array.from(root.querySelectorAll('.qt-window'));
    const shown = windows.filter(window => window.style.display !== 'none');
    const top = shown.reduce((above, window) =>
        Number(window.style.zIndex) > Number(above.style.zIndex) ? window : above, shown[0]);
    for (const window of windows) {
        const inert = shown.length > 1 && window !== top;
        if (window.inert !== inert) window.inert = inert;
        window.querySelectorAll('.title-bar .image-button img').forEach((picture, index) => {
            const name = TITLE_BAR_PICTURES[index];
            if (picture.getAttribute('alt') !== name) picture.setAttribute('alt', name);
        });
        const canvas = window.querySelector('canvas');
        const title = window.querySelector('.window-name')?.textContent || document.title;
        if (canvas?.hasAttribute('aria-hidden')) {
            canvas.removeAttribute('aria-hidden');
            canvas.setAttribute('role', 'application');
        }
        if (canvas && canvas.getAttribute('aria-label') !== title) canvas.setAttribute('aria-label', title);
        // Qt shows a label's text in a text field that it names with nothing; it is named with
        // its text, which is said again whenever it changes (the game's status line).
        for (const label of window.querySelectorAll('textarea[readonly]')) {
            if (label.getAttribute('aria-label') !== label.textContent) {
                label.setAttribute('aria-label', label.textContent);
            }
            if (!label.hasAttribute('aria-live')) label.setAttribute('aria-live', 'polite');
        }
    }
}

// The clock as screen readers read it, kept as the program tells it (the "plimbs-clock" event):
// Qt's page makes elements only for the parts of its windows that are objects of their own, which
// the dials and pegs are not. The copy lies over the clock, so that a reader that follows the
// finger finds each part where it shows; the part the keys have chosen is the active one of the
// text field that takes them, and what a key changed is said in the copy's live line.
const clockCopy = document.getElementById('clock');
const clockParts = document.getElementById('clock-parts');
const clockNews = document.getElementById('clock-news');

function place(element, [x, y, width, height], [left, top] = [0, 0]) {
    Object.assign(element.style, {
        left: `${x - left}px`, top: `${y - top}px`, width: `${width}px`, height: `${height}px`});
}

document.addEventListener('plimbs-clock', ({ detail }) => {
    const keys = qtKeys();
    clockCopy.hidden = !detail.shown;
    if (!detail.shown) {
        keys?.removeAttribute('aria-activedescendant');
        return;
    }
    clockCopy.setAttribute('aria-label', detail.name);
    clockCopy.setAttribute('aria-description', detail.description);
    place(clockCopy, detail.rect);
    detail.parts.forEach((part, index) => {
        let element = clockParts.children[index];
        if (!element) {
            element = clockParts.appendChild(document.createElement('div'));
            element.id = `clock-part-${index}`;
        }
        element.setAttribute('aria-label', part.name);
        if ('value' in part) {
            element.setAttribute('role', 'slider');
            element.setAttribute('aria-readonly', 'true');
            element.setAttribute('aria-valuemin', part.minimum);
            element.setAttribute('aria-valuemax', part.maximum);
            element.setAttribute('aria-valuenow', part.value);
            element.setAttribute('aria-valuetext', part.description);
        } else {
            element.setAttribute('role', 'checkbox');
            element.setAttribute('aria-checked', part.checked);
            element.setAttribute('aria-description', part.description);
        }
        place(element, part.rect, detail.rect);
    });
    const focused = detail.parts.findIndex(part => part.focused);
    if (focused >= 0) {
        keys?.setAttribute('aria-activedescendant', `clock-part-${focused}`);
    } else {
        keys?.removeAttribute('aria-activedescendant');
    }
    if (detail.announcement) clockNews.textContent = detail.announcement;
});

let program = null;

async function start() {
    show('loading');
    try {
        await qtLoad({
            qt: {
                module: program,
                entryFunction: window[`${page.program.replace(/\W/g, '_')}_entry`],
                containerElements: [screenElement],
                onLoaded: () => show('playing'),
                onExit: () => {
                    screenElement.replaceChildren();
                    show('ended');
                    document.getElementById('again').focus();
                },
            },
        });
        dressQtScreen();
    } catch (error) {
        fail(String(error.message ?? error));
    }
}

// Touch: a touch is held back until it ends or has lasted LONG_PRESS_MS, then given to the game as
// a click of the left or the right button where it began; one that moves is dropped. The stand-in
// events carry the touch's own pointer id, which the engine knows while the finger is down: Qt
// captures the pointer by it, and engines refuse an id that is no pointer of theirs.
function mouseEvent(type, touch, button, target) {
    const init = {
        bubbles: true, cancelable: true, composed: true, pointerId: touch.pointerId,
        pointerType: 'mouse', isPrimary: true, button: type === 'pointermove' ? -1 : button,
        buttons: type === 'pointerdown' ? 1 << (button === 2 ? 1 : 0) : 0,
        clientX: touch.clientX, clientY: touch.clientY, screenX: touch.screenX,
        screenY: touch.screenY,
    };
    const event = new PointerEvent(type, init);
    event.plimbsSynthetic = true;
    target.dispatchEvent(event);
}

let held = null;

function click(button) {
    if (!held) return;
    const { touch, target } = held;
    clearTimeout(held.timer);
    held = null;
    // Qt takes a press where the pointer has moved to, as a mouse's always has.
    mouseEvent('pointermove', touch, button, target);
    mouseEvent('pointerdown', touch, button, target);
    mouseEvent('pointerup', touch, button, target);
}

function holdTouch(event) {
    if (event.plimbsSynthetic || event.pointerType !== 'touch') return;
    event.stopPropagation();
    event.preventDefault();
    if (event.type === 'pointerdown' && !held) {
        // Qt's windows lie in a shadow root, where the event's own target is hidden from here.
        const target = event.composedPath()[0];
        held = { touch: event, target, timer: setTimeout(() => click(2), LONG_PRESS_MS) };
        return;
    }
    // A second finger's touch is no click, and neither ends nor moves the first's.
    if (!held || event.pointerId !== held.touch.pointerId) return;
    if (event.type === 'pointerup') {
        click(0);
    } else if (event.type === 'pointercancel' || (event.type === 'pointermove' &&
               Math.hypot(event.clientX - held.touch.clientX, event.clientY - held.touch.clientY) > TOUCH_SLOP_PX)) {
        clearTimeout(held.timer);
        held = null;
    }
}

for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    screenElement.addEventListener(type, holdTouch, { capture: true });
}
screenElement.addEventListener('contextmenu', event => event.preventDefault());
window.addEventListener('resize', fitViewport);
fitViewport();

document.getElementById('again').addEventListener('click', start);

if (typeof WebAssembly !== 'object' || typeof WebAssembly.compileStreaming !== 'function') {
    show('unsupported');
} else {
    program = compileProgram();
    // Qt's scripts come after this one; the game starts once they have run and its program is
    // compiled.
    const scripts = new Promise(resolve => window.addEventListener('DOMContentLoaded', resolve));
    Promise.all([program, scripts]).then(() => {
        if (typeof qtLoad !== 'function') {
            throw new Error(`the page's scripts did not run: a server that sends the compressed
                copies must say so with a Content-Encoding header (see HOSTING.txt)`);
        }
        return start();
    }).catch(error => fail(String(error.message ?? error).replace(/\s+/g, ' ')))
        .finally(() => keepBuild(document.body.dataset.state === 'failed'));
}

// The service worker that keeps the build for the next visits, registered once the game has run,
// so that its files come from the browser's cache rather than the network, or once it failed, so
// that the next visit is served from the server past that cache. Its address names the build: a
// newer build's page brings its own worker, whatever the host's dates and tags say of the old.
// Where the browser keeps none (a page over plain HTTP), the game plays all the same.
function keepBuild(broken) {
    const workers = navigator.serviceWorker;
    if (!workers) return;
    workers.controller?.postMessage(broken ? { broken: true } : { asks: page.build });
    workers.register(`service-worker.js?build=${page.build}`).catch(() => {});
}

// The worker tells of a newer version kept, which starts on the next visit.
navigator.serviceWorker?.addEventListener('message', ({ data }) => {
    if (data?.kept) {
        document.getElementById('kept').textContent =
            `${document.title} ${data.kept} has been kept: it starts next time.`;
    }
});
