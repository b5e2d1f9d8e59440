# A stand-in for what script/web makes, for tests of publishing that need no web build: a folder
# with the files the page loads, whose bytes name the version, and a manifest. Sourced.

# Makes it under DIR and prints its path.
stand_in_web_build() {  # dir version
    local folder=$1/plimbs-clock-$2-web file
    mkdir -p "$folder"
    for file in index.html play.js plimbs-clock.js qtloader.js service-worker.js build.json; do
        echo "the game $2: $file" >"$folder/$file"
    done
    echo "{\"name\": \"the game $2\", \"start_url\": \"./\"}" >"$folder/manifest.webmanifest"
    # WebAssembly's magic number and version, then the same words.
    printf '\0asm\1\0\0\0the game %s: plimbs-clock.wasm\n' "$2" >"$folder/plimbs-clock.wasm"
    echo "$folder"
}
