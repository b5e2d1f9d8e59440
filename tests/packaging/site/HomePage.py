"""Opens the published home page in headless Chromium at a desktop's and a phone's width, in the
light and the dark colour scheme, and checks what a visitor gets: no sideways scrolling, commands
kept whole on their lines (a block scrolls instead), every image loaded, every link within the
site and answering, no request leaving the site, and text of at least the accessibility
guidelines' AA contrast. Saves a screenshot of each whole page.
    HomePage.py SITE_URL SCREENSHOT_DIRECTORY
Prints one line per view and exits 1 on any fault."""

import sys
import tempfile
import urllib.request
from urllib.parse import urljoin, urlparse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

VIEWS = [(1280, 800, "light"), (1280, 800, "dark"), (360, 740, "light"), (360, 740, "dark")]
LEAST_CONTRAST = 4.5

# The contrast of each text element with the first opaque background behind it, as the
# accessibility guidelines compute it.
CONTRASTS = """
const rgb = c => c.match(/[\\d.]+/g).map(Number);
const linear = v => { v /= 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
const luminance = ([r, g, b]) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
const background = e => {
  for (; e; e = e.parentElement) {
    const c = rgb(getComputedStyle(e).backgroundColor);
    if (c.length < 4 || c[3] > 0) return c.slice(0, 3);
  }
  return [255, 255, 255];
};
return [...document.querySelectorAll('h1, h2, p, dt, dd, figcaption, a, code, span')]
  .filter(e => e.textContent.trim())
  .map(e => {
    const a = luminance(rgb(getComputedStyle(e).color)), b = luminance(background(e));
    return [e.tagName + ': ' + e.textContent.trim().slice(0, 30),
            (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)];
  });
"""


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + tempfile.mkdtemp()]:
        options.add_argument(argument)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def answers(url):
    with urllib.request.urlopen(urllib.request.Request(url, method="HEAD"), timeout=10) as reply:
        return reply.status == 200


def check(driver, site, width, height, scheme, screenshots):
    faults = []
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 500})
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": scheme}]})
    driver.get(site)
    if driver.execute_script("return document.documentElement.scrollWidth"
                             " > document.documentElement.clientWidth"):
        faults.append("scrolls sideways")
    # An inline element's boxes lie on as many rows as the lines it takes: a wrapped command
    # takes two.
    for block, lines, rows in driver.execute_script(
            "return [...document.querySelectorAll('pre code')].map(c => [c.textContent.slice(0, 30),"
            " c.textContent.replace(/\\n$/, '').split('\\n').length,"
            " new Set([...c.getClientRects()].map(r => Math.round(r.top))).size])"):
        if rows != lines:
            faults.append("%d lines shown on %d: %s" % (lines, rows, block))
    for source in driver.execute_script(
            "return [...document.images].filter(i => !i.complete || i.naturalWidth == 0)"
            ".map(i => i.src)"):
        faults.append("image not loaded: " + source)
    origin = urlparse(site).netloc
    for name in driver.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)"):
        if urlparse(name).netloc != origin:
            faults.append("request outside the site: " + name)
    links = driver.execute_script("return [...document.links].map(a => a.href)")
    for link in links:
        if urlparse(link).netloc != origin:
            faults.append("link outside the site, which it cannot vouch for: " + link)
        elif not answers(urljoin(site, link)):
            faults.append("link does not answer: " + link)
    for element, contrast in driver.execute_script(CONTRASTS):
        if contrast < LEAST_CONTRAST:
            faults.append("contrast %.2f:1 for %s" % (contrast, element))
    # The whole page, as tall as it is.
    full = driver.execute_script("return document.documentElement.scrollHeight")
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": full, "deviceScaleFactor": 1, "mobile": width < 500})
    driver.save_screenshot("%s/home-%dx%d-%s.png" % (screenshots, width, height, scheme))
    print("%d x %d, %s: %d links, %d faults" % (width, height, scheme, len(links), len(faults)))
    return faults


def main():
    site, screenshots = sys.argv[1], sys.argv[2]
    driver = browser()
    faults = []
    try:
        for width, height, scheme in VIEWS:
            faults += check(driver, site, width, height, scheme, screenshots)
    finally:
        driver.quit()
    for fault in faults:
        print("  " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
