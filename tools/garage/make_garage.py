#!/usr/bin/env python3
"""Writes the garage's content into assets/scenes/Main.json: the road looks (run tiles and their
display models), the vehicle models (three run colours and a display model each), the stores'
lists, and the garage screen. Everything is built from the engine's primitive meshes.

Run it from the project root after changing a model here; it replaces only what it owns and keeps
the file's formatting (json.dump with indent=1), so other edits to the scene stay as they are.
"""
import copy
import json
import sys

SCENE = "assets/scenes/Main.json"
LAYER = "CharacterSelectionUI"

# The run colours (core/RunPalette.h): 1 pink, 2 cyan ("Blue"), 3 violet ("Green", its old name,
# kept in the template names); the vehicle's tag is "Color" + number.
RUN_COLOURS = {1: ("Pink", [1, 0.08, 0.22]), 2: ("Blue", [0.1, 0.82, 1]), 3: ("Green", [0.22, 0.1, 1])}
DISPLAY_COLOUR = 3  # runs start in colour 3

# ---- prices (coins). The daily reward pays 25 and a full three-star run about 30-50 at its end:
# the first reward buys the second road at once, the second vehicle comes after one run, the
# dearest of each after six to eight, everything after about thirty runs.
ROADS = [  # name, price
    ("Neon Night", 0), ("Synthwave", 25), ("Glacier", 60), ("Desert Dusk", 100), ("Lava Flow", 150), ("Circuit", 220)]
VEHICLES = [  # name, price, spawn height above the road
    ("Runner", 0, 2.5), ("Hauler", 40, 2.5), ("Bolt", 80, 2.5), ("Glider", 130, 2.5), ("Comet", 200, 2.5),
    ("Orb", 300, 2.5)]


def r(v, n=6):
    return [round(x, n) for x in v] if isinstance(v, list) else round(v, n)


def mesh(kind, size, colour, emission=None, alpha=1):
    m = {"_Color": r(list(colour)) + [alpha]}
    if emission is not None:
        m["_EmissionColor"] = r(list(emission))
    return {"type": "MeshRenderer", "mesh": kind, "size": r(size), "material": m}


def part(name, kind, size, colour, emission=None, position=None, rotation=None, alpha=1, children=None):
    o = {"name": name}
    if position:
        o["position"] = r(position)
    if rotation:
        o["rotation"] = r(rotation)
    o["components"] = [mesh(kind, size, colour, emission, alpha)]
    if children:
        o["children"] = children
    return o


def scaled(c, k):
    return [x * k for x in c]


DARK = [0.05, 0.05, 0.06]
GLASS = [0.08, 0.1, 0.16]
LIGHT = [1, 1, 0.9]
RED = [1, 0.1, 0.1]

# ---- vehicles: the body (second child of the run template, scaled 3x in runs, carries the
# collision volume) and its parts, in body units. Every model keeps the first car's volume, so the
# choice is a look, never an advantage.
VOLUME = [0.68, 0.34, 1.34]


def wheel(name, x, y, z, d=0.2, w=0.08):
    return part(name, "cylinder", [d, w, d], DARK, position=[x, y, z], rotation=[0, 0, 90])


def body_runner(c):
    e = scaled(c, 0.35)
    return ("box", [0.68, 0.17, 1.34], [
        part("Cabin", "box", [0.5, 0.13, 0.62], GLASS, scaled(c, 0.15), [0, 0.14, -0.12]),
        part("Lights", "box", [0.544, 0.03, 0.02], LIGHT, LIGHT, [0, 0.02, 0.67]),
        wheel("Wheel0", -0.36, -0.1, 0.42), wheel("Wheel1", 0.36, -0.1, 0.42),
        wheel("Wheel2", -0.36, -0.1, -0.42), wheel("Wheel3", 0.36, -0.1, -0.42)], e)


