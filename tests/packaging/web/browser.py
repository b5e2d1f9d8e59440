#!/usr/bin/python3
"""The game's page in headless Chromium or in WebKitGTK (Safari's engine), for the web backend of
the play driver (web.sh):
   browser.py chromium|webkit URL WIDTH HEIGHT DEVICE_PIXEL_RATIO [touch] [dark] [stay]
                              [--no-webassembly]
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
an error uncaught by then, and with 1 if the page shows that the game failed. WebKit runs on the
X display of $DISPLAY, at ratio 1 and without touch; its pointer and keys are the X server's own,
as its driver's right clicks never release."""
import base64
import io
import json
import os
import select
import signal
import subprocess
import sys
import time

from selenium import webdriver


def script(name):
    with open(os.path.join(os.path.dirname(__file__), name), encoding='utf-8') as file:
        return file.read()


WINDOWS = script('windows.js')
ERRORS = script('errors.js')


def chromium(width, height, ratio, flags, profile=None):
    """Headless Chromium with a window of that many CSS pixels at that device pixel ratio, a phone's
    with touch, in the dark scheme with dark, and without WebAssembly with --no-webassembly; with
    the browser's profile (its caches, its service workers) kept in the folder PROFILE, if given,
    as a returning player's browser keeps it."""
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    options = Options()
    options.binary_location = os.environ.get('PLIMBS_CHROMIUM', '/usr/bin/chromium')
    for argument in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', f'--window-size={width},{height}']:
        options.add_argument(argument)
    if profile:
        options.add_argument(f'--user-data-dir={profile}')
    if '--no-webassembly' in flags:
        options.add_argument('--js-flags=--jitless')  # V8 without its compilers has no WebAssembly
    if hasattr(os, 'geteuid') and os.geteuid() == 0:
        options.add_argument('--no-sandbox')  # Chromium does not start as root without it
    driver = webdriver.Chrome(options=options, service=Service(
        os.environ.get('PLIMBS_CHROMEDRIVER', '/usr/bin/chromedriver')))
    touch = 'touch' in flags
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': touch})
    if touch:
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled',
                               {'enabled': True, 'maxTouchPoints': 1})
    driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'features': [
        {'name': 'prefers-color-scheme', 'value': 'dark' if 'dark' in flags else 'light'}]})
    return driver


class Chromium:
    """Headless Chromium, driven through the DevTools protocol."""

    def __init__(self, url, width, height, ratio, flags, profile=None):
        self.driver = chromium(width, height, ratio, flags, profile)
        self.cdp = self.driver.execute_cdp_cmd
        self.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': ERRORS})
        self.driver.get(url)

    def picture(self, box=None):
        clip = {'clip': {**box, 'scale': 1}} if box else {}
        return base64.b64decode(self.cdp('Page.captureScreenshot', {'format': 'png', **clip})['data'])

    def mouse(self, kind, x, y, button, modifiers):
        self.cdp('Input.dispatchMouseEvent', {
            'type': kind, 'x': x, 'y': y, 'button': button, 'clickCount': 1,
            'buttons': 0 if kind == 'mouseReleased' else (1 if button == 'left' else 2),
            'modifiers': modifiers})

    def click(self, x, y, button, shift):
        modifiers = 8 if shift else 0  # Shift, in the protocol's bits
        self.mouse('mouseMoved', x, y, 'none', modifiers)
        self.mouse('mousePressed', x, y, button, modifiers)
        self.mouse('mouseReleased', x, y, button, modifiers)

    def touch(self, x, y, milliseconds):
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart',
                                              'touchPoints': [{'x': x, 'y': y, 'id': 1}]})
        time.sleep(milliseconds / 1000)
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def key(self, key):
        for kind in ('keyDown', 'keyUp'):
            self.cdp('Input.dispatchKeyEvent', {'type': kind, 'key': key, 'code': key,
                                                'windowsVirtualKeyCode': {'Escape': 27}.get(key, 0)})


