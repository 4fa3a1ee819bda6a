#!/usr/bin/env python3
"""Writes the ten levels (content/levels/LevelN.json) and puts them into the two gameplay
scenes: the hero's five suits and its objective arrow, the effects, the GameController with
the scene's level list, and one inactive instance of each level's template. Everything
else in the scenes (the city, the prison, the camera, the HUD) is left as it stands, so
the script can be run again after changing a level here.

    python3 content/levels/make_levels.py [--spots PATH/TO/skyswing-spots]

Level content is placed at the named spots of the generated worlds. They are read from
spots_city.json and spots_indoor.json next to this script; with --spots the tool is run
first to write them again (do that after changing a builder or a seed)."""
import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, ".."))

BOLD = "fonts/DejaVuSans-Bold.ttf"
REGULAR = "fonts/DejaVuSans.ttf"
PANEL = [0.063, 0.094, 0.125, 0.85]     # #101820 at 85 %
TEXT = [0.949, 0.957, 0.961, 1]          # #F2F4F5
ORANGE = [1.0, 0.541, 0.122, 1]
MUTED = [0.663, 0.706, 0.737, 1]
GUARD = {"jacketColor": "#1F2A4A", "trouserColor": "#18203A", "accentColor": "#C9D1E0"}   # navy
PRISONER = {"height": 1.75, "jacketColor": "#C8CACC", "trouserColor": "#B4B7BA", "accentColor": "#F07A1A"}
LEVELS = 10
INDOOR_LEVEL = 10
APPROACH_RADIUS = 12   # m, the enemy point's approach zone
GANG_SPREAD = 2.4      # m between the thugs standing in front of their leader


# ---- spots ---------------------------------------------------------------------------

def load_spots(tool):
    spots = {}
    for world in ("city", "indoor"):
        path = os.path.join(HERE, f"spots_{world}.json")
        if tool:
            try:
                out = subprocess.run([tool, world], check=True, capture_output=True, text=True).stdout
            except (OSError, subprocess.CalledProcessError) as e:
                sys.exit(f"make_levels.py: cannot run the spots tool '{tool}': {e}")
            with open(path, "w") as f:
                f.write(out)
        with open(path) as f:
            spots[world] = json.load(f)
    return spots


def yaw_towards(frm, to):
    """The rotation about y (degrees, positive turns right) that faces from `frm` to `to`."""
    return round(math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2])), 1)


# ---- widgets -------------------------------------------------------------------------

def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                "pivot": list(pivot), "anchoredPosition": list(pos),
                                                "sizeDelta": list(size)}}


def stretch(inset=(0, 0), offset=(0, 0)):
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                "anchoredPosition": list(offset), "sizeDelta": list(inset)}}


def label(name, words, size, r, font=REGULAR, color=TEXT, align="MiddleCenter"):
    return {"name": name, "components": [r, {"type": "Text", "fields": {
        "text": words, "font": font, "fontSize": size, "color": color, "alignment": align}}]}


# ---- the hero's suits ----------------------------------------------------------------

def suits():
    with open(os.path.join(CONTENT, "frontend", "suits.json")) as f:
        return json.load(f)["suits"]


def hero_children(pointer_target=None):
    """The player's children: the five suits first (the level manager switches on child
    n - 1 for suit n), then the objective arrow above the head."""
    children = [{"name": f"Suit {s['number']}", "active": False, "components": [{"type": "HeroSuit", "fields": {
        "suitName": s["name"], "suitColor": s["suitColor"], "trimColor": s["trimColor"],
        "accentColor": s["accentColor"]}}]} for s in suits()]
    pointer = {"type": "Pointer"}
    if pointer_target:
        pointer["fields"] = {"target": {"object": pointer_target}}
    children.append({"template": "camera/PointerArrow.json", "position": [0, 2.6, 0], "components": [pointer]})
    return children


# ---- level 1: the tutorial -----------------------------------------------------------