def body_hauler(c):
    e = scaled(c, 0.3)
    return ("box", [0.7, 0.1, 1.5], [
        # Low enough to keep the road ahead in view, its box tinted with the run colour so the
        # vehicle reads as its colour rather than as a white block.
        part("Cab", "box", [0.66, 0.27, 0.42], c, e, [0, 0.165, 0.5]),
        part("Windscreen", "box", [0.58, 0.1, 0.02], GLASS, scaled(c, 0.2), [0, 0.22, 0.715]),
        part("Cargo", "box", [0.72, 0.28, 0.9], [0.5 * x + 0.425 for x in c], scaled(c, 0.12), [0, 0.18, -0.22]),
        part("Stripe", "box", [0.73, 0.06, 0.91], c, c, [0, 0.18, -0.22]),
        part("Lights", "box", [0.6, 0.04, 0.02], LIGHT, LIGHT, [0, 0.08, 0.76]),
        wheel("Wheel0", -0.37, -0.08, 0.5, 0.26, 0.1), wheel("Wheel1", 0.37, -0.08, 0.5, 0.26, 0.1),
        wheel("Wheel2", -0.37, -0.08, -0.2, 0.26, 0.1), wheel("Wheel3", 0.37, -0.08, -0.2, 0.26, 0.1),
        wheel("Wheel4", -0.37, -0.08, -0.5, 0.26, 0.1), wheel("Wheel5", 0.37, -0.08, -0.5, 0.26, 0.1)], e)


def body_bolt(c):
    e = scaled(c, 0.35)
    return ("box", [0.16, 0.14, 0.9], [
        part("Tank", "capsule", [0.2, 0.44, 0.2], c, e, [0, 0.12, 0.1], [90, 0, 0]),
        part("Rider", "capsule", [0.22, 0.42, 0.2], GLASS, scaled(c, 0.1), [0, 0.32, -0.12], [-25, 0, 0]),
        part("Helmet", "sphere", [0.2, 0.2, 0.22], c, e, [0, 0.56, 0.0]),
        part("Bars", "box", [0.5, 0.03, 0.03], DARK, None, [0, 0.3, 0.3]),
        part("Lights", "sphere", [0.1, 0.1, 0.04], LIGHT, LIGHT, [0, 0.16, 0.46]),
        wheel("Front", 0, -0.08, 0.48, 0.4, 0.09), wheel("Back", 0, -0.08, -0.46, 0.4, 0.12),
        part("Tail", "box", [0.12, 0.03, 0.02], RED, RED, [0, 0.08, -0.46])], e)


def body_glider(c):
    e = scaled(c, 0.35)
    return ("cylinder", [0.95, 0.12, 1.4], [
        part("Skirt", "torus", [1.0, 0.16, 1.45], DARK, scaled(c, 0.5), [0, -0.08, 0]),
        part("Dome", "sphere", [0.42, 0.26, 0.56], GLASS, scaled(c, 0.25), [0, 0.1, 0.12]),
        part("FanLeft", "cylinder", [0.22, 0.08, 0.22], DARK, scaled(c, 0.6), [-0.22, 0.2, -0.62], [90, 0, 0]),
        part("FanRight", "cylinder", [0.22, 0.08, 0.22], DARK, scaled(c, 0.6), [0.22, 0.2, -0.62], [90, 0, 0]),
        part("Fin", "box", [0.03, 0.22, 0.2], c, e, [0, 0.2, -0.5]),
        part("Lights", "box", [0.5, 0.03, 0.02], LIGHT, LIGHT, [0, 0.02, 0.7])], e)


