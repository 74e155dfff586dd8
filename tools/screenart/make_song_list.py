#!/usr/bin/env python3
"""Writes the song list's authored content: the "Song" atlas sprites (one icon
per song of content/tables/song.csv, the badges named by the table's songState
values, stars, tab icons, buttons, the disc) and the layout Layouts/SongPanel.

The files are committed under content/; run this again after changing a look
here:  python3 tools/screenart/make_song_list.py
"""
import csv
import json
import math
import os

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
SPRITES = os.path.join(CONTENT, "sprites", "Song")
LAYOUT = os.path.join(CONTENT, "resources", "Layouts", "SongPanel.prefab")
ICON = 104


def svg(name, width, height, body, defs=""):
    os.makedirs(SPRITES, exist_ok=True)
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n')
    if defs:
        text += f"  <defs>\n{defs}  </defs>\n"
    text += body + "</svg>\n"
    with open(os.path.join(SPRITES, name + ".svg"), "w") as out:
        out.write(text)


def linear(gid, top, bottom, x2=0, y2=1):
    return (f'    <linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">\n'
            f'      <stop offset="0" stop-color="{top}"/>\n'
            f'      <stop offset="1" stop-color="{bottom}"/>\n'
            f"    </linearGradient>\n")


def radial(gid, inner, outer, inner_opacity=1, outer_opacity=0):
    return (f'    <radialGradient id="{gid}" cx="0.5" cy="0.5" r="0.5">\n'
            f'      <stop offset="0" stop-color="{inner}" stop-opacity="{inner_opacity}"/>\n'
            f'      <stop offset="1" stop-color="{outer}" stop-opacity="{outer_opacity}"/>\n'
            f"    </radialGradient>\n")


def star_path(cx, cy, outer, inner, points=5):
    coords = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / points
        coords.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M" + " L".join(coords) + " Z"


# --- song icons: a rounded tile with a picture of the song's title -------------------
def icon(song_id, top, bottom, motif):
    defs = (linear("bg", top, bottom, 1, 1)
            + f'    <clipPath id="tile"><rect x="2" y="2" width="{ICON - 4}" height="{ICON - 4}" rx="24"/></clipPath>\n')
    body = (f'  <rect x="2" y="2" width="{ICON - 4}" height="{ICON - 4}" rx="24" fill="url(#bg)"/>\n'
            f'  <g clip-path="url(#tile)">\n{motif}  </g>\n'
            f'  <rect x="2" y="2" width="{ICON - 4}" height="{ICON - 4}" rx="24" fill="none" '
            f'stroke="#ffffff" stroke-opacity="0.35" stroke-width="3"/>\n'
            f'  <path d="M14 8 H90 A16 16 0 0 1 98 22 Q52 34 8 26 A16 16 0 0 1 14 8 Z" '
            f'fill="#ffffff" fill-opacity="0.14"/>\n')
    svg(f"song_{song_id}", ICON, ICON, body, defs)


def waves():
    rows = ""
    for k, colour in enumerate(("#ffffff", "#7ff6ff", "#ff9ef0")):
        y = 40 + 14 * k
        rows += (f'  <path d="M10 {y} C26 {y - 14} 38 {y + 14} 52 {y} S78 {y - 14} 94 {y}" fill="none" '
                 f'stroke="{colour}" stroke-width="5" stroke-linecap="round"/>\n')
    return rows


def lanterns():
    out = ""
    for cx, cy, s in ((36, 50, 1.0), (70, 62, 0.8)):
        out += (f'  <line x1="{cx}" y1="8" x2="{cx}" y2="{cy - 22 * s}" stroke="#3a1208" stroke-width="2"/>\n'
                f'  <ellipse cx="{cx}" cy="{cy}" rx="{18 * s}" ry="{22 * s}" fill="#ffd36b"/>\n'
                f'  <ellipse cx="{cx}" cy="{cy}" rx="{9 * s}" ry="{20 * s}" fill="#fff3c4" fill-opacity="0.8"/>\n'
                f'  <rect x="{cx - 10 * s}" y="{cy - 25 * s}" width="{20 * s}" height="{6 * s}" rx="2" fill="#7a2410"/>\n'
                f'  <rect x="{cx - 10 * s}" y="{cy + 19 * s}" width="{20 * s}" height="{6 * s}" rx="2" fill="#7a2410"/>\n')
    return out


