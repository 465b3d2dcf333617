"""A plain FTP server on 127.0.0.1 for tests that accepts uploads slowly.

usage: slow_ftp_server.py ROOT USER PASSWORD BYTES_PER_SECOND
Serves ROOT writable for USER on a free port, logging the port as pyftpdlib does; data sent to it
is read at BYTES_PER_SECOND, so a test can act while an upload is under way.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

root, user, password, rate = sys.argv[1:5]

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
dtp = ThrottledDTPHandler
dtp.read_limit = int(rate)
handler = FTPHandler
handler.authorizer = authorizer
handler.dtp_handler = dtp
config_logging()
server = FTPServer(("127.0.0.1", 0), handler)
server.serve_forever()