def body_comet(c):
    e = scaled(c, 0.35)
    flame = [1, 0.55, 0.1]
    return ("box", [0.5, 0.06, 1.2], [
        part("Fuselage", "capsule", [0.32, 1.5, 0.3], c, e, [0, 0.06, 0], [90, 0, 0]),
        part("Nose", "sphere", [0.3, 0.28, 0.36], c, e, [0, 0.06, 0.7]),
        part("Canopy", "capsule", [0.18, 0.4, 0.14], GLASS, scaled(c, 0.2), [0, 0.14, 0.15], [90, 0, 0]),
        part("Nozzle", "cylinder", [0.26, 0.14, 0.26], DARK, None, [0, 0, -0.76], [90, 0, 0]),
        part("Flame", "capsule", [0.18, 0.36, 0.18], flame, flame, [0, 0, -0.95], [90, 0, 0]),
        part("FinLeft", "box", [0.3, 0.03, 0.3], c, e, [-0.22, 0, -0.5], [0, 0, 20]),
        part("FinRight", "box", [0.3, 0.03, 0.3], c, e, [0.22, 0, -0.5], [0, 0, -20]),
        part("FinTop", "box", [0.03, 0.26, 0.3], c, e, [0, 0.17, -0.5]),
        part("RunnerLeft", "box", [0.04, 0.04, 1.5], DARK, scaled(c, 0.5), [-0.3, -0.15, 0]),
        part("RunnerRight", "box", [0.04, 0.04, 1.5], DARK, scaled(c, 0.5), [0.3, -0.15, 0])], e)


def body_orb(c):
    e = scaled(c, 0.45)
    return ("sphere", [0.72, 0.72, 0.72], [
        part("Ring", "torus", [0.9, 0.1, 0.9], DARK, scaled(c, 0.8), [0, 0, 0], [0, 0, 90]),
        part("Band", "torus", [0.76, 0.06, 0.76], LIGHT, LIGHT, [0, 0, 0]),
        part("Eye", "sphere", [0.22, 0.22, 0.08], GLASS, LIGHT, [0, 0.05, 0.34])], e)


BODIES = [body_runner, body_hauler, body_bolt, body_glider, body_comet, body_orb]


def body(model, colour, volume):
    kind, size, parts, emission = BODIES[model](colour)
    o = {"name": "Body", "tag": "Color3", "components": [mesh(kind, size, colour, emission)]}
    if volume:
        o["components"].append({"type": "BoxCollider", "size": VOLUME})
    o["children"] = parts
    return o


GLOW_SIZE = [[2.1, 1, 4.2], [2.3, 1, 4.6], [0.9, 1, 3.6], [3.0, 1, 4.4], [1.7, 1, 4.6], [2.4, 1, 2.4]]


def underglow(colour, model):
    return part("Underglow", "plane", GLOW_SIZE[model], scaled(colour, 0.25), colour, [0, -0.16, 0], alpha=0.6)


def run_template(model, number):
    _, colour = RUN_COLOURS[number]
    return {"tag": "Color%d" % number, "components": [
        {"type": "Rigidbody", "mass": 5, "useGravity": True},
        {"type": "PlayerBallController", "first": True, "EnableRotating": False}],
        "children": [underglow(colour, model), body(model, colour, True)]}


def on_layer(o):
    o["layer"] = LAYER
    for c in o.get("children", []):
        on_layer(c)
    return o


def display_vehicle(model):
    name, price, _ = VEHICLES[model]
    _, colour = RUN_COLOURS[DISPLAY_COLOUR]
    shown = body(model, colour, False)
    shown["scale"] = [3, 3, 3]  # as the run scales the active vehicle's body
    o = {"components": [{"type": "Character", "characterName": name, "price": price, "isFree": price == 0}],
         "children": [underglow(colour, model), shown]}
    return on_layer(o)


# ---- roads: a tile (50 x 1 x 25, laid end to end by the run controller, recycled when out of
# view) with the roadside pieces the vehicle recolours (pillar on the right, kerb on the left) and
# the look's own surface marks. Marks sit on top of the surface and carry no collider.
TOP = 0.5


