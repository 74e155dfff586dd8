#!/usr/bin/env python3
"""Writes the ball-skin layouts: the tile "Panel/PlayerItem", the skin screen
"Layouts/PlayerPanel", and the ball strip inside "Layouts/GamePanel" (the
rest of that layout is kept as it is).

The files are committed under content/resources; run this again after
changing a look here:  python3 tools/screenart/make_skin_layouts.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "resources")

YELLOW = [1, 0.86, 0.36, 1]
LAVENDER = [0.72, 0.75, 0.9, 1]
WHITE = [1, 1, 1, 1]
GREEN = [0.3, 0.85, 0.45, 1]
INDIGO = [0.42, 0.5, 0.98, 1]


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def image(sprite, color=None, hit=False, **keys):
    c = {"type": "Image", "sprite": sprite}
    if color:
        c["color"] = color
    if not hit:
        c["raycastTarget"] = False
    c.update(keys)
    return c


def text(value, size, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}


def node(name, *children, components=(), active=True):
    entry = {"name": name}
    if not active:
        entry["active"] = False
    entry["components"] = list(components)
    if children:
        entry["children"] = list(children)
    return entry


def entry(name, path, kind="Node"):
    return {"itemName": name, "itemObj": path, "kind": kind}


# --- one skin tile --------------------------------------------------------------------
TILE = (156, 196)
write("Panel/PlayerItem.prefab", dict(layer="UI", **node(
    "PlayerItem",
    node("Icon", components=[rect((0.5, 1), (0, -84), (120, 120)), image("Player#ball_1")]),
    node("Text", components=[rect((0.5, 0), (0, 26), (140, 30)), text("Classic", 22)]),
    node("State", components=[rect((1, 1), (-30, -30), (48, 48)), image("Player#PL_Lock_001")]),
    components=[rect((0, 1), (0, 0), TILE, pivot=(0, 1)), image("Player#PL_Tile", hit=True),
                {"type": "Button"},
                {"type": "PanelContainer", "configArr": [
                    entry("PlayerItem", "", "Button"), entry("Icon", "Icon", "Image"),
                    entry("State", "State", "Image"), entry("Text", "Text", "Text")]}])))


# --- the three action buttons, shared by the screen and the strip ---------------------
def actions(y, width):
    """The three buttons in one place, their bottom edge `y` above the parent's."""
    h = 112
    place = rect((0.5, 0), (0, y), (width, h), pivot=(0.5, 0))
    return [
        node("UsedBtn", node("UsedText", components=[stretch(), text("Use", 42)]),
             components=[place, image("Screens#Pill", GREEN, hit=True), {"type": "Button"}]),
        node("DiamondBtn", node("DiamondNum", components=[rect((0, 0), (50, 2), (-100, 0), anchor_max=(1, 1)),
                                                          text("200", 44)]),
             components=[place, image("Player#PL_BtnDiamond_001", hit=True), {"type": "Button"}], active=False),
        node("ADBtn",
             node("Icon", components=[rect((0, 0.5), (70, 2), (64, 48)), image("Screens#Video")]),
             node("Label", components=[rect((0, 0), (40, 2), (-100, 0), anchor_max=(1, 1)), text("FREE", 42)]),
             components=[place, image("Screens#Pill", INDIGO, hit=True), {"type": "Button"}], active=False),
    ]


def action_entries(prefix):
    return [entry("UsedBtn", prefix + "UsedBtn", "Button"), entry("UsedText", prefix + "UsedBtn/UsedText", "Text"),
            entry("DiamondBtn", prefix + "DiamondBtn", "Button"),
            entry("DiamondNum", prefix + "DiamondBtn/DiamondNum", "Text"),
            entry("ADBtn", prefix + "ADBtn", "Button")]


