#!/usr/bin/env python3
"""A web server on 127.0.0.1 for the web tools' tests.

Serves the files of FOLDER and logs every request line (raw bytes) to FOLDER/../requests.log.
Special paths: /hang answers nothing ever, /endless sends a body that never ends, /redirect?to=ADDRESS
redirects to ADDRESS.
Prints its port on the first line of its output.
"""
import http.server
import os
import socketserver
import sys
import time
import urllib.parse

folder = sys.argv[1]
log_path = os.path.join(os.path.dirname(os.path.abspath(folder)), "requests.log")


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(log_path, "ab") as log:
            log.write(self.raw_requestline)
        if self.path.startswith("/hang"):
            time.sleep(3600)
            return
        if self.path.startswith("/redirect?to="):
            self.send_response(302)
            self.send_header("Location", urllib.parse.unquote(self.path[len("/redirect?to="):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/endless"):
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b'new Array("1","x' * 4096)
            except OSError:
                return
        super().do_GET()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
