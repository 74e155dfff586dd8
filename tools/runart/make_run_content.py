#!/usr/bin/env python3
"""Writes the run's authored content: block, obstacle, mark, ball, effect,
gem and backdrop prefabs, their materials and the pool configuration.

The files are committed under content/resources; run this again after
changing a look here:  python3 tools/runart/make_run_content.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "resources")


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def hexrgb(text, a=1.0):
    text = text.lstrip("#")
    return [round(int(text[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [a]


def scaled(c, k, a=None):
    return [round(c[0] * k, 3), round(c[1] * k, 3), round(c[2] * k, 3), c[3] if a is None else a]


def node(name, *children, **keys):
    entry = {"name": name}
    for key in ("active", "layer", "position", "rotation", "scale"):
        if key in keys:
            entry[key] = keys[key]
    if keys.get("components"):
        entry["components"] = keys["components"]
    if children:
        entry["children"] = list(children)
    return entry


def mesh(kind, material):
    return {"type": "MeshRenderer", "mesh": kind, "material": material}


def lit(color, emis, texture=None):
    m = {"shader": "Standard", "colors": {"_Color": color, "_EmisColor": emis}}
    if texture:
        m["textures"] = {"_MainTex": texture}
    return m


def unlit(color, texture=None, shader="Unlit", emis=None):
    m = {"shader": shader, "transparent": True, "colors": {"_Color": color}}
    if emis:
        m["colors"]["_EmisColor"] = emis
    if texture:
        m["textures"] = {"_MainTex": texture}
    return m


def particles(**keys):
    ps = {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "worldSpace": True,
          "fadeOut": True, "rateOverTime": 0, "material": "Materials/Run/Spark"}
    ps.update(keys)
    return ps


# --- materials ------------------------------------------------------------------
WHITE = [1, 1, 1, 1]
write("Materials/Run/Block.material", lit([0.10, 0.11, 0.16, 1], [0.25, 0.8, 1.0, 1]))
write("Materials/Run/BlockRim.material", unlit([1, 1, 1, 0.55], "Atlas/Run#Glow"))
write("Materials/Run/BlockTop.material", unlit([1, 1, 1, 0.4], "Atlas/Run#Glow"))
write("Materials/Run/BlockEdge.material", {"shader": "Unlit", "colors": {"_Color": [0.92, 0.98, 1, 1]}})
write("Materials/Run/BlockFlash.material", unlit([1, 1, 1, 0]))
write("Materials/Run/BlockSpin.material", unlit([1, 1, 1, 0.9], "Atlas/Run#Diamond"))
write("Materials/Run/Hinder.material", lit([0.12, 0.05, 0.08, 1], [0.5, 0.1, 0.2, 1]))
write("Materials/Run/Spark.material", unlit(WHITE, "Atlas/Run#Spark", "Particle"))
write("Materials/Run/Glow.material", unlit(WHITE, "Atlas/Run#Glow", "Particle"))
write("Materials/Run/RingFx.material", unlit(WHITE, "Atlas/Run#Ring", "Particle"))
write("Materials/Run/StarFx.material", unlit(WHITE, "Atlas/Run#Star", "Particle"))
write("Materials/Run/Trail.material", unlit(WHITE, None, "Particle"))
write("Materials/Run/PlayerShadow.material", unlit([1, 1, 1, 0.8], "Atlas/Run#Shadow"))

# --- blocks and obstacle --------------------------------------------------------
def block(name, length):
    body = [1, 0.3, length]
    return node(name,
                node("Body", scale=body, components=[mesh("Cube", "Materials/Run/Block")]),
                node("Rim", position=[0, -0.2, 0], scale=[0.16, 1, 0.16 * length],
                     components=[mesh("Plane", "Materials/Run/BlockRim")]),
                node("Top", position=[0, 0.152, 0], scale=[0.09, 1, 0.09 * length],
                     components=[mesh("Plane", "Materials/Run/BlockTop")]),
                *[node("Edge%d" % k, position=pos, scale=size, components=[mesh("Cube", "Materials/Run/BlockEdge")])
                  for k, (pos, size) in enumerate([([0, 0.15, 0.5 * length], [1.02, 0.05, 0.05]),
                                                   ([0, 0.15, -0.5 * length], [1.02, 0.05, 0.05]),
                                                   ([0.5, 0.15, 0], [0.05, 0.05, length]),
                                                   ([-0.5, 0.15, 0], [0.05, 0.05, length])])],
                node("D_BlockPlane_001", position=[0, 0.155, 0], scale=[0.094, 1, 0.094 * length],
                     components=[mesh("Plane", "Materials/Run/BlockFlash")]),
                node("D_BlockPlane_002",
                     node("Spin", position=[0, 0.16, 0], scale=[0.075, 1, 0.075],
                          components=[mesh("Plane", "Materials/Run/BlockSpin")]),
                     active=False),
                layer="Block",
                components=[{"type": "BoxCollider", "center": [0, 0, 0], "size": body}])


write("Prefabs/Block/D_Block_001.prefab", block("D_Block_001", 1.0))
write("Prefabs/Block/D_LongBlock_001.prefab", block("D_LongBlock_001", 1.4))
write("Prefabs/Block/D_Hinder_001.prefab",
      node("D_Hinder_001",
           node("Body", position=[0, 0.55, 0], rotation=[0, 45, 0], scale=[0.42, 0.8, 0.42],
                components=[mesh("Cube", "Materials/Run/Hinder")]),
           node("Tip", position=[0, 1.05, 0], rotation=[45, 45, 0], scale=0.22,
                components=[mesh("Cube", {"shader": "Unlit", "colors": {"_Color": [1, 0.35, 0.45, 1]}})]),
           layer="Obstacle",
           components=[{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.5, 0.5, 0.5]}]))

# --- progress marks and the star -------------------------------------------------
FACE = [30, 0, 0]  # turned towards the camera, which looks 30 degrees down
for n in (20, 40, 60, 80):
    write("Prefabs/Stars/D_Number_%d.prefab" % n,
          node("D_Number_%d" % n,
               node("Glow", rotation=FACE, scale=[1.0, 0.55, 1],
                    components=[mesh("Quad", unlit([0.4, 0.9, 1, 0.45], "Atlas/Run#Glow"))]),
               node("Label", rotation=FACE, scale=[0.7, 0.35, 1],
                    components=[mesh("Quad", unlit(WHITE, "Atlas/Run#Number_%d" % n))])))
write("Prefabs/Stars/D_Star_001.prefab",
      node("D_Star_001",
           node("Glow", rotation=FACE, scale=0.9,
                components=[mesh("Quad", unlit([1, 0.85, 0.3, 0.6], "Atlas/Run#Glow"))]),
           node("Star", rotation=FACE, scale=0.5,
                components=[mesh("Quad", unlit(WHITE, "Atlas/Run#Star"))]),
           node("Twinkle", components=[particles(looping=True, playOnAwake=True, rateOverTime=6,
                                                 startLifetime=0.8, startSpeed=0.4, startSize=0.14,
                                                 startColor=[1, 0.9, 0.5, 1], shape="Sphere",
                                                 shapeRadius=0.3, worldSpace=False)])))

# --- ball skins ------------------------------------------------------------------
BALL_Y = -0.75   # the ball node sits at hop height; the ball rests on the block top


def halo(color, sprite="Glow", size=1.1):
    return node("Halo", position=[0, BALL_Y, 0.05], rotation=FACE, scale=size,
                components=[mesh("Quad", unlit(color, "Atlas/Run#" + sprite))])


def ball(index, name, body, trail, extras):
    trail_renderer = {"type": "TrailRenderer", "time": 0.35, "startWidth": 0.32, "endWidth": 0.0,
                      "minVertexDistance": 0.05, "material": "Materials/Run/Trail",
                      "colorGradient": {"colorKeys": [{"color": trail, "time": 0}, {"color": [1, 1, 1, 1], "time": 1}],
                                        "alphaKeys": [{"alpha": 0.85, "time": 0}, {"alpha": 0, "time": 1}]}}
    children = [node("Trail", position=[0, BALL_Y, 0], components=[trail_renderer])]
    children += extras
    children.append(body)
    children.append(node("D_PlayerShadow_001", position=[0, BALL_Y - 0.29, 0], scale=0.07,
                         components=[mesh("Plane", "Materials/Run/PlayerShadow")]))
    write("Prefabs/Player/Ball_%d.prefab" % index, node("Ball_%d" % index, *children))


def sphere(color, emis, size=0.6):
    return node("Body", position=[0, BALL_Y, 0], scale=size, components=[mesh("Sphere", lit(color, emis))])


ball(1, "Classic", sphere([0.55, 0.85, 1, 1], [0.08, 0.3, 0.5, 1]), [0.5, 0.9, 1, 1],
     [halo([0.6, 0.9, 1, 0.35])])
ball(2, "Ruby", node("Body", position=[0, BALL_Y, 0], rotation=[35, 45, 0], scale=0.46,
                     components=[mesh("Cube", lit([1, 0.12, 0.3, 1], [0.12, 0.0, 0.03, 1]))]),
     [1, 0.2, 0.35, 1], [halo([1, 0.2, 0.3, 0.5], size=1.2)])
ball(3, "Jade", sphere([0.2, 0.75, 0.45, 1], [0.05, 0.3, 0.15, 1]), [0.3, 1, 0.6, 1],
     [halo([0.4, 1, 0.65, 0.9], "Ring", 0.95)])
ball(4, "Sunburst", sphere([1, 0.6, 0.15, 1], [0.6, 0.3, 0.02, 1]), [1, 0.7, 0.2, 1],
     [halo([1, 0.75, 0.3, 0.9], "Spark", 1.5)])
ball(5, "Frost", sphere([0.75, 0.9, 1, 1], [0.2, 0.4, 0.6, 1], 0.55), [0.6, 0.85, 1, 1],
     [node("Crystal", *[node("Shard%d" % k, rotation=[0, 0, 60 * k], scale=[0.08, 0.95, 0.08],
                              components=[mesh("Cube", unlit([0.85, 0.95, 1, 0.85]))]) for k in range(3)],
           position=[0, BALL_Y, -0.05], rotation=FACE)])
ball(6, "Nebula", sphere([0.45, 0.2, 0.8, 1], [0.25, 0.08, 0.45, 1]), [0.75, 0.4, 1, 1],
     [halo([0.7, 0.4, 1, 0.5], size=1.3),
      node("Dust", position=[0, BALL_Y, 0],
           components=[particles(looping=True, playOnAwake=True, rateOverTime=30, startLifetime=0.6,
                                 startSpeed=0.6, startSize=0.12, startColor=[0.85, 0.6, 1, 1],
                                 shape="Sphere", shapeRadius=0.3)])])
ball(7, "Pearl", sphere([1, 0.98, 0.95, 1], [0.5, 0.48, 0.45, 1]), [1, 1, 1, 1],
     [halo([1, 1, 1, 0.6], size=1.4)])
ball(8, "Obsidian", sphere([0.05, 0.05, 0.07, 1], [0.02, 0.0, 0.05, 1]), [0.6, 0.2, 1, 1],
     [halo([0.65, 0.25, 1, 1], "Ring", 0.85)])

# --- effects ---------------------------------------------------------------------
def fx(path, *systems):
    """systems: (child name, particle keys); the first rides on the root."""
    first_name, first = systems[0]
    if "_rotation" in first:  # a turned emitter goes on a child of its own
        systems = (("Root", {"bursts": [], "duration": first.get("duration", 1)}),) + systems
        first = systems[0][1]
    children = []
    for name, keys in systems[1:]:
        rotation = keys.pop("_rotation", [0, 0, 0])
        children.append(node(name, rotation=rotation, components=[particles(**keys)]))
    write("Prefabs/Effect/%s.prefab" % path, node(path, *children, components=[particles(**first)]))


ring = lambda size, life=0.3: dict(bursts=[{"time": 0, "count": 1}], startSpeed=0, startSize=size,
                                   startLifetime=life, shape="Point", material="Materials/Run/RingFx")
fx("D_EF_Block_001",
   ("Sparks", dict(bursts=[{"time": 0, "count": 18}], startSpeed=3, startSize=0.22, startLifetime=0.45,
                   shape="Sphere", shapeRadius=0.15, gravityModifier=0.2, duration=1)),
   ("Ring", ring(1.6)))
fx("D_EF_BlockSmall_001",
   ("Sparks", dict(bursts=[{"time": 0, "count": 12}], startSpeed=2.5, startSize=0.16, startLifetime=0.5,
                   shape="Cone", shapeAngle=35, shapeRadius=0.3, gravityModifier=0.5, duration=1,
                   _rotation=[-90, 0, 0])))
fx("D_EF_BlockBig_001",
   ("Sparks", dict(bursts=[{"time": 0, "count": 40}], startSpeed=5, startSize=0.28, startLifetime=0.55,
                   shape="Sphere", shapeRadius=0.2, gravityModifier=0.3, duration=1)),
   ("Ring", ring(2.8, 0.35)),
   ("Column", dict(bursts=[{"time": 0, "count": 16}], startSpeed=6, startSize=0.2, startLifetime=0.4,
                   shape="Cone", shapeAngle=8, shapeRadius=0.2, _rotation=[-90, 0, 0],
                   material="Materials/Run/Glow")))
fx("D_EF_BlockBroken_001",
   ("Shards", dict(bursts=[{"time": 0, "count": 26}], startSpeed=4, startSize=0.2, startLifetime=0.8,
                   shape="Sphere", shapeRadius=0.4, gravityModifier=1.5, duration=1,
                   material="Materials/Run/Glow")))
fx("D_EF_LongBlock_001",
   ("Fountain", dict(bursts=[{"time": 0, "count": 50}, {"time": 0.15, "count": 30}], startSpeed=6,
                     startSize=0.24, startLifetime=0.8, shape="Cone", shapeAngle=40, shapeRadius=0.5,
                     gravityModifier=1.0, duration=1, _rotation=[-90, 0, 0])),
   ("Ring", ring(3.5, 0.4)))
fx("D_EF_RoadLight_002",
   ("Beams", dict(bursts=[{"time": 0, "count": 20}], startSpeed=8, startSize=0.3, startLifetime=0.6,
                  shape="Cone", shapeAngle=5, shapeRadius=2, material="Materials/Run/Glow",
                  _rotation=[-90, 0, 0])))
fx("D_EF_Transfer_001",
   ("Swirl", dict(rateOverTime=60, looping=True, startSpeed=1.5, startSize=0.25, startLifetime=0.7,
                  shape="Sphere", shapeRadius=0.8, material="Materials/Run/Glow", duration=1)),
   ("Ring", ring(2.2, 0.5)))
fx("D_EF_Celebrate_001",
   ("Burst", dict(bursts=[{"time": 0, "count": 60}, {"time": 0.3, "count": 40}], startSpeed=7,
                  startSize=0.3, startLifetime=1.1, shape="Sphere", shapeRadius=0.3,
                  gravityModifier=0.8, startColor=[1, 0.85, 0.4, 1], duration=1)))
fx("D_EF_Star_001",
   ("Stars", dict(bursts=[{"time": 0, "count": 14}], startSpeed=3, startSize=0.35, startLifetime=0.5,
                  shape="Sphere", shapeRadius=0.2, startColor=[1, 0.85, 0.3, 1], gravityModifier=0.4,
                  material="Materials/Run/StarFx", duration=0.5)),
   ("Flash", dict(ring(2.0, 0.3), startColor=[1, 0.9, 0.5, 1])))

# Canvas effects (design pixels), for screens that hold particles in their layout.
def ui_fx(name, **keys):
    rect = {"type": "RectTransform", "sizeDelta": [100, 100]}
    write("Prefabs/UIEffect/%s.prefab" % name,
          node(name, layer="UI", rotation=keys.pop("_rotation", [0, 0, 0]),
               components=[rect, particles(worldSpace=False, **keys)]))


ui_fx("D_UIFE_Star_001", bursts=[{"time": 0, "count": 24}], startSpeed=420, startSize=34,
      startLifetime=0.6, shape="Sphere", shapeRadius=20, startColor=[1, 0.88, 0.35, 1],
      gravityModifier=40, material="Materials/Run/StarFx", duration=1)
ui_fx("D_UIFE_Firework_001", bursts=[{"time": 0, "count": 70}, {"time": 0.45, "count": 60}],
      startSpeed=650, startSize=26, startLifetime=1.2, shape="Sphere", shapeRadius=30,
      startColor=[1, 0.6, 0.9, 1], gravityModifier=45, duration=1.5)
ui_fx("D_UIFE_Combo_001", bursts=[{"time": 0, "count": 20}], startSpeed=300, startSize=30,
      startLifetime=0.5, shape="Cone", shapeAngle=30, shapeRadius=40, startColor=[0.5, 0.95, 1, 1],
      _rotation=[-90, 0, 0], duration=1)

# --- the flying gem (a UI node) ----------------------------------------------------
write("Prefabs/UI/D_UIDiamond_001.prefab",
      node("D_UIDiamond_001",
           node("Shine", components=[{"type": "RectTransform", "sizeDelta": [110, 110]},
                                     {"type": "Image", "sprite": "Run#Glow", "color": [0.5, 0.9, 1, 0.7],
                                      "raycastTarget": False}]),
           node("Gem", components=[{"type": "RectTransform", "sizeDelta": [64, 64]},
                                   {"type": "Image", "sprite": "Run#Gem", "raycastTarget": False}]),
           layer="UI",
           components=[{"type": "RectTransform", "sizeDelta": [64, 64]}]))

# --- scenes ------------------------------------------------------------------------
# Where the camera (4 above the ball, 30 degrees down) sees the background square on.
# The run's camera: 30 degrees down, behind and above the rig that follows the ball.
CAMERA_OFFSET = [0, 1.5, -2]
BG_POS = [0, -35, 64]
# Square: the background is scaled by its x scale on both axes.
BG_SCALE = [118, 118, 1]


def scenery(kind, accent):
    """One drifting item: a pair of side pieces at both edges of the road."""
    glow = lambda c, a: unlit([c[0], c[1], c[2], a], "Atlas/Run#Glow")
    if kind == "gate":
        parts = []
        for side in (-1, 1):
            parts.append(node("Pillar", position=[side * 7, -3, 0], scale=[0.35, 12, 0.35],
                              components=[mesh("Cube", lit([0.05, 0.05, 0.1, 1], scaled(accent, 0.9)))]))
            parts.append(node("Light", position=[side * 7, 3.2, 0], rotation=FACE, scale=2.2,
                              components=[mesh("Quad", glow(accent, 0.8))]))
        parts.append(node("Beam", position=[0, -8.5, 0], scale=[14, 0.2, 0.2],
                          components=[mesh("Cube", lit([0.05, 0.05, 0.1, 1], scaled(accent, 0.7)))]))
        return parts
    if kind == "dune":
        parts = []
        for side in (-1, 1):
            parts.append(node("Pyramid", position=[side * 10, -4, 0], rotation=[0, 45, 45], scale=[5, 5, 5],
                              components=[mesh("Cube", lit([0.12, 0.07, 0.05, 1], scaled(accent, 0.35)))]))
            parts.append(node("Torch", position=[side * 6, -0.5, 0], rotation=FACE, scale=1.6,
                              components=[mesh("Quad", glow(accent, 0.9))]))
        return parts
    parts = []  # "sea": kelp stalks and bubbles
    for side in (-1, 1):
        parts.append(node("Kelp", position=[side * 8, -5, 0], rotation=[0, 0, side * 8], scale=[0.4, 10, 0.4],
                          components=[mesh("Cube", lit([0.02, 0.1, 0.08, 1], scaled(accent, 0.5)))]))
        for k in range(3):
            parts.append(node("Bubble", position=[side * (5 + k), -1 + 1.2 * k, k], rotation=FACE,
                              scale=0.5 + 0.25 * k,
                              components=[mesh("Quad", unlit([accent[0], accent[1], accent[2], 0.7], "Atlas/Run#Ring"))]))
    return parts


SCENES = {1: ("Sky_1", "gate", ["#3FD0FF", "#A45CFF", "#FF5C9E"]),
          2: ("Sky_2", "dune", ["#FFB347", "#FF6F3C", "#FFE066"]),
          3: ("Sky_3", "sea", ["#2EC4B6", "#3A86FF", "#8AC926"])}
for sid, (sky, kind, colors) in SCENES.items():
    env, move, effect = [], [], []
    for v, hexc in enumerate(colors):
        c = hexrgb(hexc)
        tint = [round(0.35 + 0.65 * x, 3) for x in c[:3]] + [1]
        shown = v == 0  # the other variants wait switched off
        env.append(node("Env_%d" % (v + 1),
                        node("BG_001", position=BG_POS, rotation=FACE, scale=BG_SCALE,
                             components=[mesh("Quad", {"shader": "Unlit", "colors": {"_Color": tint},
                                                       "textures": {"_MainTex": "Atlas/Run#" + sky}})]),
                        node("Road", position=[0, -0.6, 40], scale=[0.3, 1, 12],
                             components=[mesh("Plane", unlit([c[0], c[1], c[2], 0.18], "Atlas/Run#Glow"))]),
                        active=shown))
        items = [node("Item_%d" % (i + 1), *scenery(kind, c), position=[0, 0, 100 - 50 * i]) for i in range(3)]
        move.append(node("Move_%d" % (v + 1), *items, active=shown))
        effect.append(node("Effect_%d" % (v + 1),
                           node("Motes", position=[0, 2, 30],
                                components=[particles(looping=True, playOnAwake=True, rateOverTime=25,
                                                      startLifetime=3, startSpeed=1.2, startSize=0.35,
                                                      startColor=[c[0], c[1], c[2], 0.8], shape="Sphere",
                                                      shapeRadius=18, worldSpace=False, duration=3,
                                                      material="Materials/Run/Glow")])))
    road_light = node("D_EF_RoadLight_001",
                      *[node("Lane%d" % k, position=[side * 2.6, 0, 6], rotation=[-90, 0, 0],
                             components=[particles(bursts=[{"time": 0, "count": 14}], startSpeed=9,
                                                   startSize=0.45, startLifetime=0.7, shape="Cone",
                                                   shapeAngle=4, shapeRadius=0.3, duration=1,
                                                   material="Materials/Run/Glow", worldSpace=False)])
                        for k, side in enumerate((-1, 1))],
                      components=[particles(bursts=[{"time": 0, "count": 30}], startSpeed=0.5, startSize=0.6,
                                            startLifetime=0.8, shape="Sphere", shapeRadius=6, duration=1,
                                            material="Materials/Run/Glow", worldSpace=False)])
    switch = node("D_EF_SwitchColor_001",
                  node("Wave", position=[0, 0.5, 4],
                       components=[particles(bursts=[{"time": 0, "count": 1}], startSpeed=0, startSize=26,
                                             startLifetime=0.6, shape="Point", duration=1,
                                             material="Materials/Run/RingFx", worldSpace=False)]),
                  components=[particles(bursts=[{"time": 0, "count": 80}], startSpeed=10, startSize=0.4,
                                        startLifetime=0.9, shape="Sphere", shapeRadius=1.5, duration=1,
                                        worldSpace=False)])
    write("Prefabs/Scene/Scene_%d.prefab" % sid,
          node("Scene_%d" % sid,
               node("Env", *(env + [road_light, switch])),
               node("Move", *move),
               node("Effect", *effect)))

# --- pool configuration ------------------------------------------------------------
write("Configs/PoolConfig.json", {
    "configArr": [
        {"poolType": "Block", "prefabPath": "Prefabs/Block/D_Block_001"},
        {"poolType": "LongBlock", "prefabPath": "Prefabs/Block/D_LongBlock_001"},
        {"poolType": "Hinder", "prefabPath": "Prefabs/Block/D_Hinder_001"},
        {"poolType": "UIDiamond", "prefabPath": "Prefabs/UI/D_UIDiamond_001"},
    ],
    "effectArr": [
        {"effectType": "BlockEffect", "prefabPath": "Prefabs/Effect/D_EF_Block_001"},
        {"effectType": "BlockSmallEffect", "prefabPath": "Prefabs/Effect/D_EF_BlockSmall_001"},
        {"effectType": "BlockBigEffect", "prefabPath": "Prefabs/Effect/D_EF_BlockBig_001"},
        {"effectType": "BlockBrokenEffect", "prefabPath": "Prefabs/Effect/D_EF_BlockBroken_001"},
        {"effectType": "LongBlockEffect", "prefabPath": "Prefabs/Effect/D_EF_LongBlock_001"},
        {"effectType": "RoadLightEffect", "prefabPath": "Prefabs/Effect/D_EF_RoadLight_002"},
        {"effectType": "TransferEffect", "prefabPath": "Prefabs/Effect/D_EF_Transfer_001"},
        {"effectType": "CelebrateEffect", "prefabPath": "Prefabs/Effect/D_EF_Celebrate_001"},
        {"effectType": "StarEffect", "prefabPath": "Prefabs/Effect/D_EF_Star_001"},
    ],
})

# --- look-development layout: a run in progress as the game camera sees it ----------
def instance(prefab, name, **keys):
    entry = node(name, **keys)
    entry["prefab"] = prefab
    return entry


track = [(0, 0, None), (0.0, 4.0, None), (-1.0, 8.0, "star"), (-1.5, 11.5, "hinder"), (0.5, 15.5, None),
         (1.5, 19.0, "mark"), (0.5, 23.0, None), (-0.5, 27.5, None)]
blocks = []
for i, (x, z, extra) in enumerate(track):
    kids = []
    if extra == "hinder":
        kids.append(instance("Prefabs/Block/D_Hinder_001", "Hinder", position=[1, 0, 0]))
    if extra == "star":
        kids.append(instance("Prefabs/Stars/D_Star_001", "Star", position=[0, 1.5, 0], scale=[1.33, 2, 1.33]))
    if extra == "mark":
        kids.append(instance("Prefabs/Stars/D_Number_40", "Mark", position=[0, 1.5, 0], scale=[1.33, 2, 1.33]))
    b = instance("Prefabs/Block/D_Block_001", "Block%d" % i, position=[x, 0, z], scale=[1.5, 1, 1.5])
    if kids:
        b["children"] = kids
    blocks.append(b)
for sid in SCENES:
    write("Preview/RunLookDev%s.prefab" % ("" if sid == 1 else "_%d" % sid),
          node("RunLookDev",
               instance("Prefabs/Scene/Scene_%d" % sid, "Scene", layer="Scene"),
               node("Blocks", *blocks),
               node("Player", instance("Prefabs/Player/Ball_%d" % (2 * sid - 1), "Ball", position=[0.3, 0, 0]),
                    position=[0, 1.9, 1.6]),
               node("Camera", node("PlayerCamera", position=CAMERA_OFFSET, rotation=[30, 0, 0],
                                   components=[{"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor",
                                                "backgroundColor": [0.08, 0.09, 0.16, 1]}]),
                    position=[0, 4, 0])))
# Every skin side by side on blocks.
write("Preview/BallsLookDev.prefab",
      node("BallsLookDev",
           *[node("Stand%d" % n,
                  instance("Prefabs/Block/D_Block_001", "Block", scale=[1.5, 1, 1.5]),
                  instance("Prefabs/Player/Ball_%d" % n, "Ball", position=[0, 1.2, 0]),
                  position=[((n - 1) % 2) * 2.2 - 1.1, 0, ((n - 1) // 2) * 2.6 + 2.5]) for n in range(1, 9)],
           node("Camera", node("PlayerCamera", position=CAMERA_OFFSET, rotation=[30, 0, 0],
                               components=[{"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor",
                                            "backgroundColor": [0.06, 0.07, 0.13, 1]}]),
                position=[0, 4, 0])))
