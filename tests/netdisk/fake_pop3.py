#!/usr/bin/env python3
"""A POP3 server on 127.0.0.1 that misbehaves on purpose, for the tests of bad input.

    fake_pop3.py SCENARIO

Prints its port as the first line and serves until killed; any user and password log in.
Scenarios:
  crafted          store mails with a 0-byte attachment named "../../evil.txt", with broken MIME,
                   and a mail without Subject
  absurd-count     STAT announces four thousand million mails
  absurd-size      one store mail whose LIST size is absurd
  drop-in-list     five store mails; the connection drops after the second header
  drop-in-retrieve one store mail; the connection drops halfway through its retrieval
  slow-list        forty store mails whose headers come 50 ms apart
  endless-top      one mail whose header never ends (header lines as fast as the line takes them)
  trickling-top    one mail whose header never ends, 1 KB every 100 ms (the reader's 1 MB limit
                   for a header is reached only after minutes)
  dripping-top     one mail whose header comes one byte every 200 ms, for ever
  dripping-list    one mail; the list of sizes comes one byte every 200 ms, for ever
  dripping-tops    two hundred mails whose headers each come a byte every 5 ms (each within a
                   second, all together in minutes)
  dripping-stat    one mail; the answer to STAT comes one byte every 200 ms, for ever
  late-tops        six mails whose headers each begin after 2 s, and then come at once
  serial-only      three store mails; the server does not offer PIPELINING and answers a client
                   that sends a request before the answer to the last one with "-ERR" and goes
"""
import base64
import socketserver
import sys
import time

MARKER = b"#:::$-Card-Orvanith-ZANTO-Soft:::#"


def encoded(text):
    return b"=?GB18030?B?" + base64.b64encode(text) + b"?="


def store_mail(directory, name, attachment=None, attachment_name=None, broken=False):
    head = (b"From: " + encoded(name) + b" <me@zanto.test>\r\nSubject: " + encoded(MARKER + directory) +
            b"\r\nDate: Tue, 01 Jun 2021 10:30:00 +0800\r\nMIME-Version: 1.0\r\n")
    if attachment is None:
        return head + b"Content-Type: text/plain\r\n\r\nbody\r\n"
    if broken:
        return head + (b"Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                       b"x\r\n--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64"
                       b"\r\n\r\n!!!not base64 at all\r\n")  # no closing boundary
    part_name = attachment_name if attachment_name is not None else name
    return head + (b"Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nbody"
                   b"\r\n--b\r\nContent-Type: application/octet-stream; name=\"" + part_name + b"\"\r\n"
                   b"Content-Disposition: attachment; filename=\"" + part_name + b"\"\r\n"
                   b"Content-Transfer-Encoding: base64\r\n\r\n" + base64.encodebytes(attachment).replace(b"\n", b"\r\n") +
                   b"\r\n--b--\r\n")


SCENARIOS = {
    "crafted": [
        store_mail(b"d", b"../../evil.txt", b"", b"../../evil.txt"),
        store_mail(b"d", b"broken.bin", b"x", broken=True),
        b"From: someone <x@y.z>\r\n\r\nno subject here\r\n",
    ],
    "absurd-count": [store_mail(b"d", b"a.txt", b"a")],
    "absurd-size": [store_mail(b"d", b"a.txt", b"a" * 5000)],
    "drop-in-list": [store_mail(b"d", b"%d.txt" % n, b"x") for n in range(1, 6)],
    "drop-in-retrieve": [store_mail(b"d", b"half.bin", b"h" * 200000)],
    "slow-list": [store_mail(b"d", b"%d.txt" % n, b"x") for n in range(1, 41)],
    "endless-top": [store_mail(b"d", b"a.txt", b"a")],
    "trickling-top": [store_mail(b"d", b"a.txt", b"a")],
    "dripping-top": [store_mail(b"d", b"a.txt", b"a")],
    "dripping-list": [store_mail(b"d", b"a.txt", b"a")],
    "dripping-stat": [store_mail(b"d", b"a.txt", b"a")],
    "dripping-tops": [store_mail(b"d", b"%d.txt" % n, b"x") for n in range(1, 201)],
    "late-tops": [store_mail(b"d", b"%d.txt" % n, b"x") for n in range(1, 7)],
    "serial-only": [store_mail(b"d", b"%d.txt" % n, b"x") for n in range(1, 4)],
}


