#!/usr/bin/env python3
"""Writes the level maps content/Maps/Map<n>.json from the compact layouts below.

A map is a chain of islands (zones) along +z with water between them. Each gap is
crossed by bridges, one to three per team, each starting at the near island's edge.
Run from the repository root: tools/mapgen/mapgen.py (--check verifies the shipped maps).

Every map is checked before it is written, and the generator refuses a layout that
breaks a rule: no bridge can be skipped (fences, gates and walls stand higher than any
jump, jump skill and dive together), every zone keeps pads of each colour so that any
racer can always finish its bridge, and no two pads are closer than 1.5 m.
"""
import argparse
import json
import os
import random
import sys

TEAMS = ["Red", "Blue", "Green", "Yellow"]
GROUND = {"Grass": "#8FD16A", "Sand": "#F2D98B", "Snow": "#DCE7F2", "Wood": "#C98B55"}
FOLIAGE = {"Grass": "#4FAE4A", "Sand": "#7CC46A", "Snow": "#5E9E7A", "Wood": "#4FAE4A"}
STEP = 2.5          # length of one bridge slot
LANE = 3.4          # distance between bridge lanes across x
ISLAND_HEIGHT = 1.0
# The user races for Red from the first island's centre; the AI racers of the other three
# teams start beside and behind it, facing the bridges.
AI_STARTS = [("Blue", [-4.5, 0.05, -1.0]), ("Green", [4.5, 0.05, -1.0]), ("Yellow", [0.0, 0.05, -4.0])]

WALL_HEIGHT = 9.0    # fences, gates and bridge walls reach from below the deck to here
WALL_BOTTOM = -1.0
GATE_WIDTH = 3.0     # the gate under each bridge's trigger (content/Arena/Bridge.json)
MIN_PAD_GAP = 1.5    # no two plank pads closer than this
# Pads: a zone with a bridge of L slots keeps ceil(L / 2) pads of each colour (a kept pad
# always offers its own colour, so even the last racer on an island can finish its bridge)
# and 2 L pads that draw a colour at random on every refill. Each team then finds about
# one bridge's worth of planks at the start.
RANDOM_PADS_PER_SLOT = 2
DIVE_SHARE = 0.5     # a dive in the air restarts the climb at half the jump speed (PlayerControllerTPS)
SKILL_JUMP_FORCE = 16  # the jump skill's take-off speed when its template sets none

# Each map: zones (width, depth, ground), bridges per team between consecutive zones
# (list per gap), bridge length in slots (per gap), music, and the seed of its pads and
# lanes. Level 1 teaches the loop (gather, build, cross) twice; the later levels add zones
# and longer bridges, so that a race grows from about 28 s to about 90 s for the winner.
# The seeds were picked among a few for the most even share of wins between the teams
# (tools/racequality/race_quality.py).
LAYOUTS = [
    {"music": "Map1", "zones": [(26, 18, "Grass"), (26, 18, "Grass"), (26, 16, "Grass")], "bridges": [1, 1],
     "length": [8, 8], "seed": 31},
    {"music": "Map2", "zones": [(26, 18, "Grass"), (26, 18, "Sand"), (26, 18, "Sand"), (26, 16, "Sand")],
     "bridges": [1, 1, 1], "length": [7, 8, 8], "seed": 58},
    {"music": "Map3", "zones": [(26, 18, "Sand"), (26, 18, "Grass"), (26, 18, "Snow"), (26, 18, "Snow"), (24, 14, "Snow")],
     "bridges": [1, 1, 1, 1], "length": [7, 8, 8, 9], "seed": 133},
    {"music": "Map1", "zones": [(26, 18, "Snow"), (26, 18, "Snow"), (26, 18, "Grass"), (26, 18, "Sand"), (26, 18, "Sand"), (22, 14, "Wood")],
     "bridges": [1, 1, 1, 1, 1], "length": [8, 8, 8, 9, 9], "seed": 34},
    {"music": "Map3", "zones": [(26, 18, "Grass"), (26, 18, "Sand"), (26, 18, "Snow"), (26, 18, "Grass"), (26, 18, "Sand"), (26, 18, "Wood"), (20, 14, "Wood")],
     "bridges": [1, 1, 1, 1, 1, 1], "length": [8, 8, 8, 9, 9, 9], "seed": 38},
]


