#!/usr/bin/env python3
"""Writes SettingsPanel.json, the settings panel template that the main menu and the
pause panel open, and ../hud/ArrangeControls.json, the edit mode of the on-screen controls.
The settings panel: two columns of rows (a label, a slider or a switch, the value), reset
and close in the last free slot. Layout follows the interface rules of the art
direction: dark translucent panel, DejaVu Sans, orange primary and teal secondary
buttons, touch targets of 120 px. Run it from anywhere; it writes next to itself."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
BOLD = "fonts/DejaVuSans-Bold.ttf"
REGULAR = "fonts/DejaVuSans.ttf"
DIALOG = "#101820F2"
DIM = "#000000C8"
TEXT = "#F2F4F5"
ORANGE = "#FF8A1F"
TEAL = "#1FA3A3"
ROOT = "Settings Panel"
BOX = ROOT + "/Box"
BOX_SIZE = (1792, 920)
ROW_HEIGHT = 130
TOP = 110             # title band at the top of the box
COLUMN_X = (-448, 448)  # centres of the two columns


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), stretch=False, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": [0, 0] if stretch else list(anchor), "anchorMax": [1, 1] if stretch else list(anchor),
        "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": [0, 0] if stretch else list(size)}}


def text(name, words, size, pos, box, font=REGULAR, align="MiddleLeft", anchor=(0.5, 1), stretch=False):
    return {"name": name, "components": [rect(anchor, pos, box, stretch), {"type": "Text", "fields": {
        "text": words, "font": font, "fontSize": size, "color": TEXT, "alignment": align}}]}


def button(name, label, calls, pos, size, primary=True, anchor=(0.5, 1)):
    return {"name": name, "components": [rect(anchor, pos, size), {"type": "Button", "fields": {
        "color": ORANGE if primary else TEAL, "pressedColor": [0.7, 0.7, 0.7, 1],
        "disabledColor": [0.45, 0.45, 0.45, 0.5], "onClick": calls}}],
        "children": [text("Label", label, 34, (0, 0), (0, 0), font=BOLD, align="MiddleCenter", stretch=True)]}


def call(operation, **arg):
    b = {"target": {"object": ROOT}, "component": "SettingsPanel", "operation": operation}
    b.update(arg)
    return b


def row_y(i):
    return -TOP - ROW_HEIGHT / 2 - i * ROW_HEIGHT


def slider_row(column, i, name, label, setting):
    x = COLUMN_X[column]
    return [
        text(name + " Label", label, 32, (x - 230, row_y(i)), (380, ROW_HEIGHT)),
        {"name": name + " Slider", "components": [rect((0.5, 1), (x + 150, row_y(i)), (340, 100)), {
            "type": "Slider", "fields": {"interactable": True, "wholeNumbers": True, "minValue": 0,
                                         "maxValue": 100, "value": 100, "color": "#2A3540",
                                         "fillColor": TEAL}}]},
        text(name + " Value", "100%", 32, (x + 380, row_y(i)), (120, ROW_HEIGHT), font=BOLD, align="MiddleRight"),
    ], {"setting": setting, "slider": {"object": f"{BOX}/{name} Slider", "component": "Slider"},
        "valueText": {"object": f"{BOX}/{name} Value", "component": "Text"}}


def switch_row(column, i, name, label, setting):
    x = COLUMN_X[column]
    switch = button(name + " Switch", "", [call("Flip", string=setting)], (x + 210, row_y(i)), (300, 120),
                    primary=False)
    return [text(name + " Label", label, 32, (x - 230, row_y(i)), (380, ROW_HEIGHT)), switch], {
        "setting": setting, "valueText": {"object": f"{BOX}/{name} Switch/Label", "component": "Text"}}


ROWS = [
    # column, row, kind, object name, label, setting
    (0, 0, slider_row, "Touch Look", "Touch look speed", "lookTouch"),
    (0, 1, slider_row, "Mouse Look", "Mouse look speed", "lookMouse"),
    (0, 2, switch_row, "Invert Look", "Invert up and down", "invertLook"),
    (0, 3, slider_row, "Music", "Music volume", "musicVolume"),
    (0, 4, slider_row, "Effects", "Effects volume", "effectsVolume"),
    (0, 5, switch_row, "Vibration", "Vibrate on hit", "vibrateOnHit"),
    (1, 0, switch_row, "Frame Rate", "Frame rate", "frameRate"),
    (1, 1, switch_row, "Quality", "Graphics", "quality"),
    (1, 2, slider_row, "Control Size", "Control size", "controlSize"),
    (1, 3, slider_row, "Control Opacity", "Control opacity", "controlOpacity"),
    (1, 4, slider_row, "Text Scale", "Text size", "textScale"),
]


def main():
    children = [text("Title", "Settings", 60, (0, -60), (BOX_SIZE[0] - 128, 90), font=BOLD, align="MiddleCenter")]
    sliders, switches = [], []
    for column, i, kind, name, label, setting in ROWS:
        objects, entry = kind(column, i, name, label, setting)
        children += objects
        (sliders if kind is slider_row else switches).append(entry)
    x = COLUMN_X[1]
    children += [
        button("Reset Button", "RESET", [call("ResetToDefaults")], (x - 290, row_y(5)), (270, 120), primary=False),
        button("Arrange Button", "ARRANGE", [call("ArrangeControls")], (x, row_y(5)), (270, 120), primary=False),
        button("Close Button", "CLOSE", [call("Close")], (x + 290, row_y(5)), (270, 120)),
    ]
    box = {"name": "Box", "components": [rect(size=BOX_SIZE), {"type": "Panel", "fields": {"color": DIALOG}}],
           "children": children}
    root = {"name": ROOT, "active": False,
            "components": [rect(stretch=True), {"type": "Panel", "fields": {"color": DIM}},
                           {"type": "SettingsPanel", "fields": {"sliders": sliders, "switches": switches,
                            "arrangeButton": {"object": f"{BOX}/Arrange Button", "component": "Button"}}}],
            "children": [box]}
    doc = {"about": ["The settings panel: look speeds, inverted look, volumes, vibration, frame rate, graphics,",
                     "on-screen control size and opacity, text size, reset and close. A canvas child that a",
                     "button opens with SettingsPanel.Open. Written by make_settings_panel.py."],
           "object": root}
    with open(os.path.join(HERE, "SettingsPanel.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def arrange_controls():
    """A canvas above the level's panels: the layout component on its root, a toolbar along
    the top shown while the player arranges the controls. Scenes list their controls."""
    root = "Arrange Controls"
    bar = root + "/Toolbar"

    def op(name):
        return {"target": {"object": root}, "component": "TouchLayout", "operation": name}
    buttons = [("Smaller", "SMALLER", "Smaller", False), ("Bigger", "BIGGER", "Bigger", False),
               ("Reset", "RESET", "ResetLayout", False), ("Done", "DONE", "StopEditing", True)]
    children = [text("Hint", "Drag a control to move it; touch one, then BIGGER or SMALLER.", 32, (0, -50),
                     (1400, 60), align="MiddleCenter")]
    for i, (name, label, operation, primary) in enumerate(buttons):
        children.append(button(name + " Button", label, [op(operation)], (-465 + 310 * i, -165), (280, 120),
                               primary=primary))
    toolbar = {"name": "Toolbar", "active": False,
               "components": [rect((0.5, 1), (0, -64 - 115), (1400, 230)), {"type": "Panel", "fields": {"color": DIALOG}}],
               "children": children}
    doc = {"about": ["The edit mode of the on-screen controls: drag to move, BIGGER and SMALLER for the last one",
                     "touched, RESET, DONE. A scene instantiates it and lists its controls in the TouchLayout's",
                     "controls; the settings panel's ARRANGE starts it. Written by",
                     "content/frontend/make_settings_panel.py."],
           "object": {"name": root, "components": [{"type": "Canvas", "fields": {"sortingOrder": 20}},
                                                   {"type": "TouchLayout", "fields": {"toolbar": {"object": bar}}}],
                      "children": [toolbar]}}
    with open(os.path.join(HERE, "..", "hud", "ArrangeControls.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
    arrange_controls()
