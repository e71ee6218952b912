#!/usr/bin/env python3
"""The layer check finds each kind of offence, names its file and line, and passes a clean tree."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# Files every case starts from: one per layer the cases include.
BASE = {
    "platform/net/Socket.h": "#pragma once\n",
    "common/support/Bytes.h": '#pragma once\n#include "platform/net/Socket.h"\n',
    "runtime/protocol/SystemTicks.h": '#pragma once\n#include "common/support/Bytes.h"\n',
    "runtime/protocol/streams/Stream.h": '#pragma once\n#include "runtime/protocol/framing/Frame.h"\n',
    "runtime/protocol/framing/Frame.h": "#pragma once\n#include <cstdint>\n",
    "runtime/core/Runtime.h": '#pragma once\n#include "../protocol/SystemTicks.h"\n#include <fstream>\n',
    "app/routes/Controller.h": '#pragma once\n#include "runtime/core/Runtime.h"\n',
    "app/config/ConfigController.h": '#pragma once\n#include "app/routes/Controller.h"\n',
    "app/maintenance/Task.h": '#pragma once\n#include "app/config/ConfigController.h"\n',
    "app/registry/Handler.cpp": '#include "app/config/ConfigController.h"\n#include "app/maintenance/Task.h"\n',
}

# (what, file added, its text, the offence expected, or None for a clean tree)
CASES = [
    ("clean tree", None, None, None),
    ("protocol includes core", "runtime/protocol/modes/Mode.cpp",
     '#include "runtime/protocol/SystemTicks.h"\n#include "runtime/core/Runtime.h"\n',
     "runtime/protocol/modes/Mode.cpp:2:"),
    ("relative include upwards", "common/support/Up.cpp", '#include "../../runtime/protocol/SystemTicks.h"\n',
     "common/support/Up.cpp:1:"),
    ("framing includes streams", "runtime/protocol/framing/Reader.h", '#pragma once\n#include "runtime/protocol/streams/Stream.h"\n',
     "runtime/protocol/framing/Reader.h:2:"),
    ("protocol opens a file", "runtime/protocol/ebl/Log.cpp", "#include <cstdint>\n#include <fstream>\n",
     "runtime/protocol/ebl/Log.cpp:2:"),
    ("protocol uses a socket", "runtime/protocol/ip/Link.cpp", "#include <boost/asio.hpp>\n",
     "runtime/protocol/ip/Link.cpp:1:"),
    ("protocol uses platform I/O", "runtime/protocol/ip/Link.cpp", '#include "platform/net/Socket.h"\n',
     "runtime/protocol/ip/Link.cpp:1:"),
    ("window code below the GUI", "app/routes/Route.cpp", "#include <wx/window.h>\n", "app/routes/Route.cpp:1:"),
    ("routes include a controller above them", "app/routes/Handler.cpp", '#include "app/config/ConfigController.h"\n',
     "app/routes/Handler.cpp:1:"),
    ("configuration includes maintenance", "app/config/Transfer.cpp", '#include "app/maintenance/Task.h"\n',
     "app/config/Transfer.cpp:1:"),
    ("maintenance includes the registry", "app/maintenance/Patch.cpp", '#include "app/registry/Handler.cpp"\n',
     "app/maintenance/Patch.cpp:1:"),
    ("folder not in the table", "app/unplaced/Thing.cpp", "\n", "app/unplaced/Thing.cpp:1:"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for what, path, text, expected in CASES:
            with self.subTest(what):
                files = dict(BASE)
                if path:
                    files[path] = text
                code, output = run(files)
                if expected is None:
                    self.assertEqual(code, 0, output)
                else:
                    self.assertEqual(code, 1, output)
                    offences = [line for line in output.splitlines() if line]
                    self.assertEqual(len(offences), 1, output)
                    self.assertTrue(offences[0].startswith(expected), output)


if __name__ == "__main__":
    unittest.main()
