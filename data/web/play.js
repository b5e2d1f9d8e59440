// Starts the game in its page: fetches the program's WebAssembly once, counting its bytes on the
// progress bar, and starts it with Qt's loader; when the player quits, says so and starts the same
// compiled program again on request, without loading it anew. On a touch screen a tap is the left
// button and a long press the right one, and a screen narrower than the game's windows shows them
// scaled to fit.
'use strict';

const page = document.documentElement.dataset;
const screenElement = document.getElementById('screen');

// The widest of the game's windows with its frame, in CSS pixels at scale 1, and the margin kept
// beside it on a narrow screen.
const GAME_WIDTH = 408;
const MARGIN = 8;
// A touch held this long without moving is a press of the right button.
const LONG_PRESS_MS = 500;
const TOUCH_SLOP_PX = 10;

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

async function fetchProgram() {
    const response = await fetch(`${page.program}.wasm`);
    if (!response.ok) throw new Error(`the game's program did not load (HTTP ${response.status})`);
    const total = Number(page.wasmSize);
    const bar = document.getElementById('progress');
    const text = document.getElementById('progress-text');
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received += value.length;
        bar.value = Math.min(received, total);
        text.textContent = `Loading: ${megabytes(received)} of ${megabytes(total)} MB`;
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    text.textContent = 'Starting…';
    return WebAssembly.compile(bytes);
}

// A screen narrower than the game's windows shows Qt's screen larger than itself and scaled down to
// fit: the browser maps every touch and click back through the same scale. (Qt's own scale factor
// below 1 maps them off by the window's distance from the screen's corner, in Qt 6.8.)
function fitScreen() {
    const scale = Math.min(1, window.innerWidth / (GAME_WIDTH + 2 * MARGIN));
    Object.assign(screenElement.style, {
        right: 'auto', bottom: 'auto', transformOrigin: '0 0',
        width: `${window.innerWidth / scale}px`, height: `${window.innerHeight / scale}px`,
        transform: scale < 1 ? `scale(${scale})` : '',
    });
}

let program = null;

async function start() {
    fitScreen();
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
    } catch (error) {
        fail(String(error.message ?? error));
    }
}

// Touch: a touch is held back until it ends or has lasted LONG_PRESS_MS, then given to the game as
// a click of the left or the right button where it began; one that moves is dropped.
function mouseEvent(type, touch, button, target) {
    const init = {
        bubbles: true, cancelable: true, composed: true, pointerId: 1, pointerType: 'mouse',
        isPrimary: true, button: type === 'pointermove' ? -1 : button,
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
    } else if (event.type === 'pointerup' && held) {
        click(0);
    } else if (event.type === 'pointermove' && held &&
               Math.hypot(event.clientX - held.touch.clientX, event.clientY - held.touch.clientY) > TOUCH_SLOP_PX) {
        clearTimeout(held.timer);
        held = null;
    } else if (event.type === 'pointercancel' && held) {
        clearTimeout(held.timer);
        held = null;
    }
}

for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    screenElement.addEventListener(type, holdTouch, { capture: true });
}
screenElement.addEventListener('contextmenu', event => event.preventDefault());

document.getElementById('again').addEventListener('click', start);

if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
    show('unsupported');
} else {
    program = fetchProgram();
    program.then(start, error => fail(String(error.message ?? error)));
}