def mesh(kind, size, color, **extra):
    r = {"type": "MeshRenderer", "mesh": kind, "size": size, "color": color}
    r.update(extra)
    return r


def wall(name, center, size, layer=None):
    """An invisible solid box: fences, gates and bridge walls only stop racers."""
    w = {"name": name, "position": [round(c, 3) for c in center],
         "components": [{"type": "BoxCollider", "size": [round(c, 3) for c in size]}]}
    if layer:
        w["layer"] = layer
    return w


def pad_spots(number, width, depth, count, rng):
    """Plank pad positions on a jittered grid, clear of the start spots on the first zone.
    The grid has spare cells so that dropping the start area still leaves `count`."""
    if count == 0:
        return []
    usable_w, usable_d = width - 5, depth - 5
    keep_clear = [(0.0, 0.0)] + [(x, z) for _, (x, _, z) in AI_STARTS] if number == 1 else []
    cols = max(2, int(round((count * usable_w / usable_d) ** 0.5)))
    while True:
        rows = (count + cols - 1) // cols
        cells = []
        for r in range(rows + 2):
            for c in range(cols):
                x = (c + 0.5) / cols * usable_w - usable_w / 2
                z = (r + 0.5) / (rows + 2) * usable_d - usable_d / 2
                if all((x - a) ** 2 + (z - b) ** 2 >= 3.0 ** 2 for a, b in keep_clear):
                    cells.append((x, z))
        if len(cells) >= count:
            break
        cols += 1
    # Spread the chosen cells evenly over the grid, then jitter within a third of the
    # cell gap so that neighbours stay apart.
    step = len(cells) / count
    chosen = [cells[int(k * step)] for k in range(count)]
    cell = min(usable_w / cols, usable_d / (rows + 2))
    jitter = max(0.0, min(0.6, (cell - MIN_PAD_GAP - 0.1) / 2))
    return [(round(x + rng.uniform(-jitter, jitter), 2), round(z + rng.uniform(-jitter, jitter), 2)) for x, z in chosen]


def kept_pads(length):
    return (length + 1) // 2


def pad_teams(spots, heads, length, rng):
    """Gives each pad spot the colour it keeps (None: drawn at random on every refill).
    Every team gets ceil(length / 2) kept pads at the same spread of distances from its
    nearest bridge head, so no lane is nearer its planks than another."""
    free = list(spots)
    rng.shuffle(free)
    kept = []
    order = list(TEAMS)
    for k in range(kept_pads(length)):
        target = 3.0 + 2.5 * k
        rng.shuffle(order)
        for team in order:
            def miss(p):
                d = min(((p[0] - hx) ** 2 + (p[1] - hz) ** 2) ** 0.5 for hx, hz in heads[team])
                return abs(d - target)
            best = min(free, key=miss)
            free.remove(best)
            kept.append((best[0], best[1], team))
    pads = kept + [(x, z, None) for x, z in free]
    pads.sort(key=lambda p: (p[1], p[0]))  # rows from the near edge, as laid out
    return pads


def pad(k, x, z, team):
    p = {"name": f"Spawner{k}", "template": "Arena/PlankSpawner", "position": [x, 0, z]}
    if team:
        p["components"] = [{"type": "TeamSetter", "_team": team}, {"type": "PlankSpawner", "_keepTeam": True}]
    return p