TUTORIAL = [
    # message, the button or axis that dismisses it
    ("WALK\nPush the stick (W A S D or the arrow keys) to walk.", {"axis": "Vertical"}),
    ("RUN\nKeep moving and hold SWING (Left Shift) to run.", {"button": "Fire3"}),
    ("JUMP\nPress JUMP (Space) to leap.", {"button": "Jump"}),
    ("SWING\nJump, then hold SWING (Left Shift) in the air:\na web line catches high ahead. Press JUMP to try.",
     {"button": "Jump"}),
    ("PUNCH\nPress HIT (J, or click) to strike.", {"button": "Fire1"}),
    ("WEB SHOT\nPress WEB (K or Enter) to shoot a web at an enemy.", {"button": "Submit"}),
]
# px at the reference: bottom centre, between the on-screen stick and the action buttons
# and below the briefing panel.
TUTORIAL_BOX = (900, 140)


def level1(spots):
    root = "Level 1"
    ui = f"{root}/Tutorial UI"
    spawn = spots["city"]["Spawn"]
    messages = []
    for n, (words, _) in enumerate(TUTORIAL, start=1):
        messages.append({"name": f"Message {n}", "active": False, "components": [
            rect((0.5, 0), (0, 64 + TUTORIAL_BOX[1] / 2), TUTORIAL_BOX), {"type": "Panel", "fields": {"color": PANEL}}],
            "children": [label("Text", words, 32, stretch((-40, -20)))]})
    # The panel behind the first message: a tag at the top that says the level is a training.
    welcome = {"name": "Training", "active": False, "components": [
        rect((0.5, 1), (0, -64 - 35), (420, 70)), {"type": "Panel", "fields": {"color": PANEL}}],
        "children": [label("Title", "TRAINING", 40, stretch(), font=BOLD, color=ORANGE)]}
    obj = {"name": root, "active": False, "children": [
        {"name": "Spawn Point", "position": spawn, "rotation": [0, 0, 0]},
        {"name": "Tutorial", "components": [
            {"type": "GameTutorial", "fields": {
                "Instruction": [{"object": f"{ui}/Message {n}"} for n in range(1, len(TUTORIAL) + 1)],
                "MsgPanel": {"object": f"{ui}/Training"}}},
            {"type": "TutorialControls", "fields": {
                "tutorial": {"object": f"{root}/Tutorial", "component": "GameTutorial"},
                "steps": [step for _, step in TUTORIAL]}}]},
        {"name": "Tutorial UI", "components": [{"type": "Canvas", "fields": {"sortingOrder": 8}}],
         "children": [welcome] + messages},
    ]}
    record = {"Objective": 0, "Instruction":
              "Welcome to the city, hero.\nLearn to move, swing and fight:\ndo what the messages below ask."}
    about = ["Level 1, the tutorial, at the city's middle crossing. GameTutorial shows six",
             "messages (walk, run, jump, swing, punch, web shot) one at a time; TutorialControls",
             "dismisses each when the player does what it asks, except while a panel of the",
             "GameController is up. The level has no objective: the level check after the last",
             "message wins it. Written by make_levels.py."]
    return obj, record, about


# ---- levels 2 to 9: the gangs --------------------------------------------------------