def sunrise():
    rays = "".join(
        f'  <line x1="52" y1="70" x2="{52 + 40 * math.cos(a):.1f}" y2="{70 - 40 * math.sin(a):.1f}" '
        f'stroke="#fff1b8" stroke-width="4" stroke-linecap="round"/>\n'
        for a in [math.pi * k / 6 for k in range(1, 6)])
    return (rays + '  <circle cx="52" cy="70" r="20" fill="#ffe066"/>\n'
            '  <rect x="4" y="70" width="96" height="30" fill="#23305e"/>\n'
            '  <path d="M4 78 H100" stroke="#ffb86b" stroke-width="3"/>\n')


def circuit():
    out = ""
    for path in ("M14 30 H44 V52 H86", "M14 74 H34 V60 H60 V82 H90", "M52 14 V40 H72 V22 H90"):
        out += f'  <path d="{path}" fill="none" stroke="#58f3ff" stroke-width="4" stroke-linejoin="round"/>\n'
    for x, y in ((14, 30), (86, 52), (14, 74), (90, 82), (52, 14), (90, 22)):
        out += f'  <circle cx="{x}" cy="{y}" r="5" fill="#ffffff"/>\n'
    return out + '  <rect x="40" y="44" width="22" height="18" rx="3" fill="#ff5d8f"/>\n'


def coral():
    return ('  <path d="M50 96 V60 M50 70 L34 48 M34 48 V34 M34 48 L24 40 M50 62 L66 42 M66 42 V28 '
            'M66 42 L78 36 M50 80 L70 70" stroke="#ff7f7f" stroke-width="8" stroke-linecap="round" fill="none"/>\n'
            '  <circle cx="24" cy="22" r="5" fill="none" stroke="#ffffff" stroke-width="2"/>\n'
            '  <circle cx="82" cy="18" r="4" fill="none" stroke="#ffffff" stroke-width="2"/>\n'
            '  <circle cx="74" cy="60" r="3" fill="#ffffff"/>\n')


def comet():
    return ('  <path d="M18 86 L70 30 L78 42 Z" fill="#ffffff" fill-opacity="0.35"/>\n'
            '  <path d="M28 90 L74 36 L82 46 Z" fill="#cfd8ff" fill-opacity="0.5"/>\n'
            '  <circle cx="76" cy="36" r="13" fill="#f4f7ff"/>\n'
            '  <circle cx="72" cy="32" r="5" fill="#ffffff"/>\n'
            + "".join(f'  <circle cx="{x}" cy="{y}" r="2.5" fill="#ffffff"/>\n'
                      for x, y in ((20, 24), (40, 16), (88, 76), (56, 80))))


def rain():
    drops = "".join(f'  <path d="M{x} {y} q5 9 0 12 q-5 -3 0 -12 Z" fill="#9ee7ff"/>\n'
                    for x, y in ((30, 62), (50, 72), (70, 60), (40, 84), (62, 86)))
    return ('  <ellipse cx="40" cy="42" rx="20" ry="16" fill="#ffffff"/>\n'
            '  <ellipse cx="62" cy="38" rx="22" ry="20" fill="#ffffff"/>\n'
            '  <rect x="22" y="40" width="60" height="16" rx="8" fill="#ffffff"/>\n' + drops)


def horizon():
    stripes = "".join(f'  <rect x="{24 + 4 * k}" y="{62 + 7 * k}" width="{56 - 8 * k}" height="3" rx="1.5" '
                      f'fill="#ffd1f2" fill-opacity="{0.9 - 0.2 * k:.1f}"/>\n' for k in range(4))
    return ('  <circle cx="52" cy="48" r="24" fill="#ffe6a8"/>\n'
            '  <rect x="4" y="56" width="96" height="44" fill="#5a3f9e" fill-opacity="0.7"/>\n' + stripes)


def pulse():
    return ('  <path d="M8 58 H30 L38 36 L50 80 L60 26 L68 58 H96" fill="none" stroke="#ffffff" '
            'stroke-width="6" stroke-linejoin="round" stroke-linecap="round"/>\n'
            '  <circle cx="84" cy="40" r="9" fill="#7ff6ff"/>\n')


def flame():
    return ('  <path d="M52 92 C26 90 20 66 32 50 C34 62 40 64 42 64 C36 44 46 24 60 14 C58 32 80 44 78 66 '
            'C78 82 66 92 52 92 Z" fill="#ffb703"/>\n'
            '  <path d="M52 90 C40 88 38 76 44 68 C46 74 50 76 52 76 C50 66 56 56 62 52 C62 62 70 70 68 78 '
            'C66 86 60 90 52 90 Z" fill="#fff1a8"/>\n')