def road_look(i):
    """surface colour, side colour, marks"""
    marks = []
    if i == 0:  # neon night: the original dark lane with its yellow sides
        return [0.08, 0.08, 0.16], None, marks
    if i == 1:  # synthwave: a purple grid
        line = [1, 0.2, 0.85]
        for n, x in enumerate([-18, -6, 6, 18]):
            marks.append(part("Grid%d" % n, "box", [0.35, 0.06, 25], line, line, [x, TOP + 0.03, 0]))
        marks.append(part("GridAcross", "box", [50, 0.06, 0.35], line, line, [0, TOP + 0.03, 0]))
        marks.append(part("Lamp", "sphere", [4, 4, 0.4], [1, 0.55, 0.2], [1, 0.45, 0.15], [-40, 8, 0]))
        return [0.1, 0.02, 0.18], None, marks
    if i == 2:  # glacier: pale ice with snow banks and crystals
        snow = [0.92, 0.96, 1]
        marks.append(part("BankLeft", "box", [3, 1.2, 25], snow, scaled(snow, 0.2), [-23.5, TOP + 0.4, 0]))
        marks.append(part("BankRight", "box", [3, 1.2, 25], snow, scaled(snow, 0.2), [23.5, TOP + 0.4, 0]))
        marks.append(part("Crack0", "box", [0.25, 0.04, 9], [0.7, 0.9, 1], [0.3, 0.5, 0.7], [-8, TOP + 0.02, -4], [0, 25, 0]))
        marks.append(part("Crack1", "box", [0.25, 0.04, 7], [0.7, 0.9, 1], [0.3, 0.5, 0.7], [11, TOP + 0.02, 5], [0, -35, 0]))
        marks.append(part("Crystal", "capsule", [1.4, 5, 1.4], [0.6, 0.9, 1], [0.3, 0.6, 0.9], [-37, 2.5, 6], [0, 0, 12]))
        return [0.5, 0.7, 0.86], None, marks
    if i == 3:  # desert dusk: sand, tyre tracks and cacti
        track = [0.5, 0.3, 0.16]
        marks.append(part("TrackLeft", "box", [1.2, 0.04, 25], track, None, [-6, TOP + 0.02, 0]))
        marks.append(part("TrackRight", "box", [1.2, 0.04, 25], track, None, [6, TOP + 0.02, 0]))
        marks.append(part("Cactus", "capsule", [1, 6, 1], [0.25, 0.5, 0.2], None, [-38, 3, -5]))
        marks.append(part("Cactus2", "capsule", [1.2, 8, 1.2], [0.25, 0.5, 0.2], None, [38, 4, 6]))
        return [0.78, 0.52, 0.3], None, marks
    if i == 4:  # lava flow: dark basalt with glowing cracks and embers
        glow = [1, 0.35, 0.05]
        for n, (x, z, a, l) in enumerate([(-15, -6, 30, 10), (-3, 5, -50, 8), (9, -3, 15, 12), (19, 8, -20, 6)]):
            marks.append(part("Crack%d" % n, "box", [0.5, 0.06, l], glow, glow, [x, TOP + 0.03, z], [0, a, 0]))
        marks.append(part("Ember", "sphere", [1.5, 1.5, 1.5], glow, glow, [-38, 4, 3]))
        return [0.1, 0.05, 0.04], None, marks
    if i == 5:  # circuit: a green board with copper traces and chips
        copper = [1, 0.75, 0.3]
        for n, x in enumerate([-20, -10, 0, 10, 20]):
            marks.append(part("Trace%d" % n, "box", [0.25, 0.05, 25], copper, scaled(copper, 0.6), [x, TOP + 0.03, 0]))
        marks.append(part("Bus", "box", [50, 0.05, 0.25], copper, scaled(copper, 0.6), [0, TOP + 0.03, 6]))
        marks.append(part("Chip", "box", [6, 1.5, 6], [0.05, 0.05, 0.06], [0.0, 0.3, 0.1], [-38, 0.75, 0]))
        return [0.02, 0.18, 0.09], None, marks
    raise ValueError(i)


SIDE = [1, 0.9215686, 0.0156863]


def roadside():
    return [
        part("Pillar", "box", [2, 14, 2], SIDE, [0.3, 0.27, 0.0], [29, 7, 0]),
        part("LeftSide", "box", [8, 1.2, 23], SIDE, SIDE, [-31, -0.2, 0])]


