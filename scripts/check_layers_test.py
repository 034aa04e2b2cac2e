#!/usr/bin/env python3
"""Runs scripts/check-layers over small source trees and checks what it reports."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers")

ENGINE_LAYERS = "# bottom first\nmath\ncore\ncontent storage\nui\n"


def run(files, *args):
    """Writes `files` ({path: text}) into a fresh tree and runs the checker on it."""
    with tempfile.TemporaryDirectory() as repo:
        for path, text in files.items():
            full = os.path.join(repo, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        p = subprocess.run([sys.executable, SCRIPT, "--repo", repo, *args], capture_output=True, text=True)
        return p.returncode, p.stdout


def engine(**sources):
    """An engine tree with the layers above plus `sources` (folder_File="text")."""
    files = {"engine/LAYERS": ENGINE_LAYERS}
    for key, text in sources.items():
        folder, name = key.split("_", 1)
        files[f"engine/{folder}/{name}.h"] = "#pragma once\n" + text
    return files


class CheckLayersTest(unittest.TestCase):
    def test_includes(self):
        cases = [
            # (what, files, exit code, text each reported line must hold)
            ("downwards and within a folder", engine(
                ui_Button='#include "engine/core/Log.h"\n#include "engine/ui/Rect.h"\n#include <vector>\n',
                storage_Db='#include "engine/math/Vector3.h"\n',
                core_Log='#include "engine/math/Color.h"\n'), 0, None),
            ("upwards", engine(core_Log='#include <string>\n#include "engine/ui/Button.h"\n'),
             1, "engine/core/Log.h:3: core includes ui above it"),
            ("same layer", engine(content_Res='#include "engine/storage/Db.h"\n'),
             1, "engine/content/Res.h:2: content includes storage of the same layer"),
            ("folder missing from LAYERS", engine(audio_Clip='#include "engine/core/Log.h"\n'),
             1, "folder 'audio' is not in engine/LAYERS"),
            ("included folder missing from LAYERS", engine(ui_Text='#include "engine/audio/Clip.h"\n'),
             1, "engine/ui/Text.h:2: engine/audio/Clip.h is in folder 'audio'"),
            ("engine reaches into the game", engine(ui_Text='#include "game/core/Game.h"\n'),
             1, "engine/ui/Text.h:2: engine must not include game/"),
            ("engine reaches into the app", engine(ui_Text='  #  include "app/CommandLine.h"\n'),
             1, "engine/ui/Text.h:2: engine must not include app/"),
            ("game without LAYERS: no layer rules", {
                "game/core/Game.cpp": '#include "game/ui/Hud.h"\n#include "engine/core/Log.h"\n',
                "game/ui/Hud.h": '#include "game/core/Game.h"\n'}, 0, None),
            ("game with LAYERS", {
                "game/LAYERS": "util\ncore\n",
                "game/util/Pool.h": '#include "game/core/Game.h"\n'},
             1, "game/util/Pool.h:1: util includes core above it"),
            ("commented-out include", engine(core_Log='// #include "engine/ui/Button.h"\n'), 0, None),
        ]
        for what, files, code, text in cases:
            with self.subTest(what):
                rc, out = run(files)
                self.assertEqual(rc, code, out)
                for line in out.splitlines():
                    self.assertIn(text, line)
                self.assertEqual(bool(out), code == 1, out)

    def test_game_never_sees_a_backend(self):
        banned = ["SDL.h", "SDL2/SDL.h", "epoxy/gl.h", "GL/gl.h", "btBulletDynamicsCommon.h",
                  "BulletCollision/btGjkEpa2.h", "LinearMath/btVector3.h", "Recast.h", "DetourNavMesh.h",
                  "AL/al.h", "sqlite3.h"]
        allowed = ["vector", "nlohmann/json.hpp", "engine/audio/AudioSource.h", "glm/vec3.hpp"]
        text = "".join(f"#include <{h}>\n" for h in banned + allowed)
        rc, out = run({"game/core/Game.cpp": text, "engine/render/Gl.cpp": text})
        self.assertEqual(rc, 1)
        reported = [line.split(": ", 1)[0] for line in out.splitlines()]
        self.assertEqual(reported, [f"game/core/Game.cpp:{n}" for n in range(1, len(banned) + 1)], out)

    def test_broken_layers_file(self):
        rc, _ = run({"engine/LAYERS": "math\ncore math\n", "engine/core/Log.h": ""})
        self.assertEqual(rc, 2)

    def test_graph_counts_folder_includes_and_marks_cycles(self):
        rc, out = run({
            "engine/ui/Canvas.cpp": '#include "engine/render/World.h"\n#include "engine/render/Camera.h"\n'
                                    '#include "engine/ui/Canvas.h"\n',
            "engine/render/Gl.cpp": '#include "engine/ui/Canvas.h"\n#include "engine/core/Log.h"\n'}, "--graph")
        self.assertEqual(rc, 0)
        self.assertEqual(out.splitlines(), ["engine:", "  render -> core 1", "  render -> ui 1 CYCLE",
                                            "  ui -> render 2 CYCLE"])


if __name__ == "__main__":
    unittest.main()