def orbit():
    return ('  <ellipse cx="52" cy="54" rx="42" ry="13" fill="none" stroke="#ffd6ff" stroke-width="4" '
            'transform="rotate(-18 52 54)"/>\n'
            '  <circle cx="52" cy="54" r="22" fill="#ff9be0"/>\n'
            '  <path d="M34 46 Q52 38 70 46" stroke="#ffffff" stroke-opacity="0.5" stroke-width="4" fill="none"/>\n'
            '  <path d="M12 66 Q52 78 92 40" fill="none" stroke="#ffd6ff" stroke-width="4" '
            'stroke-dasharray="0 0"/>\n')


def starlit():
    shape = ("....X....", "....X....", "...XXX...", "XXXXXXXXX", ".XXXXXXX.", "..XXXXX..", "..XXXXX..",
             ".XX...XX.", "XX.....XX")
    pixels = "".join(f'  <rect x="{16 + 8 * col}" y="{16 + 8 * line}" width="8" height="8" fill="#ffe45e"/>\n'
                     for line, cells in enumerate(shape) for col, cell in enumerate(cells) if cell == "X")
    return pixels + "".join(f'  <rect x="{x}" y="{y}" width="4" height="4" fill="#ffffff"/>\n'
                            for x, y in ((12, 12), (86, 18), (84, 84), (14, 88)))


def valley():
    return ('  <path d="M4 92 L34 44 L52 66 L72 34 L100 92 Z" fill="#1d6b57"/>\n'
            '  <path d="M34 44 L42 56 L36 58 L30 52 Z M72 34 L80 48 L72 46 L66 44 Z" fill="#ffffff"/>\n'
            '  <path d="M4 92 L24 72 L40 86 L60 70 L100 92 Z" fill="#0f4a3c"/>\n'
            + "".join(f'  <path d="M{52 - r} 26 A{r} {r} 0 0 1 {52 + r} 26" fill="none" stroke="#ffffff" '
                      f'stroke-opacity="{0.9 - r / 40:.2f}" stroke-width="3"/>\n' for r in (6, 14, 22)))


ICONS = {
    1001: ("#ff4fd8", "#2bd9ff", waves()),
    1002: ("#c2372b", "#ff9e3d", lanterns()),
    1003: ("#3b2f7a", "#ff8a5c", sunrise()),
    1004: ("#0e1a4a", "#25307a", circuit()),
    1005: ("#10a5a8", "#5ce1d6", coral()),
    1006: ("#3a1c71", "#6e48aa", comet()),
    1007: ("#35507f", "#5f86c2", rain()),
    1008: ("#b28dff", "#ff8ccf", horizon()),
    1009: ("#ff5d8f", "#8e7dff", pulse()),
    1010: ("#8f1d2c", "#f05a28", flame()),
    1011: ("#5b1a8c", "#b23fbf", orbit()),
    1012: ("#121a4d", "#2a3a8f", starlit()),
    2130: ("#44c28c", "#1f8a8a", valley()),
}


def note():
    return ('  <path d="M40 74 V30 L76 22 V66" fill="none" stroke="#ffffff" stroke-width="7" stroke-linejoin="round"/>\n'
            '  <ellipse cx="32" cy="76" rx="11" ry="9" fill="#ffffff"/>\n'
            '  <ellipse cx="68" cy="68" rx="11" ry="9" fill="#ffffff"/>\n')


def icons():
    table = os.path.join(CONTENT, "tables", "song.csv")
    with open(table, newline="") as rows:
        songs = list(csv.DictReader(rows))
    for song in songs:
        song_id = int(song["id"])
        if song["songAtals"] != "Song" or song["icon"] != f"song_{song_id}":
            raise SystemExit(f"song {song_id}: the icon is expected as Song#song_{song_id}")
        if song_id not in ICONS:
            raise SystemExit(f"song {song_id} has no icon here")
        icon(song_id, *ICONS[song_id])
    # For a song whose icon is missing.
    icon("default", "#5b4bd6", "#ff5d8f", note())
    return songs


