#!/usr/bin/python3
"""Start-up of the game's page in headless Chromium against the least Qt Widgets program's, built
the same way and shown by the same page, and against an earlier build of the game's page if
given, alternating:
   web_startup.py SITE BASELINE_JS BASELINE_WASM RUNS [EARLIER_SITE]
SITE is the folder that script/web leaves; the baseline's page is a copy of it with the baseline's
program in place of the game's. Each run loads a page afresh, with the browser's cache and the
page's service worker out of the way, and times from the navigation's start to the first frame that
the first window's canvas shows. Prints a Markdown table of the medians, their ratios, and what the
page loads, raw and with brotli."""
import argparse
import functools
import http.server
import pathlib
import shutil
import statistics
import sys
import tempfile
import threading
import time

TOP = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOP / 'tests' / 'packaging' / 'web'))
import browser  # noqa: E402  (the tests' Chromium, set up as they set it up)

# Records when the first window's canvas first shows a pixel: Qt draws each window on a 2D canvas.
PROBE = '''
(() => {
    const look = () => {
        const canvas = document.querySelector('#screen > div')?.shadowRoot
            ?.querySelector('canvas.qt-window-content');
        const context = canvas && canvas.width > 0 ? canvas.getContext('2d') : null;
        if (context && context.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data[3] > 0) {
            window.plimbsFirstFrame = performance.now();
            return;
        }
        requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
})();
'''
LOADED = ['index.html', 'play.js', 'qtloader.js', 'favicon.png', 'icon.png', 'manifest.webmanifest',
          'service-worker.js', 'build.json']


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):  # the table is the output
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that leaves a page drops the downloads still under way: no fault of the page's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def baseline_site(site, js, wasm, folder):
    shutil.copytree(site, folder)
    for old in folder.glob('plimbs-clock.*'):
        old.unlink()
    shutil.copy(js, folder / 'web_baseline.js')
    shutil.copy(wasm, folder / 'web_baseline.wasm')
    page = (folder / 'index.html').read_text()
    page = page.replace('plimbs-clock', 'web_baseline').replace(
        f'data-wasm-size="{(site / "plimbs-clock.wasm").stat().st_size}"',
        f'data-wasm-size="{pathlib.Path(wasm).stat().st_size}"')
    (folder / 'index.html').write_text(page)


def first_frame(driver, url):
    driver.get('about:blank')
    driver.get(url)
    for _ in range(600):
        value = driver.execute_script('return window.plimbsFirstFrame ?? null')
        if value is not None:
            return value
        time.sleep(0.05)
    raise RuntimeError(f'no frame from {url}')


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('site', type=pathlib.Path)
    parser.add_argument('js')
    parser.add_argument('wasm')
    parser.add_argument('runs', type=int)
    parser.add_argument('earlier', type=pathlib.Path, nargs='?')
    options = parser.parse_args()
    site, js, wasm, runs, earlier = (options.site, options.js, options.wasm, options.runs,
                                     options.earlier)
    pages = {'game': "the game's menu", 'baseline': 'a dialog with a label'}
    with tempfile.TemporaryDirectory() as work:
        root = pathlib.Path(work)
        shutil.copytree(site, root / 'game')
        baseline_site(site, js, wasm, root / 'baseline')
        if earlier:
            shutil.copytree(earlier, root / 'earlier')
            pages['earlier'] = "the game's menu, the earlier build"
        handler = functools.partial(QuietHandler, directory=work)
        server = QuietServer(('127.0.0.1', 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        address = f'http://127.0.0.1:{server.server_port}'
        driver = browser.chromium(1280, 800, 1, [])
        try:
            driver.execute_cdp_cmd('Network.enable', {})
            driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
            driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': True})
            driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': PROBE})
            times = {name: [] for name in pages}
            for name in times:  # one load of each first, which the measures leave out
                first_frame(driver, f'{address}/{name}/')
            for _ in range(runs):
                for name in times:
                    times[name].append(first_frame(driver, f'{address}/{name}/'))
        finally:
            driver.quit()
            server.shutdown()
    medians = {name: statistics.median(times[name]) for name in pages}
    print(f'| page | first frame, median of {runs} (ms) | middle half (ms) |')
    print('|---|---|---|')
    for name, label in pages.items():
        quartiles = statistics.quantiles(times[name], n=4)
        print(f'| {label} | {medians[name]:.0f} | {quartiles[0]:.0f} to {quartiles[2]:.0f} |')
    print(f"\nThe game over the reference: {medians['game'] / medians['baseline']:.2f}.")
    if earlier:
        print(f"The game over its earlier build: {medians['game'] / medians['earlier']:.2f}.")
    print()
    loaded = LOADED + ['plimbs-clock.js', 'plimbs-clock.wasm']
    raw = sum((site / name).stat().st_size for name in loaded)
    compressed = sum((site / f'{name}.br').stat().st_size if (site / f'{name}.br').exists()
                     else (site / name).stat().st_size for name in loaded)
    print(f'What the page loads: {raw / 1e6:.1f} MB, {compressed / 1e6:.2f} MB with brotli; '
          f'the program {(site / "plimbs-clock.wasm.br").stat().st_size / 1e6:.2f} MB with brotli.')


if __name__ == '__main__':
    main()
