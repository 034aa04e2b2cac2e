#!/usr/bin/env python3
"""Writes the level maps content/Maps/Map<n>.json from the compact layouts below.

A map is a chain of islands (zones) along +z with water between them. Each gap is
crossed by bridges, one to three per team, each starting at the near island's edge.
Run from the repository root: tools/mapgen/mapgen.py
"""
import json
import os
import random

TEAMS = ["Red", "Blue", "Green", "Yellow"]
GROUND = {"Grass": "#8FD16A", "Sand": "#F2D98B", "Snow": "#DCE7F2", "Wood": "#C98B55"}
FOLIAGE = {"Grass": "#4FAE4A", "Sand": "#7CC46A", "Snow": "#5E9E7A", "Wood": "#4FAE4A"}
STEP = 2.5          # length of one bridge slot
LANE = 3.4          # distance between bridge lanes across x
ISLAND_HEIGHT = 1.0
# The user races for Red from the first island's centre; the AI racers of the other three
# teams start beside and behind it, facing the bridges.
AI_STARTS = [("Blue", [-4.5, 0.05, -1.0]), ("Green", [4.5, 0.05, -1.0]), ("Yellow", [0.0, 0.05, -4.0])]

# Each map: zones (width, depth, ground), bridges per team between consecutive zones
# (list per gap), bridge length in slots (per gap), spawners per zone, music.
LAYOUTS = [
    {"music": "Map1", "zones": [(26, 18, "Grass"), (26, 16, "Grass")], "bridges": [1], "length": [4],
     "spawners": [20, 0], "seed": 11},
    {"music": "Map2", "zones": [(26, 18, "Grass"), (26, 18, "Sand"), (26, 16, "Sand")], "bridges": [1, 1],
     "length": [4, 5], "spawners": [20, 20, 0], "seed": 12},
    {"music": "Map3", "zones": [(28, 18, "Sand"), (24, 18, "Grass"), (24, 18, "Snow"), (24, 14, "Snow")],
     "bridges": [2, 1, 1], "length": [4, 5, 6], "spawners": [22, 20, 20, 0], "seed": 13},
    {"music": "Map1", "zones": [(30, 18, "Snow"), (26, 16, "Snow"), (22, 18, "Grass"), (22, 18, "Sand"), (22, 14, "Wood")],
     "bridges": [2, 2, 1, 1], "length": [5, 5, 6, 6], "spawners": [22, 20, 18, 18, 0], "seed": 14},
    {"music": "Map3", "zones": [(30, 18, "Grass"), (24, 16, "Sand"), (20, 16, "Snow"), (20, 16, "Grass"), (18, 16, "Sand"), (18, 14, "Wood")],
     "bridges": [3, 2, 2, 1, 1], "length": [5, 6, 6, 7, 7], "spawners": [24, 20, 18, 18, 16, 0], "seed": 15},
]


def mesh(kind, size, color, **extra):
    r = {"type": "MeshRenderer", "mesh": kind, "size": size, "color": color}
    r.update(extra)
    return r


def island(name, number, width, depth, ground, z, win, spawners, rng):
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
    # Spawners on a jittered grid, away from the edges.
    cols = max(2, int(round((spawners * width / depth) ** 0.5))) if spawners else 0
    rows = (spawners + cols - 1) // cols if spawners else 0
    placed = 0
    for r in range(rows):
        for c in range(cols):
            if placed >= spawners:
                break
            x = (c + 0.5) / cols * (width - 5) - (width - 5) / 2 + rng.uniform(-0.6, 0.6)
            zz = (r + 0.5) / rows * (depth - 5) - (depth - 5) / 2 + rng.uniform(-0.6, 0.6)
            if number == 1 and x * x + zz * zz < 3.5 * 3.5:
                x += 4.0 if x >= 0 else -4.0  # keep the start spot clear
            children.append({"name": f"Spawner{placed}", "template": "Arena/PlankSpawner",
                             "position": [round(x, 2), 0, round(zz, 2)]})
            placed += 1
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
    for i, (w, d, g) in enumerate(zones):
        win = i == len(zones) - 1
        spawners = layout["spawners"][i]
        if not win:
            # A racer alone on an island gets about a third of its spawners' planks (a spot
            # refills only once its plank is taken, with a random team), so an island needs
            # three spots per slot of its bridge, plus three, for a leader not to wait there.
            spawners = max(spawners, 3 * (layout["length"][i] + 1))
        zone = island(f"Zone{i + 1}" if not win else "WinZone", i + 1, w, d, g, centres[i], win,
                      spawners, rng)
        if not win:
            per_team = layout["bridges"][i]
            length = layout["length"][i]
            lanes = [t for t in TEAMS for _ in range(per_team)]
            rng.shuffle(lanes)
            count = len(lanes)
            lane = min(LANE, (w - 2) / count)
            if i == 0:
                # The user starts at the centre: give Red an inner lane, so that nobody's
                # first bridge is much nearer than anyone else's.
                inner = [count // 2 - 1, count // 2]
                if not any(lanes[k] == "Red" for k in inner):
                    red = lanes.index("Red")
                    lanes[red], lanes[inner[0]] = lanes[inner[0]], lanes[red]
                first_lane = {}
                for k, team in enumerate(lanes):
                    x = (k - (count - 1) / 2) * lane
                    if team not in first_lane or abs(x) < abs(first_lane[team]):
                        first_lane[team] = x
            for k, team in enumerate(lanes):
                x = (k - (count - 1) / 2) * lane
                zone["children"].append({
                    "name": f"Bridge{team}{k}", "template": "Arena/Bridge",
                    "position": [round(x, 2), 0, d / 2],
                    "components": [{"type": "TeamSetter", "_team": team},
                                   {"type": "Bridge", "_length": length, "_width": 3 if lane >= 3.2 else 2}],
                })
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

def main():
    out_dir = os.path.join("content", "Maps")
    os.makedirs(out_dir, exist_ok=True)
    for i, layout in enumerate(LAYOUTS):
        with open(os.path.join(out_dir, f"Map{i}.json"), "w") as f:
            data = build(i, layout)
            place_extras(i + 1, data)
            json.dump(data, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