def tile(i):
    surface, _, marks = road_look(i)
    side = roadside()
    side[0]["components"].append({"type": "RightSideBg"})
    side[1]["components"].append({"type": "LeftSideBg"})
    return {"tag": "Plane", "components": [
        mesh("box", [50, 1, 25], surface), {"type": "BoxCollider", "size": [50, 1, 25]}, {"type": "CreateMesh"}],
        "children": side + marks}


def display_road(i):
    """Two tiles' length of the look, without the run's behaviours."""
    surface, _, marks = road_look(i)
    name, price = ROADS[i]
    children = []
    for n, z in enumerate([-12.5, 12.5]):
        # Scenery beside the road stays with the run: on a spinning model it only gets in the way.
        near = [m for m in marks if abs(m.get("position", [0])[0]) <= 30]
        seg = {"name": "Segment%d" % n, "position": [0, 0, z], "components": [mesh("box", [50, 1, 25], surface)],
               "children": roadside() + copy.deepcopy(near)}
        children.append(seg)
    o = {"components": [{"type": "Road", "roadName": name, "price": price, "isFree": price == 0}],
         "children": children}
    return on_layer(o)


# ---- the garage screen (canvas units, 1280 x 720 reference)

def rect(amin, amax, size, pos, pivot=None):
    t = {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "sizeDelta": size, "anchoredPosition": pos}
    if pivot:
        t["pivot"] = pivot
    return t


FILL = rect([0, 0], [1, 1], [0, 0], [0, 0])


def label(name, text, size, colour=(1, 1, 1, 1), r_=None, bold=True, align=None, key=None):
    comp = {"type": "Label", "text": text, "fontSize": size, "color": list(colour), "bold": bold}
    if align is not None:
        comp["align"] = align
    comps = [r_ or FILL, comp]
    if key:
        comps.append({"type": "LocalizedText", "key": key})
    return {"name": name, "components": comps}


def button(name, text, r_, colour, action=None, text_colour=(1, 1, 1, 1), active=True, interactable=True,
           extra=None, font=30, key=None):
    comps = [r_, {"type": "Panel", "color": colour, "cornerRadius": r_["sizeDelta"][1] / 2}, {"type": "Button"}]
    if not interactable:
        comps[2]["interactable"] = False
        comps[2]["disabledColor"] = [1, 1, 1, 1]
    if extra:
        comps[2].update(extra)
    if action:
        comps.append({"type": "UIButtonAction", "action": action})
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = comps
    o["children"] = [label("Text", text, font, text_colour, key=key)]
    return o


def coin_icon(name, r_):
    return {"name": name, "components": [r_, {"type": "Image", "color": [1, 0.78, 0.2, 1], "cornerRadius": r_["sizeDelta"][0] / 2}],
            "children": [{"name": "Inner", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [r_["sizeDelta"][0] * 0.55] * 2, [0, 0]),
                {"type": "Image", "color": [0.85, 0.58, 0.05, 1], "cornerRadius": r_["sizeDelta"][0] * 0.275}]}]}


def shop_buttons(routed):
    """Name, price and the four controls of one tab. The language switch sets the texts of the
    vehicle tab's controls itself (`routed`); the road tab's take theirs from the table."""
    own = (lambda k: None) if routed else (lambda k: k)
    return [
        label("Title", "", 44, r_=rect([0.5, 0.34], [0.5, 0.34], [800, 60], [0, 0])),
        {"name": "Price", "components": [rect([0.5, 0.27], [0.5, 0.27], [220, 44], [0, 0])], "children": [
            coin_icon("PriceIcon", rect([0, 0.5], [0, 0.5], [30, 30], [60, 0])),
            label("PriceText", "0", 30, (1, 0.85, 0.35, 1), rect([0, 0.5], [0, 0.5], [120, 44], [140, 0]), align=0)]},
        {"name": "SelectGroup", "components": [rect([0.5, 0.15], [0.5, 0.15], [300, 76], [0, 0])], "children": [
            button("Select", "SELECT", rect([0, 0], [1, 1], [0, 0], [0, 0]), [0.98, 0.32, 0.55, 1], key=own("select")),
            button("Selected", "SELECTED", rect([0, 0], [1, 1], [0, 0], [0, 0]), [0.2, 0.75, 0.45, 1],
                   interactable=False, key=own("selected"))]},
        button("Unlock", "BUY", rect([0.5, 0.15], [0.5, 0.15], [300, 76], [0, 0]), [1, 0.78, 0.2, 1],
               text_colour=(0.12, 0.08, 0.02, 1), active=False),
        button("Locked", "LOCKED", rect([0.5, 0.15], [0.5, 0.15], [300, 76], [0, 0]), [0.35, 0.35, 0.42, 1],
               active=False, interactable=False, text_colour=(0.8, 0.8, 0.85, 1), key="locked"),
    ]


