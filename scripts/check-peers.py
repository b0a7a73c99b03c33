#!/usr/bin/env python3
"""The gradient readers checked against the programs that define the formats.

For each file, the tool imports it (the fit at E = 2), and the peer gives its
own colours along the gradient: GIMP in batch mode samples each .ggr
uniformly (3001 samples, one batch for all files), GMT's makecpt resamples
each .cpt at 3001 values of z, librsvg (rsvg-convert) and headless Chromium
draw each SVG and CSS gradient along a row of 3001 pixels. tests/peers/
peer_measure measures the imported table against the peer's colours with
the fit's own measure: each sample's CIELAB difference must stay within E
(or the fit's own figure where no table meets E) plus what the peer's output
can add (its 8-bit steps; for a colour with alpha, those steps divided by
alpha).

    scripts/check-peers.py [BUILD]     BUILD defaults to build/default

Prints one line per file (pass, fail, or apart: not compared, and why), a
table per peer, and "N passed, N failed" last;
exits 1 when a file that the tool imports differs from its peer beyond the
bound. Files that the tool refuses are listed with the reason and counted
apart (they fail nothing: the reader says why).
"""
import concurrent.futures
import glob
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/default"))
SOMBRIL = os.path.join(BUILD, "bin", "sombril")
MEASURE = os.path.join(BUILD, "bin", "peer_measure")
E = 2.0
SAMPLES = 3001
WIDTH = 3001  # pixels of a drawn row

def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def imported(src, table, extra=()):
    """Imports src; answers (bound, None) or (None, refusal)."""
    r = run([SOMBRIL, "gradient", "import", src, "-o", table, *extra])
    m = re.search(r"keys \d+, max error ([0-9.]+)", r.stderr)
    if r.returncode in (0, 1) and m:
        return max(E, float(m.group(1))), None
    return None, (r.stderr.strip().splitlines() or ["exit %d" % r.returncode])[-1]


def write_samples(path, rows):
    with open(path, "w") as f:
        for t, r, g, b, slack in rows:
            f.write("%.9f %.9f %.9f %.9f %.9g\n" % (t, r, g, b, slack))


