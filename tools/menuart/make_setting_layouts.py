#!/usr/bin/env python3
"""Writes the layouts of the settings menu, the game-settings screen, the
rate screen and the timing calibration (content/resources/Layouts/
SettingPanel, GameSettingPanel, RatePanel and CalibrationPanel). Their sprites are the SVG files of the atlases "Setting" and
"Score" under content/sprites.

The files are committed; run this again after changing a look here:
    python3 tools/menuart/make_setting_layouts.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "resources", "Layouts")

GOLD = [1, 0.86, 0.36, 1]
MUTED = [0.72, 0.75, 0.9, 1]
WHITE = [1, 1, 1, 1]
GREEN = [0.3, 0.85, 0.45, 1]
DIM = [0.02, 0.02, 0.06, 0.78]


def hexrgb(text, a=1.0):
    text = text.lstrip("#")
    return [round(int(text[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [a]


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def stretch():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def top(pos, size, pivot=(0.5, 1)):
    """Hung from the top centre of the parent."""
    return rect([0.5, 1], [0.5, 1], list(pivot), pos, size)


def centre(pos, size):
    return rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], pos, size)


def image(sprite, color=None, hit=False):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": hit}
    if color is not None:
        c["color"] = color
    return c


def text(value, size, color, alignment="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": alignment,
            "raycastTarget": False}


def node(name, *children, components=(), **keys):
    entry = {"name": name}
    entry.update(keys)
    entry["components"] = list(components)
    if children:
        entry["children"] = list(children)
    return entry


def label(name, value, size, color, placement, alignment="MiddleCenter"):
    return node(name, components=[placement, text(value, size, color, alignment)])


def pill_button(name, caption, pos, color=GREEN, size=(440, 124)):
    return node(name,
                label("Label", caption, 42, WHITE, stretch()),
                components=[centre(pos, list(size)), image("Screens#Pill", color, hit=True), {"type": "Button"}])


def root(name, entries, *children):
    return node(name, *children, layer="UI",
                components=[stretch(), image("Common#White", DIM, hit=True),
                            {"type": "PanelContainer", "configArr": [
                                {"itemName": n, "itemObj": path, "kind": kind} for n, path, kind in entries]}])


def card(sprite, size, y, *children):
    return node("Card", *children, components=[centre([0, y], list(size)), image(sprite, hit=True)])


def emblem(sprite, size):
    return node("Emblem", components=[top([0, size / 2 - 10], [size, size], (0.5, 0.5)), image(sprite)])


def badge(color, icon, icon_size=(44, 44)):
    return node("Badge",
                node("Icon", components=[centre([0, 2], list(icon_size)), image(icon)]),
                components=[rect([0, 0.5], [0, 0.5], [0.5, 0.5], [62, 0], [76, 76]), image("Setting#Badge", color)])


# --- the settings menu -------------------------------------------------------

MENU_ROWS = [
    ("SettingBtn", "Game settings", "#8e7dff", "Setting#IconTune", (44, 44)),
    ("ShopBtn", "Gem shop", "#2fb8e6", "Screens#Gem", (50, 44)),
    ("HelpBtn", "How to play", "#3fc46a", "Setting#IconHelp", (44, 44)),
    ("GradeBtn", "Rate us", "#ffa928", "Setting#IconStar", (44, 44)),
    ("PrivacyBtn", "Privacy policy", "#4f8cff", "Setting#IconShield", (44, 44)),
    ("LanguageBtn", "Language", "#ff5d8f", "Setting#IconGlobe", (44, 44)),
]
ROW_TOP = 196
ROW_STEP = 128


def menu_row(index, name, caption, color, icon, icon_size):
    children = [badge(hexrgb(color), icon, icon_size),
                label("Label", caption, 34, WHITE, rect([0, 0], [1, 1], [0, 0.5], [124, 0], [-190, 0]), "MiddleLeft"),
                node("Chevron", components=[rect([1, 0.5], [1, 0.5], [0.5, 0.5], [-40, 0], [22, 34]),
                                            image("Setting#Chevron", [1, 1, 1, 0.55])])]
    if name == "LanguageBtn":
        children.insert(2, label("Value", "English", 28, MUTED, rect([1, 0], [1, 1], [1, 0.5], [-72, 0], [200, 0]),
                                 "MiddleRight"))
    return node(name, *children,
                components=[top([0, -(ROW_TOP + index * ROW_STEP)], [540, 112]), image("Setting#Row", hit=True),
                            {"type": "Button"}])


def setting_panel():
    rows = [menu_row(k, *row) for k, row in enumerate(MENU_ROWS)]
    version_y = -(ROW_TOP + len(MENU_ROWS) * ROW_STEP) - 46
    menu = card("Setting#Card", (620, 1100), 30,
                emblem("Setting#Emblem", 160),
                label("Title", "SETTINGS", 48, GOLD, top([0, -86], [440, 70])),
                *rows,
                label("VersionLabel", "Version", 26, [0.72, 0.75, 0.9, 0.7], top([-8, version_y], [200, 40], (1, 1)),
                      "MiddleRight"),
                label("VersionInfo", "0.0.0", 26, [0.72, 0.75, 0.9, 0.7], top([8, version_y], [200, 40], (0, 1)),
                      "MiddleLeft"),
                node("CloseBtn", components=[rect([1, 1], [1, 1], [0.5, 0.5], [-56, -56], [84, 84]),
                                             image("Achievement#Close", hit=True), {"type": "Button"}]))
    language = node(
        "LanguageAnchor",
        node("PopCard",
             label("Title", "LANGUAGE", 44, GOLD, top([0, -40], [440, 64])),
             node("English",
                  node("Flag", components=[rect([0, 0.5], [0, 0.5], [0.5, 0.5], [62, 0], [76, 76]),
                                           image("Setting#Badge", hexrgb("#ff5d8f"))],
                       children=[node("Icon", components=[centre([0, 2], [44, 44]), image("Setting#IconGlobe")])]),
                  label("Label", "English", 34, WHITE, rect([0, 0], [1, 1], [0, 0.5], [124, 0], [-200, 0]),
                        "MiddleLeft"),
                  node("Check", components=[rect([1, 0.5], [1, 0.5], [0.5, 0.5], [-52, 0], [48, 48]),
                                            image("Setting#Check")]),
                  components=[top([0, -130], [480, 112]), image("Setting#Row", [1, 1, 1, 1])]),
             label("Note", "More languages are on the way!", 28, MUTED, top([0, -262], [480, 50])),
             pill_button("LanguageCloseBtn", "OK", [0, -160], size=(360, 112)),
             components=[centre([0, 40], [560, 520]), image("Setting#PopCard", hit=True)]),
        scale=0,
        components=[stretch(), image("Common#White", [0.02, 0.02, 0.06, 0.6], hit=True)])
    entries = [("CloseBtn", "Card/CloseBtn", "Button"), ("VersionInfo", "Card/VersionInfo", "Text"),
               ("LanguageAnchor", "LanguageAnchor", "RectTransform"),
               ("LanguageCloseBtn", "LanguageAnchor/PopCard/LanguageCloseBtn", "Button")]
    entries[1:1] = [(name, "Card/" + name, "Button") for name, *_ in MENU_ROWS]
    return root("SettingPanel", entries, menu, language)


# --- the game settings -------------------------------------------------------

SWITCH_ROWS = [
    ("MusicBtn", "Music", "Songs and previews", "#8e7dff", "Setting#IconMusic", (44, 44)),
    ("SoundBtn", "Sound", "Taps and rewards", "#2fb8e6", "Setting#IconSound", (44, 44)),
    ("VibrateBtn", "Vibration", "A buzz on every landing", "#ff5d8f", "Setting#IconVibrate", (44, 44)),
    ("EndlessBtn", "Endless mode", "Songs follow one another", "#ffa928", "Setting#IconInfinity", (50, 44)),
]


def switch_row(index, name, caption, note, color, icon, icon_size):
    return node("Row" + str(index + 1),
                badge(hexrgb(color), icon, icon_size),
                label("Label", caption, 34, WHITE, rect([0, 0.5], [1, 0.5], [0, 0], [124, -2], [-290, 44]),
                      "MiddleLeft"),
                label("Note", note, 22, MUTED, rect([0, 0.5], [1, 0.5], [0, 1], [124, -4], [-270, 34]), "MiddleLeft"),
                node(name, components=[rect([1, 0.5], [1, 0.5], [0.5, 0.5], [-92, 0], [136, 80]),
                                       image("Setting#Gs_Switch_001a", hit=True), {"type": "Button"}]),
                components=[top([0, -(ROW_TOP + index * ROW_STEP)], [540, 112]), image("Setting#Row")])


def game_setting_panel():
    rows = [switch_row(k, *row) for k, row in enumerate(SWITCH_ROWS)]
    sens_top = -(ROW_TOP + len(SWITCH_ROWS) * ROW_STEP)
    slider = node("Slider",
                  node("Track",
                       node("Fill", components=[rect([0, 0], [0.5, 1], [0, 0.5], [0, 0], [0, 0]),
                                                image("Setting#Fill")]),
                       node("Handle", components=[rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [72, 72]),
                                                  image("Setting#Knob", hit=True)]),
                       components=[rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 0], [0, 28]),
                                   image("Setting#Track", hit=True)]),
                  components=[top([0, -104], [440, 80]), image("Common#White", [1, 1, 1, 0], hit=True),
                              {"type": "Slider", "minValue": 1, "maxValue": 7, "value": 4,
                               "fillRect": "Track/Fill", "handleRect": "Track/Handle"}])
    sensitivity = node("Sensitivity",
                       node("Badge",
                            node("Icon", components=[centre([0, 2], [50, 44]), image("Setting#IconSteer")]),
                            components=[rect([0, 1], [0, 1], [0.5, 0.5], [62, -56], [76, 76]),
                                        image("Setting#Badge", hexrgb("#3fc46a"))]),
                       label("Label", "Steering sensitivity", 34, WHITE,
                             rect([0, 1], [1, 1], [0, 0.5], [124, -46], [-150, 44]), "MiddleLeft"),
                       label("Note", "How far the ball follows your finger", 22, MUTED,
                             rect([0, 1], [1, 1], [0, 0.5], [124, -82], [-150, 30]), "MiddleLeft"),
                       slider,
                       label("Low", "Gentle", 22, MUTED, top([-170, -180], [140, 30]), "MiddleCenter"),
                       label("High", "Quick", 22, MUTED, top([170, -180], [140, 30]), "MiddleCenter"),
                       components=[top([0, sens_top], [540, 220]), image("Setting#Panel")])
    timing = node("CalibrateBtn",
                  badge(hexrgb("#2fb8e6"), "Setting#IconTune"),
                  label("Label", "Timing", 34, WHITE, rect([0, 0.5], [1, 0.5], [0, 0], [124, -2], [-290, 44]),
                        "MiddleLeft"),
                  label("Note", "Tap along to find your delay", 22, MUTED,
                        rect([0, 0.5], [1, 0.5], [0, 1], [124, -4], [-270, 34]), "MiddleLeft"),
                  label("TimingValue", "0 ms", 28, MUTED, rect([1, 0], [1, 1], [1, 0.5], [-72, 0], [160, 0]),
                        "MiddleRight"),
                  node("Chevron", components=[rect([1, 0.5], [1, 0.5], [0.5, 0.5], [-40, 0], [22, 34]),
                                              image("Setting#Chevron", [1, 1, 1, 0.55])]),
                  components=[top([0, sens_top - 236], [540, 112]), image("Setting#Row", hit=True),
                              {"type": "Button"}])
    panel = card("Setting#Card", (620, 1240), 30,
                 emblem("Setting#Emblem", 160),
                 label("Title", "GAME SETTINGS", 48, GOLD, top([0, -86], [520, 70])),
                 *rows,
                 sensitivity,
                 timing,
                 pill_button("DoneBtn", "DONE", [0, -536]))
    entries = [("DoneBtn", "Card/DoneBtn", "Button"), ("CalibrateBtn", "Card/CalibrateBtn", "Button"),
               ("TimingValue", "Card/CalibrateBtn/TimingValue", "Text")]
    entries += [(name, "Card/Row%d/%s" % (k + 1, name), "Button") for k, (name, *_) in enumerate(SWITCH_ROWS)]
    entries.append(("Slider", "Card/Sensitivity/Slider", "Slider"))
    return root("GameSettingPanel", entries, panel)


# --- the rate screen ---------------------------------------------------------

def rate_panel():
    stars = [node("Star%d" % (k + 1),
                  components=[centre([(k - 2) * 104, 0], [92, 88]), image("Score#Star2", hit=True),
                              {"type": "Button"}])
             for k in range(5)]
    panel = card("Score#Card", (620, 780), 20,
                 emblem("Score#Emblem", 200),
                 label("Title", "ENJOYING THE BEAT?", 44, GOLD, top([0, -112], [560, 64])),
                 label("Message", "Your rating helps other players\nfind their rhythm!", 30, MUTED,
                       top([0, -180], [520, 90])),
                 node("StarTrans", *stars, components=[top([0, -296], [560, 110])]),
                 pill_button("SubmitBtn", "RATE NOW", [0, -150]),
                 node("CancleBtn",
                      label("Label", "Not now", 34, MUTED, stretch()),
                      components=[centre([0, -290], [360, 90]), image("Common#White", [1, 1, 1, 0], hit=True),
                                  {"type": "Button"}]))
    entries = [("StarTrans", "Card/StarTrans", "RectTransform"), ("SubmitBtn", "Card/SubmitBtn", "Button"),
               ("CancleBtn", "Card/CancleBtn", "Button")]
    return root("RatePanel", entries, panel)


# --- the timing calibration --------------------------------------------------

def round_button(name, caption, pos):
    return node(name,
                label("Label", caption, 56, WHITE, stretch()),
                components=[centre(pos, [104, 104]), image("Screens#Round", hexrgb("#8e7dff"), hit=True),
                            {"type": "Button"}])


def calibration_panel():
    stage = node("TapArea",
                 node("Floor", components=[rect([0.5, 0], [0.5, 0], [0.5, 0.5], [0, 70], [420, 8]),
                                           image("Common#White", [1, 1, 1, 0.35])]),
                 node("Ball", components=[rect([0.5, 0], [0.5, 0], [0.5, 0.5], [0, 112], [72, 72]),
                                          image("Common#Circle", GOLD)]),
                 components=[top([0, -290], [540, 520]), image("Setting#Panel", hit=True)])
    result = node("Result",
                  round_button("MinusBtn", "-", [-200, -60]),
                  label("OffsetText", "0 ms", 64, GOLD, top([0, -20], [280, 90])),
                  round_button("PlusBtn", "+", [200, -60]),
                  pill_button("ApplyBtn", "Apply", [-130, -190], size=(240, 110)),
                  pill_button("AgainBtn", "Again", [130, -190], color=hexrgb("#2fb8e6"), size=(240, 110)),
                  label("Status", "", 24, MUTED, top([0, -262], [560, 40])),
                  components=[top([0, -820], [560, 300])])
    # The result's buttons are placed from its top centre.
    for child in result["children"]:
        placement = child["components"][0]
        if placement["anchorMin"] == [0.5, 0.5]:
            placement["anchorMin"] = placement["anchorMax"] = [0.5, 1]
    panel = card("Setting#Card", (620, 1240), 30,
                 emblem("Setting#Emblem", 160),
                 label("Title", "TIMING", 48, GOLD, top([0, -86], [520, 70])),
                 label("Hint", "Tap anywhere on each click", 28, MUTED, top([0, -166], [560, 100])),
                 stage,
                 label("Count", "Practice 0 / 4", 36, WHITE, top([0, -840], [540, 60])),
                 result,
                 node("CloseBtn", components=[rect([1, 1], [1, 1], [0.5, 0.5], [-56, -56], [84, 84]),
                                              image("Achievement#Close", hit=True), {"type": "Button"}]))
    entries = [("CloseBtn", "Card/CloseBtn", "Button"), ("Hint", "Card/Hint", "Text"),
               ("Count", "Card/Count", "Text"), ("TapArea", "Card/TapArea", "Node"),
               ("Ball", "Card/TapArea/Ball", "RectTransform"), ("Result", "Card/Result", "Node"),
               ("OffsetText", "Card/Result/OffsetText", "Text"), ("Status", "Card/Result/Status", "Text")]
    entries += [(name, "Card/Result/" + name, "Button") for name in ("MinusBtn", "PlusBtn", "ApplyBtn", "AgainBtn")]
    return root("CalibrationPanel", entries, panel)


def write(name, data):
    with open(os.path.join(ROOT, name + ".prefab"), "w") as out:
        json.dump(data, out, indent=1, ensure_ascii=False)
        out.write("\n")


if __name__ == "__main__":
    write("SettingPanel", setting_panel())
    write("GameSettingPanel", game_setting_panel())
    write("RatePanel", rate_panel())
    write("CalibrationPanel", calibration_panel())