# spawn spot, [(spot of an enemy point, thugs), ...], countdown seconds or None, briefing, leaders' words
GANGS = {
    2: ("Spawn", [("Intersection 3-4", 2)], None,
        "A gang is shaking down the next crossing north.\nFollow the arrow, take them down\nand question their leader.",
        ["All right, all right! We only run this corner. The Park crew pays us... go bother them!"]),
    3: ("Spawn", [("Park", 3)], None,
        "The Park crew has taken the gardens.\nClear them out and make their leader talk.",
        ["You want the boss? His trucks unload at the east crossings. Go and see for yourself."]),
    4: ("Intersection 5-1", [("Intersection 5-2", 2), ("Intersection 5-3", 2)], 180,
        "Two crews guard the boss's trucks in the east.\nBeat both gangs and question both leaders\nbefore the trucks leave: 3 minutes.",
        ["The trucks? Already gone south. Ask the others, I just count the boxes.",
         "The shipments went west, to the old plaza. That's all I know!"]),
    5: ("Intersection 1-1", [("Intersection 1-2", 3), ("Plaza 1", 3)], None,
        "The west side gangs hold a crossing\nand the old plaza beyond it. Take them both down.",
        ["Don't look at me, the money is kept south of here.",
         "South. The money goes south, past the big towers. Don't hit me again!"]),
    6: ("Intersection 3-0", [("Intersection 3-1", 3), ("Intersection 4-1", 3)], 240,
        "The boss's money is moving south tonight.\nStop both crews within 4 minutes.",
        ["We only carry the bags. The Harbour gang keeps them now.",
         "The Harbour gang runs the north-west for the boss. He trusts them, not us."]),
    7: ("Intersection 2-4", [("Plaza 2", 3), ("Intersection 1-5", 3), ("Intersection 0-4", 2)], None,
        "The Harbour gang holds the north-west:\nthe square, and two crossings beyond it.\nBreak all three crews.",
        ["You're wasting your time. The east side crews are the boss's own.",
         "The boss? He only talks to the east side crews.",
         "Go east, if you dare. You won't last a minute there."]),
    8: ("Intersection 4-4", [("Intersection 5-5", 3), ("Intersection 6-4", 3), ("Intersection 5-6", 4)], 360,
        "The boss's own crews guard the north-east.\nThree gangs, 6 minutes before they scatter.",
        ["He's calling everyone to the south-west crossings.",
         "Tonight the whole gang meets in the south-west.",
         "Everyone is going to the south-west. Good luck, hero."]),
    9: ("Intersection 1-0", [("Intersection 1-1", 4), ("Intersection 2-2", 4), ("Intersection 0-2", 4)], None,
        "The whole gang has gathered in the south-west.\nBeat all three crews and find out\nwhere they keep our friend.",
        ["The prisoner? Not here. Ask the boss's men further on.",
         "The boss gave him to the prison guards. Ask the last crew where.",
         "Your friend is in the prison block, locked in a cage in the yard. Hurry, before they move him!"]),
}


def enemy_point(name, position, facing, thugs, leader_words):
    """A gang at a spot, facing the way the hero comes: the thugs in a line in front, the
    leader behind them."""
    members = []
    for i in range(thugs):
        x = (i - (thugs - 1) / 2) * GANG_SPREAD
        members.append({"name": f"Thug {i + 1}", "template": "enemies/Enemy.json", "position": [x, 0, 2.0]})
    members.append({"name": "Leader", "template": "enemies/GangLeader.json", "position": [0, 0, -1.5],
                    "components": [{"type": "Health", "fields": {"commanderText": leader_words}}]})
    return {"name": name, "position": position, "rotation": [0, facing, 0], "components": [
        {"type": "EnemyPoint"},
        {"type": "SphereCollider", "fields": {"radius": APPROACH_RADIUS, "isTrigger": True}}],
        "children": members}


def gang_level(n, spots):
    spawn_spot, points, seconds, briefing, words = GANGS[n]
    city = spots["city"]
    spawn = city[spawn_spot]
    # The hero starts facing north, the way the follow camera first looks; each level's
    # first gang lies north of its spawn, and the arrow and the minimap show the way on.
    children = [{"name": "Spawn Point", "position": spawn, "rotation": [0, 0, 0]}]
    previous = spawn
    for i, (spot, thugs) in enumerate(points, start=1):
        at = city[spot]
        children.append(enemy_point(f"Gang {i}", at, yaw_towards(at, previous), thugs, words[i - 1]))
        previous = at
    record = {"Objective": len(points), "Instruction": briefing}
    if seconds:
        record.update({"isTimeBased": True, "LevelTime": seconds})
    gangs = ", ".join(f"{spot} ({thugs} and a leader)" for spot, thugs in points)
    about = [f"Level {n}: the hero starts at {spawn_spot}; gangs at {gangs}, taken in this order:",
             "each enemy point is switched on when the previous leader's dialogue is closed, and the",
             "objective arrow leads to it. One objective per gang" +
             (f"; {seconds} s on the countdown." if seconds else "; no countdown."),
             "Written by make_levels.py."]
    return {"name": f"Level {n}", "active": False, "children": children}, record, about


