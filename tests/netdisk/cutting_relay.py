#!/usr/bin/env python3
"""A relay on 127.0.0.1 in front of a real mail server that spoils one part of each session.

    cutting_relay.py MODE TARGET_PORT

Prints the port it listens on as its first line, then relays until it is killed. The client's
lines go to the server and the server's bytes come back as they are, except that STLS is refused
(the POP3 commands stay readable; on loopback the client goes on without TLS), and:
  end-at-dele      a DELE is answered "-ERR [SYS/TEMP] Server shutting down." by the relay; the server
                   is left without QUIT (it keeps every mail) and the client's line stays open, but
                   nothing more is ever answered on it (a line that died without a word)
  refuse-quit      a QUIT is answered "-ERR some deleted messages not removed" by the relay; the server
                   is left without QUIT, so it keeps every mail
  lose-quit-reply  a QUIT goes to the server, which ends the session and removes the deleted mails;
                   its answer is dropped and the client's line closed
  cut-at-COMMAND   the first COMMAND (UIDL, TOP, LIST, RETR, DELE, QUIT ...) is not passed on: both
                   lines are closed (the server keeps every mail)
  stall-upload     once the client has sent 64 KB, its further bytes are held back for ever (an upload
                   that hangs halfway; the server's answers still come)
SMTP modes, which take STARTTLS and CHUNKING out of the server's EHLO answer and refuse STARTTLS
themselves (on loopback the client goes on without TLS, and ends its data with a "." line):
  drip-after-mail  once the client has sent MAIL FROM, the server's answers come one byte a second
  hold-data-reply  once the client has sent the "." that ends a mail, the server takes the mail but
                   its answers are held back for ever
"""
import asyncio
import sys

STALL_AFTER = 64 * 1024


async def server_to_client(server_reader, client_writer):
    try:
        while data := await server_reader.read(65536):
            client_writer.write(data)
            await client_writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass


async def client_bytes_stalled(client_reader, server_writer):
    sent = 0
    while data := await client_reader.read(65536):
        if sent + len(data) > STALL_AFTER:
            server_writer.write(data[: STALL_AFTER - sent])
            await asyncio.Event().wait()
        sent += len(data)
        server_writer.write(data)
        await server_writer.drain()


async def client_lines(mode, client_reader, client_writer, server_writer, answers):
    while line := await client_reader.readline():
        command = line.strip().split(b" ")[0].upper()
        if command == b"STLS":
            client_writer.write(b"-ERR not offered here\r\n")
            continue
        if mode == "end-at-dele" and command == b"DELE":
            answers.cancel()
            server_writer.close()
            client_writer.write(b"-ERR [SYS/TEMP] Server shutting down.\r\n")
            await asyncio.Event().wait()  # the client's line stays open and silent
        if mode.startswith("cut-at-") and command == mode[len("cut-at-"):].encode():
            return
        if mode == "refuse-quit" and command == b"QUIT":
            answers.cancel()
            server_writer.close()
            client_writer.write(b"-ERR some deleted messages not removed\r\n")
            await client_writer.drain()
            return
        if mode == "lose-quit-reply" and command == b"QUIT":
            answers.cancel()
            server_writer.write(line)
            await server_writer.drain()
            await asyncio.sleep(0.5)  # the server has ended the session by now; its answer goes nowhere
            return
        server_writer.write(line)
        await server_writer.drain()


def without_tls_and_chunking(reply):
    """The lines of one SMTP answer without STARTTLS and CHUNKING, the last one marked as the last."""
    kept = [line for line in reply if line[4:].strip().upper() not in (b"STARTTLS", b"CHUNKING")]
    return b"".join(line[:3] + b"-" + line[4:] for line in kept[:-1]) + kept[-1][:3] + b" " + kept[-1][4:]


async def smtp_answers(server_reader, client_writer, state):
    reply = []
    try:
        while line := await server_reader.readline():
            reply.append(line)
            if line[3:4] == b"-":
                continue
            data, reply = without_tls_and_chunking(reply), []
            if state["held"]:
                continue
            for byte in data if state["drip"] else [data]:
                client_writer.write(bytes([byte]) if state["drip"] else byte)
                await client_writer.drain()
                if state["drip"]:
                    await asyncio.sleep(1)
    except (ConnectionError, asyncio.CancelledError):
        pass


async def smtp_requests(mode, client_reader, client_writer, server_writer, state):
    tail = b""
    while data := await client_reader.read(65536):
        if data.upper() == b"STARTTLS\r\n":
            client_writer.write(b"454 4.7.0 TLS not available here\r\n")
            continue
        seen = tail + data
        if mode == "drip-after-mail" and b"MAIL FROM" in seen.upper():
            state["drip"] = True
        if mode == "hold-data-reply" and b"\r\n.\r\n" in seen:
            state["held"] = True
        tail = seen[-16:]
        server_writer.write(data)
        await server_writer.drain()


async def main():
    mode, target_port = sys.argv[1], int(sys.argv[2])

    async def relay(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
        except OSError:
            client_writer.close()
            return
        state = {"drip": False, "held": False}
        smtp = mode in ("drip-after-mail", "hold-data-reply")
        answers = asyncio.ensure_future(smtp_answers(server_reader, client_writer, state) if smtp else
                                        server_to_client(server_reader, client_writer))
        try:
            if smtp:
                await smtp_requests(mode, client_reader, client_writer, server_writer, state)
            elif mode == "stall-upload":  # bytes, not lines: the session may go over to TLS
                await client_bytes_stalled(client_reader, server_writer)
            else:
                await client_lines(mode, client_reader, client_writer, server_writer, answers)
        except (ConnectionError, asyncio.CancelledError):
            pass
        finally:
            answers.cancel()
            server_writer.close()
            client_writer.close()

    server = await asyncio.start_server(relay, "127.0.0.1", 0, limit=1 << 20)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
