#!/usr/bin/python3
"""The FTP server of an IP device for the tests: serves a folder on 127.0.0.1 at a free port to
the anonymous user with every right, and prints "PORT <n>" once it listens.

Usage: ftp_device.py FOLDER [--hostile] [--refuse-login] [--listen HOST:PORT]. With --hostile
every listing starts with entries a device must not be trusted with: "." and "..", a name
climbing out of the folder, an absolute name and one holding a backslash. With --refuse-login no
user may log in. --listen serves at that address and port instead.
"""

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


class HostileFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        for line in HOSTILE_LINES:
            yield (line + "\r\n").encode("utf8")
        yield from super().format_list(basedir, listing, ignore_err)


def main():
    folder = sys.argv[1]
    options = sys.argv[2:]
    authorizer = DummyAuthorizer()
    if "--refuse-login" not in options:
        authorizer.add_anonymous(folder, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "device ready"
    if "--hostile" in options:
        handler.abstracted_fs = HostileFS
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