def shop_refs(group):
    return {"Title": group + "/Title", "totalCoins": "CharacterSelectionUI/Wallet/CoinText",
            "priceText": group + "/Price/PriceText", "priceImg": group + "/Price/PriceIcon",
            "selectButon": group + "/SelectGroup", "ShowSelectButton": group + "/SelectGroup/Select",
            "SelectedButton": group + "/SelectGroup/Selected", "unlockButton": group + "/Unlock",
            "lockButton": group + "/Locked"}


def carousel_camera(position, rotation):
    return {"name": "Camera", "position": position, "rotation": rotation, "components": [
        {"type": "Camera", "fieldOfView": 50, "orthographicSize": 2.6, "nearClipPlane": 0.3, "farClipPlane": 60,
         "depth": 1, "fog": False, "backgroundColor": [0.035, 0.025, 0.09, 1], "cullingMask": [LAYER]}]}


VEHICLE_CENTRE = [0, -500, 0]
ROAD_CENTRE = [0, -800, 0]


def garage():
    n = len(VEHICLES)
    vehicle_carousel = {"name": "Carousel", "position": VEHICLE_CENTRE, "components": [dict(
        {"type": "CharacterScroller", "characterScrollerCamera": "CharacterSelectionUI/CharacterScroll/Carousel/Camera",
         "scrollerStyle": "Line", "characterSpace": 3, "centerPoint": [VEHICLE_CENTRE] * n,
         "originalScale": [[0.5, 0.5, 0.5]] * n, "originalRotation": [[0, 215, 0]] * n},
        **shop_refs("CharacterSelectionUI/CharacterButtons"))],
        "children": [carousel_camera([0, 1.0, -10], [6, 0, 0]),
                     on_layer(part("Stage", "cylinder", [3.2, 0.1, 3.2], [0.1, 0.07, 0.2], [0.12, 0.04, 0.18],
                                   [0, -0.5, 2]))]}
    road_carousel = {"name": "Carousel", "position": ROAD_CENTRE, "components": [dict(
        {"type": "RoadScroller", "roadScrollerCamera": "CharacterSelectionUI/RoadScroll/Carousel/Camera",
         "scrollerStyle": "Circle", "roadScrollerRadius": 5, "centerPoint": [0, 0, 0],
         "originalScale": [0.036, 0.036, 0.036], "originalRotation": [0, 20, 0]},
        **shop_refs("CharacterSelectionUI/RoadButtons"))],
        "children": [carousel_camera([0, 3, -12.5], [25, 0, 0]),
                     on_layer(part("Ring", "torus", [10.6, 0.2, 10.6], [0.12, 0.06, 0.22], [0.1, 0.03, 0.16],
                                   [0, -0.3, 0]))]}
    tab = dict(normalColor=[0.4, 0.4, 0.5, 0.45], disabledColor=[1, 1, 1, 1])
    return {"name": "CharacterSelectionUI", "active": False, "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}, FILL],
        "children": [
            {"name": "CharacterScroll", "components": [FILL], "children": [vehicle_carousel]},
            {"name": "RoadScroll", "active": False, "components": [FILL], "children": [road_carousel]},
            {"name": "CharacterButtons", "components": [FILL], "children": shop_buttons(True)},
            {"name": "RoadButtons", "active": False, "components": [FILL], "children": shop_buttons(False)},
            button("BtnShopCar", "CARS", rect([0.5, 1], [0.5, 1], [220, 60], [-120, -60]), [0.98, 0.32, 0.55, 1],
                   "ShowCharacterScroll", extra=tab, font=26, key="cars"),
            button("BtnShopRoad", "ROADS", rect([0.5, 1], [0.5, 1], [220, 60], [120, -60]), [0.98, 0.32, 0.55, 1],
                   "ShowRoadScroll", extra=tab, font=26, key="roads"),
            button("BtnBack", "HOME", rect([0, 1], [0, 1], [170, 60], [115, -60]), [1, 1, 1, 0.14],
                   "CloseCharacterSelectionScene", font=26, key="home"),
            {"name": "Wallet", "components": [rect([1, 1], [1, 1], [200, 52], [-130, -60]),
                                              {"type": "Panel", "color": [0, 0, 0, 0.45], "cornerRadius": 26}],
             "children": [coin_icon("CoinIcon", rect([0, 0.5], [0, 0.5], [30, 30], [30, 0])),
                          label("CoinText", "0", 30, r_=rect([0, 0.5], [0, 0.5], [130, 46], [118, 0]), align=0)]},
        ]}