# --- the list's pieces -----------------------------------------------------------------
def pieces(states):
    star = star_path(20, 20, 19, 8.5)
    svg("MG_Star_002", 40, 40,
        f'  <path d="{star}" fill="url(#s)" stroke="#fff4c2" stroke-width="2" stroke-linejoin="round"/>\n',
        linear("s", "#fff27a", "#ffae00"))
    svg("MG_Star_001", 40, 40,
        f'  <path d="{star}" fill="#0d0f1e" fill-opacity="0.6" stroke="#ffffff" stroke-opacity="0.25" '
        f'stroke-width="2" stroke-linejoin="round"/>\n')
    badge_colours = {"new": ("#3ee6a8", "#12b57c"), "hot": ("#ff8a3d", "#ff2d55")}
    for state in states:
        top, bottom = badge_colours.get(state, ("#8e7dff", "#5b4bd6"))
        svg(state, 72, 32, '  <rect x="1" y="1" width="70" height="30" rx="15" fill="url(#b)" '
            'stroke="#ffffff" stroke-opacity="0.5" stroke-width="2"/>\n', linear("b", top, bottom))
    house = "M36 10 L64 34 L56 34 L56 62 L42 62 L42 46 L30 46 L30 62 L16 62 L16 34 L8 34 Z"
    svg("Home_001a", 72, 72, f'  <path d="{house}" fill="#ffffff"/>\n'
        '  <rect x="31" y="48" width="10" height="14" rx="2" fill="#ff5d8f"/>\n')
    svg("Home_001b", 72, 72, f'  <path d="{house}" fill="#d366cd"/>\n')
    bag = ("M14 26 H58 L54 64 H18 Z", "M26 26 V20 A10 10 0 0 1 46 20 V26")
    for name, fill in (("MG_Shop_002", "#ffffff"), ("MG_Shop_001", "#d366cd")):
        svg(name, 72, 72, f'  <path d="{bag[0]}" fill="{fill}"/>\n'
            f'  <path d="{bag[1]}" fill="none" stroke="{fill}" stroke-width="5"/>\n'
            '  <circle cx="36" cy="45" r="9" fill="#1b1e36" fill-opacity="0.55"/>\n')
    svg("Row", 660, 144,
        '  <rect x="2" y="6" width="656" height="136" rx="30" fill="#05060f" fill-opacity="0.45"/>\n'
        '  <rect x="2" y="2" width="656" height="134" rx="30" fill="url(#r)" stroke="#5a62a8" '
        'stroke-opacity="0.55" stroke-width="3"/>\n'
        '  <rect x="6" y="24" width="5" height="90" rx="2.5" fill="#ff5d8f" fill-opacity="0.8"/>\n',
        linear("r", "#2e3460", "#232849"))
    for name, top, bottom in (("BtnGreen", "#6ef29a", "#1fb25a"), ("BtnBlue", "#8e9bff", "#5063e8"),
                              ("BtnPink", "#ff8fb0", "#ff4f7b")):
        svg(name, 160, 76,
            f'  <rect x="2" y="8" width="156" height="66" rx="33" fill="{bottom}" fill-opacity="0.55"/>\n'
            '  <rect x="2" y="2" width="156" height="66" rx="33" fill="url(#g)"/>\n'
            '  <rect x="18" y="8" width="124" height="22" rx="11" fill="#ffffff" fill-opacity="0.3"/>\n',
            linear("g", top, bottom))
    svg("Play", 40, 40, '  <path d="M10 6 L34 20 L10 34 Z" fill="#ffffff" stroke="#ffffff" '
        'stroke-width="3" stroke-linejoin="round"/>\n')
    svg("AudioPlay", 52, 52, '  <circle cx="26" cy="26" r="24" fill="#0b0c1a" fill-opacity="0.55" '
        'stroke="#ffffff" stroke-opacity="0.8" stroke-width="2"/>\n'
        '  <path d="M20 15 L37 26 L20 37 Z" fill="#ffffff"/>\n')
    svg("AudioPause", 52, 52, '  <circle cx="26" cy="26" r="24" fill="#ff5d8f" fill-opacity="0.85" '
        'stroke="#ffffff" stroke-opacity="0.9" stroke-width="2"/>\n'
        '  <rect x="17" y="15" width="6" height="22" rx="2" fill="#ffffff"/>\n'
        '  <rect x="29" y="15" width="6" height="22" rx="2" fill="#ffffff"/>\n')
    svg("Ring", 124, 124, '  <circle cx="62" cy="62" r="57" fill="none" stroke="#ff5d8f" stroke-width="7"/>\n')
    svg("Backdrop", 360, 780,
        '  <rect width="360" height="780" fill="url(#bg)"/>\n'
        '  <circle cx="300" cy="120" r="160" fill="url(#glowA)"/>\n'
        '  <circle cx="40" cy="420" r="180" fill="url(#glowB)"/>\n'
        '  <circle cx="320" cy="700" r="150" fill="url(#glowA)"/>\n',
        linear("bg", "#241a52", "#0c0d1f") + radial("glowA", "#ff5d8f", "#ff5d8f", 0.22)
        + radial("glowB", "#5b7cff", "#5b7cff", 0.2))
    svg("Glow", 420, 420, '  <circle cx="210" cy="210" r="210" fill="url(#g)"/>\n',
        radial("g", "#ff5d8f", "#8e7dff", 0.55, 0))
    grooves = "".join(f'  <circle cx="150" cy="150" r="{r}" fill="none" stroke="#ffffff" '
                      f'stroke-opacity="0.07" stroke-width="2"/>\n' for r in range(104, 146, 7))
    svg("Vinyl", 300, 300, '  <circle cx="150" cy="150" r="148" fill="#0a0a14"/>\n' + grooves
        + '  <path d="M60 70 A120 120 0 0 1 150 30" fill="none" stroke="#ffffff" stroke-opacity="0.25" '
          'stroke-width="10" stroke-linecap="round"/>\n'
        + '  <circle cx="150" cy="150" r="148" fill="none" stroke="#ff5d8f" stroke-opacity="0.6" '
          'stroke-width="4"/>\n')
    svg("DiscRim", 200, 200, '  <circle cx="100" cy="100" r="95" fill="none" stroke="#0a0a14" stroke-width="10"/>\n'
        '  <circle cx="100" cy="100" r="89" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>\n')
    svg("Spindle", 32, 32, '  <circle cx="16" cy="16" r="14" fill="#0a0a14" stroke="#ffffff" '
        'stroke-opacity="0.8" stroke-width="3"/>\n  <circle cx="16" cy="16" r="4" fill="#ffffff"/>\n')
    svg("SideBtn", 104, 104,
        '  <circle cx="52" cy="56" r="48" fill="#05060f" fill-opacity="0.45"/>\n'
        '  <circle cx="52" cy="52" r="48" fill="url(#g)" stroke="#ffffff" stroke-opacity="0.35" stroke-width="3"/>\n'
        '  <ellipse cx="52" cy="28" rx="30" ry="12" fill="#ffffff" fill-opacity="0.18"/>\n',
        linear("g", "#3a4180", "#262b57"))
    svg("Cup", 56, 56, '  <path d="M14 8 H42 V22 A14 14 0 0 1 14 22 Z" fill="#ffd23f"/>\n'
        '  <path d="M14 12 H6 A8 8 0 0 0 16 28 M42 12 H50 A8 8 0 0 1 40 28" fill="none" stroke="#ffd23f" '
        'stroke-width="4"/>\n  <rect x="24" y="34" width="8" height="8" fill="#f5a623"/>\n'
        '  <rect x="16" y="42" width="24" height="8" rx="3" fill="#f5a623"/>\n')
    svg("Gift", 56, 56, '  <rect x="8" y="22" width="40" height="28" rx="4" fill="#ff5d8f"/>\n'
        '  <rect x="5" y="16" width="46" height="10" rx="3" fill="#ff8fb0"/>\n'
        '  <rect x="24" y="16" width="8" height="34" fill="#ffd23f"/>\n'
        '  <path d="M28 16 C18 4 8 10 16 16 Z M28 16 C38 4 48 10 40 16 Z" fill="#ffd23f"/>\n')
    svg("Crown", 56, 56, '  <path d="M6 40 L10 14 L20 26 L28 8 L36 26 L46 14 L50 40 Z" fill="#ffd23f" '
        'stroke="#fff1a8" stroke-width="2" stroke-linejoin="round"/>\n'
        '  <rect x="6" y="42" width="44" height="8" rx="3" fill="#f5a623"/>\n'
        '  <circle cx="28" cy="30" r="4" fill="#ff5d8f"/>\n')
    svg("Ball", 56, 56, '  <circle cx="28" cy="28" r="22" fill="url(#b)"/>\n'
        '  <path d="M8 24 Q28 34 48 24" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="3"/>\n'
        '  <ellipse cx="20" cy="18" rx="7" ry="5" fill="#ffffff" fill-opacity="0.6"/>\n',
        linear("b", "#7ff6ff", "#8e7dff"))
    svg("Avatar", 104, 104,
        '  <circle cx="52" cy="52" r="48" fill="url(#a)" stroke="#ffffff" stroke-opacity="0.6" stroke-width="3"/>\n'
        '  <circle cx="52" cy="44" r="16" fill="#ffffff"/>\n'
        '  <path d="M24 84 A28 24 0 0 1 80 84 Z" fill="#ffffff"/>\n',
        linear("a", "#ff5d8f", "#8e7dff"))
    svg("Plus", 40, 40, '  <circle cx="20" cy="20" r="18" fill="#3ee6a8" stroke="#ffffff" stroke-width="2"/>\n'
        '  <path d="M20 11 V29 M11 20 H29" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>\n')
    svg("TabBar", 720, 176,
        '  <rect x="0" y="0" width="720" height="200" rx="44" fill="url(#t)"/>\n'
        '  <rect x="40" y="1" width="640" height="3" rx="1.5" fill="#ffffff" fill-opacity="0.18"/>\n',
        linear("t", "#2a2f5c", "#15172e"))
    svg("TabMask", 220, 140, '  <rect x="10" y="10" width="200" height="120" rx="60" fill="url(#m)"/>\n',
        radial("m", "#ff5d8f", "#ff5d8f", 0.55, 0.05))