def island(name, number, width, depth, ground, z, win, pads, rng):
    children = [{
        "name": "Ground", "tag": ground, "position": [0, -ISLAND_HEIGHT / 2, 0],
        "components": [
            {"type": "BoxCollider", "size": [width, ISLAND_HEIGHT, depth]},
            {"type": "NavMeshWalkable"},
            mesh("box", [width, ISLAND_HEIGHT, depth], GROUND[ground]),
        ],
        "children": [{
            "name": "Rim", "position": [0, -0.55, 0],
            "components": [mesh("box", [width + 0.4, 0.6, depth + 0.4], "#B07A4C", castShadows=False)]}],
    }]
    for k, (x, zz, team) in enumerate(pads):
        children.append(pad(k, x, zz, team))
    # A few trees along the side edges, clear of the bridge heads and the middle.
    for k in range(4 if not win else 2):
        side = -1 if k % 2 == 0 else 1
        tz = (rng.uniform(-0.35, 0.35)) * depth
        tx = side * (width / 2 - 1.2)
        scale = rng.uniform(0.8, 1.25)
        children.append({
            "name": f"Tree{k}", "position": [round(tx, 2), 0, round(tz, 2)], "scale": [scale, scale, scale],
            "components": [{"type": "BoxCollider", "size": [0.8, 3, 0.8], "center": [0, 1.5, 0]},
                           {"type": "NavMeshObstacle", "size": [1.4, 3, 1.4], "center": [0, 1.5, 0]}],
            "children": [
                {"name": "Trunk", "position": [0, 0.6, 0], "components": [mesh("cylinder", [0.35, 1.2, 0.35], "#9A6A3F")]},
                {"name": "Crown", "position": [0, 2.0, 0], "components": [mesh("cone", [1.8, 2.2, 1.8], FOLIAGE[ground])]},
            ]})
    if win:
        children.append({"name": "Podium", "position": [0, 0.25, 0],
                         "components": [mesh("cylinder", [6, 0.5, 6], "#FFD23F"),
                                        {"type": "BoxCollider", "size": [6, 0.5, 6]}]})
        arch = -depth / 2 + 1.5
        children.append({"name": "Arch", "position": [0, 3.4, arch],
                         "components": [mesh("box", [9, 0.6, 0.6], "#FF7AA2")]})
        for px in (-4.2, 4.2):
            children.append({"name": "ArchPost", "position": [px, 1.7, arch],
                             "components": [mesh("cylinder", [0.5, 3.4, 0.5], "#FFFFFF"),
                                            {"type": "BoxCollider", "size": [0.5, 3.4, 0.5]},
                                            {"type": "NavMeshObstacle", "size": [0.9, 3.4, 0.9]}]})
    return {
        "name": name, "position": [0, 0, z],
        "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [width, 4, depth], "center": [0, 2, 0]},
            {"type": "MapZone", "zoneNumber": number, "isWinZone": win},
        ],
        "children": children,
    }


