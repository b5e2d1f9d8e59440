# Serves a folder on a free port of 127.0.0.1 only, for the tests that play a client of the
# published site. Sets server (its process) and address (its URL).

# Calls START with ports picked at random until the server that it starts in the background
# stays up, which it does not where the port is taken. Sets server and port.
start_on_free_port() {  # start
    for port in $(shuf -i 20000-60000 -n 20); do
        "$1" "$port"
        server=$!
        sleep 0.5
        kill -0 $server 2>/dev/null && return
    done
    echo "no free port for a server on 127.0.0.1" >&2
    return 1
}

# Over HTTP, with busybox's server.
serve_on_loopback() {  # folder
    local folder=$1
    start_busybox() {  # port
        busybox httpd -f -p "127.0.0.1:$1" -h "$folder" &
    }
    start_on_free_port start_busybox
    address=http://127.0.0.1:$port
}

# Over HTTPS, with nginx, which ends its connections as servers on the web do (TLS close_notify
# included, which Debian 13's apt insists on), under a certificate for 127.0.0.1 from a throwaway
# certificate authority whose certificate is left in CA_FILE for the client to trust. Both are
# valid for a week, so that a client whose clock is moved a day on still takes them.
serve_https_on_loopback() {  # folder work_folder ca_file
    local folder=$1 work=$2
    mkdir -p "$work"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 7 \
        -subj "/CN=Plimb's Clock test authority" -keyout "$work/ca.key" -out "$3" 2>/dev/null
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 \
        -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
    openssl x509 -req -in "$work/server.csr" -CA "$3" -CAkey "$work/ca.key" -days 7 \
        -extfile <(echo subjectAltName=IP:127.0.0.1) -out "$work/server.crt" 2>/dev/null
    start_nginx() {  # port
        cat >"$work/nginx.conf" <<CONF
daemon off;
user root;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
    access_log off;
    default_type application/octet-stream;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    server {
        listen 127.0.0.1:$1 ssl;
        ssl_certificate $work/server.crt;
        ssl_certificate_key $work/server.key;
        root $folder;
    }
}
CONF
        nginx -p "$work" -c "$work/nginx.conf" -e "$work/error.log" &
    }
    start_on_free_port start_nginx
    address=https://127.0.0.1:$port
}