# --- the skin screen ---------------------------------------------------------------------
def tab(name, icon, label, x):
    return node(name,
                node(name.replace("Btn", "Mask"), components=[stretch(), image("Player#PL_TabMask")]),
                node("Icon", components=[rect((0, 0.5), (62, 0), (60, 60)), image(icon)]),
                node(name.replace("Btn", "Text"), components=[rect((0, 0), (110, 0), (-120, 0), pivot=(0, 0.5),
                                                                   anchor_max=(0, 1)), text(label, 34, WHITE, "MiddleLeft")]),
                components=[rect((0.5, 0.5), (x, 0), (300, 92)), image("Common#White", [1, 1, 1, 0], hit=True),
                            {"type": "Button", "targetGraphic": "Icon"}])


top = node("Top",
           node("CloseBtn", node("Icon", components=[rect((0.5, 0.5), (0, 0), (88, 88)), image("Achievement#Close")]),
                components=[rect((0, 0.5), (60, 0), (88, 88)), image("Common#White", [1, 1, 1, 0], hit=True),
                            {"type": "Button", "targetGraphic": "Icon"}]),
           node("Title", components=[rect((0.5, 0.5), (0, 0), (320, 70)), text("BALLS", 46, YELLOW)]),
           node("Gold",
                node("Gem", components=[rect((0, 0.5), (40, 0), (50, 44)), image("Screens#Gem")]),
                node("GoldText", components=[rect((0, 0), (30, 0), (-70, 0), anchor_max=(1, 1)), text("0", 34)]),
                components=[rect((1, 0.5), (-110, 0), (190, 70)), image("Screens#Pill", [0.08, 0.09, 0.18, 0.9])]),
           components=[rect((0, 1), (0, -20), (-40, 100), pivot=(0.5, 1), anchor_max=(1, 1))])

stage = node("Stage",
             node("Spot", components=[rect((0.5, 0.5), (0, 40), (560, 560)), image("Player#PL_Spot", [0.55, 0.45, 1, 0.45])]),
             node("Pedestal", components=[rect((0.5, 0.5), (0, -150), (440, 152)), image("Player#PL_Stage")]),
             node("SkinName", components=[rect((0.5, 0.5), (0, -268), (600, 64)), text("Classic", 48)]),
             node("SkinInfo", components=[rect((0.5, 0.5), (0, -318), (600, 40)), text("The first ball", 28, LAVENDER)]),
             components=[rect((0.5, 1), (0, -470), (720, 10))])

tabs = node("Tabs", tab("BallBtn", "Player#PL_Sphere_001a", "Balls", -158),
            tab("PlayerBtn", "Player#PL_Role_001b", "Roles", 158),
            components=[rect((0.5, 1), (0, -876), (640, 112)), image("Player#PL_TabBar")])

grid = node("Scroll",
            node("Content",
                 node("Highlight", components=[rect((0, 1), (0, 0), TILE, pivot=(0, 1)), image("Player#PL_TileLight")]),
                 components=[rect((0.5, 1), (0, 0), (682, 428), pivot=(0.5, 1))]),
            components=[rect((0.5, 1), (0, -950), (700, 440), pivot=(0.5, 1)), {"type": "ScrollRect", "content": "Content",
                        "horizontal": False, "vertical": True, "movementType": "Elastic"}, {"type": "RectMask"}])

write("Layouts/PlayerPanel.prefab", dict(layer="UI", **node(
    "PlayerPanel", top, stage, tabs, grid, *actions(44, 420),
    components=[stretch(), image("Player#PL_Backdrop", hit=True),
                {"type": "PanelContainer", "configArr": [
                    entry("CloseBtn", "Top/CloseBtn", "Button"), entry("GoldText", "Top/Gold/GoldText", "Text"),
                    entry("SkinName", "Stage/SkinName", "Text"), entry("SkinInfo", "Stage/SkinInfo", "Text"),
                    entry("BallBtn", "Tabs/BallBtn", "Button"), entry("PlayerBtn", "Tabs/PlayerBtn", "Button"),
                    entry("BallMask", "Tabs/BallBtn/BallMask", "Image"),
                    entry("PlayerMask", "Tabs/PlayerBtn/PlayerMask", "Image"),
                    entry("BallText", "Tabs/BallBtn/BallText", "Text"),
                    entry("PlayerText", "Tabs/PlayerBtn/PlayerText", "Text"),
                    entry("Content", "Scroll/Content", "RectTransform"),
                    entry("Highlight", "Scroll/Content/Highlight", "RectTransform")] + action_entries("")}])))


