#!/usr/bin/python3
"""The game's page in headless Chromium, for the web backend of the play driver (web.sh):
   browser.py URL WIDTH HEIGHT DEVICE_PIXEL_RATIO [touch] [dark] [stay] [--no-webassembly]
opens the page in a window of that many CSS pixels, then takes one command a line on standard
input and answers each with one line on standard output:
   windows                   the game's shown windows, as a JSON list of {"id", "title", "x",
                             "y", "width", "height"}, the box of each one's contents in CSS pixels
   shot ID FILE              what window ID's contents show, as PNG, at the device pixel ratio
   click ID X Y BUTTON [shift]
                             a press and release of BUTTON (left or right) at a point of that
                             picture
   touch ID X Y MS           a touch at a point of that picture, held for MS milliseconds
   key KEY                   a key (a DOM key name) to whatever has the keyboard
   page FILE                 the whole page, as PNG
   eval EXPRESSION           the expression's value in the page, as JSON
   errors                    what the page left uncaught, as a JSON list of messages
Answers "ok", or "error: WHY". Ends with status 0 once the page shows that the game has ended,
as a program that exits would (with stay, only at the end of its input), with 2 if the page left
an error uncaught by then, and with 1 if the page shows that the game failed."""
import base64
import json
import os
import select
import signal
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

def script(name):
    with open(os.path.join(os.path.dirname(__file__), name), encoding='utf-8') as file:
        return file.read()


WINDOWS = script('windows.js')
ERRORS = script('errors.js')


def browser(width, height, ratio, touch, dark, webassembly):
    options = Options()
    options.binary_location = os.environ.get('PLIMBS_CHROMIUM', '/usr/bin/chromium')
    for argument in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', f'--window-size={width},{height}']:
        options.add_argument(argument)
    if not webassembly:
        options.add_argument('--js-flags=--jitless')  # V8 without its compilers has no WebAssembly
    if hasattr(os, 'geteuid') and os.geteuid() == 0:
        options.add_argument('--no-sandbox')  # Chromium does not start as root without it
    driver = webdriver.Chrome(options=options, service=Service(
        os.environ.get('PLIMBS_CHROMEDRIVER', '/usr/bin/chromedriver')))
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': touch})
    if touch:
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled',
                               {'enabled': True, 'maxTouchPoints': 1})
    driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'features': [
        {'name': 'prefers-color-scheme', 'value': 'dark' if dark else 'light'}]})
    return driver


def ended_cleanly(errors):
    """The status of a game that ended: 2 if the page left anything uncaught, as a crash would."""
    for error in errors:
        print(f'uncaught in the page: {error}', file=sys.stderr)
    return 2 if errors else 0


def main():
    # Killed, it closes the browser it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    url, width, height, ratio = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
    flags = sys.argv[5:]
    driver = browser(width, height, ratio, 'touch' in flags, 'dark' in flags,
                     '--no-webassembly' not in flags)
    cdp = driver.execute_cdp_cmd
    cdp('Page.addScriptToEvaluateOnNewDocument', {'source': ERRORS})
    driver.get(url)
    windows = {}

    def answer(text):
        print(text, flush=True)

    def window_box(window_id):
        if window_id not in windows:
            run(['windows'])
        return windows[window_id]

    def mouse(kind, x, y, button, modifiers=0, clicks=1):
        cdp('Input.dispatchMouseEvent', {'type': kind, 'x': x, 'y': y, 'button': button,
                                         'buttons': 0 if kind == 'mouseReleased' else
                                         (1 if button == 'left' else 2),
                                         'clickCount': clicks, 'modifiers': modifiers})

    def run(words):
        if words[0] == 'windows':
            found = driver.execute_script(WINDOWS)
            windows.clear()
            windows.update({window['id']: window for window in found})
            return json.dumps(found)
        if words[0] == 'shot':
            box = window_box(words[1])
            picture = cdp('Page.captureScreenshot', {'format': 'png', 'clip': {
                'x': box['x'], 'y': box['y'], 'width': box['width'], 'height': box['height'],
                'scale': 1}})
            with open(words[2], 'wb') as file:
                file.write(base64.b64decode(picture['data']))
            return 'ok'
        if words[0] == 'page':
            picture = cdp('Page.captureScreenshot', {'format': 'png'})
            with open(words[1], 'wb') as file:
                file.write(base64.b64decode(picture['data']))
            return 'ok'
        if words[0] == 'click':
            box = window_box(words[1])
            x = box['x'] + float(words[2]) / ratio
            y = box['y'] + float(words[3]) / ratio
            button = words[4]
            if button not in ('left', 'right'):
                return f'error: no button {button}'
            modifiers = 8 if 'shift' in words[5:] else 0  # Shift, in the protocol's bits
            mouse('mouseMoved', x, y, 'none', modifiers)
            mouse('mousePressed', x, y, button, modifiers)
            mouse('mouseReleased', x, y, button, modifiers)
            return 'ok'
        if words[0] == 'touch':
            box = window_box(words[1])
            point = [{'x': box['x'] + float(words[2]) / ratio,
                      'y': box['y'] + float(words[3]) / ratio, 'id': 1}]
            cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': point})
            time.sleep(int(words[4]) / 1000)
            cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
            return 'ok'
        if words[0] == 'key':
            for kind in ('keyDown', 'keyUp'):
                cdp('Input.dispatchKeyEvent', {'type': kind, 'key': words[1], 'code': words[1],
                                               'windowsVirtualKeyCode':
                                               {'Escape': 27}.get(words[1], 0)})
            return 'ok'
        if words[0] == 'eval':
            return json.dumps(driver.execute_script('return ' + ' '.join(words[1:])))
        if words[0] == 'errors':
            return json.dumps(driver.execute_script('return window.plimbsErrors'))
        return f'error: no command {words[0]}'

    try:
        while True:
            state = driver.execute_script('return document.body.dataset.state')
            if state == 'ended' and 'stay' not in flags:
                return ended_cleanly(driver.execute_script('return window.plimbsErrors'))
            if state == 'failed':
                return 1
            ready, _, _ = select.select([sys.stdin], [], [], 0.1)
            if not ready:
                continue
            line = sys.stdin.readline()
            if not line:
                return 0
            try:
                answer(run(line.split()))
            except Exception as error:  # the driver's caller reads the reason
                answer(f'error: {error}'.replace('\n', ' '))
    finally:
        driver.quit()


if __name__ == '__main__':
    sys.exit(main())
