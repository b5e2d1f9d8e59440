# Serves a folder over HTTP on a free port of 127.0.0.1 only, with busybox's server, for the tests
# that play a client of the published site. Sets server (its process) and address (its URL).
serve_on_loopback() {  # folder
    local port
    for port in $(shuf -i 20000-60000 -n 20); do
        busybox httpd -f -p "127.0.0.1:$port" -h "$1" &
        server=$!
        sleep 0.2
        kill -0 $server 2>/dev/null && break
    done
    kill -0 $server
    address=http://127.0.0.1:$port
}