# ---- level 10: the prison ------------------------------------------------------------

PRISON_CAGE = 5      # the cage across the yard from the entrance
LOCK_SPACING = 1.6   # m between the two locks on the cage's door side


def prison_dialog(root):
    path = f"{root}/Prison Dialog"
    return {"name": "Prison Dialog", "active": False,
            "components": [{"type": "Canvas", "fields": {"sortingOrder": 11}}, {"type": "MissionDialog"}],
            "children": [
                {"name": "Text", "components": [rect((0.5, 0.5), (0, 60), (1160, 300)),
                                                {"type": "Panel", "fields": {"color": PANEL}},
                                                {"type": "Text", "fields": {"text": "", "font": REGULAR, "fontSize": 40,
                                                                            "color": TEXT, "alignment": "MiddleCenter"}}]},
                {"name": "Close Button", "components": [
                    rect((0.5, 0.5), (0, -110), (360, 130), pivot=(0.5, 1)),
                    {"type": "Button", "fields": {"color": ORANGE, "pressedColor": [0.7, 0.7, 0.7, 1], "onClick": [
                        {"target": {"object": path}, "component": "MissionDialog", "operation": "Close"}]}}],
                 "children": [label("Label", "OK", 44, stretch(), font=BOLD)]}]}


def lock(root, name, position, last):
    fields = {"anim": {"object": f"{root}/{name}", "component": "Animator"}}
    if last:
        fields.update({"isLast": True, "prisoner": {"object": f"{root}/Prisoner"},
                       "Dialog": {"object": f"{root}/Prison Dialog"},
                       "dialogText": {"object": f"{root}/Prison Dialog/Text", "component": "Text"},
                       "cutscene": {"object": f"{root}/Cutscene"}})
    return {"name": name, "layer": "Enemy", "position": position, "scale": [0.3, 0.35, 0.15], "components": [
        {"type": "MeshRenderer", "fields": {"primitive": "Box", "material": {"color": "#D9A521"}}},
        {"type": "BoxCollider", "enabled": False},
        {"type": "Animator", "enabled": False,
         "fields": {"controller": "missions/LockController.json", "applyRootMotion": True}},
        {"type": "DetectTrigger", "enabled": False, "fields": fields}]}


def guard(name, position, facing, extra=()):
    return {"name": name, "template": "enemies/Enemy.json", "position": position, "rotation": [0, facing, 0],
            "components": [{"type": "Health", "fields": {"isPolice": True, "interogated": True}},
                           {"type": "EnemyModel", "fields": dict(GUARD)}, *extra]}


