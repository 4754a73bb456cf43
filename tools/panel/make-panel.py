#!/usr/bin/env python3
"""Renders the front-panel photo and its sprite sheets from the layout resource.

Reads resources/panel/ui.json (calibration, controls, sprite metrics), renders
tools/panel/scene.pov with POV-Ray through the layout's tilted orthographic
camera, composes the sprites with their shadows, writes bg.jpg, knob_big.png,
knob_small.png, btn_{grey,black}_{up,down}.png and led_on.png next to the
layout, and checks every output against the layout (sizes, frame grids,
anchors). Needs povray, ImageMagick (/usr/bin/convert) and the DejaVu fonts.

    python3 tools/panel/make-panel.py [--jobs N] [--keep DIR] [--check-only]
"""

import argparse
import concurrent.futures
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, "resources", "panel")
CONVERT = "/usr/bin/convert"
FONTS = ["DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"]
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SCENE_FILES = ["scene.pov", "materials.inc", "parts.inc", "print.inc"]

GLASS_DEPTH = 1.4      # the LCD glass lies this far behind the face
FRAMES_TURN = 360.0    # the frames of a knob sheet cover one full turn
KNOB_KIND = {"big": 1, "small": 2}
BUTTON_KIND = {"grey": 0, "black": 1}


def fail(message):
    sys.exit("make-panel: " + message)


# ---- layout -------------------------------------------------------------

class Layout:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.json = json.load(f)
        bg = self.json["background"]
        self.width, self.height = int(bg["width"]), int(bg["height"])
        self.pxmm, self.x0, self.y0 = bg["pxmm"], bg["x0"], bg["y0"]
        self.cos_t, self.sin_t = bg["cosT"], bg["sinT"]
        self.panel = self.json["layout"]
        sprites = self.json["sprites"]
        self.sprites = {
            "knob_big": sprites["knobs"]["big"],
            "knob_small": sprites["knobs"]["small"],
            "btn_grey": sprites["buttons"]["btn_grey_down"],
            "btn_black": sprites["buttons"]["btn_black_down"],
            "led_on": sprites["led_on"],
        }

    def project(self, x, y, z=0.0):
        """Photo pixel of a panel point z millimetres behind the face."""
        return ((x - self.x0) * self.pxmm,
                ((y - self.y0) * self.cos_t + z * self.sin_t) * self.pxmm)

    def pixel_anchor(self, sprite):
        """Side in pixels of a sprite's image (or of one cell of a sheet) and
        where its anchor falls in it: a single image's anchor is stated in the
        sprite's w x h space and lands on the image scaled to its real size."""
        if sprite.get("frames", 1) > 1:
            return int(sprite["size"]), sprite["anchorX"], sprite["anchorY"]
        side = int(sprite["w"])
        return side, sprite["anchorX"] * side / sprite["w"], sprite["anchorY"] * side / sprite["h"]

    def pov_include(self):
        p = self.panel
        lines = [
            "// Written by make-panel.py from resources/panel/ui.json.",
            f"#declare PxMm = {self.pxmm}; #declare X0 = {self.x0}; #declare Y0 = {self.y0};",
            f"#declare CosT = {self.cos_t!r}; #declare SinT = {self.sin_t!r};",
            f"#declare PhotoW = {self.width}; #declare PhotoH = {self.height};",
            f"#declare PanelW = {p['size'][0]}; #declare PanelH = {p['size'][1]};",
        ]

        def array(name, values, string=False):
            body = ", ".join(json.dumps(v) if string else repr(float(v)) for v in values)
            lines.append(f"#declare {name} = array[{max(len(values), 1)}] {{ {body or '0'} }}")

        knobs, buttons, leds = p["knobs"], p["buttons"], p["leds"]
        lines.append(f"#declare KnobCount = {len(knobs)};")
        array("KnobId", [k["id"] for k in knobs], True)
        for key in ("x", "y", "d"):
            array("Knob" + key.upper(), [k[key] for k in knobs])
        array("KnobBig", [1 if k["kind"] == "big" else 0 for k in knobs])
        lines.append(f"#declare ButtonCount = {len(buttons)};")
        array("ButtonId", [b["id"] for b in buttons], True)
        for key in ("x", "y", "d"):
            array("Button" + key.upper(), [b[key] for b in buttons])
        array("ButtonKind", [BUTTON_KIND.get(b["kind"], 2) for b in buttons])
        lines.append(f"#declare LedCount = {len(leds)};")
        for key in ("x", "y", "d"):
            array("Led" + key.upper(), [l[key] for l in leds])
        lcd, glass = p["lcd"], p["lcd"]["glass"]
        for key in ("x0", "y0", "x1", "y1"):
            lines.append(f"#declare Lcd{key.upper()} = {lcd[key]}; #declare Glass{key.upper()} = {glass[key]};")
        labels = p["lcdLabels"]
        lines.append(f"#declare LegendCount = {len(labels)};")
        array("LegendText", [l["text"] for l in labels], True)
        array("LegendX", [l["x"] for l in labels])
        for key in ("x0", "y0", "x1", "y1"):
            lines.append(f"#declare Power{key.upper()} = {p['power'][key]};")
        jack = p["jack"]
        lines.append(f"#declare JackX = {jack['x']}; #declare JackY = {jack['y']}; #declare JackD = {jack['d']};")
        lines.append(f"#declare ScrewCount = {len(p['screws'])};")
        array("ScrewX", [s["x"] for s in p["screws"]])
        array("ScrewY", [s["y"] for s in p["screws"]])
        return "\n".join(lines) + "\n"