def png_rows(path):
    """The pixels of an 8-bit RGB or RGBA PNG: rows of (r, g, b, a) in 0-255."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    i, idat = 8, b""
    while i < len(data):
        n, kind = struct.unpack(">I4s", data[i:i + 8])
        chunk = data[i + 8:i + 8 + n]
        i += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour in (2, 6), (path, depth, colour)
        elif kind == b"IDAT":
            idat += chunk
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(h):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b, c = prev[x], prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + channels]) + ((255,) if channels == 3 else ())
                     for x in range(0, stride, channels)])
        prev = line
    return rows


def pixel_samples(row, t_of, over=None):
    """Samples of a drawn row: t, the colour 0-1, and its slack. With `over`
    (the same row drawn over white when `row` is over black) the colour
    without alpha is recovered from the two."""
    out = []
    for x, (r, g, b, a) in enumerate(row):
        if over is not None:
            w = over[x]
            alpha = 1.0 - max((w[i] - (r, g, b)[i]) for i in range(3)) / 255.0
            if alpha < 0.25:
                continue
            c = [min(1.0, v / 255.0 / alpha) for v in (r, g, b)]
            # both drawings' steps, through the division by alpha
            out.append((t_of(x), *c, 2.0 / 255.0 / alpha))
            continue
        if a < 64:
            continue
        out.append((t_of(x), r / 255.0, g / 255.0, b / 255.0, 1.0 / 255.0 * 255.0 / a))
    return out


# ---- GIMP ------------------------------------------------------------------

def check_gimp(work):
    files = sorted(glob.glob(os.path.join(ROOT, "tests/corpus/ggr/*.ggr")))
    files += sorted(glob.glob("/usr/share/gimp/2.0/gradients/*.ggr"))
    home = os.path.join(work, "gimp")
    os.makedirs(os.path.join(home, "gradients"))
    names = {}
    for n, path in enumerate(files):
        name = "peer-%03d" % n
        lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
        body = [l for l in lines[1:] if not l.startswith("Name:")]
        with open(os.path.join(home, "gradients", name + ".ggr"), "w") as f:
            f.write("\n".join([lines[0], "Name: " + name] + body) + "\n")
        names[name] = path
    out = os.path.join(work, "gimp-out")
    os.makedirs(out)
    # One batch: every gradient sampled uniformly, i/3000 for i = 0..3000.
    script = ("(for-each (lambda (n) (let ((p (open-output-file (string-append \"%s/\" n)))) "
              "(display (cadr (gimp-gradient-get-uniform-samples n %d FALSE)) p) "
              "(close-output-port p))) '(%s))" %
              (out, SAMPLES, " ".join('"%s"' % n for n in names)))
    env = dict(os.environ, GIMP2_DIRECTORY=home, HOME=home)
    r = run(["gimp-console-2.10", "-i", "-f", "-b", script, "-b", "(gimp-quit 0)"], env=env,
            timeout=600)
    jobs = []
    for name, path in names.items():
        label = os.path.relpath(path, ROOT) if path.startswith(ROOT) else path
        sample_file = os.path.join(out, name)
        if not os.path.exists(sample_file):
            jobs.append((label, path, None, "GIMP gave no samples: " + r.stderr.strip()[-200:]))
            continue
        values = [float(v) for v in re.findall(r"[-0-9.e]+", open(sample_file).read())]
        # Script-Fu prints its numbers with a few digits only.
        rows = [(i / (SAMPLES - 1), *values[4 * i:4 * i + 3], 1e-4) for i in range(SAMPLES)]
        write_samples(sample_file + ".txt", rows)
        jobs.append((label, path, sample_file + ".txt", None))
    return [("GIMP",) + j for j in jobs]


# ---- GMT -------------------------------------------------------------------

NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")


def z_range(path):
    """The first and last z of a palette's slices, as its reader takes them."""
    first = last = None
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.split(";")[0]
        if line.lstrip().startswith("#"):
            continue
        w = line.split()
        if not w or w[0] in ("B", "F", "N") or not NUMBER.match(w[0]):
            continue
        if w[-1] in ("L", "U", "B") and len(w) > 1:
            w = w[:-1]
        if len(w) == 4 or not NUMBER.match(w[1]):
            z1 = w[2] if len(w) > 2 else None
        else:
            z1 = w[4] if len(w) > 4 else None
        if z1 is None or not NUMBER.match(z1):
            return None
        first = float(w[0]) if first is None else first
        last = float(z1)
    return (first, last) if first is not None and last > first else None


def check_gmt(work):
    files = sorted(glob.glob(os.path.join(ROOT, "tests/corpus/cpt/*.cpt")))
    files += sorted(glob.glob("/usr/share/gmt/cpt/**/*.cpt", recursive=True))
    jobs = []
    for n, path in enumerate(files):
        label = os.path.relpath(path, ROOT) if path.startswith(ROOT) else os.path.relpath(
            path, "/usr/share/gmt/cpt")
        z = z_range(path)
        if z is None:
            jobs.append(("GMT", label, path, None, "no range of z slices (a categorical table)"))
            continue
        r = run(["gmt", "makecpt", "-C" + path, "-T%.17g/%.17g/%d+n" % (z[0], z[1], SAMPLES),
                 "-Fr", "-Z"], cwd=work)
        colours = []
        for line in r.stdout.splitlines():
            w = line.split()
            if len(w) >= 4 and NUMBER.match(w[0]) and "/" in w[1]:
                colours.append((float(w[0]), w[1]))
                last = (float(w[2]), w[3])
        if r.returncode != 0 or len(colours) != SAMPLES - 1:
            why = r.stderr.strip().splitlines()[-1] if r.stderr.strip() else "%d values" % len(colours)
            jobs.append(("GMT", label, path, None, "GMT does not resample it: " + why[-160:]))
            continue
        colours.append(last)
        rows = []
        for zv, c in colours:
            rgb = [float(v) / 255.0 for v in c.split("/")]
            # makecpt prints fractions of a step with a few digits.
            rows.append(((zv - z[0]) / (z[1] - z[0]), *rgb, 0.01 / 255.0))
        samples = os.path.join(work, "gmt-%03d.txt" % n)
        write_samples(samples, rows)
        jobs.append(("GMT", label, path, samples, None))
    return jobs


