#!/usr/bin/python3
"""The game's page over a phone's network, in headless Chromium with its network throttled: from
the navigation's start to the menu's first frame, on a first visit (nothing kept) and on a second
(the service worker's copy), served from 127.0.0.1 with brotli as a host that follows HOSTING.txt
sends it:
   web_network.py SITE RUNS [EARLIER_SITE]
with an earlier build's page beside it on first visits, if given. Prints a Markdown table of the
medians."""
import argparse
import functools
import http.server
import pathlib
import shutil
import statistics
import sys
import tempfile
import threading

TOP = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOP / 'tests' / 'packaging' / 'web'))
import browser  # noqa: E402  (the tests' Chromium, set up as they set it up)
from web_startup import PROBE, QuietServer, first_frame  # noqa: E402

# Chromium's throttling: download and upload in bytes a second, and the round trip's latency.
NETWORKS = {'slow 4G, 1.6 Mbit/s, 150 ms': (1.6e6 / 8, 750e3 / 8, 150),
            '10 Mbit/s, 40 ms': (10e6 / 8, 5e6 / 8, 40)}
TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'}


class BrotliHandler(http.server.SimpleHTTPRequestHandler):
    """Sends a file's brotli copy, where there is one, to a browser that asks for brotli."""

    def send_head(self):
        path = pathlib.Path(self.translate_path(self.path))
        if path.is_dir():
            path = path / 'index.html'
        compressed = path.with_name(path.name + '.br')
        if not compressed.is_file() or 'br' not in self.headers.get('Accept-Encoding', ''):
            return super().send_head()
        body = compressed.open('rb')
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(path.suffix, 'application/octet-stream'))
        self.send_header('Content-Encoding', 'br')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(compressed.stat().st_size))
        self.end_headers()
        return body

    def log_message(self, *_):  # the table is the output
        pass


def visits(address, name, network, runs, second):
    """Times of RUNS visits to a page, each in a new browser: a first visit, or with second, the
    visit after one whose service worker has kept the build."""
    download, upload, latency = network
    times = []
    for _ in range(runs):
        driver = browser.chromium(1280, 800, 1, [])
        try:
            driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': PROBE})
            url = f'{address}/{name}/'
            if second:
                first_frame(driver, url)
                driver.execute_script(
                    'return navigator.serviceWorker.ready.then(() => new Promise(resolve => '
                    'navigator.serviceWorker.controller ? resolve() : '
                    'navigator.serviceWorker.addEventListener("controllerchange", resolve)))')
            driver.execute_cdp_cmd('Network.enable', {})
            driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                'offline': False, 'latency': latency, 'downloadThroughput': download,
                'uploadThroughput': upload})
            times.append(first_frame(driver, url))
        finally:
            driver.quit()
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('site', type=pathlib.Path)
    parser.add_argument('runs', type=int)
    parser.add_argument('earlier', type=pathlib.Path, nargs='?')
    options = parser.parse_args()
    site, runs, earlier = options.site, options.runs, options.earlier
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(site, pathlib.Path(work) / 'game')
        if earlier:
            shutil.copytree(earlier, pathlib.Path(work) / 'earlier')
        handler = functools.partial(BrotliHandler, directory=work)
        server = QuietServer(('127.0.0.1', 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        address = f'http://127.0.0.1:{server.server_port}'
        try:
            columns = ['first visit', 'second visit']
            if earlier:
                columns.append('first visit, the earlier build')
            print(f'| network (ms, median of {runs}) | {" | ".join(columns)} |')
            print('|---|' + '---|' * len(columns))
            for label, network in NETWORKS.items():
                cells = [visits(address, 'game', network, runs, False),
                         visits(address, 'game', network, runs, True)]
                if earlier:
                    cells.append(visits(address, 'earlier', network, runs, False))
                print(f'| {label} | ' + ' | '.join(f'{cell:.0f}' for cell in cells) + ' |')
        finally:
            server.shutdown()


if __name__ == '__main__':
    main()