class Session(socketserver.StreamRequestHandler):
    def send(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def send_data(self, data):
        lines = data.split(b"\r\n")
        self.send(b"\r\n".join(b"." + l if l.startswith(b".") else l for l in lines) + b"\r\n.\r\n")

    def one_request_at_a_time(self):
        """The requests of a client that waits for each answer; a client that sends ahead is told off."""
        buffer = b""
        while True:
            time.sleep(0.03)  # a request sent ahead of the answer is here by now
            data = self.request.recv(65536)
            if not data:
                return
            buffer += data
            if buffer.count(b"\n") > 1:
                self.send(b"-ERR one request at a time\r\n")
                return
            if buffer.endswith(b"\n"):
                yield buffer
                buffer = b""

    def handle(self):
        scenario = self.server.scenario
        mails = SCENARIOS[scenario]
        headers_sent = 0
        self.send(b"+OK fake POP3 ready\r\n")
        serial = scenario == "serial-only"
        for raw in self.one_request_at_a_time() if serial else self.rfile:
            words = raw.strip().split()
            command = words[0].upper() if words else b""
            if command == b"CAPA":
                self.send(b"+OK\r\n")
                self.send_data(b"USER" if serial else b"USER\r\nPIPELINING")
            elif command in (b"USER", b"PASS", b"NOOP", b"DELE"):
                self.send(b"+OK\r\n")
            elif command == b"QUIT":
                self.send(b"+OK bye\r\n")
                return
            elif command == b"STAT" and scenario == "dripping-stat":
                self.send(b"+OK 1")
                while True:  # until the client goes
                    time.sleep(0.2)
                    self.send(b" ")
            elif command == b"STAT":
                if scenario == "absurd-count":
                    self.send(b"+OK 4000000000 99999999999\r\n")
                else:
                    self.send(b"+OK %d %d\r\n" % (len(mails), sum(len(m) for m in mails)))
            elif command == b"LIST" and len(words) > 1:
                n = int(words[1])
                size = 10 ** 15 if scenario == "absurd-size" else len(mails[n - 1])
                self.send(b"+OK %d %d\r\n" % (n, size))
            elif command == b"LIST" and scenario == "dripping-list":
                self.send(b"+OK\r\n1 ")
                while True:  # until the client goes
                    time.sleep(0.2)
                    self.send(b"9")
            elif command == b"LIST":
                self.send(b"+OK\r\n")
                if scenario == "absurd-size":
                    self.send_data(b"1 1000000000000000\r\n4000000000 5")
                else:
                    self.send_data(b"\r\n".join(b"%d %d" % (i + 1, len(m)) for i, m in enumerate(mails)))
            elif command == b"TOP":
                n = int(words[1])
                if scenario == "drop-in-list" and headers_sent == 2:
                    return  # the line drops
                headers_sent += 1
                if scenario == "slow-list":
                    time.sleep(0.05)
                if scenario == "late-tops":
                    time.sleep(2)
                if scenario == "dripping-top":
                    self.send(b"+OK\r\nX-Drip: ")
                    while True:  # until the client goes
                        time.sleep(0.2)
                        self.send(b"d")
                if scenario in ("endless-top", "trickling-top"):
                    self.send(b"+OK\r\n")
                    while True:  # until the client goes
                        self.send(b"X-Filler: " + b"f" * 1012 + b"\r\n")
                        if scenario == "trickling-top":
                            time.sleep(0.1)
                if not 1 <= n <= len(mails):
                    self.send(b"-ERR no such message\r\n")
                    continue
                if scenario == "dripping-tops":
                    for byte in b"+OK\r\n" + mails[n - 1].split(b"\r\n\r\n")[0] + b"\r\n.\r\n":
                        self.send(bytes([byte]))
                        time.sleep(0.005)
                    continue
                self.send(b"+OK\r\n")
                self.send_data(mails[n - 1].split(b"\r\n\r\n")[0] + b"\r\n")
            elif command == b"RETR":
                n = int(words[1])
                if not 1 <= n <= len(mails):
                    self.send(b"-ERR no such message\r\n")
                    continue
                self.send(b"+OK\r\n")
                if scenario == "drop-in-retrieve":
                    self.send(mails[n - 1][: len(mails[n - 1]) // 2])
                    return
                self.send_data(mails[n - 1])
            else:
                self.send(b"-ERR unknown command\r\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Session)
    server.scenario = sys.argv[1]
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