def level10(spots):
    root = "Level 10"
    indoor = spots["indoor"]
    spawn = indoor["Spawn"]
    cage = indoor[f"Cage {PRISON_CAGE}"]
    door = indoor[f"Cage {PRISON_CAGE} Door"]
    # The door side of the cage faces the yard; the locks hang on its yard face.
    side = 1 if door[2] > cage[2] else -1
    face_z = cage[2] + side * 2.65
    locks = [lock(root, "Lock A", [cage[0] - LOCK_SPACING / 2, 1.1, face_z], False),
             lock(root, "Lock B", [cage[0] + LOCK_SPACING / 2, 1.1, face_z], True)]
    yard = indoor["Yard"]
    # The way in: the gap between the first row's middle cage and the next, straight ahead
    # of the hero, with the key guard standing at its far end.
    near, beside = indoor["Cage 2"], indoor["Cage 3"]
    gap = [(near[0] + beside[0]) / 2, 0, near[2]]
    keeper = guard("Guard", [gap[0], 0, yard[2] - 1], yaw_towards(gap, spawn), [
        {"type": "enablePrisoner", "fields": {
            "Prisoner": {"object": f"{root}/Prisoner"},
            "Dialog": {"object": f"{root}/Prison Dialog"},
            "diloagText": {"object": f"{root}/Prison Dialog/Text", "component": "Text"},
            "colliders": [{"object": f"{root}/Lock A", "component": "BoxCollider"},
                          {"object": f"{root}/Lock B", "component": "BoxCollider"}]}}])
    others = [guard("Guard 2", [yard[0] - 4, 0, yard[2] - 2], yaw_towards(yard, spawn)),
              guard("Guard 3", [yard[0] - 1, 0, yard[2] + 1.5], yaw_towards(yard, spawn))]
    prisoner = {"name": "Prisoner", "position": [cage[0], 0, cage[2]], "rotation": [0, 0 if side > 0 else 180, 0],
                "components": [{"type": "EnemyModel", "fields": dict(PRISONER)},
                               {"type": "Animator", "fields": {"controller": "missions/PrisonerController.json"}},
                               {"type": "BlobShadow", "fields": {"radius": 0.5}},
                               {"type": "MinimapMarker", "fields": {"switchedOn": False, "color": "#F07A1A"}}]}
    light = {"name": "Freedom Light", "active": False, "position": [door[0], 0.03, door[2]], "scale": [3, 0.05, 3],
             "components": [{"type": "MeshRenderer", "fields": {"primitive": "Cylinder",
                                                                "material": {"color": "#59E0E6"}}}]}
    cutscene = {"name": "Cutscene", "active": False, "components": [{"type": "HandleCutscene", "fields": {
        "toDeactivate": [{"object": f"{root}/Lock B"}],
        "toActivate": [{"object": f"{root}/Freedom Light"}]}}]}  # the minimap: the scene's own
    obj = {"name": root, "active": False, "children": [
        {"name": "Spawn Point", "position": spawn, "rotation": [0, yaw_towards(spawn, gap), 0]},
        keeper, *others, *locks, prisoner, cutscene, light, prison_dialog(root)]}
    record = {"Objective": 1, "Instruction":
              "Our friend is locked in a cage across the prison yard.\n"
              "The guard with the keys is in the yard: beat him,\nthen break the two locks on the cage."}
    about = [f"Level 10, the prison rescue: the prisoner in Cage {PRISON_CAGE} across the yard, two locks on",
             "its door side, off until the key guard (enablePrisoner) falls; two more guards in the",
             "yard. Breaking the last lock frees the prisoner, plays the cut-scene and wins the",
             "level. Its guards belong to no gang, so nobody is questioned. Written by make_levels.py."]
    return obj, record, about


# ---- the files -----------------------------------------------------------------------

