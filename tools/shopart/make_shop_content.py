#!/usr/bin/env python3
"""Writes the shop's authored content: the "Shop" sprite atlas (one gem
picture per offer, named by the shop table's iconName, and the screen's
frames), the screen layout Layouts/ShopPanel and the offer row Panel/ShopItem.

The files are committed under content/; run this again after changing a look
here:  python3 tools/shopart/make_shop_content.py
"""
import json
import math
import os

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
SPRITES = os.path.join(CONTENT, "sprites", "Shop")
RESOURCES = os.path.join(CONTENT, "resources")

# The run's screens' palette.
NAVY = [0.06, 0.07, 0.14, 1]
LAVENDER = [0.72, 0.74, 0.92, 1]
GOLD = [1.0, 0.83, 0.3, 1]
WHITE = [1, 1, 1, 1]
GREEN = [0.27, 0.82, 0.42, 1]


def svg(name, width, height, body):
    os.makedirs(SPRITES, exist_ok=True)
    with open(os.path.join(SPRITES, name + ".svg"), "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                  % (width, height, width, height))
        out.write(body.strip("\n") + "\n</svg>\n")


def write(path, data):
    full = os.path.join(RESOURCES, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


# --- sprites --------------------------------------------------------------------
# The currency's gem (as Screens#Gem) at any place and size: facets of one cut.
GEM_FACETS = [
    ("M14 2 L58 2 L70 20 L36 62 L2 20 Z", "#38d9f5"),
    ("M14 2 L26 20 L2 20 Z", "#9bf0ff"),
    ("M58 2 L46 20 L70 20 Z", "#1ba7d1"),
    ("M26 20 L46 20 L36 62 Z", "#6fe6ff"),
    ("M2 20 L26 20 L36 62 Z", "#22b8e0"),
    ("M46 20 L70 20 L36 62 Z", "#1390b8"),
    ("M14 2 L58 2 L46 20 L26 20 Z", "#c8f8ff"),
]


def gem(cx, cy, size, rotate=0):
    """A gem of `size` pixels wide centred on (cx, cy)."""
    k = size / 72.0
    paths = "".join('<path d="%s" fill="%s"/>' % facet for facet in GEM_FACETS)
    return ('<g transform="translate(%.1f %.1f) rotate(%d) scale(%.3f) translate(-36 -32)">'
            '<path d="M14 2 L58 2 L70 20 L36 62 L2 20 Z" fill="#06243a" fill-opacity="0.35" transform="translate(0 4)"/>'
            '%s</g>' % (cx, cy, rotate, k, paths))


def sparkle(cx, cy, r, color="#ffffff", opacity=1.0):
    return ('<path d="M{x} {t} Q{x} {y} {r2} {y} Q{x} {y} {x} {b} Q{x} {y} {l} {y} Q{x} {y} {x} {t} Z" '
            'fill="{c}" fill-opacity="{o}"/>').format(x=cx, y=cy, t=cy - r, b=cy + r, l=cx - r * 0.8, r2=cx + r * 0.8,
                                                      c=color, o=opacity)


def glow(cx, cy, r, color, opacity, name):
    return ('<defs><radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%.2f"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="%d" cy="%d" r="%d" fill="url(#%s)"/>' % (name, color, opacity, color, cx, cy, r, name))


ICON_W, ICON_H = 150, 130

# 1: one gem.
svg("shop_gems_1", ICON_W, ICON_H,
    glow(75, 68, 62, "#5fe3ff", 0.45, "g") + gem(75, 68, 78) + sparkle(112, 30, 12) + sparkle(40, 98, 7, opacity=0.8))
# 2: two gems.
svg("shop_gems_2", ICON_W, ICON_H,
    glow(75, 68, 64, "#5fe3ff", 0.45, "g") + gem(52, 76, 62, -12) + gem(96, 62, 72, 10) + sparkle(120, 26, 11))
# 3: a heap of three.
svg("shop_gems_3", ICON_W, ICON_H,
    glow(75, 70, 66, "#5fe3ff", 0.5, "g") + gem(42, 86, 56, -16) + gem(108, 86, 56, 14) + gem(75, 58, 72)
    + sparkle(124, 30, 12) + sparkle(28, 40, 8, opacity=0.8))
# 4: a pouch of gems.
svg("shop_gems_4", ICON_W, ICON_H, glow(75, 70, 68, "#b07cff", 0.5, "g") + """
<defs><linearGradient id="bag" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#a66bff"/><stop offset="1" stop-color="#6235c9"/></linearGradient></defs>
<path d="M40 56 Q22 118 75 122 Q128 118 110 56 Z" fill="url(#bag)"/>
<path d="M48 66 Q40 104 62 114" stroke="#ffffff" stroke-opacity="0.25" stroke-width="6" fill="none" stroke-linecap="round"/>
<rect x="42" y="50" width="66" height="12" rx="6" fill="#ffd24a"/>
""" + gem(58, 40, 44, -14) + gem(92, 38, 48, 12) + gem(75, 28, 40) + sparkle(126, 26, 11))
# 5: a bowl brimming with gems.
svg("shop_gems_5", ICON_W, ICON_H, glow(75, 70, 70, "#ffd24a", 0.4, "g") + gem(40, 58, 46, -18) + gem(110, 58, 46, 18)
    + gem(60, 46, 50, -6) + gem(92, 44, 52, 8) + gem(75, 30, 46) + """
<defs><linearGradient id="bowl" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe27a"/><stop offset="1" stop-color="#d68a16"/></linearGradient></defs>
<path d="M14 68 L136 68 Q130 118 75 120 Q20 118 14 68 Z" fill="url(#bowl)"/>
<rect x="10" y="62" width="130" height="14" rx="7" fill="#fff0b0"/>
<path d="M32 86 Q44 106 70 110" stroke="#ffffff" stroke-opacity="0.35" stroke-width="6" fill="none" stroke-linecap="round"/>
""" + sparkle(130, 24, 12) + sparkle(22, 34, 8, opacity=0.85))
# 6: a treasure chest overflowing.
svg("shop_gems_6", ICON_W, ICON_H, glow(75, 66, 74, "#ffd24a", 0.55, "g") + """
<defs><linearGradient id="wood" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#c9733a"/><stop offset="1" stop-color="#7a3d1c"/></linearGradient>
<linearGradient id="lid" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e08b48"/><stop offset="1" stop-color="#9c4f22"/></linearGradient></defs>
<path d="M22 36 Q75 4 128 36 L128 52 L22 52 Z" fill="url(#lid)"/>
<path d="M22 36 Q75 4 128 36" stroke="#ffd24a" stroke-width="6" fill="none"/>
""" + gem(44, 60, 44, -20) + gem(106, 60, 44, 20) + gem(60, 50, 48, -8) + gem(92, 50, 48, 8) + gem(75, 44, 50) + """
<rect x="16" y="64" width="118" height="56" rx="10" fill="url(#wood)"/>
<rect x="16" y="64" width="118" height="12" rx="6" fill="#ffd24a"/>
<rect x="36" y="64" width="10" height="56" fill="#ffd24a" fill-opacity="0.9"/>
<rect x="104" y="64" width="10" height="56" fill="#ffd24a" fill-opacity="0.9"/>
<rect x="64" y="78" width="22" height="26" rx="5" fill="#ffe27a" stroke="#9c5a14" stroke-width="3"/>
<circle cx="75" cy="89" r="4" fill="#7a3d1c"/>
""" + sparkle(132, 20, 13) + sparkle(20, 26, 9) + sparkle(118, 110, 7, opacity=0.8))

# The header's gem burst.
RAY_FADE = ('<defs><radialGradient id="r" gradientUnits="userSpaceOnUse" cx="180" cy="130" r="176">'
            '<stop offset="0" stop-color="#7fe8ff" stop-opacity="0.32"/>'
            '<stop offset="1" stop-color="#7fe8ff" stop-opacity="0"/></radialGradient></defs>')
rays = RAY_FADE + "".join('<path d="M180 130 L%.1f %.1f L%.1f %.1f Z" fill="url(#r)"/>' % (
    180 + 176 * math.cos(a), 130 + 176 * math.sin(a), 180 + 176 * math.cos(a + 0.16), 130 + 176 * math.sin(a + 0.16))
    for a in [i * math.pi / 6 for i in range(12)])
svg("Hero", 360, 260, glow(180, 130, 130, "#48d8ff", 0.55, "h") + rays
    + gem(96, 168, 70, -22) + gem(264, 168, 70, 22) + gem(180, 124, 150)
    + sparkle(268, 52, 16) + sparkle(84, 70, 11) + sparkle(300, 210, 8, opacity=0.8) + sparkle(52, 200, 7, opacity=0.7))

# An offer's card: the rows of the run's screens, with a lit top edge.
svg("Card", 640, 144, """
<defs><linearGradient id="c" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2e3458"/><stop offset="1" stop-color="#20253f"/></linearGradient></defs>
<rect x="2" y="6" width="636" height="136" rx="30" fill="#000000" fill-opacity="0.25"/>
<rect x="2" y="2" width="636" height="136" rx="30" fill="url(#c)" stroke="#4a5290" stroke-opacity="0.7" stroke-width="3"/>
<rect x="30" y="5" width="580" height="3" rx="1.5" fill="#ffffff" fill-opacity="0.10"/>
""")
# The round well an offer's picture sits in.
svg("Well", 128, 128, """
<defs><radialGradient id="w" cx="0.5" cy="0.4"><stop offset="0" stop-color="#3b4680"/><stop offset="1" stop-color="#161a33"/></radialGradient></defs>
<circle cx="64" cy="64" r="62" fill="url(#w)"/>
<circle cx="64" cy="64" r="60" fill="none" stroke="#6d79c9" stroke-opacity="0.45" stroke-width="3"/>
""")
# The progress bar towards a payout.
svg("BarTrack", 240, 22, '<rect x="0" y="0" width="240" height="22" rx="11" fill="#0e1126"/>'
    '<rect x="1.5" y="1.5" width="237" height="19" rx="9.5" fill="none" stroke="#4a5290" stroke-opacity="0.6" stroke-width="2"/>')
svg("BarFill", 240, 22, """
<defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8ff1ff"/><stop offset="1" stop-color="#1fb3e0"/></linearGradient></defs>
<rect x="0" y="0" width="240" height="22" rx="11" fill="url(#f)"/>
<rect x="10" y="3" width="220" height="6" rx="3" fill="#ffffff" fill-opacity="0.35"/>
""")
# The close cross.
svg("Close", 48, 48, '<path d="M10 10 L38 38 M38 10 L10 38" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>')
# A soft light behind the header.
svg("Glow", 256, 256, glow(128, 128, 128, "#3d7bff", 0.5, "l"))


# --- layouts --------------------------------------------------------------------
def rect(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def centred(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return rect(anchor, anchor, pos, size, pivot)


def image(sprite, color=None, raycast=False, **keys):
    entry = {"type": "Image", "sprite": sprite}
    if color is not None:
        entry["color"] = color
    if not raycast:
        entry["raycastTarget"] = False
    entry.update(keys)
    return entry


def text(value, size, color, alignment="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": alignment,
            "wrap": False, "raycastTarget": False}


def node(name, *children, components=(), **keys):
    entry = {"name": name}
    entry.update(keys)
    if components:
        entry["components"] = list(components)
    if children:
        entry["children"] = list(children)
    return entry


def container(*entries):
    return {"type": "PanelContainer",
            "configArr": [{"itemName": n, "itemObj": p, "kind": k} for n, p, k in entries]}


ROW_W, ROW_H = 640, 144

item = node(
    "ShopItem",
    node("Card", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), image("Shop#Card")]),
    node("Well", components=[centred((86, 0), (116, 116), anchor=(0, 0.5)), image("Shop#Well")]),
    node("Diamond", components=[centred((86, 2), (112, 97), anchor=(0, 0.5)), image("Shop#shop_gems_1")]),
    node("DiamondNum", components=[centred((170, 20), (250, 56), anchor=(0, 0.5), pivot=(0, 0.5)),
                                   text("+50 gems", 40, WHITE, "MiddleLeft")]),
    node("Track",
         node("Progress", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                      image("Shop#BarFill", imageType="Filled", fillMethod="Horizontal",
                                            fillOrigin=0, fillAmount=0)]),
         components=[centred((170, -28), (220, 20), anchor=(0, 0.5), pivot=(0, 0.5)), image("Shop#BarTrack")]),
    node("Hint", components=[centred((170, -28), (250, 36), anchor=(0, 0.5), pivot=(0, 0.5)),
                             text("Instant reward", 26, GOLD, "MiddleLeft")]),
    node("ADBtn",
         node("Video", components=[centred((-48, 2), (48, 36)), image("Screens#Video")]),
         node("ADNum", components=[centred((24, 2), (110, 50)), text("0/3", 34, WHITE)]),
         components=[centred((-118, 0), (200, 92), anchor=(1, 0.5)), image("Screens#Pill", GREEN, raycast=True),
                     {"type": "Button"}]),
    components=[centred((0, 0), (ROW_W, ROW_H), anchor=(0.5, 1), pivot=(0.5, 1)),
                container(("Diamond", "Diamond", "Image"), ("ADBtn", "ADBtn", "Button"),
                          ("DiamondNum", "DiamondNum", "Text"), ("ADNum", "ADBtn/ADNum", "Text"),
                          ("Progress", "Track/Progress", "Image"), ("ProgressBar", "Track", "Node"),
                          ("Hint", "Hint", "Node"))],
    layer="UI")
write("Panel/ShopItem.prefab", item)

LIST_TOP = 452      # design pixels from the top of the screen to the first row
LIST_BOTTOM = 120   # above the banner advertisement (100 pixels) at the bottom

panel = node(
    "ShopPanel",
    node("Glow", components=[centred((0, -300), (900, 700), anchor=(0.5, 1)), image("Shop#Glow", [1, 1, 1, 0.7])]),
    node("Top",
         node("CloseBtn",
              node("Icon", components=[centred((0, 0), (40, 40)), image("Shop#Close")]),
              components=[centred((60, 0), (84, 84), anchor=(0, 0.5)), image("Screens#Round", [1, 1, 1, 0.15], raycast=True),
                          {"type": "Button"}]),
         node("Gold",
              node("Gem", components=[centred((40, 0), (50, 44), anchor=(0, 0.5)), image("Screens#Gem")]),
              node("GoldText", components=[centred((20, 0), (130, 60)), text("0", 34, WHITE)]),
              components=[centred((-120, 0), (210, 70), anchor=(1, 0.5)), image("Screens#Pill", [0.08, 0.09, 0.18, 0.9])]),
         components=[rect((0, 1), (1, 1), (0, -20), (-40, 100), pivot=(0.5, 1))]),
    node("Head",
         node("Hero", components=[centred((0, -230), (360, 260), anchor=(0.5, 1)), image("Shop#Hero")]),
         node("Title", components=[centred((0, -372), (600, 70), anchor=(0.5, 1)), text("GEM SHOP", 56, GOLD)]),
         node("Hint", components=[centred((0, -420), (600, 40), anchor=(0.5, 1)),
                                  text("Watch videos and collect free gems", 28, LAVENDER)]),
         components=[rect((0, 0), (1, 1), (0, 0), (0, 0))]),
    node("List",
         node("Content", components=[rect((0, 1), (1, 1), (0, 0), (0, 0), pivot=(0.5, 1))]),
         components=[rect((0, 0), (1, 1), (0, (LIST_BOTTOM - LIST_TOP) / 2.0), (0, -(LIST_TOP + LIST_BOTTOM))),
                     {"type": "ScrollRect", "content": "Content", "horizontal": False, "vertical": True,
                      "movementType": "Elastic"},
                     {"type": "RectMask"}]),
    components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), image("Common#White", NAVY, raycast=True),
                container(("CloseBtn", "Top/CloseBtn", "Button"), ("GoldText", "Top/Gold/GoldText", "Text"),
                          ("Content", "List/Content", "RectTransform"))],
    layer="UI")
write("Layouts/ShopPanel.prefab", panel)
