"""A plain FTP server on 127.0.0.1 for tests whose disk is full.

usage: full_ftp_server.py ROOT USER PASSWORD REPLY
Serves ROOT writable for USER on a free port, logging the port as pyftpdlib does; every upload
(STOR) is refused with the reply code REPLY (452 or 552), as a server with no space left answers.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

root, user, password, reply = sys.argv[1:5]


class FullHandler(FTPHandler):
    def ftp_STOR(self, file, mode="w"):
        self.respond(reply + " Insufficient storage space.")


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
FullHandler.authorizer = authorizer
config_logging()
server = FTPServer(("127.0.0.1", 0), FullHandler)
server.serve_forever()
