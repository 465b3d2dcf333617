"""A plain FTP server on 127.0.0.1 for tests whose downloads never end.

usage: endless_ftp_server.py ROOT USER PASSWORD SIZE
Serves ROOT for USER on a free port, logging the port as pyftpdlib does. A download (RETR) of a
file sends its bytes and then zeros without end. SIZE "announced": the SIZE command gives the
file's own size; "none": the server knows no SIZE command, so the client learns no size.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FileProducer, FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

root, user, password, size = sys.argv[1:5]


class EndlessProducer(FileProducer):
    def more(self):
        return super().more() or bytes(self.buffer_size)


class EndlessHandler(FTPHandler):
    use_sendfile = False  # the producer below sends, not the file alone

    def ftp_SIZE(self, path):
        if size == "none":
            self.respond("502 Command not implemented.")
        else:
            super().ftp_SIZE(path)

    def ftp_RETR(self, file):
        try:
            fd = self.run_as_current_user(self.fs.open, file, 'rb')
        except Exception as err:
            self.respond('550 %s.' % err)
            return
        self.push_dtp_data(EndlessProducer(fd, self._current_type), isproducer=True, file=fd, cmd="RETR")
        return file


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
EndlessHandler.authorizer = authorizer
config_logging()
server = FTPServer(("127.0.0.1", 0), EndlessHandler)
server.serve_forever()