# --- the in-game ball strip ------------------------------------------------------------
# Open, its centre is 230 above the screen's bottom: 580 tall, it covers the start hints
# and reaches 60 below the edge; closed (-500) it is out of sight.
strip = node("PlayerList",
             node("Title", components=[rect((0.5, 1), (0, -52), (480, 50)), text("CHOOSE YOUR BALL", 30, YELLOW)]),
             node("CloseBtn", node("Icon", components=[rect((0.5, 0.5), (0, 0), (72, 72)), image("Achievement#Close")]),
                  components=[rect((1, 1), (-58, -52), (88, 88)), image("Common#White", [1, 1, 1, 0], hit=True),
                              {"type": "Button", "targetGraphic": "Icon"}]),
             node("Scroll",
                  node("Content",
                       node("Highlight", components=[rect((0, 1), (0, 0), TILE, pivot=(0, 1)),
                                                     image("Player#PL_TileLight")]),
                       components=[rect((0, 1), (0, 0), (1360, 196), pivot=(0, 1))]),
                  components=[rect((0.5, 1), (0, -92), (700, 200), pivot=(0.5, 1)),
                              {"type": "ScrollRect", "content": "Content", "horizontal": True, "vertical": False,
                               "movementType": "Elastic"}, {"type": "RectMask"}]),
             *actions(120, 360),
             components=[rect((0.5, 0), (0, -500), (720, 580)), image("Player#PL_Sheet", hit=True)])
ball_btn = node("BallBtn", node("Icon", components=[rect((0.5, 0.5), (0, 0), (112, 112)), image("Player#PL_Skins")]),
                node("Label", components=[rect((0.5, 0.5), (0, -78), (160, 36)), text("BALLS", 24, LAVENDER)]),
                components=[rect((1, 0), (-92, 156), (120, 120)), image("Common#White", [1, 1, 1, 0], hit=True),
                            {"type": "Button", "targetGraphic": "Icon"}])

path = os.path.join(ROOT, "Layouts/GamePanel.prefab")
with open(path) as source:
    hud = json.load(source)
anchor = next(child for child in hud["children"] if child["name"] == "Anchor")
anchor["children"] = [c for c in anchor["children"] if c["name"] not in ("BallBtn", "PlayerList")] + [ball_btn, strip]
container = next(c for c in hud["components"] if c["type"] == "PanelContainer")
strip_names = {"BallBtn", "CloseBtn", "UsedBtn", "UsedText", "DiamondBtn", "DiamondNum", "ADBtn", "PlayerList", "Content",
               "Highlight", "PlayerScroll"}
container["configArr"] = [e for e in container["configArr"] if e["itemName"] not in strip_names] + [
    entry("BallBtn", "Anchor/BallBtn", "Button"), entry("CloseBtn", "Anchor/PlayerList/CloseBtn", "Button"),
    entry("PlayerList", "Anchor/PlayerList", "RectTransform"),
    entry("Content", "Anchor/PlayerList/Scroll/Content", "RectTransform"),
    entry("PlayerScroll", "Anchor/PlayerList/Scroll", "ScrollRect"),
    entry("Highlight", "Anchor/PlayerList/Scroll/Content/Highlight", "RectTransform")] + action_entries("Anchor/PlayerList/")
write("Layouts/GamePanel.prefab", hud)