def lanes_of(layout, i, width, rng, inner_turns):
    """The bridges across gap i: (team, x) pairs, x across the island. With one bridge per
    team the two inner lanes (nearest the middle, where most pads are) go to the teams that
    had them least often so far; `inner_turns` counts them."""
    per_team = layout["bridges"][i]
    lanes = [t for t in TEAMS for _ in range(per_team)]
    rng.shuffle(lanes)
    count = len(lanes)
    if per_team == 1 and i > 0:
        by_turns = sorted(TEAMS, key=lambda t: (inner_turns[t], rng.random()))
        inner, outer = by_turns[:2], by_turns[2:]
        rng.shuffle(inner)
        rng.shuffle(outer)
        lanes = [outer[0], inner[0], inner[1], outer[1]]
    if i == 0:
        # The user starts at the centre: give Red an inner lane, so that nobody's first
        # bridge is much nearer than anyone else's.
        inner = [count // 2 - 1, count // 2]
        if not any(lanes[k] == "Red" for k in inner):
            red = lanes.index("Red")
            lanes[red], lanes[inner[0]] = lanes[inner[0]], lanes[red]
    if per_team == 1:
        for t in lanes[1:3]:
            inner_turns[t] += 1
    lane = min(LANE, (width - 2) / count)
    return [(team, round((k - (count - 1) / 2) * lane, 2)) for k, team in enumerate(lanes)], lane


def bridge(team, k, x, depth, length, lane):
    return {
        "name": f"Bridge{team}{k}", "template": "Arena/Bridge",
        "position": [x, 0, depth / 2],
        "components": [{"type": "TeamSetter", "_team": team},
                       {"type": "Bridge", "_length": length, "_width": 3 if lane >= 3.2 else 2}],
    }


def bridge_walls(team, k, x, depth, length):
    """Walls along both sides of a bridge on its team's layer: its own racers pass, the
    others cannot hop onto it from a neighbouring lane."""
    span = length * STEP
    z0 = depth / 2 - 0.3
    h = WALL_HEIGHT - WALL_BOTTOM
    return [wall(f"Wall{team}{k}{side}", [x + sx * GATE_WIDTH / 2, WALL_BOTTOM + h / 2, z0 + (span + 0.3) / 2],
                 [0.1, h, span + 0.3], layer=f"Team{team}")
            for side, sx in (("L", -1), ("R", 1))]


def fences(width, depth, openings):
    """Fences around an island reached over a gap: across its near edge (between the gate
    openings at the bridge ends) and along both sides. Without them a racer could jump or
    dive from a part-built bridge onto the island."""
    h = WALL_HEIGHT - WALL_BOTTOM
    y = WALL_BOTTOM + h / 2
    near = -depth / 2 - 0.15
    left = -width / 2 - 0.5
    out = []
    for k, (a, b) in enumerate(fence_segments(left, -left, openings)):
        piece = wall(f"Fence{k}", [(a + b) / 2, y, near], [b - a, h, 0.2])
        piece["children"] = fence_look(b - a, True, [0, -y, 0])
        out.append(piece)
    for side, sx in (("L", -1), ("R", 1)):
        piece = wall(f"Fence{side}", [sx * (width / 2 + 0.25), y, 0.0], [0.3, h, depth + 0.6])
        piece["children"] = fence_look(depth + 0.6, False, [-sx * 0.1, -y, 0])
        out.append(piece)
    return out


FENCE_RAIL = "#A9825A"   # muted wood: it marks the edge without drawing the eye
FENCE_POST = "#7D5B3E"
FENCE_POST_GAP = 2.2


def fence_look(length, across, at):
    """A low wooden fence (posts planted on the rim, two rails) along a fence piece's
    invisible wall, so a racer sees where it cannot pass. `at` is the ground point under
    the piece's centre in its own frame; `across` runs the rails along x, else along z."""
    def spot(u, y):
        p = [at[0] + (u if across else 0), at[1] + y, at[2] + (0 if across else u)]
        return [round(c, 3) for c in p]

    def size(u, h, t):
        return [round(u, 3), h, t] if across else [t, h, round(u, 3)]

    look = [{"name": f"Rail{k}", "position": spot(0, y),
             "components": [mesh("box", size(length, 0.1, 0.08), FENCE_RAIL)]}
            for k, y in enumerate((0.45, 0.85))]
    posts = max(1, int(-(-length // FENCE_POST_GAP)))
    for k in range(posts + 1):
        u = -length / 2 + 0.1 + (length - 0.2) * k / posts
        look.append({"name": f"Post{k}", "position": spot(u, 0.125),
                     "components": [mesh("box", size(0.16, 1.75, 0.16), FENCE_POST)]})
    return look


def fence_segments(left, right, openings):
    """Intervals of [left, right] outside the gate openings (x centres, GATE_WIDTH wide)."""
    segments, at = [], left
    for x in sorted(openings):
        a, b = x - GATE_WIDTH / 2, x + GATE_WIDTH / 2
        if a > at:
            segments.append((round(at, 3), round(a, 3)))
        at = max(at, b)
    if at < right:
        segments.append((round(at, 3), round(right, 3)))
    return segments


def build(index, layout):
    rng = random.Random(layout["seed"])
    zones = layout["zones"]
    z = 0.0
    children = []
    centres = []
    for i, (w, d, g) in enumerate(zones):
        if i > 0:
            gap = layout["length"][i - 1] * STEP
            z += zones[i - 1][1] / 2 + gap + d / 2
        centres.append(z)
    openings = []  # gate x positions of the bridges reaching the next island
    first_lane = {}
    inner_turns = {t: 0 for t in TEAMS}
    for i, (w, d, g) in enumerate(zones):
        win = i == len(zones) - 1
        pads, lanes = [], []
        if not win:
            length = layout["length"][i]
            lanes, lane = lanes_of(layout, i, w, rng, inner_turns)
            heads = {t: [(x, d / 2) for team, x in lanes if team == t] for t in TEAMS}
            spots = pad_spots(i + 1, w, d, kept_pads(length) * len(TEAMS) + RANDOM_PADS_PER_SLOT * length, rng)
            pads = pad_teams(spots, heads, length, rng)
        zone = island(f"Zone{i + 1}" if not win else "WinZone", i + 1, w, d, g, centres[i], win, pads, rng)
        if i > 0:
            zone["children"].extend(fences(w, d, openings))
        openings = []
        if not win:
            for k, (team, x) in enumerate(lanes):
                if i == 0 and (team not in first_lane or abs(x) < abs(first_lane[team])):
                    first_lane[team] = x
                zone["children"].append(bridge(team, k, x, d, length, lane))
                zone["children"].extend(bridge_walls(team, k, x, d, length))
                openings.append(x)
        children.append(zone)
    # Each AI racer starts level with the user, in line with its nearest first bridge, so
    # every team has about the same way to go.
    for team, _ in AI_STARTS:
        x = first_lane[team]
        if abs(x) < 2.0:
            x = 2.5 if x >= 0 else -2.5  # keep clear of the user at the centre
        children.append({"name": f"AI{team}", "template": f"Racers/AI{team}", "position": [round(x, 2), 0.05, 0.0]})
    children.append({"name": "BonusManager", "template": "Bonus/BonusManager"})
    length_total = centres[-1] + zones[-1][1] / 2 + 30
    children.append({"name": "Water", "template": "Arena/Water", "position": [0, -1.2, length_total / 2 - 20]})
    return {
        "comment": f"Level {index + 1}. Generated by tools/mapgen/mapgen.py; edit the layout there.",
        # The AI racers below the root are what the user can lock.
        "components": [{"type": "Map", "music": layout["music"]}, {"type": "NavMeshSurface"},
                       {"type": "ExampleTargetableEntityManager"}],
        "children": children,
    }


# Bombs stand on levels 3 to 5, one per island before the win zone, in its middle part so
# that a kick rarely sends them into the water; the first level has a
# loot chest and a talking farmer beside the start. Each spot is taken from the island as
# generated: the point of a grid over its inner part that keeps farthest from plank spots,
# trees, bridge heads, the start and what was placed before, so it blocks no lane.
BOMB_LEVELS = range(3, 6)
NPC_LEVEL = 1


def free_spot(zone, xs, zs, starts):
    width, _, depth = next(c for c in zone["children"] if c["name"] == "Ground")["components"][0]["size"]
    taken = [c["position"] for c in zone["children"] if "position" in c and c["name"] != "Ground"]
    number = next(c for c in zone["components"] if c["type"] == "MapZone")["zoneNumber"]
    taken += starts if number == 1 else []  # keep clear of where the racers start
    best, best_d = None, -1.0
    for fx in xs:
        for fz in zs:
            x, z = fx * (width / 2 - 4), fz * (depth / 2 - 4)
            d = min((x - p[0]) ** 2 + (z - p[2]) ** 2 for p in taken)
            if d > best_d:
                best, best_d = [round(x, 2), 0, round(z, 2)], d
    return best


def place_extras(level, data):
    zones = [c for c in data["children"] if any(k["type"] == "MapZone" for k in c.get("components", []))]
    starts = [[0, 0, 0]] + [c["position"] for c in data["children"] if c["name"].startswith("AI")]
    if level in BOMB_LEVELS:
        for zone in zones[1:-1]:
            spot = free_spot(zone, [-0.75, -0.6, -0.45, 0.45, 0.6, 0.75], [g / 3 for g in range(-2, 3)], starts)
            zone["children"].append({"name": "BombSpawner", "template": "Bonus/BombSpawner", "position": spot})
    if level == NPC_LEVEL:
        start = zones[0]
        left, right = [-1, -0.85, -0.7], [0.7, 0.85, 1]
        rows = [g / 4 for g in range(-4, 3)]
        start["children"].append({"name": "LootChest", "template": "NPC/LootChest",
                                  "position": free_spot(start, left, rows, starts), "rotation": [0, 90, 0],
                                  "components": [{"type": "Chest", "chestID": 1}]})
        start["children"].append({"name": "Farmer", "template": "NPC/Farmer",
                                  "position": free_spot(start, right, rows, starts), "rotation": [0, -90, 0]})


# ---- Checks: every map, generated or shipped, must pass these before it is written. ----

def load_json(path):
    with open(path) as f:
        return json.load(f)


def component(obj, kind):
    return next((c for c in obj.get("components", []) if c.get("type") == kind), None)


def highest_leap(content):
    """How far above the deck a racer's feet can get: a jump, the jump skill on top of it
    and a dive, each climbing v*v/(2g) under the racer's gravity, from the shipped tuning."""
    skill = component(load_json(os.path.join(content, "Skills", "Templates", "Skill_Jump.json")), "Skill_Jump")
    skill_force = (skill or {}).get("jumpForce", SKILL_JUMP_FORCE)
    best = 0.0
    for racer, kind in (("UserRacer", "PlayerControllerTPS"), ("AIRacer", "MovementController")):
        c = component(load_json(os.path.join(content, "Racers", racer + ".json")), kind)
        v, g = c["jumpForce"], c["gravity"]
        best = max(best, (v * v + skill_force * skill_force + (v * DIVE_SHARE) ** 2) / (2 * g))
    return best


def zones_of(m):
    zones = [c for c in m["children"] if component(c, "MapZone")]
    return sorted(zones, key=lambda z: component(z, "MapZone")["zoneNumber"])


def zone_size(z):
    return component(z, "BoxCollider")["size"]


def bridges_of(zone):
    out = []
    for c in zone["children"]:
        if c.get("template") == "Arena/Bridge":
            out.append((component(c, "TeamSetter")["_team"], c["position"], component(c, "Bridge")["_length"]))
    return out


def check_pads(name, m):
    """Pads 1.5 m apart at least, and enough of them for every colour to finish a bridge."""
    errors = []
    for z in zones_of(m):
        zn = z["name"]
        spawners = [c for c in z["children"] if c.get("template") == "Arena/PlankSpawner"]
        pads = [c["position"] for c in spawners]
        for a in range(len(pads)):
            for b in range(a + 1, len(pads)):
                d = ((pads[a][0] - pads[b][0]) ** 2 + (pads[a][2] - pads[b][2]) ** 2) ** 0.5
                if d < MIN_PAD_GAP:
                    errors.append(f"{name}: {zn}: pads at {pads[a]} and {pads[b]} are {d:.2f} m apart "
                                  f"(at least {MIN_PAD_GAP})")
        longest = max([length for _, _, length in bridges_of(z)], default=0)
        kept = {t: 0 for t in TEAMS}
        drawn = 0
        for c in spawners:
            setter, spawner = component(c, "TeamSetter"), component(c, "PlankSpawner")
            if spawner and spawner.get("_keepTeam") and setter:
                kept[setter["_team"]] += 1
            else:
                drawn += 1
        for team, n in kept.items():
            if n < kept_pads(longest):
                errors.append(f"{name}: {zn}: {n} pads keep {team} for a bridge of {longest} slots "
                              f"(needs {kept_pads(longest)})")
            if n + drawn / len(TEAMS) < longest:
                errors.append(f"{name}: {zn}: about {n + drawn / len(TEAMS):.1f} {team} planks at the start "
                              f"for a bridge of {longest} slots")
    return errors


def check_no_skip(name, m, leap):
    """Only a full bridge leads on: the next island is fenced on its near side and along its
    sides except at the gate of each bridge end, other teams' bridges are walled in on
    their team's layer, and every fence, gate and wall is higher than any leap."""
    errors = []
    top_needed = leap + 1.0  # feet above the top, with room to spare
    zones = zones_of(m)
    def solid_top(w):
        box = component(w, "BoxCollider")
        return w["position"][1] + box["size"][1] / 2

    for i in range(len(zones) - 1):
        near, far = zones[i], zones[i + 1]
        fw, fd = zone_size(far)[0], zone_size(far)[2]
        nd = zone_size(near)[2]
        here = bridges_of(near)
        gap = far["position"][2] - fd / 2 - (near["position"][2] + nd / 2)
        for team, pos, length in here:
            if abs(length * STEP - gap) > 1e-3:
                errors.append(f"{name}: {near['name']}: bridge {team} at x {pos[0]} spans {length * STEP} m "
                              f"of a {gap} m gap")
        walls = {c["name"]: c for c in far["children"] if c["name"].startswith("Fence")}
        for w in walls.values():
            if solid_top(w) < top_needed:
                errors.append(f"{name}: {far['name']}: {w['name']} reaches {solid_top(w):.1f} m, a leap {leap:.1f} m")
        # The near edge: fence pieces and gate openings must cover it from side fence to side fence.
        cover = []
        for w in walls.values():
            if w["name"] in ("FenceL", "FenceR"):
                continue
            half = component(w, "BoxCollider")["size"][0] / 2
            cover.append((w["position"][0] - half, w["position"][0] + half))
        cover += [(pos[0] - GATE_WIDTH / 2, pos[0] + GATE_WIDTH / 2) for _, pos, _ in here]
        at = -fw / 2 - 0.5
        for a, b in sorted(cover):
            if a > at + 0.05:
                errors.append(f"{name}: {far['name']}: the near edge is open from x {at:.2f} to {a:.2f}")
            at = max(at, b)
        if at < fw / 2 + 0.5 - 0.05:
            errors.append(f"{name}: {far['name']}: the near edge is open from x {at:.2f} to {fw / 2 + 0.5:.2f}")
        if "FenceL" not in walls or "FenceR" not in walls:
            errors.append(f"{name}: {far['name']}: a side fence is missing")
        # Bridge walls on the team's layer along every bridge.
        for k, (team, pos, length) in enumerate(here):
            for side in ("L", "R"):
                w = next((c for c in near["children"] if c["name"] == f"Wall{team}{k}{side}"), None)
                if not w or w.get("layer") != f"Team{team}" or solid_top(w) < top_needed:
                    errors.append(f"{name}: {near['name']}: bridge {team}{k} lacks its {side} wall on Team{team} "
                                  f"higher than {top_needed:.1f} m")
    return errors


def check_bridge_template(leap):
    """The bridge's gate and head barrier: as wide as the fence openings, higher than a leap."""
    errors = []
    top_needed = leap + 1.0
    bridge_proto = load_json(os.path.join(CONTENT, "Arena", "Bridge.json"))
    trigger = next(c for c in bridge_proto["children"] if c["name"] == "Trigger")
    gate = next((c for c in trigger.get("children", []) if c["name"] == "Gate"), None)
    barrier = next(c for c in bridge_proto["children"] if c["name"] == "Barrier")
    for what, obj in (("the gate under Trigger", gate), ("Barrier", barrier)):
        if not obj:
            errors.append(f"Arena/Bridge: no {what}")
            continue
        box = component(obj, "BoxCollider")
        top = obj["position"][1] + box.get("center", [0, 0, 0])[1] + box["size"][1] / 2
        if top < top_needed:
            errors.append(f"Arena/Bridge: {what} reaches {top:.1f} m, a leap {leap:.1f} m")
        if box["size"][0] < GATE_WIDTH:
            errors.append(f"Arena/Bridge: {what} is {box['size'][0]} m wide, the fence openings {GATE_WIDTH} m")
    return errors


def check_map(name, m):
    return check_pads(name, m) + check_no_skip(name, m, highest_leap(CONTENT))


CONTENT = "content"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true",
                    help="write nothing: check that the shipped maps are what the layouts make and keep the rules")
    args = ap.parse_args()
    out_dir = os.path.join(CONTENT, "Maps")
    errors = check_bridge_template(highest_leap(CONTENT))
    built = []
    for i, layout in enumerate(LAYOUTS):
        name = f"Maps/Map{i}"
        m = build(i, layout)
        place_extras(i + 1, m)
        text = json.dumps(m, indent=1) + "\n"
        built.append((name, text))
        errors += check_map(name, m)
        if args.check:
            path = os.path.join(out_dir, f"Map{i}.json")
            shipped = open(path).read() if os.path.exists(path) else None
            if shipped != text:
                errors.append(f"{name}: content/{name}.json differs from what tools/mapgen/mapgen.py makes")
            else:
                errors += check_map(name + " (shipped)", json.loads(shipped))
    if errors:
        for e in errors:
            print("mapgen: " + e, file=sys.stderr)
        print(f"mapgen: {len(errors)} problem(s); no map written" if not args.check else
              f"mapgen: {len(errors)} problem(s)", file=sys.stderr)
        return 1
    if not args.check:
        os.makedirs(out_dir, exist_ok=True)
        for name, text in built:
            with open(os.path.join(CONTENT, name + ".json"), "w") as f:
                f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
