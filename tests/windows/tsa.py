"""A time-stamping server (RFC 3161) on the loopback for the test of signing: answers
COUNT requests with openssl ts, signed with DIR's tsa.pem and tsakey.pem, then ends; it
ends too when no request comes for a minute. Prints the port it listens on.
Usage: python3 tsa.py DIR COUNT"""
import http.server
import os
import subprocess
import sys

folder = os.path.abspath(sys.argv[1])
config = os.path.join(folder, "ts.cnf")
with open(config, "w") as f:
    f.write("""[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = %s/serial
crypto_device = builtin
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
""" % folder)
with open(os.path.join(folder, "serial"), "w") as f:
    f.write("01\n")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        reply = subprocess.run(
            ["openssl", "ts", "-reply", "-config", config, "-queryfile", "/dev/stdin",
             "-signer", os.path.join(folder, "tsa.pem"), "-inkey", os.path.join(folder, "tsakey.pem"),
             "-chain", os.path.join(folder, "tsa.pem")],
            input=query, capture_output=True)
        self.send_response(200 if reply.returncode == 0 else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.end_headers()
        self.wfile.write(reply.stdout)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
server.timeout = 60
print(server.server_address[1], flush=True)
for _ in range(int(sys.argv[2])):
    server.handle_request()
