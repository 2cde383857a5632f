#!/usr/bin/env python3
"""Writes the two board scene files: assets/scene/10_card_board.json and
11_dice_board.json. The layouts are data; this script only saves typing them.
Run it again after changing a layout rule; the output is committed."""
import json
import os
import random

ROWS = COLS = 10
CORNERS = {0, 9, 90, 99}
JACK_FACES = {11, 24, 37, 50}  # J of each suit; card n and n+52 share a face


def spiral_order():
    """Cell numbers of a 10x10 grid walked clockwise from the top-left, ring by ring."""
    order, top, left, bottom, right = [], 0, 0, ROWS - 1, COLS - 1
    while top <= bottom and left <= right:
        order += [top * COLS + c for c in range(left, right + 1)]
        order += [r * COLS + right for r in range(top + 1, bottom + 1)]
        if top < bottom:
            order += [bottom * COLS + c for c in range(right - 1, left - 1, -1)]
        if left < right:
            order += [r * COLS + left for r in range(bottom - 1, top, -1)]
        top, left, bottom, right = top + 1, left + 1, bottom - 1, right - 1
    return order


def card_layout():
    deck1 = [n for n in range(1, 53) if n not in JACK_FACES]
    deck2 = [n + 52 for n in range(1, 53) if n not in JACK_FACES]
    # The first deck runs round the outside, the second winds back from the centre,
    # so the two copies of a face never sit side by side.
    cards = deck1 + list(reversed(deck2))
    cells = [0] * (ROWS * COLS)
    walk = [c for c in spiral_order() if c not in CORNERS]
    for cell, card in zip(walk, cards):
        cells[cell] = card
    return cells


def dice_layout():
    counts = {2: 4, 3: 6, 4: 8, 5: 10, 6: 12, 7: 14, 8: 12, 9: 10, 10: 8, 11: 6, 12: 6}
    numbers = [n for n, k in counts.items() for _ in range(k)]
    random.Random(20261230).shuffle(numbers)
    cells, it = [0] * (ROWS * COLS), iter(numbers)
    for i in range(ROWS * COLS):
        if i not in CORNERS:
            cells[i] = next(it)
    return cells


def lines():
    rows = [[r * COLS + c for c in range(COLS)] for r in range(ROWS)]
    cols = [[r * COLS + c for r in range(ROWS)] for c in range(COLS)]
    diags = []
    for d in range(-(ROWS - 5), COLS - 4):  # down-right diagonals of five cells or more
        diags.append([r * COLS + r + d for r in range(ROWS) if 0 <= r + d < COLS])
    for d in range(4, ROWS + COLS - 5):  # down-left
        diags.append([r * COLS + d - r for r in range(ROWS) if 0 <= d - r < COLS])
    return rows, cols, diags


def markers(name, centre_y, width, height):
    """Points at the edges of the free screen area the camera fit centres a board in."""
    half_w, half_h = width / 2, height / 2
    point = lambda n, x, y: {"name": n, "transform": {"position": [round(x, 3), round(y, 3), 0]}}
    return {"name": name, "children": [
        point("Top", 0, centre_y + half_h), point("Bottom", 0, centre_y - half_h),
        point("Left", -half_w, centre_y), point("Right", half_w, centre_y),
    ]}


def board(name, cells, sprite_of, face_of, hint_sprite, cell_w, cell_h, pitch_x, pitch_y, active, area_y):
    rows, cols, diags = lines()
    ref = lambda i: f"./Cells/C{i}"
    cell_objs = []
    for i, card in enumerate(cells):
        r, c = divmod(i, COLS)
        x = (c - (COLS - 1) / 2) * pitch_x
        y = ((ROWS - 1) / 2 - r) * pitch_y
        cell_objs.append({
            "name": f"C{i}",
            "transform": {"position": [round(x, 3), round(y, 3), 0]},
            "components": [
                {"type": "BordCard", "CardIndex": card, "particleHint": "./Hint", "anim": "."},
                {"type": "SpriteRenderer", "sprite": sprite_of(card), "size": [cell_w, cell_h],
                 "sortingLayer": "Cells"},
                {"type": "CircleCollider2D", "radius": round(min(cell_w, cell_h) / 2, 3)},
                {"type": "Animator", "controller": "cell_highlight", "enabled": False},
            ],
            # The face is a child drawn over the cell's own sprite, so a tint of the
            # cell (a highlight, a sequence) colours the body and leaves the face.
            "children": [{
                "name": "Face",
                "components": [{"type": "SpriteRenderer", "sprite": face_of(card), "size": [cell_w, cell_h],
                                "sortingLayer": "Cells"}],
            }, {
                "name": "Hint", "active": False,
                "components": [{"type": "SpriteRenderer", "sprite": hint_sprite,
                                "size": [cell_w * 1.08, cell_h * 1.08], "sortingLayer": "Cells",
                                "sortingOrder": 1}],
            }],
        })
    width, height = COLS * pitch_x + 0.5, ROWS * pitch_y + 0.5
    return {
        "objects": [{
            "name": name,
            "active": active,
            "components": [{
                "type": "GameBoard",
                "allCards": [ref(i) for i in range(len(cells))],
                "horizontalLine": [{"line": [ref(i) for i in l]} for l in rows],
                "verticleLine": [{"line": [ref(i) for i in l]} for l in cols],
                "diagonalLine": [{"line": [ref(i) for i in l]} for l in diags],
            }],
            "children": [
                {"name": "Frame", "components": [{"type": "SpriteRenderer", "sprite": "board",
                                                   "size": [round(width, 3), round(height, 3)],
                                                   "sortingLayer": "Board"}]},
                {"name": "Cells", "children": cell_objs},
            ],
        }, markers(name + "Area", area_y, round(width, 3), round(height, 3))]
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "assets", "scene")
    os.makedirs(out, exist_ok=True)
    # The card board fills a 9:16 screen's width (16.9 units, as the camera fit
    # expects) and leaves room above and below for the players' bars and the hand.
    card = board("CardBoard", card_layout(), lambda n: "cell:gold" if n == 0 else "cell", lambda n: f"face:{n}",
                 "highlight", 1.56, 2.02, 1.64, 2.1, True, 0.15)
    dice = board("DiceBoard", dice_layout(), lambda n: "cell:gold" if n in (0, 2, 12) else "cell",
                 lambda n: f"numberface:{n}" if n else "face:0", "hint", 1.52, 1.52, 1.6, 1.6, False, 0)
    for fname, doc in (("10_card_board.json", card), ("11_dice_board.json", dice)):
        with open(os.path.join(out, fname), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