# --- layout -----------------------------------------------------------------------------
def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def at(ax, ay, pos, size, pivot=(0.5, 0.5)):
    return rect((ax, ay), (ax, ay), pos, size, pivot)


def fill():
    return rect((0, 0), (1, 1))


def image(sprite, color=None, raycast=False, **keys):
    entry = {"type": "Image", "sprite": sprite, "raycastTarget": raycast}
    if color is not None:
        entry["color"] = color
    entry.update(keys)
    return entry


def text(value, size, color=(1, 1, 1, 1), alignment="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignment": alignment,
            "wrap": False, "raycastTarget": False}


def node(name, components, *children, active=True):
    entry = {"name": name, "components": components}
    if not active:
        entry["active"] = False
    if children:
        entry["children"] = list(children)
    return entry


PINK = [1.0, 0.365, 0.56, 1]
LILAC = [0.77, 0.74, 1.0, 1]
DIM = [0.66, 0.68, 0.86, 1]


def pill_button(name, sprite, *children, active=True):
    return node(name, [at(1, 0.5, (-96, 0), (152, 72)), image(sprite, raycast=True), {"type": "Button"}],
                *children, active=active)


def row(k, song):
    bg = node("Bg", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (660, 144)), image("Song#Row")],
              node("SongIcon", [at(0, 0.5, (78, 0), (ICON, ICON)), image(f"Song#song_{song['id']}")],
                   node("Progress", [at(0.5, 0.5, (0, 0), (124, 124)),
                                     image("Song#Ring", imageType="Filled", fillMethod="Radial360", fillOrigin=2,
                                           fillAmount=0)]),
                   node("AudioBtn", [at(0.5, 0.5, (0, 0), (ICON, ICON)), image("Common#White", [1, 1, 1, 0], True),
                                     {"type": "Button"}],
                        node("Icon", [at(0.5, 0.5, (0, 0), (46, 46)), image("Song#AudioPlay")])),
                   node("PauseBtn", [at(0.5, 0.5, (0, 0), (ICON, ICON)), image("Common#White", [1, 1, 1, 0], True),
                                     {"type": "Button"}],
                        node("Icon", [at(0.5, 0.5, (0, 0), (46, 46)), image("Song#AudioPause")]), active=False)),
              node("SongName", [at(0, 0.5, (152, 24), (300, 46), (0, 0.5)),
                                text(song["songName"], 32, alignment="MiddleLeft")]),
              node("Star", [at(0, 0.5, (152, -26), (120, 34), (0, 0.5))],
                   *[node(f"S{j}", [at(0, 0.5, (17 + 38 * j, 0), (34, 34)), image("Song#MG_Star_001")])
                     for j in range(3)]),
              node("SongInfo", [at(0, 0.5, (152, -24), (330, 32), (0, 0.5)),
                                text(song["songInfo"], 22, DIM, "MiddleLeft")]),
              node("Score", [at(0, 0.5, (278, -26), (150, 34), (0, 0.5))],
                   node("ScoreText", [rect((0, 0), (1, 1)), text("", 26, LILAC, "MiddleLeft")])),
              node("SongState", [at(0, 1, (34, -12), (72, 32)), image(f"Song#{song['songState']}"
                                                                     if song["songState"] != "empty" else "Song#new")],
                   node("StateText", [fill(), text("", 19)]), active=song["songState"] != "empty"),
              pill_button("PlayBtn", "Song#BtnGreen",
                          node("Icon", [at(0, 0.5, (38, 2), (28, 28)), image("Song#Play")]),
                          node("Label", [rect((0, 0), (1, 1), (18, 2), (-36, 0)), text("PLAY", 28)])),
              pill_button("GoldBtn", "Song#BtnBlue",
                          node("Gem", [at(0, 0.5, (36, 2), (38, 34)), image("Screens#Gem")]),
                          node("GoldText", [rect((0, 0), (1, 1), (20, 2), (-40, 0)),
                                            text(song["gold"], 30)]), active=False),
              pill_button("ADBtn", "Song#BtnPink",
                          node("Icon", [at(0, 0.5, (38, 2), (40, 30)), image("Screens#Video")]),
                          node("Label", [rect((0, 0), (1, 1), (22, 2), (-44, 0)), text("FREE", 28)]), active=False))
    names = [("PlayBtn", "Bg/PlayBtn", "Button"), ("ADBtn", "Bg/ADBtn", "Button"),
             ("GoldBtn", "Bg/GoldBtn", "Button"), ("AudioBtn", "Bg/SongIcon/AudioBtn", "Button"),
             ("PauseBtn", "Bg/SongIcon/PauseBtn", "Button"), ("SongName", "Bg/SongName", "Text"),
             ("SongInfo", "Bg/SongInfo", "Text"),
             ("ScoreText", "Bg/Score/ScoreText", "Text"), ("GoldText", "Bg/GoldBtn/GoldText", "Text"),
             ("StateText", "Bg/SongState/StateText", "Text"), ("Progress", "Bg/SongIcon/Progress", "Image"),
             ("SongIcon", "Bg/SongIcon", "Image"), ("SongState", "Bg/SongState", "Image"),
             ("Score", "Bg/Score", "RectTransform"), ("Star", "Bg/Star", "RectTransform")]
    container = {"type": "PanelContainer",
                 "configArr": [{"itemName": n, "itemObj": o, "kind": kind} for n, o, kind in names]}
    return node(f"Row{k}", [rect((0, 1), (1, 1), (0, -160 * k), (0, 160), (0.5, 1)), container], bg)