def find(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
        hit = find(o.get("children", []), name)
        if hit:
            return hit
    return None


def component(o, type_):
    return next(c for c in o["components"] if c["type"] == type_)


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    t = scene["templates"]
    # The first road and vehicle are the game's original ones, kept as the scene has them.
    for i in range(len(ROADS)):
        if i > 0:
            t["Tile%d" % i] = tile(i)
        t["RoadOpt%d" % i] = display_road(i)
    for m in range(len(VEHICLES)):
        for number, (colour_name, _) in RUN_COLOURS.items():
            if m > 0:
                t["Car%s%d" % (colour_name, m)] = run_template(m, number)
        t["CarOpt%d" % m] = display_vehicle(m)

    services = find(scene["objects"], "Services")
    cm = component(services, "CharacterManager")
    cm["charactersOpt"] = ["CarOpt%d" % m for m in range(len(VEHICLES))]
    cm["characters"] = ["CarPink%d" % m for m in range(len(VEHICLES))]
    cm["charactersBlue"] = ["CarBlue%d" % m for m in range(len(VEHICLES))]
    cm["charactersGreen"] = ["CarGreen%d" % m for m in range(len(VEHICLES))]
    roads = ["RoadOpt%d" % i for i in range(len(ROADS))]
    rm = next((c for c in services["components"] if c["type"] == "RoadManager"), None)
    if rm is None:
        rm = {"type": "RoadManager", "executionOrder": -20}
        services["components"].insert(services["components"].index(cm) + 1, rm)
    rm["roads"] = roads

    pc = component(find(scene["objects"], "RunController"), "PlayerController")
    pc["PlaneTemplates"] = ["Tile"] + ["Tile%d" % i for i in range(1, len(ROADS))]
    pc["CarYpos"] = [v[2] for v in VEHICLES]

    objects = scene["objects"]
    i = next(k for k, o in enumerate(objects) if o["name"] == "CharacterSelectionUI")
    objects[i] = garage()

    lang = next((o for o in objects if o["name"] == "ChangeLanguage"), None)
    if lang is not None:
        cl = component(lang, "ChangeLanguage")
        cl["Select"] = "CharacterSelectionUI/CharacterButtons/SelectGroup/Select/Text"
        cl["Selected"] = "CharacterSelectionUI/CharacterButtons/SelectGroup/Selected/Text"
        cl["Buy"] = "CharacterSelectionUI/CharacterButtons/Unlock/Text"
        cl["Buy1"] = "CharacterSelectionUI/RoadButtons/Unlock/Text"

    car = find(objects, "BtnCar")
    if not any(c["type"] == "UIButtonAction" for c in car["components"]):
        car["components"].append({"type": "UIButtonAction", "action": "ShowCharacterSelectionScene"})

    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    sys.exit(main())
