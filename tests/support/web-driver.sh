# puppeteer-core, through which the page's tests drive Firefox, and Lighthouse, whose accessibility
# audits they run, from the npm registry at the versions that tests/packaging/web/package-lock.json
# pins, checked against its hashes; installed once per machine outside the checkout, under a key of
# those two files. Sourced by script/test.

# Prints the node_modules folder that holds it, installing it first if need be.
web_driver() {
    local cache=${PLIMBS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plimbs-clock}/web-driver key dir
    key=$(cat tests/packaging/web/package.json tests/packaging/web/package-lock.json | sha256sum | cut -c 1-16)
    dir=$cache/$key
    if [ ! -f "$dir/.complete" ]; then
        command -v npm >/dev/null || script/bootstrap npm >&2
        echo "script/test: installing the page's tests' tools (puppeteer-core, Lighthouse) from npm" >&2
        rm -rf "$cache"
        mkdir -p "$dir"
        cp tests/packaging/web/package.json tests/packaging/web/package-lock.json "$dir/"
        (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2) || return 1
        touch "$dir/.complete"
    fi
    echo "$dir/node_modules"
}