# ---- librsvg ---------------------------------------------------------------

def check_rsvg(work):
    files = sorted(glob.glob(os.path.join(ROOT, "tests/corpus/svg/*.svg")))
    jobs = []
    for n, path in enumerate(files):
        label = os.path.relpath(path, ROOT)
        text = open(path, encoding="utf-8").read()
        m = re.search(r"<(?:\w+:)?(?:linear|radial)Gradient\b[^>]*?\bid=['\"]([^'\"]+)['\"]", text)
        if not m:
            jobs.append(("librsvg", label, path, None, "no gradient with an id to draw"))
            continue
        gid = m.group(1)
        # The file's own drawing, and above it a row of 3001 pixels filled
        # left to right by a gradient that takes its stops from the first
        # one through href.
        root = re.search(r"<svg\b[^>]*>", text)
        tag = re.sub(r"\s(width|height|viewBox)=(['\"]).*?\2", "", root.group(0))
        tag = tag[:-1] + ' width="%d" height="1" viewBox="0 0 %d 1">' % (WIDTH, WIDTH)
        wrap = ('<linearGradient id="peer-row" href="#%s" x1="0" y1="0" x2="1" y2="0" '
                'gradientUnits="objectBoundingBox" gradientTransform="translate(0 0)" '
                'spreadMethod="pad"/><rect x="0" y="0" width="%d" height="1" '
                'fill="url(#peer-row)"/>' % (gid, WIDTH))
        end = text.rfind("</svg>")
        drawn = text[:root.start()] + tag + text[root.end():end] + wrap + text[end:]
        page = os.path.join(work, "rsvg-%03d.svg" % n)
        png = page[:-4] + ".png"
        open(page, "w").write(drawn)
        r = run(["rsvg-convert", page, "-o", png])
        if r.returncode != 0:
            jobs.append(("librsvg", label, path, None, "rsvg-convert: " + r.stderr.strip()[-160:]))
            continue
        rows = pixel_samples(png_rows(png)[0], lambda x: (x + 0.5) / WIDTH)
        samples = page[:-4] + ".txt"
        write_samples(samples, rows)
        jobs.append(("librsvg", label, path, samples, None, gid))
    return jobs


# ---- Chromium --------------------------------------------------------------

