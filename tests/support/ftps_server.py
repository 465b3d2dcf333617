"""An FTP server with explicit TLS (AUTH TLS) on 127.0.0.1 for tests.

usage: ftps_server.py ROOT USER PASSWORD CERT_OUT
Makes a self-signed certificate for 127.0.0.1, writes it to CERT_OUT (the client trusts it as its
CA file), then serves ROOT writable for USER on a free port, logging the port as pyftpdlib does.
"""
import datetime
import ipaddress
import os
import sys
import tempfile

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

root, user, password, cert_out = sys.argv[1:5]

key = ec.generate_private_key(ec.SECP256R1())
name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
now = datetime.datetime.utcnow()
cert = (x509.CertificateBuilder()
        .subject_name(name).issuer_name(name).public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(days=1))
        .not_valid_after(now + datetime.timedelta(days=2))
        .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), False)
        .add_extension(x509.BasicConstraints(ca=True, path_length=None), True)
        .sign(key, hashes.SHA256()))
with open(cert_out, "wb") as f:
    f.write(cert.public_bytes(serialization.Encoding.PEM))
keydir = tempfile.mkdtemp()
keyfile = os.path.join(keydir, "key.pem")
with open(keyfile, "wb") as f:
    f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                              serialization.NoEncryption()))

# pyftpdlib 1.5.7 drops a data connection whose TLS handshake is still running (fixed in later
# releases): the connection stays readable while it accepts.
_readable = TLS_DTPHandler.readable
TLS_DTPHandler.readable = lambda self: self._ssl_accepting or _readable(self)

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
handler = TLS_FTPHandler
handler.certfile = cert_out
handler.keyfile = keyfile
handler.tls_control_required = True
handler.tls_data_required = True
handler.authorizer = authorizer
config_logging()
server = FTPServer(("127.0.0.1", 0), handler)
server.serve_forever()
