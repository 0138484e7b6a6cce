#!/usr/bin/env python3
"""A TCP relay on 127.0.0.1 that delays every chunk by a fixed time in each direction.

    delay_relay.py TARGET_PORT DELAY_MS [STALL_AFTER_BYTES]

Prints the port it listens on as its first line, then relays until it is killed. Throughput is
not limited: chunks keep their order and each leaves DELAY_MS after it arrived. When a
connection ends it prints "turns N": how many times the client spoke after hearing the server
(its first words included), the round trips it made. With
STALL_AFTER_BYTES, a connection stops passing the server's bytes on once it has passed that many
(a line that hangs in the middle of an answer).
"""
import asyncio
import sys


class Turns:
    """Counts the client's turns: data from the client after data from the server."""

    def __init__(self):
        self.count = 0
        self.server_spoke = True  # the client's first words are a turn too

    def heard(self, from_client):
        if from_client and self.server_spoke:
            self.count += 1
        self.server_spoke = not from_client


async def pipe(reader, writer, delay, turns, from_client, stall_after=None):
    loop = asyncio.get_running_loop()
    passed = 0
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            turns.heard(from_client)
            if stall_after is not None and passed + len(data) > stall_after:
                data = data[: max(0, stall_after - passed)]
                loop.call_later(delay, writer.write, data)
                await asyncio.Event().wait()  # hangs until the relay is killed
            passed += len(data)
            loop.call_later(delay, writer.write, data)
        await asyncio.sleep(delay)
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        loop.call_later(delay, writer.close)


async def main():
    target_port, delay = int(sys.argv[1]), int(sys.argv[2]) / 1000.0
    stall_after = int(sys.argv[3]) if len(sys.argv) > 3 else None

    async def relay(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
        except OSError:
            client_writer.close()
            return
        turns = Turns()
        await asyncio.gather(pipe(client_reader, server_writer, delay, turns, True),
                             pipe(server_reader, client_writer, delay, turns, False, stall_after))
        print("turns", turns.count, flush=True)

    server = await asyncio.start_server(relay, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
