#!/usr/bin/python3
"""What a returning player's browser makes of the page as hosts and publishes go wrong and are put
right, in headless Chromium with one profile kept across visits (its caches and service worker):

    returning_test.py SOURCE_DIRECTORY SITE WORK_DIRECTORY

The page is served from 127.0.0.1 by Python's server, which answers a browser's check with 304
when a file's date is not newer, as hosts do that take dates alone; every build's files carry the
release's date, as script/web leaves them and as cp -a and rsync -a copy them. A second build of
the page is made from the first by the page's own CMake script, with its script changed. Each
case is a row: the server's faults, visit by visit, and what each visit must show.
"""

import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402


class Host(http.server.SimpleHTTPRequestHandler):
    """Serves the folder it is given, with the faults the test sets: files cut short, and files
    sent as their brotli copy without saying so, each dated as the file on the disk, as a host
    serves a file that a publish cut short or copied wrongly."""
    cut = set()
    raw = set()

    def log_message(self, *_):
        pass

    def send_head(self):
        name = self.path.split('?')[0].lstrip('/') or 'index.html'
        if name not in self.cut and name not in self.raw:
            return super().send_head()
        path = os.path.join(self.directory, name)
        with open(path + '.br' if name in self.raw else path, 'rb') as file:
            body = file.read()
        if name in self.cut:
            body = body[:len(body) // 2]
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Last-Modified', self.date_time_string(os.stat(path).st_mtime))
        self.end_headers()
        return _Bytes(body)


class _Bytes:
    def __init__(self, body):
        self.body = body

    def read(self, *_):
        body, self.body = self.body, b''
        return body

    def close(self):
        pass


class Quiet(http.server.ThreadingHTTPServer):
    def handle_error(self, *_):
        pass  # a browser that leaves a page drops what it still fetches


def fail(message):
    print(message)
    sys.exit(1)


def newer_build(source, site, folder):
    """The page's build with its script changed, made as script/web makes a page, dated alike."""
    shutil.copytree(site, folder)
    with open(os.path.join(folder, 'play.js'), 'a', encoding='utf-8') as script:
        script.write('window.plimbsNewerBuild = true;\n')
    web = os.path.join(source, 'packaging', 'web')
    with open(os.path.join(source, 'CMakeLists.txt'), encoding='utf-8') as lists:
        version = re.search(r'project\(PlimbsClock VERSION (\S+)', lists.read()).group(1)
    subprocess.run(['cmake', f'-DPLIMBS_SITE={folder}', f'-DPLIMBS_WEB_SOURCES={web}',
                    "-DPLIMBS_TITLE=Plimb's Clock", '-DPLIMBS_SUMMARY=Two-sided clock puzzle game',
                    f'-DPLIMBS_VERSION={version}', '-DPLIMBS_PROGRAM=plimbs-clock',
                    '-P', os.path.join(web, 'Page.cmake')], check=True)
    dated = os.stat(os.path.join(site, 'index.html')).st_mtime
    for name in os.listdir(folder):
        os.utime(os.path.join(folder, name), (dated, dated))


class Player:
    """One browser profile, visit after visit."""

    def __init__(self, profile):
        self.profile = profile

    def visit(self, url, kept):
        """What the page shows: whether it plays, the build it is of, and whether its quiet line
        says that a newer one is kept (waited for where it should)."""
        page = browser.Chromium(url, 1280, 800, 1, ['stay'], profile=self.profile)
        driver = page.driver
        try:
            state = None
            for _ in range(300):
                state = driver.execute_script('return document.body.dataset.state')
                if state in ('playing', 'failed'):
                    break
                time.sleep(0.1)
            # The worker asks for the build list as the page opens, and keeps what it finds.
            line = ''
            for _ in range(100 if kept else 15):
                line = driver.execute_script(
                    "return document.getElementById('kept')?.textContent ?? ''")
                if line:
                    break
                time.sleep(0.1)
            newer = driver.execute_script('return window.plimbsNewerBuild === true')
            return {'plays': state == 'playing', 'build': 2 if newer else 1, 'kept': line != ''}
        finally:
            driver.quit()


def main():
    source, site, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    newer = os.path.join(work, 'newer')
    newer_build(source, site, newer)
    served = os.path.join(work, 'served')

    def publish(folder):
        """Copies a build over the served one, file by file, dates kept."""
        os.makedirs(served, exist_ok=True)
        for name in os.listdir(folder):
            if os.path.isfile(os.path.join(folder, name)):
                shutil.copy2(os.path.join(folder, name), os.path.join(served, name))

    # Each row: what is published and how the server fails, before each visit, and what the visit
    # shows: it plays or not, the build it is of (1 or 2), and whether it says a newer one is kept.
    WASM = 'plimbs-clock.wasm'
    rows = {
        'a cut program, then the whole one': [
            (1, {'cut': {WASM}}, (False, 1, False)),
            (1, {}, (True, 1, False)),
            (1, {'offline': True}, (True, 1, False)),
        ],
        'a program sent compressed without saying so, then as it should be': [
            (1, {'raw': {WASM}}, (False, 1, False)),
            (1, {}, (True, 1, False)),
        ],
        'a newer build with the same dates, as a host that takes dates alone serves it': [
            (1, {}, (True, 1, False)),
            (2, {}, (True, 1, True)),
            (2, {}, (True, 2, False)),
            (2, {'offline': True}, (True, 2, False)),
        ],
        'a newer build cut short, then mended': [
            (1, {}, (True, 1, False)),
            (2, {'cut': {'play.js'}}, (True, 1, False)),
            (2, {'cut': {'play.js'}}, (True, 1, False)),
            (2, {}, (True, 1, True)),
            (2, {}, (True, 2, False)),
        ],
        'a newer build copied file by file, its page before its script': [
            (1, {}, (True, 1, False)),
            ('copying', {}, (True, 1, False)),
            (2, {}, (True, 1, True)),
            (2, {}, (True, 2, False)),
        ],
    }
    builds = {1: site, 2: newer}
    failed = []
    for name, visits in rows.items():
        shutil.rmtree(served, ignore_errors=True)
        player = Player(tempfile.mkdtemp(prefix='profile.', dir=work))
        # One address for every visit: the browser keeps what it keeps for each site apart.
        with Quiet(('127.0.0.1', 0), Host) as probe:
            port = probe.server_address[1]
        for number, (published, faults, expected) in enumerate(visits, 1):
            if published == 'copying':
                publish(site)
                for copied in ('index.html', 'build.json', 'service-worker.js'):
                    if not os.path.exists(os.path.join(newer, copied)):
                        continue  # an older build has no list of its files
                    shutil.copy2(os.path.join(newer, copied), os.path.join(served, copied))
            else:
                publish(builds[published])
            Host.cut, Host.raw = faults.get('cut', set()), faults.get('raw', set())
            server = None
            if not faults.get('offline'):
                server = Quiet(('127.0.0.1', port), functools.partial(Host, directory=served))
                threading.Thread(target=server.serve_forever, daemon=True).start()
            seen = player.visit(f'http://127.0.0.1:{port}/', expected[2])
            if server:
                server.shutdown()
                server.server_close()
            shown = (seen['plays'], seen['build'], seen['kept'])
            words = ', '.join(f'{fault} {sorted(files)}' if isinstance(files, set) else fault
                              for fault, files in faults.items()) or 'no fault'
            print(f'{name}, visit {number} ({words}): plays {shown[0]}, build {shown[1]},'
                  f' says a newer one is kept: {shown[2]}')
            if shown != expected:
                failed.append(f'{name}, visit {number}: {shown}, not {expected}')
                break
    for case in failed:
        print(f'FAILED: {case}')
    sys.exit(1 if failed else 0)


main()
