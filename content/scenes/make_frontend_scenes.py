#!/usr/bin/env python3
"""Writes the front end's scenes (start screen, main menu, suit showroom, level select)
and their small pictures. Run it from anywhere; it writes next to itself and into
content/frontend/ui. The results are committed: Python is only needed to remake them.

Layout follows the interface rules of the art direction: 1920 x 1080 reference, 64 px
margins, DejaVu Sans Bold for titles and buttons, dark translucent panels, orange primary
and teal secondary buttons, every control at least 120 x 120."""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.join(HERE, "..", "frontend", "ui")

BOLD = "fonts/DejaVuSans-Bold.ttf"
REGULAR = "fonts/DejaVuSans.ttf"
BACKGROUND = "#14202C"
PANEL = "#101820D9"        # 85 %
DIALOG = "#101820F2"       # a dialogue over other text: nearly opaque, so nothing shows through
DIM = "#000000C8"          # behind a dialogue
TEXT = "#F2F4F5"
MUTED = "#A9B4BC"
ORANGE = "#FF8A1F"
TEAL = "#1FA3A3"
CLICK = "sounds/button_click.wav"


# ---- widgets -----------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), stretch=False, pivot=(0.5, 0.5)):
    fields = {"anchorMin": [0, 0] if stretch else list(anchor), "anchorMax": [1, 1] if stretch else list(anchor),
              "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": [0, 0] if stretch else list(size)}
    return {"type": "RectTransform", "fields": fields}


def obj(name, components=(), children=(), active=True, **extra):
    o = {"name": name, "components": list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    o.update(extra)
    return o


def text(name, words, size, anchor=(0.5, 0.5), pos=(0, 0), box=(1600, 100), font=REGULAR, color=TEXT,
         align="MiddleCenter"):
    return obj(name, [rect(anchor, pos, box), {"type": "Text", "fields": {
        "text": words, "font": font, "fontSize": size, "color": color, "alignment": align}}])


def panel(name, color, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), stretch=False, children=(), active=True,
          picture=None):
    fields = {"color": color}
    if picture:
        fields["picture"] = picture
    return obj(name, [rect(anchor, pos, size, stretch), {"type": "Panel", "fields": fields}], children, active)


def call(target, component, operation, **arg):
    b = {"target": {"object": target}, "component": component, "operation": operation}
    b.update(arg)
    return b


def button(name, label, calls, anchor=(0.5, 0.5), pos=(0, 0), size=(420, 140), primary=True, font_size=40):
    return obj(name, [rect(anchor, pos, size), {"type": "Button", "fields": {
        "color": ORANGE if primary else TEAL, "pressedColor": [0.7, 0.7, 0.7, 1],
        "disabledColor": [0.45, 0.45, 0.45, 0.5], "onClick": calls}}],
        [text("Label", label, font_size, box=size, font=BOLD, color="#FFFFFF")])


def background():
    return panel("Background", BACKGROUND, stretch=True)


def sounds_and_navigation(canvas_name, first):
    """The click of every button, and arrow-key navigation drawn last under the canvas."""
    click = obj("Button Sounds", [{"type": "AudioSource", "fields": {"clip": CLICK, "playOnAwake": False}},
                                  {"type": "ButtonSounds"}])
    nav = obj("Navigator", [{"type": "MenuNavigator", "fields": {
        "firstSelected": {"object": f"{canvas_name}/{first}", "component": "Button"}}}])
    return click, nav


def back_keys(canvas_name, panels=(), screen_back=None, on_phone=True):
    """The back key on a screen: it presses the back button of the topmost panel shown
    (listed bottom up), else the screen's own back button."""
    def entry(p, b):
        e = {"panel": {"object": f"{canvas_name}/{p}"}}
        if b:
            e["backButton"] = {"object": f"{canvas_name}/{p}/{b}", "component": "Button"}
        return e
    fields = {"panels": [entry(p, b) for p, b in panels]}
    if screen_back:
        fields["screenBackButton"] = {"object": f"{canvas_name}/{screen_back}", "component": "Button"}
    if not on_phone:
        fields["screenBackOnPhone"] = False
    return {"type": "BackKeyPanels", "fields": fields}


