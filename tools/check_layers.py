#!/usr/bin/env python3
"""Checks that every #include of the sources keeps the layer order.

A file may include files of its own layer and of the layers below it, never above. A folder is
placed by the longest entry of LAYERS that starts its path; a source folder missing from the
table is an error, so a new folder is placed on purpose. Besides the order, some folders may not
include certain headers at all (FORBIDDEN): protocol code does no I/O and no window code comes
below the GUI layer.

Usage: check_layers.py [--root DIR]. Prints each offence as path:line: reason and exits 1 when
there is one. tests/, bench/, fuzz/ and tools/ sit above everything and are not checked.
"""

import argparse
import os
import re
import sys

# Lowest first. Folders on one line share a layer and may include each other.
LAYERS = [
    ["platform"],
    ["common"],
    ["standards"],
    # With model/firmware: the link ciphers and the programming-file container, which the runtime
    # library is built with as well.
    ["model"],
    ["runtime/protocol"],
    ["runtime/core"],
    ["runtime/library"],
    # The program's layers without a GUI library. The route layer holds the controller base and
    # the route handler's dispatch; the configuration and maintenance controllers derive from it,
    # and only the registry, above them all, makes every controller.
    ["app/firmware"],
    ["app/routes"],
    ["app/config", "app/gauges"],
    ["app/maintenance"],
    ["app/registry"],
    ["app/gui"],
    ["app/shell"],
]

SOURCE_ROOTS = ["platform", "common", "standards", "model", "runtime", "app"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")

PLATFORM_IO = ("platform/net/", "platform/serial/", "platform/devices/", "platform/folders/", "platform/files/")

# (folder, what it may not include, why). A quoted entry names a repository path prefix; one
# starting with '<' a system header prefix.
FORBIDDEN = [
    ("runtime/protocol/framing", "runtime/protocol/streams/", "framing is a leaf of protocol; streams build on it"),
    ("runtime/protocol", "<boost/asio", "protocol code opens no sockets"),
    ("runtime/protocol", "<asio", "protocol code opens no sockets"),
    ("runtime/protocol", "<sys/socket.h", "protocol code opens no sockets"),
    ("runtime/protocol", "<netinet/", "protocol code opens no sockets"),
    ("runtime/protocol", "<arpa/", "protocol code opens no sockets"),
    ("runtime/protocol", "<netdb.h", "protocol code opens no sockets"),
    ("runtime/protocol", "<termios.h", "protocol code opens no serial ports"),
    ("runtime/protocol", "<fstream", "protocol code opens no files"),
    ("runtime/protocol", "<filesystem", "protocol code opens no files"),
    ("runtime/protocol", "<fcntl.h", "protocol code opens no files"),
    ("runtime/protocol", "<sys/stat.h", "protocol code opens no files"),
    ("runtime/protocol", "<unistd.h", "protocol code opens no files"),
] + [("runtime/protocol", io, "protocol code does no I/O") for io in PLATFORM_IO] + [
    (folder, "<wx/", "no window code below app/gui")
    for layer in LAYERS[: LAYERS.index(["app/gui"])]
    for folder in layer
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer index and folder of a repository path, or (None, None)."""
    best = None
    for index, layer in enumerate(LAYERS):
        for folder in layer:
            if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best[1])):
                best = (index, folder)
    return best if best else (None, None)


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def resolve(root, including, name):
    """The repository path a quoted include names, or None when no file of the repository matches."""
    local = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.isfile(os.path.join(root, local)):
        return local.replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, name)):
        return os.path.normpath(name).replace(os.sep, "/")
    return None


def check_file(root, path):
    offences = []
    own_layer, own_folder = layer_of(path)
    if own_layer is None:
        return [f"{path}:1: folder not in the layer table of tools/check_layers.py"]
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted = match.group(1) == '"'
            name = match.group(2).strip()
            target = resolve(root, path, name) if quoted else None
            shown = f'"{name}"' if quoted else f"<{name}>"
            for folder, banned, why in FORBIDDEN:
                if not under(path, folder):
                    continue
                if banned.startswith("<"):
                    hit = not quoted and ("<" + name).startswith(banned)
                else:
                    hit = target is not None and target.startswith(banned)
                if hit:
                    offences.append(f"{path}:{number}: includes {shown}: {why}")
            if target is None:
                continue
            target_layer, target_folder = layer_of(target)
            if target_layer is None:
                offences.append(f"{path}:{number}: includes {shown}, which is outside every layer")
            elif target_layer > own_layer:
                offences.append(
                    f"{path}:{number}: includes {shown}: {own_folder} may not include {target_folder}, a layer above it"
                )
    return offences


def source_files(root):
    for top in SOURCE_ROOTS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    offences = []
    count = 0
    for path in source_files(root):
        count += 1
        offences += check_file(root, path)
    for offence in offences:
        print(offence)
    if offences:
        print(f"check_layers: {len(offences)} include(s) break the layer order", file=sys.stderr)
        return 1
    print(f"check_layers: {count} files keep the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