class WebKit:
    """WebKitGTK's MiniBrowser through its WebDriver, with the X server's pointer and keys."""

    def __init__(self, url, width, height, _ratio, flags):
        from selenium.webdriver.webkitgtk.options import Options
        if 'dark' in flags:
            os.environ['GTK_THEME'] = 'Adwaita:dark'
        options = Options()
        options.binary_location = os.environ.get(
            'PLIMBS_MINIBROWSER', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser')
        options.add_argument('--automation')
        self.driver = webdriver.WebKitGTK(executable_path=os.environ.get(
            'PLIMBS_WEBKITWEBDRIVER', '/usr/bin/WebKitWebDriver'), options=options)
        # The browser's toolbar lies above the page: the window is that much taller.
        self.driver.set_window_size(width, height)
        toolbar = self.driver.execute_script('return outerHeight - innerHeight')
        self.driver.set_window_size(width, height + toolbar)
        self.top = toolbar
        self.window = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', r'^\[Automation\]'],
                                     capture_output=True, text=True, check=True).stdout.split()[0]
        self.driver.get(url)
        # WebKit's driver runs nothing before the page's own scripts: what the page leaves uncaught
        # is recorded from here on.
        self.driver.execute_script(ERRORS)

    def picture(self, box=None):
        picture = self.driver.get_screenshot_as_png()
        if not box:
            return picture
        from PIL import Image
        image = Image.open(io.BytesIO(picture))
        cropped = image.crop((round(box['x']), round(box['y']), round(box['x'] + box['width']),
                              round(box['y'] + box['height'])))
        out = io.BytesIO()
        cropped.save(out, format='PNG')
        return out.getvalue()

    def xdotool(self, *words):
        subprocess.run(['xdotool', *words], check=True)

    def click(self, x, y, button, shift):
        self.xdotool('mousemove', '--window', self.window, str(round(x)), str(round(y + self.top)))
        if shift:
            self.xdotool('keydown', 'shift')
        self.xdotool('click', '1' if button == 'left' else '3')
        if shift:
            self.xdotool('keyup', 'shift')

    def touch(self, *_):
        raise RuntimeError('WebKitGTK cannot make touches')

    def key(self, key):
        self.xdotool('key', key)


ENGINES = {'chromium': Chromium, 'webkit': WebKit}


def ended_cleanly(errors):
    """The status of a game that ended: 2 if the page left anything uncaught, as a crash would."""
    for error in errors:
        print(f'uncaught in the page: {error}', file=sys.stderr)
    return 2 if errors else 0


def main():
    # Killed, it closes the browser it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    engine, url = sys.argv[1], sys.argv[2]
    width, height, ratio = int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
    flags = sys.argv[6:]
    browser = ENGINES[engine](url, width, height, ratio, flags)
    driver = browser.driver
    windows = {}

    def window_point(words):
        if words[1] not in windows:
            run(['windows'])
        box = windows[words[1]]
        return box['x'] + float(words[2]) / ratio, box['y'] + float(words[3]) / ratio

    def run(words):
        if words[0] == 'windows':
            found = driver.execute_script(WINDOWS)
            windows.clear()
            windows.update({window['id']: window for window in found})
            return json.dumps(found)
        if words[0] in ('shot', 'page'):
            box = None
            if words[0] == 'shot':
                if words[1] not in windows:
                    run(['windows'])
                box = {name: windows[words[1]][name] for name in ('x', 'y', 'width', 'height')}
            with open(words[-1], 'wb') as file:
                file.write(browser.picture(box))
            return 'ok'
        if words[0] == 'click':
            if words[4] not in ('left', 'right'):
                return f'error: no button {words[4]}'
            browser.click(*window_point(words), words[4], 'shift' in words[5:])
            return 'ok'
        if words[0] == 'touch':
            browser.touch(*window_point(words), int(words[4]))
            return 'ok'
        if words[0] == 'key':
            browser.key(words[1])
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
                print(run(line.split()), flush=True)
            except Exception as error:  # the driver's caller reads the reason
                print(f'error: {error}'.replace('\n', ' '), flush=True)
    finally:
        driver.quit()


if __name__ == '__main__':
    sys.exit(main())
