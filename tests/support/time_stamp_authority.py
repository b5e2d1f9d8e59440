#!/usr/bin/env python3
"""A throwaway RFC 3161 time-stamping authority on 127.0.0.1, for the signing test:
   time_stamp_authority.py FOLDER
makes in FOLDER a certificate authority (ca.pem) and a time-stamping certificate it issued, then
answers time-stamp requests posted to it over HTTP with `openssl ts -reply`, and writes the port
it listens on to FOLDER/port once it does. Runs until it is killed."""
import http.server
import pathlib
import subprocess
import sys
import tempfile

CONFIG = """
[tsa]
default_tsa = authority
[authority]
serial = {folder}/serial
signer_cert = {folder}/authority.pem
signer_key = {folder}/authority.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
ess_cert_id_chain = no
"""


def openssl(*arguments):
    subprocess.run(['openssl', *arguments], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def make_authority(folder):
    openssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj',
            "/CN=Plimb's Clock test time-stamp root", '-keyout', f'{folder}/ca.key',
            '-out', f'{folder}/ca.pem')
    openssl('req', '-newkey', 'rsa:2048', '-nodes', '-subj', "/CN=Plimb's Clock test time stamps",
            '-keyout', f'{folder}/authority.key', '-out', f'{folder}/authority.csr')
    extensions = folder / 'extensions'
    extensions.write_text('extendedKeyUsage = critical, timeStamping\n')
    openssl('x509', '-req', '-in', f'{folder}/authority.csr', '-CA', f'{folder}/ca.pem',
            '-CAkey', f'{folder}/ca.key', '-days', '2', '-extfile', str(extensions),
            '-out', f'{folder}/authority.pem')
    (folder / 'serial').write_text('01\n')
    (folder / 'tsa.cnf').write_text(CONFIG.format(folder=folder))


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        request = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with tempfile.TemporaryDirectory() as work:
            query = pathlib.Path(work, 'query.tsq')
            reply = pathlib.Path(work, 'reply.tsr')
            query.write_bytes(request)
            answer = subprocess.run(
                ['openssl', 'ts', '-reply', '-config', str(self.server.folder / 'tsa.cnf'),
                 '-queryfile', str(query), '-chain', str(self.server.folder / 'ca.pem'),
                 '-out', str(reply)], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if answer.returncode != 0:
                self.send_error(400, answer.stderr.decode(errors='replace').strip())
                return
            body = reply.read_bytes()
        self.send_response(200)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):  # the test reads what it needs from the signatures
        pass


def main():
    folder = pathlib.Path(sys.argv[1]).resolve()
    folder.mkdir(parents=True, exist_ok=True)
    make_authority(folder)
    server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
    server.folder = folder
    (folder / 'port.new').write_text(f'{server.server_port}\n')
    (folder / 'port.new').rename(folder / 'port')
    server.serve_forever()


if __name__ == '__main__':
    main()