# ---- images ---------------------------------------------------------------

def pixels(path):
    """An image's width, height and straight RGBA bytes."""
    w, h = image_size(path)
    data = subprocess.run([CONVERT, path, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    if len(data) != w * h * 4:
        fail(f"{path}: unexpected pixel data")
    return w, h, data


def write_png(path, w, h, rgba):
    subprocess.run([CONVERT, "-size", f"{w}x{h}", "-depth", "8", "rgba:-",
                    "-define", "png:compression-level=9", "-define", "png:color-type=6", path],
                   input=bytes(rgba), check=True)


def image_size(path):
    out = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path],
                         check=True, capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def run(cmd, cwd=None, attempts=1):
    for _ in range(attempts):
        result = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
        if result.returncode == 0:
            return
    fail(f"{' '.join(cmd)} failed:\n{result.stderr[-3000:]}")


def lum(px, i):
    return 0.30 * px[i] + 0.59 * px[i + 1] + 0.11 * px[i + 2]


# ---- rendering ------------------------------------------------------------

class Renderer:
    def __init__(self, work, layout, threads):
        self.work, self.layout, self.threads = work, layout, threads

    def render(self, name, width, height, alpha=False, fast=False, **declares):
        cmd = ["povray", "scene.pov", f"+W{width}", f"+H{height}", "-D", "-V", "-GA",
               f"+WT{self.threads}", f"+O{name}", "+FN", "+UA" if alpha else "-UA",
               f"Declare=GLASS={GLASS_DEPTH}"]
        # Adaptive anti-aliasing: the grain of the metal stays below the
        # threshold, edges are sampled up to 9 x 9 times a pixel.
        cmd += ["+A0.3", "+AM2", "+R2"] if fast else ["+A0.15", "+AM2", "+R3"]
        cmd += [f"Declare={k}={v}" for k, v in declares.items()]
        # On a busy machine POV-Ray now and then gives up starting its
        # threads; the same render is simply tried again.
        run(cmd, cwd=self.work, attempts=3)
        return os.path.join(self.work, name)

    def cell(self, name, sprite, x, y, **declares):
        side, ax, ay = self.layout.pixel_anchor(sprite)
        return self.render(name, side, side, VIEW=1, CELL=side, CAMX=x, CAMY=y, ANCX=ax, ANCY=ay, **declares)


def centroid(path, around=None, radius=40):
    """Brightness-weighted centre of a probe render (pixel centres at half
    pixels), optionally within a window around a point."""
    w, h, px = pixels(path)
    x_lo, x_hi, y_lo, y_hi = 0, w, 0, h
    if around:
        x_lo, x_hi = max(0, int(around[0]) - radius), min(w, int(around[0]) + radius)
        y_lo, y_hi = max(0, int(around[1]) - radius), min(h, int(around[1]) + radius)
    sw = sx = sy = 0.0
    for y in range(y_lo, y_hi):
        for x in range(x_lo, x_hi):
            v = px[(y * w + x) * 4]
            if v > 8:
                sw += v
                sx += v * (x + 0.5)
                sy += v * (y + 0.5)
    if sw == 0:
        return None
    return sx / sw, sy / sw


# ---- composition ----------------------------------------------------------

def shadow_alpha(shaded, base, side):
    """The darkening an object's shadow brings to the panel, as the alpha of
    black: a plain face with the shadow (object hidden) against the bare face.
    The shadow fades out over the outer tenth of the cell, so no cell edge
    shows where a long shadow would be cut."""
    margin = side * 0.1

    def fade(d):
        t = min(1.0, (d + 0.5) / margin)
        return t * t * (3 - 2 * t)

    out = []
    for n in range(side * side):
        x, y = n % side, n // side
        window = fade(min(x, side - 1 - x)) * fade(min(y, side - 1 - y))
        out.append(window * (1.0 - min(1.0, lum(shaded, n * 4) / max(lum(base, n * 4), 1e-3))))
    return out


def over_shadow(obj, shadow):
    """An object (straight RGBA with its coverage) over its black shadow."""
    out = bytearray(len(obj))
    for n, s in enumerate(shadow):
        i = n * 4
        ao = obj[i + 3] / 255.0
        a = ao + (1.0 - ao) * s
        if a < 0.6 / 255:
            continue
        for c in range(3):
            out[i + c] = max(0, min(255, round(obj[i + c] * ao / a)))
        out[i + 3] = round(a * 255)
    return out


def blur(values, w, h, passes):
    """Three-tap box blur, horizontal then vertical, repeated."""
    a = list(values)
    for _ in range(passes):
        b = a[:]
        for y in range(h):
            for x in range(1, w - 1):
                i = y * w + x
                b[i] = (a[i - 1] + a[i] + a[i + 1]) / 3
        a = b[:]
        for y in range(1, h - 1):
            for x in range(w):
                i = y * w + x
                a[i] = (b[i - w] + b[i] + b[i + w]) / 3
    return a


def gaussian(values, w, h, sigma):
    """Separable Gaussian blur; what falls off the edges is lost."""
    reach = int(3 * sigma)
    kernel = [math.exp(-(d * d) / (2 * sigma * sigma)) for d in range(-reach, reach + 1)]
    total = sum(kernel)
    kernel = [k / total for k in kernel]
    rows = [0.0] * (w * h)
    for y in range(h):
        for x in range(w):
            rows[y * w + x] = sum(kernel[d + reach] * values[y * w + x + d]
                                  for d in range(-reach, reach + 1) if 0 <= x + d < w)
    out = [0.0] * (w * h)
    for y in range(h):
        for x in range(w):
            out[y * w + x] = sum(kernel[d + reach] * rows[(y + d) * w + x]
                                 for d in range(-reach, reach + 1) if 0 <= y + d < h)
    return out


def change_mask(one, other, w, h, threshold=3, grow=2, soften=2):
    """Where two renders of one camera differ, grown by a few pixels and
    softened, so a patch cut with it blends into the photo around it."""
    hit = [max(abs(one[i * 4 + c] - other[i * 4 + c]) for c in range(3)) > threshold for i in range(w * h)]
    for _ in range(grow):
        grown = hit[:]
        for y in range(h):
            for x in range(w):
                i = y * w + x
                if not hit[i] and ((x > 0 and hit[i - 1]) or (x < w - 1 and hit[i + 1])
                                   or (y > 0 and hit[i - w]) or (y < h - 1 and hit[i + w])):
                    grown[i] = True
        hit = grown
    return blur([1.0 if v else 0.0 for v in hit], w, h, soften)


def patch(rgba, alpha):
    """A render cut out by an alpha mask."""
    out = bytearray(len(rgba))
    for n, a in enumerate(alpha):
        if a >= 0.6 / 255:
            out[n * 4:n * 4 + 3] = rgba[n * 4:n * 4 + 3]
            out[n * 4 + 3] = round(min(1.0, a) * 255)
    return out


def glow_under(lens, lit, dark, w, h, colour, strength):
    """Puts the halo of a lit lamp under its lens patch: the light the lens
    gives off, blurred wide, as a coloured veil over the panel."""
    light = [max(0.0, (lit[i * 4 + 1] - dark[i * 4 + 1]) / 255.0) for i in range(w * h)]
    halo = gaussian(light, w, h, 7.0)
    peak = max(halo) or 1.0
    out = bytearray(lens)
    for n in range(w * h):
        i = n * 4
        g = min(1.0, halo[n] / peak * strength)
        a1 = lens[i + 3] / 255.0
        a = a1 + g * (1 - a1)
        if a < 0.6 / 255:
            continue
        for c in range(3):
            out[i + c] = round((lens[i + c] * a1 + colour[c] * g * (1 - a1)) / a)
        out[i + 3] = round(a * 255)
    return out


# ---- the outputs ----------------------------------------------------------

def first(items, kind):
    for index, item in enumerate(items):
        if item.get("kind") == kind:
            return index, item
    fail(f"the layout has no {kind} control")


def make_photo(r, layout):
    png = r.render("bg.png", layout.width, layout.height)
    run([CONVERT, png, "-sampling-factor", "1x1", "-quality", "93", os.path.join(OUT, "bg.jpg")])


def knob_frame(r, sprite, knob, kind, frame, shadow):
    angle = frame * FRAMES_TURN / sprite["frames"]
    path = r.cell(f"knob_{kind}_{frame}.png", sprite, knob["x"], knob["y"], alpha=True,
                  KNOB=KNOB_KIND[kind], ANGLE=angle, ALONE=1)
    rgba = over_shadow(pixels(path)[2], shadow)
    os.remove(path)
    return rgba


def make_knob_sheet(r, layout, kind, pool):
    """Each frame is the knob alone, turned, over the shadow it casts; the
    shadow barely changes as the knob turns and is rendered once."""
    sprite = layout.sprites["knob_" + kind]
    _, knob = first(layout.panel["knobs"], kind)
    size, frames, cols = int(sprite["size"]), int(sprite["frames"]), int(sprite["cols"])
    rows = -(-frames // cols)
    base = pixels(r.cell(f"knob_{kind}_base.png", sprite, knob["x"], knob["y"], CATCHER=1))[2]
    shaded = pixels(r.cell(f"knob_{kind}_shadow.png", sprite, knob["x"], knob["y"], CATCHER=1,
                           KNOB=KNOB_KIND[kind], GHOST=1))[2]
    shadow = shadow_alpha(shaded, base, size)
    cells = list(pool.map(lambda k: knob_frame(r, sprite, knob, kind, k, shadow), range(frames)))
    sheet_w = cols * size
    sheet = bytearray(sheet_w * rows * size * 4)
    for k, cell in enumerate(cells):
        cx, cy = (k % cols) * size, (k // cols) * size
        for y in range(size):
            start = ((cy + y) * sheet_w + cx) * 4
            sheet[start:start + size * 4] = cell[y * size * 4:(y + 1) * size * 4]
    write_png(os.path.join(OUT, f"knob_{kind}.png"), sheet_w, rows * size, sheet)


def make_buttons(r, layout, kind):
    sprite = layout.sprites["btn_" + kind]
    index, button = first(layout.panel["buttons"], kind)
    side = layout.pixel_anchor(sprite)[0]
    up = pixels(r.cell(f"btn_{kind}_up.png", sprite, button["x"], button["y"]))[2]
    down = pixels(r.cell(f"btn_{kind}_down.png", sprite, button["x"], button["y"], PRESS=index))[2]
    # One cut for both states, so either sprite covers all the other shows.
    alpha = change_mask(up, down, side, side)
    write_png(os.path.join(OUT, f"btn_{kind}_up.png"), side, side, patch(up, alpha))
    write_png(os.path.join(OUT, f"btn_{kind}_down.png"), side, side, patch(down, alpha))


def make_led(r, layout):
    sprite = layout.sprites["led_on"]
    led = layout.panel["leds"][0]
    side = layout.pixel_anchor(sprite)[0]
    dark = pixels(r.cell("led_dark.png", sprite, led["x"], led["y"]))[2]
    lit = pixels(r.cell("led_lit.png", sprite, led["x"], led["y"], LIT=0))[2]
    lens = patch(lit, change_mask(dark, lit, side, side))
    write_png(os.path.join(OUT, "led_on.png"), side, side, glow_under(lens, lit, dark, side, side, (170, 240, 60), 0.75))


# ---- checks -----------------------------------------------------------------

def check(r, layout):
    """The outputs against the layout; returns the list of faults."""
    faults = []

    def expect_size(name, w, h):
        got = image_size(os.path.join(OUT, name))
        if got != (w, h):
            faults.append(f"{name} is {got[0]} x {got[1]}, the layout wants {w} x {h}")

    def expect_at(what, got, want, tolerance=1.0):
        if got is None:
            faults.append(f"{what}: the probe is not in the picture")
        elif math.hypot(got[0] - want[0], got[1] - want[1]) > tolerance:
            faults.append(f"{what}: lands on ({got[0]:.2f}, {got[1]:.2f}), "
                          f"the layout says ({want[0]:.2f}, {want[1]:.2f})")

    expect_size("bg.jpg", layout.width, layout.height)
    probe = r.render("probe_photo.png", layout.width, layout.height, fast=True, PROBE=1)
    for knob in layout.panel["knobs"]:
        want = layout.project(knob["x"], knob["y"])
        expect_at(f"photo, knob {knob['id']}", centroid(probe, want), want)
    glass = layout.panel["lcd"]["glass"]
    for corner in (("x0", "y0"), ("x1", "y1")):
        want = layout.project(glass[corner[0]], glass[corner[1]], GLASS_DEPTH)
        expect_at(f"photo, LCD glass corner {corner}", centroid(probe, want), want)

    def expect_clear_borders(name, side):
        """Every cell of a sheet transparent along its border: a sprite whose
        edge shows would draw a visible square on the photo."""
        w, h, px = pixels(os.path.join(OUT, name))
        worst = 0
        for cy in range(0, h - side + 1, side):
            for cx in range(0, w - side + 1, side):
                for t in range(side):
                    for x, y in ((cx + t, cy), (cx + t, cy + side - 1), (cx, cy + t), (cx + side - 1, cy + t)):
                        worst = max(worst, px[(y * w + x) * 4 + 3])
        if worst > 2:
            faults.append(f"{name}: a cell's border is not transparent (alpha {worst})")

    for kind in ("big", "small"):
        sprite = layout.sprites["knob_" + kind]
        size, frames, cols = int(sprite["size"]), int(sprite["frames"]), int(sprite["cols"])
        expect_size(f"knob_{kind}.png", cols * size, -(-frames // cols) * size)
        expect_clear_borders(f"knob_{kind}.png", size)
        _, knob = first(layout.panel["knobs"], kind)
        anchor = (sprite["anchorX"], sprite["anchorY"])
        expect_at(f"knob {kind} frame 0 pivot",
                  centroid(r.cell(f"probe_{kind}.png", sprite, knob["x"], knob["y"], PROBE=1)), anchor)
        # frame k turns the pointer k / frames of a turn clockwise from twelve
        axis = centroid(r.cell(f"probe_{kind}_axis.png", sprite, knob["x"], knob["y"], PROBE=3, KNOB=KNOB_KIND[kind]))
        for frame in (0, frames // 4, frames // 2):
            angle = math.radians(frame * FRAMES_TURN / frames)
            tip = centroid(r.cell(f"probe_{kind}_tip.png", sprite, knob["x"], knob["y"], PROBE=2,
                                  KNOB=KNOB_KIND[kind], ANGLE=frame * FRAMES_TURN / frames))
            if tip is None or axis is None:
                faults.append(f"knob {kind} frame {frame}: pointer tip out of the cell")
                continue
            heading = math.atan2(tip[0] - axis[0], -(tip[1] - axis[1]))
            if abs((heading - angle + math.pi) % (2 * math.pi) - math.pi) > math.radians(12):
                faults.append(f"knob {kind} frame {frame}: pointer at {math.degrees(heading):.0f} degrees")

    for kind in ("grey", "black"):
        sprite = layout.sprites["btn_" + kind]
        side, ax, ay = layout.pixel_anchor(sprite)
        for state in ("up", "down"):
            expect_size(f"btn_{kind}_{state}.png", side, side)
            expect_clear_borders(f"btn_{kind}_{state}.png", side)
        _, button = first(layout.panel["buttons"], kind)
        expect_at(f"{kind} button pivot",
                  centroid(r.cell(f"probe_{kind}.png", sprite, button["x"], button["y"], PROBE=1)), (ax, ay))

    sprite = layout.sprites["led_on"]
    side, ax, ay = layout.pixel_anchor(sprite)
    expect_size("led_on.png", side, side)
    expect_clear_borders("led_on.png", side)
    led = layout.panel["leds"][0]
    expect_at("LED pivot", centroid(r.cell("probe_led.png", sprite, led["x"], led["y"], PROBE=1)), (ax, ay))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--jobs", type=int, default=3, help="POV-Ray processes at once (default 3)")
    parser.add_argument("--keep", help="work in this folder and keep the renders")
    parser.add_argument("--only", choices=["photo", "knobs", "buttons", "led"], help="make one part only")
    parser.add_argument("--check-only", action="store_true", help="check the committed outputs, render nothing")
    args = parser.parse_args()

    for tool in ("povray", CONVERT):
        if not shutil.which(tool):
            fail(f"{tool} is missing (Debian: povray, imagemagick)")
    layout = Layout(os.path.join(OUT, "ui.json"))
    work = args.keep or tempfile.mkdtemp(prefix="vorel-panel-")
    os.makedirs(work, exist_ok=True)
    try:
        for name in SCENE_FILES:
            shutil.copy(os.path.join(HERE, name), work)
        for name in FONTS:
            source = os.path.join(FONT_DIR, name)
            if not os.path.exists(source):
                fail(f"{source} is missing (Debian: fonts-dejavu-core, fonts-dejavu-extra)")
            shutil.copy(source, work)
        with open(os.path.join(work, "layout.inc"), "w") as f:
            f.write(layout.pov_include())

        r = Renderer(work, layout, threads=max(1, args.jobs))
        if not args.check_only:
            if args.only in (None, "photo"):
                make_photo(r, layout)
            cell_renderer = Renderer(work, layout, threads=1)
            with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
                if args.only in (None, "knobs"):
                    for kind in ("big", "small"):
                        make_knob_sheet(cell_renderer, layout, kind, pool)
            if args.only in (None, "buttons"):
                for kind in ("grey", "black"):
                    make_buttons(r, layout, kind)
            if args.only in (None, "led"):
                make_led(r, layout)
        faults = check(r, layout)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    for fault in faults:
        print("make-panel: " + fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print("make-panel: the photo and the sprites match the layout")


if __name__ == "__main__":
    main()
