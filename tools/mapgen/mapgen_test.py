#!/usr/bin/env python3
"""The map checks catch what they are for: each broken copy of a shipped layout is refused
with a message naming the map and the zone. Run from the repository root."""
import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mapgen  # noqa: E402


def zone(m, name):
    return next(c for c in m["children"] if c["name"] == name)


class MapChecks(unittest.TestCase):
    def setUp(self):
        self.map = mapgen.build(0, mapgen.LAYOUTS[0])

    def errors(self, m):
        return mapgen.check_map("Maps/Map0", m)

    def test_the_shipped_layouts_pass(self):
        for i, layout in enumerate(mapgen.LAYOUTS):
            self.assertEqual(mapgen.check_map(f"Maps/Map{i}", mapgen.build(i, layout)), [])

    def test_broken_copies_are_refused(self):
        def open_fence(m):
            z = zone(m, "Zone2")
            z["children"] = [c for c in z["children"] if c["name"] != "Fence0"]

        def low_fence(m):
            f = next(c for c in zone(m, "Zone2")["children"] if c["name"] == "FenceL")
            mapgen.component(f, "BoxCollider")["size"][1] = 4
            f["position"][1] = 1

        def no_bridge_wall(m):
            z = zone(m, "Zone1")
            z["children"] = [c for c in z["children"] if not c["name"].startswith("WallBlue")]

        def close_pads(m):
            pads = [c for c in zone(m, "Zone1")["children"] if c.get("template") == "Arena/PlankSpawner"]
            pads[1]["position"] = [pads[0]["position"][0] + 1.0, 0, pads[0]["position"][2]]

        def few_kept_pads(m):
            for c in zone(m, "Zone2")["children"]:
                if c.get("template") == "Arena/PlankSpawner" and "components" in c:
                    if mapgen.component(c, "TeamSetter")["_team"] == "Green":
                        del c["components"]

        cases = [("an open near edge", open_fence, "Zone2: the near edge is open"),
                 ("a fence a jump clears", low_fence, "Zone2: FenceL reaches"),
                 ("a bridge without walls", no_bridge_wall, "Zone1: bridge Blue"),
                 ("pads 1 m apart", close_pads, "Zone1: pads at"),
                 ("no kept Green pads", few_kept_pads, "Zone2: 0 pads keep Green")]
        for what, breaks, message in cases:
            with self.subTest(what):
                m = copy.deepcopy(self.map)
                breaks(m)
                errors = self.errors(m)
                self.assertTrue(any(message in e and e.startswith("Maps/Map0") for e in errors), errors)


if __name__ == "__main__":
    unittest.main()