def dialog(name, heading, lines, buttons, size=(1240, 680), active=False, extra=()):
    """A dim backdrop that keeps presses from what is behind, and a centred panel with
    its buttons along its bottom."""
    box = panel("Box", DIALOG, size=size, children=[
        text("Heading", heading, 48, anchor=(0.5, 1), pos=(0, -80), box=(size[0] - 128, 70), font=BOLD),
        text("Body", "\n".join(lines), 36, anchor=(0.5, 1), pos=(0, -290), box=(size[0] - 128, 300)),
        *extra, *buttons])
    return panel(name, DIM, stretch=True, children=[box], active=active)


def write_scene(name, about, objects):
    with open(os.path.join(HERE, name + ".json"), "w") as f:
        json.dump({"name": name, "about": about, "objects": objects}, f, indent=1)
        f.write("\n")


# ---- pictures ----------------------------------------------------------------------

def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def poster(path, top, bottom, shape):
    """A poster for the exit panel: a vertical gradient with a simple figure."""
    w, h = 480, 270
    def pixel(x, y):
        c = mix(top, bottom, y / (h - 1)) + (255,)
        return shape(x, y, c)
    write_png(path, w, h, pixel)


def padlock(path):
    size = 128
    def pixel(x, y):
        cx = x - 64
        body = 22 <= cx + 64 <= 106 and 56 <= y <= 118
        r = ((cx) ** 2 + (y - 56) ** 2) ** 0.5
        shackle = 26 <= r <= 38 and y <= 56
        hole = (cx ** 2 + (y - 82) ** 2) ** 0.5 <= 9 or (abs(cx) <= 4 and 82 <= y <= 104)
        if body and not hole:
            return (242, 244, 245, 255)
        if shackle:
            return (242, 244, 245, 255)
        return (0, 0, 0, 0)
    write_png(path, size, size, pixel)


