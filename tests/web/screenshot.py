#!/usr/bin/python3
"""Screenshots a local page in headless Chromium or headless Firefox ESR, each with a fresh profile
(Firefox also with its own HOME), at one device pixel per CSS pixel.

usage: screenshot.py chromium|firefox PAGE.html OUT.png WIDTH HEIGHT WORKDIR

A browser may paint web fonts and SVG glyph images after the page has loaded (Firefox does): Firefox
is driven through WebDriver BiDi (firefox-shot.js), which waits for the page's fonts and two painted
frames and then takes shots until two in a row are equal. Chromium, which draws the colour bitmaps
at once, takes its shots from the command line, also until two in a row are equal. Never a fixed
wait. Exits 1 when the browser gives no picture or the shots never settle.
"""
import os
import shutil
import subprocess
import sys

from PIL import Image

browser, page, out, width, height, work = sys.argv[1:7]
MAX_SHOTS = 8

os.makedirs(work, exist_ok=True)
home = os.path.join(work, "home")
profile = os.path.join(work, "profile")
for d in (home, profile):
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
if browser == "firefox":
    with open(os.path.join(profile, "user.js"), "w") as f:
        for pref in ('"layout.css.devPixelsPerPx", "1.0"', '"browser.shell.checkDefaultBrowser", false',
                     '"datareporting.policy.dataSubmissionEnabled", false', '"toolkit.telemetry.enabled", false',
                     '"app.update.enabled", false', '"browser.startup.homepage_override.mstone", "ignore"',
                     '"network.dns.disableIPv6", true', '"gfx.font_rendering.opentype_svg.enabled", true'):
            f.write("user_pref(%s);\n" % pref)

env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
           XDG_CACHE_HOME=os.path.join(home, ".cache"), MOZ_HEADLESS="1")
env.pop("DISPLAY", None)
url = "file://" + os.path.abspath(page)


def shoot(path):
    if os.path.exists(path):
        os.remove(path)
    if browser == "firefox":
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox-shot.js")
        rc = subprocess.run(["node", "--experimental-websocket", script, url, path, width, height, profile], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=150)
        if rc.returncode != 0 or not os.path.exists(path):
            sys.exit("firefox gave no screenshot (status %d): %s" % (rc.returncode, rc.stdout.decode(errors="replace")))
        shutil.copyfile(path, out)
        sys.exit(0)
    if browser == "chromium":
        cmd = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", "--force-device-scale-factor=1", "--default-background-color=00000000",
               "--user-data-dir=" + profile, "--window-size=%s,%s" % (width, height), "--screenshot=" + path, url]
    else:
        cmd = ["firefox-esr", "--headless", "--no-remote", "--profile", profile,
               "--window-size=%s,%s" % (width, height), "--screenshot", path, url]
    rc = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    if not os.path.exists(path):
        sys.exit("%s gave no screenshot (status %d): %s" % (browser, rc.returncode, rc.stdout.decode(errors="replace")))
    return Image.open(path).convert("RGBA").tobytes()


last = None
for i in range(MAX_SHOTS):
    shot = os.path.join(work, "shot%d.png" % i)
    pixels = shoot(shot)
    if pixels == last:
        shutil.copyfile(shot, out)
        sys.exit(0)
    last = pixels
sys.exit("%s: %d screenshots in a row, none equal to the one before" % (browser, MAX_SHOTS))
