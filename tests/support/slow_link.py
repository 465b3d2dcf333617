"""A slow link for ssh's ProxyCommand: copies stdin to a TCP connection and back, each way at a rate.

usage: slow_link.py HOST PORT BYTES_PER_SECOND
"""
import os
import select
import socket
import sys
import time

host, port, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
chunk = max(1, min(4096, rate // 20))
sock = socket.create_connection((host, port))
stdin, stdout = sys.stdin.fileno(), sys.stdout.fileno()
# When each way may send its next byte, so that bursts are spread to the rate.
ready = {stdin: time.monotonic(), sock.fileno(): time.monotonic()}

while True:
    readable, _, _ = select.select([stdin, sock], [], [])
    for source in readable:
        data = os.read(stdin, chunk) if source is stdin else sock.recv(chunk)
        if not data:
            sys.exit(0)
        key = stdin if source is stdin else sock.fileno()
        wait = ready[key] - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        ready[key] = max(ready[key], time.monotonic()) + len(data) / rate
        if source is stdin:
            sock.sendall(data)
        else:
            view = memoryview(data)
            while view:
                view = view[os.write(stdout, view):]