def side_button(name, icon_sprite, label, x, y):
    return node(name, [at(0.5, 1, (x, y), (96, 96)), image("Song#SideBtn", raycast=True), {"type": "Button"}],
                node("Icon", [at(0.5, 0.5, (0, 2), (54, 54)), image(icon_sprite)]),
                node("Label", [at(0.5, 0, (0, -20), (140, 30)), text(label, 21, DIM)]))


def tab(slot, trans, label, sprite, x):
    return node(slot, [at(0.5, 0, (x, 40), (300, 136), (0.5, 0))],
                node(slot.replace("Tab", "MaskImage"), [at(0.5, 0, (0, -20), (200, 140), (0.5, 0)),
                                                        image("Song#TabMask")]),
                node(trans, [at(0.5, 0, (0, 14), (72, 72), (0.5, 0)), image(sprite)],
                     node("Label", [at(0.5, 0, (0, -26), (200, 34)), text(label, 26)])),
                node(slot.replace("Tab", "Btn"), [fill(), image("Common#White", [1, 1, 1, 0], True),
                                                  {"type": "Button"}]))


def layout(songs):
    rows = [row(k, songs[k % len(songs)]) for k in range(6)]
    top = node("Top", [rect((0, 1), (1, 1), (0, -36), (-40, 104), (0.5, 1))],
               node("SettingBtn", [at(0, 0.5, (52, 0), (84, 84)), image("Screens#Round", [1, 1, 1, 0.15], True),
                                   {"type": "Button"}],
                    node("Icon", [at(0.5, 0.5, (0, 0), (46, 46)), image("Screens#Gear")])),
               node("PlayerBtn", [at(0, 0.5, (150, 0), (84, 84)), image("Song#Avatar", raycast=True),
                                  {"type": "Button"}]),
               node("GoldBtn", [at(1, 0.5, (-118, 0), (236, 72)), image("Screens#Pill", [0.08, 0.09, 0.2, 0.92], True),
                                {"type": "Button"}],
                    node("Gem", [at(0, 0.5, (40, 1), (48, 42)), image("Screens#Gem")]),
                    node("GoldText", [rect((0, 0), (1, 1), (4, 0), (-72, 0)), text("0", 34)]),
                    node("Plus", [at(1, 0.5, (-28, 0), (38, 38)), image("Song#Plus")])))
    disc = node("Disc", [at(0.5, 1, (0, -330), (420, 420))],
                node("Glow", [fill(), image("Song#Glow")]),
                node("Vinyl", [at(0.5, 0.5, (0, 0), (300, 300)), image("Song#Vinyl")]),
                node("SongCD", [at(0.5, 0.5, (0, 0), (196, 196)),
                                {"type": "CircleImage", "sprite": "Song#song_1003", "segments": 64},
                                {"type": "EventTriggerListener"}],
                     node("Rim", [fill(), image("Song#DiscRim")]),
                     node("Hole", [at(0.5, 0.5, (0, 0), (32, 32)), image("Song#Spindle")])))
    header = node("Header", [fill()], disc,
                  node("Caption", [at(0.5, 1, (0, -508), (600, 30)), text("LAST PLAYED  \u00b7  TAP THE DISC", 21, PINK)]),
                  node("SongName", [at(0.5, 1, (0, -552), (620, 52)), text("First Light", 42)]),
                  side_button("CupBtn", "Song#Cup", "Trophies", -284, -220),
                  side_button("GiftBtn", "Song#Gift", "Gifts", -284, -370),
                  side_button("VIPBtn", "Song#Crown", "VIP", 284, -220),
                  side_button("BallBtn", "Song#Ball", "Balls", 284, -370))
    # At most five item steps tall, so the six rows always cover it whatever the screen's height.
    song_list = node("SongList", [at(0.5, 0, (0, 180), (680, 780), (0.5, 0)),
                                  {"type": "ScrollRect", "content": "Content", "horizontal": False, "vertical": True},
                                  {"type": "RectMask"}, image("Common#White", [1, 1, 1, 0], True)],
                     node("Content", [rect((0, 1), (1, 1), (0, 0), (0, 960), (0.5, 1))], *rows))
    tabs = node("Tabs", [rect((0, 0), (1, 0), (0, 0), (0, 176), (0.5, 0))],
                node("Bar", [fill(), image("Song#TabBar", raycast=True)]),
                tab("HomeTab", "HomeTrans", "Home", "Song#Home_001a", -180),
                tab("ShopTab", "ShopTrans", "Shop", "Song#MG_Shop_001", 180))
    names = [("SettingBtn", "Top/SettingBtn", "Button"), ("GoldBtn", "Top/GoldBtn", "Button"),
             ("ShopBtn", "Tabs/ShopTab/ShopBtn", "Button"), ("HomeBtn", "Tabs/HomeTab/HomeBtn", "Button"),
             ("PlayerBtn", "Top/PlayerBtn", "Button"), ("BallBtn", "Header/BallBtn", "Button"),
             ("CupBtn", "Header/CupBtn", "Button"), ("GiftBtn", "Header/GiftBtn", "Button"),
             ("VIPBtn", "Header/VIPBtn", "Button"),
             ("HomeMaskImage", "Tabs/HomeTab/HomeMaskImage", "Image"),
             ("ShopMaskImage", "Tabs/ShopTab/ShopMaskImage", "Image"),
             ("HomeTrans", "Tabs/HomeTab/HomeTrans", "RectTransform"),
             ("ShopTrans", "Tabs/ShopTab/ShopTrans", "RectTransform"),
             ("SongList", "SongList", "RectTransform"), ("GoldText", "Top/GoldBtn/GoldText", "Text"),
             ("SongName", "Header/SongName", "Text"), ("SongCD", "Header/Disc/SongCD", "RectTransform")]
    root = node("SongPanel", [fill(), image("Common#White", [0.05, 0.06, 0.13, 1], True),
                              {"type": "PanelContainer",
                               "configArr": [{"itemName": n, "itemObj": o, "kind": kind} for n, o, kind in names]}],
                node("Backdrop", [fill(), image("Song#Backdrop")]), header, song_list, top, tabs)
    root["layer"] = "UI"
    with open(LAYOUT, "w") as out:
        json.dump(root, out, indent=1)
        out.write("\n")


def main():
    songs = icons()
    pieces(sorted({song["songState"] for song in songs} - {"empty"}))
    layout(songs)


if __name__ == "__main__":
    main()
