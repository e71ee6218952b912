#!/usr/bin/python3
"""The FTP server of an IP device for the tests: serves a folder on 127.0.0.1 at a free port to
the anonymous user with every right, and prints "PORT <n>" once it listens.

Usage: ftp_device.py FOLDER [--hostile] [--refuse-login] [--listen HOST:PORT]
[--endless-file NAME] [--endless-tree WIDTH]. With --hostile every listing starts with entries a
device must not be trusted with: "." and "..", a name climbing out of the folder, an absolute name
and one holding a backslash. With --refuse-login no user may log in. --listen serves at that
address and port instead. With --endless-file a download of any file called NAME never ends. With
--endless-tree the folder "endless" (made in FOLDER) holds WIDTH folders and WIDTH files, each of
those folders the same again, without end.
"""

import os
import sys
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

HOSTILE_LINES = [
    "drwxr-xr-x   2 dev dev 0 Dec 13 14:00 .",
    "drwxr-xr-x   2 dev dev 0 Dec 13 14:00 ..",
    "-rw-r--r--   1 dev dev 3 Dec 13 14:00 ../../outside.cfg",
    "-rw-r--r--   1 dev dev 3 Dec 13 14:00 /etc/passwd",
    "-rw-r--r--   1 dev dev 3 Dec 13 14:00 back\\slash.cfg",
]


class EndlessFile:
    """A file that streams zeros for ever."""

    def __init__(self, name):
        self.name = name
        self.closed = False

    def read(self, size=65536):
        return bytes(size if size > 0 else 65536)

    def close(self):
        self.closed = True


class DeviceFS(AbstractedFS):
    hostile = False
    endless_file = None
    tree_width = 0

    def in_tree(self, path):
        if not self.tree_width:
            return False
        top = os.path.join(self.root, "endless")
        return path.startswith(top + os.sep)

    def isdir(self, path):
        if self.in_tree(path):
            return os.path.basename(path).startswith("d")
        return super().isdir(path)

    def chdir(self, path):
        if self.in_tree(path) and self.isdir(path):
            self.cwd = self.fs2ftp(path)
            return
        super().chdir(path)

    def listdir(self, path):
        if self.in_tree(path) or (self.tree_width and path == os.path.join(self.root, "endless")):
            names = ["d%03d" % n for n in range(self.tree_width)]
            return names + ["f%03d.cfg" % n for n in range(self.tree_width)]
        return super().listdir(path)

    def format_list(self, basedir, listing, ignore_err=True):
        if self.hostile:
            for line in HOSTILE_LINES:
                yield (line + "\r\n").encode("utf8")
        if self.in_tree(basedir) or (self.tree_width and basedir == os.path.join(self.root, "endless")):
            for name in listing:
                kind = "d" if name.startswith("d") else "-"
                yield ("%srw-r--r--   1 dev dev 3 Dec 13 14:00 %s\r\n" % (kind, name)).encode("utf8")
            return
        yield from super().format_list(basedir, listing, ignore_err)

    def open(self, filename, mode):
        if self.endless_file and os.path.basename(filename) == self.endless_file and "r" in mode:
            return EndlessFile(filename)
        return super().open(filename, mode)


class DeviceHandler(FTPHandler):
    def ftp_SIZE(self, path):
        # A file without end has no size to tell.
        if DeviceFS.endless_file and os.path.basename(path) == DeviceFS.endless_file:
            self.respond("502 Command not implemented.")
            return None
        return super().ftp_SIZE(path)


def main():
    folder = sys.argv[1]
    options = sys.argv[2:]
    authorizer = DummyAuthorizer()
    if "--refuse-login" not in options:
        authorizer.add_anonymous(folder, perm="elradfmwMT")
    handler = DeviceHandler
    handler.authorizer = authorizer
    handler.banner = "device ready"
    DeviceFS.hostile = "--hostile" in options
    if "--endless-file" in options:
        DeviceFS.endless_file = options[options.index("--endless-file") + 1]
    if "--endless-tree" in options:
        DeviceFS.tree_width = int(options[options.index("--endless-tree") + 1])
        os.makedirs(os.path.join(folder, "endless"), exist_ok=True)
    handler.abstracted_fs = DeviceFS
    host, port = "127.0.0.1", 0
    if "--listen" in options:
        host, port = options[options.index("--listen") + 1].rsplit(":", 1)
    server = FTPServer((host, int(port)), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    import logging

    logging.basicConfig(level=logging.ERROR)
    # The stand-in serves a scratch folder to the anonymous user on purpose.
    warnings.simplefilter("ignore", RuntimeWarning)
    main()
