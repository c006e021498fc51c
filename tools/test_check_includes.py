#!/usr/bin/env python3
"""The include check on small trees made here: a tree in order passes, and each
kind of fault (an upward include, SDL outside platform/, a header that wraps SDL,
a benchmark using a library it does not link, a cycle in the table) fails."""

import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

LAYERS = """\
platform platform
engine_core engine/core platform
engine_core_sim engine/core/sim engine_core
engine_render engine/render engine_core platform
"""

TREE = {
    "platform/Window.h": "#pragma once\n",
    "platform/Window.cpp": '#include "platform/Window.h"\n#include "platform/SdlGlue.h"\n#include <SDL2/SDL.h>\n',
    "platform/SdlGlue.h": "#pragma once\n#include <SDL2/SDL.h>\n",
    "engine/core/Log.h": "#pragma once\n",
    "engine/core/Log.cpp": '#include "engine/core/Log.h"\n#include <cstdio>\n',
    "engine/core/sim/Entity.h": '#pragma once\n#include "engine/core/Log.h"\n',
    "engine/core/sim/Entity.cpp": '#include "engine/core/sim/Entity.h"\n',
    "engine/render/Draw.cpp": '#include "engine/core/Log.h"\n#include "platform/Window.h"\n',
    "tests/TestSupport.h": "#pragma once\n",
    "tests/engine/core/sim/Helper.h": '#pragma once\n#include "engine/core/sim/Entity.h"\n',
    "tests/engine/core/sim/EntityTest.cpp": '#include "Helper.h"\n#include "TestSupport.h"\n',
    "tests/platform/WindowTest.cpp": '#include "platform/SdlGlue.h"\n',
    "bench/EntityBench.cpp": '// links: engine_core_sim\n#include "engine/core/sim/Entity.h"\n',
}


class CheckIncludesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        for relpath, text in TREE.items():
            self.write(relpath, text)
        self.layers = os.path.join(self.root, "layers.txt")
        with open(self.layers, "w", encoding="utf-8") as table:
            table.write(LAYERS)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, relpath, text):
        path = os.path.join(self.root, relpath)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as source:
            source.write(text)

    def run_check(self):
        output = io.StringIO()
        with redirect_stdout(output):
            code = check_includes.main(["--root", self.root, "--layers", self.layers])
        return code, output.getvalue()

    def test_tree_in_order_passes(self):
        code, output = self.run_check()
        self.assertEqual(code, 0, output)

    def test_faults_fail_with_the_file_and_line(self):
        cases = [
            # An upward include from the core into the battle world above it.
            ("engine/core/Log.cpp", '#include "engine/core/Log.h"\n#include "engine/core/sim/Entity.h"\n',
             "engine/core/Log.cpp:2: engine/core/Log.cpp (engine_core) includes engine/core/sim/Entity.h"
             " of engine_core_sim"),
            # Sideways is as bad as upward: render and sim do not see each other.
            ("engine/render/Draw.cpp", '#include "engine/core/sim/Entity.h"\n',
             "engine/render/Draw.cpp:1: engine/render/Draw.cpp (engine_render) includes"),
            # platform/ never reaches into the engine.
            ("platform/Window.cpp", '#include "engine/core/Log.h"\n', "platform/Window.cpp:1:"),
            ("engine/render/Draw.cpp", "#include <SDL2/SDL.h>\n", "engine/render/Draw.cpp:1: <SDL2/SDL.h> outside"),
            ("engine/render/Draw.cpp", '#include "platform/SdlGlue.h"\n',
             "engine/render/Draw.cpp:1: platform/SdlGlue.h brings SDL outside"),
            ("tests/engine/core/sim/Helper.h", '#include "engine/render/Nothing.h"\n#include <SDL.h>\n',
             "tests/engine/core/sim/Helper.h:2: <SDL.h> outside"),
            ("bench/EntityBench.cpp", '// links: engine_core\n#include "engine/core/sim/Entity.h"\n',
             "bench/EntityBench.cpp:2: bench/EntityBench.cpp (links engine_core) includes"),
        ]
        for relpath, text, expected in cases:
            with self.subTest(relpath=relpath, text=text):
                original = TREE[relpath]
                self.write(relpath, text)
                code, output = self.run_check()
                self.write(relpath, original)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)

    def test_a_test_may_use_its_library_but_not_one_above(self):
        self.write("tests/engine/core/LogTest.cpp", '#include "engine/core/Log.h"\n')
        self.assertEqual(self.run_check()[0], 0)
        self.write("tests/engine/core/LogTest.cpp", '#include "engine/core/sim/Entity.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("(test of engine_core) includes engine/core/sim/Entity.h", output)

    def test_cycles_and_unknown_libraries_in_the_table_fail(self):
        with open(self.layers, "a", encoding="utf-8") as table:
            table.write("engine_ui engine/ui engine_render engine_app\nengine_app engine/app engine_ui\n")
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("library cycle: engine_app -> engine_ui -> engine_app", output)

        with open(self.layers, "w", encoding="utf-8") as table:
            table.write(LAYERS + "engine_ui engine/ui engine_nowhere\n")
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("unknown library engine_nowhere", output)


if __name__ == "__main__":
    unittest.main()