PAGE = """<!DOCTYPE html><html><head><style>
html, body { margin: 0; padding: 0; background: %(bg)s; }
div { width: %(w)dpx; height: 2px; }
div.ring { width: 601px; height: 601px; }
</style></head><body>
%(rows)s
<script>
// Each file's gradient drawn along its row: the direction, shape and place
// of its first argument replaced so that 0-1 runs left to right (a conic
// one round a square's centre), its interpolation kept.
function topLevel(s) {
  const out = []; let depth = 0, from = 0;
  for (let i = 0; i < s.length; i++) {
    const c = s[i];
    if (c === '(') depth++; else if (c === ')') depth--;
    else if (c === ',' && depth === 0) { out.push(s.slice(from, i).trim()); from = i + 1; }
  }
  out.push(s.slice(from).trim());
  return out;
}
for (const div of document.querySelectorAll('div[data-css]')) {
  const text = div.dataset.css.replace(/\\/\\*[\\s\\S]*?\\*\\//g, ' ');
  // The legacy form from its points: drawn as it is written (left to right).
  const legacy = text.match(/-webkit-gradient\\([\\s\\S]*\\)/i);
  if (legacy) { div.style.background = legacy[0].replace(/\\)\\s*;?\\s*$/, ')'); continue; }
  const layers = [...text.matchAll(/((?:-webkit-|-moz-|-o-|-ms-)?(?:repeating-)?(linear|radial|conic)-gradient)\\(/gi)];
  const m = layers[Number(div.dataset.layer) - 1];
  if (!m) continue;
  let depth = 0, i = m.index + m[0].length - 1;
  for (; i < text.length; i++) { if (text[i] === '(') depth++; else if (text[i] === ')' && --depth === 0) break; }
  const name = m[1].toLowerCase(), kind = m[2].toLowerCase();
  const args = topLevel(text.slice(m.index + m[0].length, i));
  let inClause = '';
  const first = args[0];
  const probe = first.split(/\\s+/)[0];
  if (!CSS.supports('color', probe)) {
    const found = first.match(/\\bin\\s+[\\w-]+(\\s+(shorter|longer|increasing|decreasing)\\s+hue)?/i);
    inClause = found ? found[0] : '';
    args.shift();
    if (name.startsWith('-') && kind === 'radial' && !CSS.supports('color', args[0].split(/\\s+/)[0])) args.shift();
  }
  const base = name.replace(/^-(webkit|moz|o|ms)-/, '');
  const lead = kind === 'linear' ? 'to right' : kind === 'radial' ? 'circle %(r)dpx at 0 50%%' : 'from 0deg at 50%% 50%%';
  div.style.background = base + '(' + [lead + ' ' + inClause].concat(args).join(', ') + ')';
}
</script></body></html>"""


def has_hint(text, layer):
    """Whether a layer of a style sheet has an argument that is a lone position."""
    starts = [m.end() for m in re.finditer(r"gradient\(", text, re.I)]
    at, depth, args, piece = starts[layer - 1], 1, [], ""
    for c in text[at:]:
        depth += 1 if c == "(" else -1 if c == ")" else 0
        if depth == 0:
            break
        if c == "," and depth == 1:
            args.append(piece)
            piece = ""
        else:
            piece += c
    args.append(piece)
    return any(re.fullmatch(r"\s*[-+0-9.]+(%|deg|turn|grad|rad)?\s*", a) for a in args[1:])


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def check_chromium(work):
    files = sorted(glob.glob(os.path.join(ROOT, "tests/corpus/css/*.css")))
    browser = chromium()
    rows, entries = [], []
    for n, path in enumerate(files):
        text = open(path, encoding="utf-8").read()
        if "repeating-" in text.lower():
            entries.append((path, None, "a repeating gradient: the tool takes one period over "
                                        "0-1, the browser draws it repeated"))
            continue
        layers = len(re.findall(r"gradient\(", text, re.I))
        for layer in range(1, layers + 1):
            if has_hint(text, layer):
                entries.append((path, None, "layer %d has a colour hint, which Chromium draws as "
                                            "straight pieces between stops of its own, not by "
                                            "the midpoint formula" % layer))
                continue
            ring = "conic-gradient" in text.lower()
            esc = text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
            rows.append('<div class="%s" data-css="%s" data-layer="%d"></div>' %
                        ("ring" if ring else "", esc, layer))
            entries.append((path, layer, "ring" if ring else "row"))
    shots = {}
    for bg in ("black", "white"):
        page = os.path.join(work, "page-%s.html" % bg)
        open(page, "w").write(PAGE % {"bg": bg, "w": WIDTH, "rows": "\n".join(rows), "r": WIDTH - 1})
        height = sum(601 if e[2] == "ring" else 2 for e in entries if e[1] is not None)
        png = os.path.join(work, "shot-%s.png" % bg)
        args = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--force-color-profile=srgb", "--hide-scrollbars",
                "--user-data-dir=" + os.path.join(work, "profile-" + bg),
                "--window-size=%d,%d" % (WIDTH, max(height, 1)), "--screenshot=" + png,
                "file://" + page]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium will not start as root without it
        r = run(args, timeout=300)
        if r.returncode != 0 or not os.path.exists(png):
            return [("Chromium", os.path.relpath(p, ROOT), p, None, "chromium: " + r.stderr[-200:])
                    for p, _, _ in entries]
        shots[bg] = png_rows(png)
    jobs, y = [], 0
    for n, (path, layer, how) in enumerate(entries):
        label = os.path.relpath(path, ROOT) + ("" if layer in (None, 1) else " --layer %d" % layer)
        if layer is None:
            jobs.append(("Chromium", label, path, None, how))
            continue
        if how == "row":
            over_black, over_white = shots["black"][y], shots["white"][y]
            samples = pixel_samples(over_black, lambda x: (x + 0.5) / WIDTH, over_white)
            y += 2
        else:
            # The square's border: each pixel's angle round the centre,
            # clockwise from the top, as a fraction of a turn.
            samples = []
            for yy in (y, y + 600):
                b, w = shots["black"][yy], shots["white"][yy]
                for x in range(601):
                    dx, dy = x + 0.5 - 300.5, yy - y + 0.5 - 300.5
                    t = (math.degrees(math.atan2(dx, -dy)) % 360.0) / 360.0
                    samples += [(t,) + s[1:] for s in pixel_samples([b[x]], lambda _: 0, [w[x]])]
            y += 601
        sample_file = os.path.join(work, "css-%03d.txt" % n)
        write_samples(sample_file, samples)
        jobs.append(("Chromium", label, path, sample_file, None, None, layer))
    return jobs