def make_pictures():
    os.makedirs(UI, exist_ok=True)
    def towers(x, y, c):
        heights = [150, 210, 120, 240, 170, 200, 130]
        col = x * len(heights) // 480
        return (20, 28, 40, 255) if 270 - y < heights[col] and x % 68 > 6 else c
    def sun(x, y, c):
        return (255, 214, 120, 255) if (x - 240) ** 2 + (y - 150) ** 2 < 70 ** 2 else (
            (30, 60, 50, 255) if y > 200 + 20 * ((x // 40) % 2) else c)
    def wave(x, y, c):
        import math
        return (240, 248, 255, 255) if abs(y - (150 + 40 * math.sin(x / 38))) < 10 else c
    poster(os.path.join(UI, "more_city.png"), (91, 143, 217), (207, 227, 242), towers)
    poster(os.path.join(UI, "more_valley.png"), (255, 138, 31), (120, 60, 90), sun)
    poster(os.path.join(UI, "more_sea.png"), (31, 163, 163), (16, 40, 70), wave)
    padlock(os.path.join(UI, "padlock.png"))


# ---- the start screen --------------------------------------------------------------

# Each one is on screen for 2 s (the last for 4 s): short enough to read in that time,
# at about three words a second.
INSTRUCTIONS = [
    "Stick to move, drag to look.",
    "Hold SWING, let go to fly.",
    "HIT to strike, WEB to shoot.",
    "Follow the arrow to each goal.",
]


def start_screen():
    c = "Start Screen"
    yes = [call(f"{c}/Consent", "ConsentScript", "Yes"), call("Loading", "AssetsLoadingScript", "StartDisclaimer")]
    no = [call(f"{c}/Consent", "ConsentScript", "No"), call("Loading", "AssetsLoadingScript", "StartDisclaimer")]
    consent_dialog = dialog("Consent Dialog", "Before you play", [
        "Skyswing is free and shows ads.",
        "May our ad partners use data from this device",
        "to choose the ads you see? You can change your",
        "mind at the next start.",
    ], [
        button("Privacy", "PRIVACY POLICY", [call(f"{c}/Consent", "ConsentScript", "openPrivacyPolicy")],
               anchor=(0.5, 0), pos=(-230, 290), size=(400, 120), primary=False, font_size=32),
        button("Terms", "TERMS", [call(f"{c}/Consent", "ConsentScript", "openTermPolicy")],
               anchor=(0.5, 0), pos=(230, 290), size=(400, 120), primary=False, font_size=32),
        button("No", "NO", no, anchor=(0.5, 0), pos=(-230, 110), size=(400, 140), primary=False),
        button("Yes", "YES", yes, anchor=(0.5, 0), pos=(230, 110), size=(400, 140)),
    ], size=(1240, 760))
    # The consent panel is the first child of the consent script's object.
    consent = obj("Consent", [rect(stretch=True), {"type": "ConsentScript"}], [consent_dialog])
    click, nav = sounds_and_navigation(c, "Consent/Consent Dialog/Box/Yes")
    canvas = obj(c, [{"type": "Canvas"}], [
        background(),
        text("Title", "SKYSWING", 120, anchor=(0.5, 1), pos=(0, -250), box=(1600, 160), font=BOLD),
        text("Tagline", "Swing the city. Clear the streets.", 40, anchor=(0.5, 1), pos=(0, -370), box=(1600, 60),
             color=MUTED),
        text("Instruction", "", 36, anchor=(0.5, 0), pos=(0, 330), box=(1600, 120)),
        panel("Bar Track", "#FFFFFF26", anchor=(0.5, 0), pos=(0, 220), size=(1200, 28)),
        obj("Bar", [rect((0.5, 0), (0, 220), (1200, 28)),
                    {"type": "Image", "fields": {"color": ORANGE, "fillAmount": 0}}]),
        text("Disclaimer", "A work of fiction. Play safely: take breaks and mind your surroundings.", 28,
             anchor=(0.5, 0), pos=(0, 110), box=(1600, 50), color=MUTED),
        button("Tap To Play", "TAP TO PLAY", [call(f"{c}/Tap To Play", "TaptoPlayScript", "LoadMenuScene")],
               anchor=(1, 0), pos=(-64 - 200, 64 + 70), size=(400, 140), primary=False),
        consent, click, nav,
    ])
    # TaptoPlayScript sits on its own control.
    canvas["children"][7]["components"].append({"type": "TaptoPlayScript"})
    loading = obj("Loading", [{"type": "AssetsLoadingScript", "fields": {
        "Instructions": INSTRUCTIONS,
        "ShowText": {"object": f"{c}/Instruction", "component": "Text"},
        "FillBar": {"object": f"{c}/Bar", "component": "Image"}}}])
    write_scene("Tap_to_play", [
        "The start screen: the game's title; on a first run the consent panel (its answers pass",
        "the consent to the advertising service and start the sequence); then the disclaimer,",
        "the instructions under the loading bar and the main menu. TAP TO PLAY goes straight",
        "to the menu. Written by make_frontend_scenes.py.",
    ], [canvas, loading])


# ---- the main menu -----------------------------------------------------------------

EXIT_ENTRIES = [
    ("frontend/ui/more_city.png", "https://skyswing.example.com/games/rooftop-run", "com.skyswing.rooftoprun"),
    ("frontend/ui/more_valley.png", "https://skyswing.example.com/games/valley-glide", "com.skyswing.valleyglide"),
    ("frontend/ui/more_sea.png", "https://skyswing.example.com/games/harbour-dash", "com.skyswing.harbourdash"),
]


def main_menu():
    c = "Menu"
    exit_box_extra = [
        obj("Poster", [rect((0.5, 0.5), (0, 50), (480, 270)), {"type": "Image", "fields": {"color": "#FFFFFF"}}]),
        button("Try It", "TRY IT", [call(f"{c}/Exit Panel", "ExitDialog", "OnAdsButtonClick")],
               anchor=(0.5, 0.5), pos=(440, 50), size=(240, 120), primary=False, font_size=32),
    ]
    exit_panel = dialog("Exit Panel", "Leaving already?", [], [
        button("Stay", "STAY", [call(f"{c}/Exit Panel", "ExitDialog", "Close")], anchor=(0.5, 0), pos=(-230, 110),
               size=(400, 140), primary=False),
        button("Quit", "QUIT", [call("Main Menu", "MainMenu", "Exit")], anchor=(0.5, 0), pos=(230, 110),
               size=(400, 140)),
    ], size=(1240, 760), extra=exit_box_extra)
    exit_panel["components"].append({"type": "ExitDialog", "fields": {
        "_adsImage": {"object": f"{c}/Exit Panel/Box/Poster", "component": "Image"},
        "adsArray": [{"_image": p, "_url": u, "BundleId": b} for p, u, b in EXIT_ENTRIES]}})
    rating = obj("Rating", [rect(stretch=True), {"type": "RatingDialog", "fields": {
        "RateUsDilog": {"object": f"{c}/Rating/Rate Us"}}}], [dialog("Rate Us", "Enjoying Skyswing?", [
            "A rating helps other players find the game.",
            "Not enjoying it? Tell us what to improve.",
        ], [
            button("No", "TELL US", [call(f"{c}/Rating", "RatingDialog", "eventHandler", string="no")],
                   anchor=(0.5, 0), pos=(-400, 110), size=(340, 140), primary=False),
            button("Later", "LATER", [call(f"{c}/Rating", "RatingDialog", "eventHandler", string="later")],
                   anchor=(0.5, 0), pos=(0, 110), size=(340, 140), primary=False),
            button("Yes", "RATE NOW", [call(f"{c}/Rating", "RatingDialog", "eventHandler", string="yes")],
                   anchor=(0.5, 0), pos=(400, 110), size=(340, 140)),
        ], active=True)])
    click, nav = sounds_and_navigation(c, "Play")
    canvas = obj(c, [{"type": "Canvas"}], [
        background(),
        text("Title", "SKYSWING", 120, anchor=(0.5, 1), pos=(0, -200), box=(1600, 160), font=BOLD),
        button("Play", "PLAY", [call("Main Menu", "MainMenu", "PlayBtn")], pos=(0, 20), size=(560, 160),
               font_size=56),
        button("More Games", "MORE GAMES", [call("Main Menu", "MainMenu", "MoreFunBtn")], pos=(-300, -190),
               size=(520, 140), primary=False),
        button("Privacy", "PRIVACY", [call("Main Menu", "MainMenu", "ShowPrivacyPolicy")], pos=(300, -190),
               size=(520, 140), primary=False),
        button("Quit", "QUIT", [call("Main Menu", "MainMenu", "Exit")], anchor=(0, 0), pos=(64 + 140, 64 + 60),
               size=(280, 120), primary=False, font_size=36),
        button("Settings", "SETTINGS", [call(f"{c}/Settings Panel", "SettingsPanel", "Open")], anchor=(1, 0),
               pos=(-64 - 170, 64 + 60), size=(340, 120), primary=False, font_size=36),
        {"name": "Settings Panel", "template": "frontend/SettingsPanel.json"},
        exit_panel, rating, click, nav,
    ])
    # The exit panel is left out: the menu's own rule shows it while back is held on a phone.
    canvas["components"].append(back_keys(c, [("Settings Panel", "Box/Close Button"), ("Rating/Rate Us", "Box/Later")]))
    menu = obj("Main Menu", [{"type": "MainMenu", "fields": {"ExitDialog": {"object": f"{c}/Exit Panel"}}}])
    write_scene("MainMenu", [
        "The main menu: PLAY opens the suit showroom; the back key (phone) opens the exit panel,",
        "which shows one of the maker's other games at random; the rating prompt counts the",
        "menu's openings. Written by make_frontend_scenes.py.",
    ], [canvas, menu])


# ---- the suit showroom -------------------------------------------------------------

SUITS = [
    # name, description lines, price, suit, trim, accent colours
    ("Street Teal", ["The suit you started in.", "Light, quick, familiar."], 0,
     [0.1, 0.55, 0.6], [0.15, 0.15, 0.18], [0.95, 0.5, 0.1]),
    ("Night Shift", ["Dark weave for late patrols.", "Blends into the skyline."], 1500,
     [0.12, 0.14, 0.22], [0.06, 0.06, 0.08], [0.3, 0.8, 0.95]),
    ("Sunset Runner", ["Warm colours, bold lines.", "Seen from every rooftop."], 3000,
     [0.9, 0.42, 0.12], [0.25, 0.12, 0.1], [1.0, 0.85, 0.3]),
    ("Harbour Guard", ["Built for the docks' wind.", "Reinforced gloves."], 5000,
     [0.15, 0.35, 0.75], [0.9, 0.9, 0.92], [0.95, 0.2, 0.2]),
    ("Gold Standard", ["For the city's true hero.", "Earn it... or dream of it."], 8000,
     [0.85, 0.7, 0.25], [0.2, 0.18, 0.12], [0.95, 0.95, 0.95]),
]
SUIT_SPACING = 6  # metres between plinths


def showroom_world():
    objects = [
        obj("Sun", [{"type": "Light", "fields": {"color": "#FFF1D6", "intensity": 1.0}},
                    {"type": "RenderSettings", "fields": {
                        "ambientSkyColor": [0.5, 0.58, 0.72, 1], "ambientGroundColor": [0.3, 0.26, 0.22, 1],
                        "fog": False}}], rotation=[35, 30, 0]),
        obj("Main Camera", [{"type": "Camera", "fields": {"fieldOfView": 13, "backgroundColor": "#1B2836",
                                                          "farClipPlane": 200}}],
            tag="MainCamera", position=[0, 1.5, -15]),
        obj("Floor", [{"type": "MeshRenderer", "fields": {"primitive": "Box", "material": {"color": "#3A3D42"}}}],
            position=[12, -0.55, 2], scale=[60, 0.1, 14]),
        obj("Back Wall", [{"type": "MeshRenderer", "fields": {"primitive": "Box", "material": {"color": "#2A3A4C"}}}],
            position=[12, 4, 6], scale=[60, 10, 0.2]),
    ]
    for n, (name, _, _, suit, trim, accent) in enumerate(SUITS, start=1):
        objects.append(obj(f"Suit {n}", [], [
            obj("Plinth", [{"type": "MeshRenderer", "fields": {"primitive": "Cylinder", "material": {
                "color": "#A9A9A4"}}}], position=[0, -0.25, 0], scale=[1.6, 0.5, 1.6]),
            # The suit faces the camera, which looks along the plinth's forward.
            {"template": "hero/HeroModel.json", "name": "Model", "rotation": [0, 180, 0], "components": [
                {"type": "HeroModel", "fields": {"suitColor": suit, "trimColor": trim, "accentColor": accent}}]},
        ], position=[SUIT_SPACING * (n - 1), 0, 0]))
    return objects


def write_suits():
    """The suits in showroom order, for the gameplay scenes: suit n is the child n - 1 of
    the player that the level manager switches on for the chosen suit."""
    suits = [{"number": n, "name": name, "price": price, "suitColor": suit, "trimColor": trim, "accentColor": accent}
             for n, (name, _, price, suit, trim, accent) in enumerate(SUITS, start=1)]
    with open(os.path.join(HERE, "..", "frontend", "suits.json"), "w") as f:
        json.dump({"about": ["The hero's suits, in the order of the showroom (written by",
                             "scenes/make_frontend_scenes.py); the gameplay scenes dress the",
                             "player's suit children with these colours."], "suits": suits}, f, indent=1)
        f.write("\n")


def showroom():
    c = "Showroom UI"
    specs = []
    for n, (name, lines, price, *_colours) in enumerate(SUITS, start=1):
        specs.append(panel(f"Suit Card {n}", PANEL, anchor=(0, 0.5), pos=(64 + 250, 20), size=(500, 360), children=[
            text("Name", name, 44, anchor=(0.5, 1), pos=(0, -70), box=(460, 70), font=BOLD),
            text("About", "\n".join(lines), 30, pos=(0, -20), box=(460, 160)),
        ], active=n == 1))
    sel = "Showroom"
    canvas = obj(c, [{"type": "Canvas"}], [
        text("Title", "CHOOSE YOUR SUIT", 72, anchor=(0, 1), pos=(64 + 500, -64 - 50), box=(1000, 100), font=BOLD,
             align="MiddleLeft"),
        panel("Coins Box", PANEL, anchor=(1, 1), pos=(-64 - 210, -64 - 60), size=(420, 120), children=[
            text("Label", "COINS", 28, anchor=(0, 0.5), pos=(90, 0), box=(150, 60), color=MUTED),
            text("Amount", "5000", 48, anchor=(1, 0.5), pos=(-120, 0), box=(220, 70), font=BOLD,
                 align="MiddleRight"),
        ]),
        *specs,
        obj("Lock", [rect((0.5, 0.5), (0, 330), (128, 128)),
                     {"type": "Image", "fields": {"picture": "frontend/ui/padlock.png"}}]),
        panel("Price Box", PANEL, anchor=(1, 0.5), pos=(-64 - 230, 120), size=(460, 180), children=[
            text("Label", "PRICE", 28, anchor=(0.5, 1), pos=(0, -40), box=(400, 50), color=MUTED),
            text("Price", "Owned", 48, pos=(0, -20), box=(400, 70), font=BOLD),
        ]),
        button("Buy", "BUY", [call(sel, "BusSelection", "BuyButton")], anchor=(1, 0.5), pos=(-64 - 230, -60),
               size=(460, 130)),
        button("Left", "<", [call(sel, "BusSelection", "LeftFun")], pos=(-290, 0), size=(150, 150),
               primary=False, font_size=72),
        button("Right", ">", [call(sel, "BusSelection", "RightFun")], pos=(290, 0), size=(150, 150),
               primary=False, font_size=72),
        button("Back", "BACK", [call(sel, "BusSelection", "BackButton")], anchor=(0, 0), pos=(64 + 160, 64 + 70),
               size=(320, 140), primary=False),
        button("Select", "SELECT", [call(sel, "BusSelection", "SelectVehicle")], anchor=(1, 0),
               pos=(-64 - 230, 64 + 70), size=(460, 140), font_size=48),
        *sounds_and_navigation(c, "Select"),
    ])
    canvas["components"].append(back_keys(c, screen_back="Back"))
    selection = obj(sel, [{"type": "BusSelection", "fields": {
        "buses": [{"object": f"Suit {n}"} for n in range(1, len(SUITS) + 1)],
        "specs": [{"object": f"{c}/Suit Card {n}"} for n in range(1, len(SUITS) + 1)],
        "prices": [s[2] for s in SUITS],
        "lockImage": {"object": f"{c}/Lock"},
        "buyButton": {"object": f"{c}/Buy"},
        "totalEarning": {"object": f"{c}/Coins Box/Amount", "component": "Text"},
        "price": {"object": f"{c}/Price Box/Price", "component": "Text"},
        "cameraOffset": [0, 1.0, 0],
        "leftButton": {"object": f"{c}/Left"},
        "RightButton": {"object": f"{c}/Right"}}}])
    write_scene("BusSelection", [
        "The suit showroom: the hero's suits on plinths, browsed with < and >, bought with the",
        "5000 coins every opening grants, and worn in play once SELECT goes on to the level",
        "select. Written by make_frontend_scenes.py.",
    ], showroom_world() + [canvas, selection])


# ---- the level select --------------------------------------------------------------

LEVELS = 10
INDOOR_LEVELS = {10}


def level_select():
    c = "Levels UI"
    buttons = []
    for level in range(1, LEVELS + 1):
        row, col = divmod(level - 1, 5)
        op = "PlayLevelIndoor" if level in INDOOR_LEVELS else "PlayLevel"
        buttons.append(button(f"Level {level}", str(level), [call("Level Select", "LevelSelect", op, int=level)],
                              pos=(-560 + 280 * col, 110 - 250 * row), size=(240, 200), font_size=72))
    load_screen = panel("Load Screen", BACKGROUND, stretch=True, active=False, children=[
        text("Heading", "LOADING", 72, anchor=(0.5, 0.5), pos=(0, 160), box=(1200, 100), font=BOLD),
        text("Hint", "Swing lines attach high ahead: aim for tall buildings.", 36, pos=(0, 20), box=(1600, 60),
             color=MUTED),
        obj("Bar", [rect((0.5, 0.5), (0, -120), (1200, 36)),
                    {"type": "Slider", "fields": {"color": "#FFFFFF26", "fillColor": ORANGE, "value": 0}}]),
    ])
    canvas = obj(c, [{"type": "Canvas"}], [
        background(),
        text("Title", "CHOOSE A LEVEL", 72, anchor=(0.5, 1), pos=(0, -64 - 60), box=(1600, 100), font=BOLD),
        *buttons,
        button("Back", "BACK", [call("Level Select", "LevelSelect", "BackBtn")], anchor=(0, 0),
               pos=(64 + 160, 64 + 70), size=(320, 140), primary=False),
        load_screen,
        *sounds_and_navigation(c, "Level 1"),
    ])
    # On a phone the level select's own rule answers back (to the main menu).
    canvas["components"].append(back_keys(c, [("Load Screen", None)], screen_back="Back", on_phone=False))
    select = obj("Level Select", [{"type": "LevelSelect", "fields": {
        "Load_Screen": {"object": f"{c}/Load Screen"},
        "Locked": True,
        "LevelButtons": [{"object": f"{c}/Level {n}", "component": "Button"} for n in range(1, LEVELS + 1)],
        "FillBar": {"object": f"{c}/Load Screen/Bar", "component": "Slider"}}}])
    write_scene("LevelSelect", [
        "The level select: levels past the player's progress are locked; a level shows the",
        "loading screen, and its scene loads in the background 5 s later. Level 10 is played",
        "indoors. Written by make_frontend_scenes.py.",
    ], [canvas, select])


if __name__ == "__main__":
    make_pictures()
    start_screen()
    main_menu()
    showroom()
    write_suits()
    level_select()
