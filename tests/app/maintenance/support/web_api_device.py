#!/usr/bin/python3
"""The web API of an IP device for the tests: answers HTTP POST on 127.0.0.1 at a free port,
prints "PORT <n>" once it listens, and appends every request to the record file as one JSON
line {"path", "content_type", "accept", "authorization", "body"}.

Usage: web_api_device.py RECORD_FILE REPLY [HOST:PORT] (the address to serve at instead). REPLY is what each POST gets: "empty" (status 200,
no body), "error:<code>" (an "error" member with that code), "result" (a "result" member),
"text" (a body that is not JSON), "status:<n>" (that status, no body).
"""

import json
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

RECORD = sys.argv[1]
REPLY = sys.argv[2]


class Device(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf8", "replace")
        with open(RECORD, "a") as record:
            record.write(json.dumps({
                "path": self.path,
                "content_type": self.headers.get("Content-Type"),
                "accept": self.headers.get("Accept"),
                "authorization": self.headers.get("Authorization"),
                "body": body,
            }) + "\n")
        status, reply = 200, b""
        if REPLY.startswith("error:"):
            reply = json.dumps({"jsonrpc": "2.0", "error": {"code": int(REPLY[6:]), "message": "refused"}}).encode()
        elif REPLY == "result":
            reply = json.dumps({"jsonrpc": "2.0", "result": {"done": "1"}, "id": "1"}).encode()
        elif REPLY == "text":
            reply = b"<html>not json</html>"
        elif REPLY.startswith("status:"):
            status = int(REPLY[7:])
        self.send_response(status)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


def main():
    host, port = "127.0.0.1", 0
    if len(sys.argv) > 3:
        host, port = sys.argv[3].rsplit(":", 1)
    server = ThreadingHTTPServer((host, int(port)), Device)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