# ---- running the measures -------------------------------------------------

def measure_job(job, work, n):
    peer, label, path = job[0], job[1], job[2]
    if job[3] is None:
        return (peer, label, "apart", job[4])
    gid = job[5] if len(job) > 5 else None
    layer = job[6] if len(job) > 6 else None
    table = os.path.join(work, "table-%04d.TG" % n)
    extra = (["--id", gid] if gid else []) + (["--layer", str(layer)] if layer else [])
    _, why = imported(path, table, extra)
    if why:
        return (peer, label, "apart", why)
    args = [MEASURE, path, table, job[3], "%g" % E] + extra
    r = run(args)
    text = (r.stdout.strip() + " " + r.stderr.strip()).strip()
    return (peer, label, "pass" if r.returncode == 0 else "fail", text)


def main():
    for tool in (SOMBRIL, MEASURE):
        if not os.path.exists(tool):
            print("check-peers: %s is not built" % tool, file=sys.stderr)
            return 2
    missing = [p for p in ("gimp-console-2.10", "gmt", "rsvg-convert") if not shutil.which(p)]
    if missing or not chromium():
        print("check-peers: missing %s; scripts/setup.sh installs them" %
              " ".join(missing + ([] if chromium() else ["chromium"])), file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="sombril-peers-")
    try:
        jobs = check_gimp(work) + check_gmt(work) + check_rsvg(work) + check_chromium(work)
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            done = list(pool.map(lambda a: measure_job(a[1], work, a[0]), enumerate(jobs)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for peer, label, status, text in done:
        print("%-8s %-7s %s: %s" % (peer, status, label, text))
    print()
    print("| peer | files | within the bound | not compared | beyond | worst, table | worst, reading |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for peer in ("GIMP", "GMT", "librsvg", "Chromium"):
        mine = [d for d in done if d[0] == peer]
        worst = [float(m.group(1)) for d in mine for m in [re.match(r"table ([0-9.]+)", d[3])] if m]
        reads = [float(m.group(1)) for d in mine for m in [re.search(r"reading ([0-9.]+)", d[3])] if m]
        print("| %s | %d | %d | %d | %d | %s | %s |" % (
            peer, len(mine), sum(d[2] == "pass" for d in mine),
            sum(d[2] == "apart" for d in mine), sum(d[2] == "fail" for d in mine),
            "%.2f" % max(worst) if worst else "-", "%.2f" % max(reads) if reads else "-"))
    passed = sum(d[2] == "pass" for d in done)
    failed = sum(d[2] == "fail" for d in done)
    print()
    print("check-peers: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