def write_json(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def write_level(n, obj, about):
    write_json(os.path.join(HERE, f"Level{n}.json"), {"about": about, "object": obj})


def level_record(n, record):
    r = {"LevelObject": {"object": f"Level {n}"}, "SpawnPoint": {"object": f"Level {n}/Spawn Point"}}
    r.update(record)
    return r


EFFECTS = {"name": "Effects", "components": [{"type": "EffectsManager", "fields": {
    "hitEffect": "effects/HitEffect.json", "interogationEffect": "effects/InterrogationEffect.json"}}]}
ARRANGE = {"name": "Arrange Controls", "template": "hud/ArrangeControls.json", "components": [
    {"type": "TouchLayout", "fields": {"controls": [{"object": f"Controls/{c}"} for c in (
        "Move Stick", "Jump Button", "Swing Button", "Attack Button", "Web Button")]}}]}
OWNED = {"LevelManager", "GameController", "Effects", "Arrange Controls"} | {f"Level {n}" for n in range(1, LEVELS + 1)}


def patch_scene(name, records, start_level, environment, pointer_target, levels, about_line):
    path = os.path.join(CONTENT, "scenes", f"{name}.json")
    with open(path) as f:
        scene = json.load(f)
    objects = []
    for o in scene["objects"]:
        if o.get("name") in OWNED:
            continue
        if o.get("name") == "Hero":
            o["children"] = hero_children(pointer_target)
        if o.get("name") == environment:
            o["active"] = False  # switched on by the level manager in every level but level 1
        objects.append(o)
    controller = {"name": "GameController", "template": "missions/GameController.json", "components": [
        {"type": "LevelManager", "fields": {
            "usingBusSelection": True, "PlayerMain": {"object": "Hero"}, "Levels": records,
            "StartLevel": start_level, "environmnt": {"object": environment}}}]}
    # A level template refers only to its own objects (the engine resolves a template's
    # references inside it); the controller refers to the levels from the scene.
    at = next(i for i, o in enumerate(objects) if o.get("template") == "world/TouchControls.json")
    objects[at:at] = [EFFECTS, controller]
    objects += [{"name": f"Level {n}", "template": f"levels/Level{n}.json", "active": False} for n in levels]
    objects.append(ARRANGE)
    about = [line for line in scene.get("about", []) if not line.startswith("Levels: ")]
    scene["about"] = about + [about_line]
    scene["objects"] = objects
    write_json(path, scene)


def surroundings_of_the_prison(spots):
    """The prison's surroundings (the level manager's environmnt): inmates standing in the
    other cages."""
    indoor = spots["indoor"]
    inmates = []
    for n in (1, 3, 4, 6):
        c = indoor[f"Cage {n}"]
        inmates.append({"name": f"Inmate {n}", "position": [c[0] + 0.8, 0, c[2]], "rotation": [0, 200 if n < 4 else 20, 0],
                        "components": [{"type": "EnemyModel", "fields": dict(PRISONER, height=1.7 + 0.03 * n)},
                                       {"type": "BlobShadow", "fields": {"radius": 0.5}}]})
    return {"name": "Surroundings", "active": False, "children": inmates}


def main(argv):
    tool = None
    if len(argv) == 2 and argv[0] == "--spots":
        tool = argv[1]
    elif argv:
        sys.exit(__doc__)
    spots = load_spots(tool)
    outdoor = {}
    o, r, a = level1(spots)
    write_level(1, o, a)
    outdoor[1] = r
    for n in range(2, 10):
        o, r, a = gang_level(n, spots)
        write_level(n, o, a)
        outdoor[n] = r
    o, r, a = level10(spots)
    write_level(INDOOR_LEVEL, o, a)

    # The city plays levels 1 to 9; its tenth entry (only a started-directly run reaches it)
    # replays level 9's gangs, so that winning level 9 still raises the reached level to 10.
    city = [level_record(n, outdoor[n]) for n in range(1, 10)]
    city.append(dict(level_record(9, outdoor[9])))
    patch_scene("MyGamePlay", city, 1, "Crowd", None, range(1, 10),
                "Levels: the GameController plays levels 1 to 9 (content/levels, written by make_levels.py); "
                "its environmnt is the Crowd, off in the tutorial.")

    # The prison plays level 10; every entry below it is the same rescue, so a run started
    # with any level number plays the one mission the block holds.
    prison = [level_record(INDOOR_LEVEL, r) for _ in range(LEVELS)]
    patch_scene("IndoorScene", prison, INDOOR_LEVEL, "Surroundings", f"Level {INDOOR_LEVEL}/Prisoner", [INDOOR_LEVEL],
                "Levels: the GameController plays level 10, the rescue (content/levels/Level10.json, written by "
                "make_levels.py); its environmnt is the Surroundings, inmates in the other cages.")
    path = os.path.join(CONTENT, "scenes", "IndoorScene.json")
    with open(path) as f:
        scene = json.load(f)
    scene["objects"] = [x for x in scene["objects"] if x.get("name") != "Surroundings"]
    at = next(i for i, x in enumerate(scene["objects"]) if x.get("name") == "Effects")
    scene["objects"].insert(at, surroundings_of_the_prison(spots))
    write_json(path, scene)


if __name__ == "__main__":
    main(sys.argv[1:])
