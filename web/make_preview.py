#!/usr/bin/python3
"""The link preview (web/preview.png): the page's window at zoom 2, as headless Chromium shows the
built site at the intro. Run by hand after a change of the window's look, and commit the picture:

    /usr/bin/python3 web/make_preview.py build-web/site web/preview.png
"""
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main(site, out):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.TemporaryDirectory(prefix="zumbrax-preview-")
    # Room for zoom 2 and not for 3.
    for arg in ["--headless=new", "--window-size=800,900", "--disable-gpu", "--no-first-run",
                "--force-device-scale-factor=1", "--hide-scrollbars", f"--user-data-dir={profile.name}"]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get(f"http://127.0.0.1:{server.server_address[1]}/")
        deadline = time.monotonic() + 30
        while not driver.execute_script("return !!(window.zumbraxPage && zumbraxPage.ready)"):
            if time.monotonic() > deadline:
                raise RuntimeError("the page did not start")
            time.sleep(0.05)
        zoom = driver.execute_script("return zumbraxPage.zoom")
        if zoom != 2:
            raise RuntimeError(f"the page chose zoom {zoom}, not 2")
        left, top, width, height = driver.execute_script(
            "const r = document.getElementById('window').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        shot = driver.get_screenshot_as_png()
    finally:
        driver.quit()
        server.shutdown()
        profile.cleanup()
    # The window and its one-pixel frame.
    crop = f"{int(width) + 2}x{int(height) + 2}+{int(left) - 1}+{int(top) - 1}"
    subprocess.run(["convert", "png:-", "-crop", crop, "+repage", "-strip", out], input=shot, check=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_preview.py SITE_DIR OUT.png")
    main(sys.argv[1], sys.argv[2])
