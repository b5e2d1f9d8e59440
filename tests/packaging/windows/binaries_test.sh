#!/usr/bin/env bash
# The Windows build's programs and DLLs, read from their headers (pe.py): all 64-bit; the game and
# the installer GUI programs, which open no console window; every DLL any of them imports either
# shipped beside them or Windows' own: in a clean Wine prefix's system folder, or an API set
# (api-ms-win-*, ext-ms-*), a name that Windows' loader maps to its own DLLs. The game and the
# installer carry the project's version in their version resources, and the game's manifest
# declares it, per-monitor DPI awareness (without which Windows would stretch the game blurrily at
# 125 % and up) and Windows 10 and 11. When the build was signed (script/windows leaves the
# certificate beside it), the game, the DLLs built with it and the installer carry signatures that
# verify against that certificate, and claim no time before it became valid.
#   binaries_test.sh ZIP INSTALLER WINDOWS_VERSION WORK_DIRECTORY
set -euo pipefail
here=$(dirname "$0")
source "$here/../../../script/lib/game.sh"
source "$here/wine.sh"

zip=$1
installer=$2
version=$3
unpack_windows_build "$zip" "$4"
new_wine_prefix "$PWD/prefix"

# Names in lower case, as Windows matches them.
lower() { tr '[:upper:]' '[:lower:]'; }
find "$PORTABLE" -type f -iname '*.dll' -printf '%f\n' | lower | sort -u >shipped.txt
find "$(wine_system)" -maxdepth 1 -iname '*.dll' -printf '%f\n' | lower | sort -u >windows.txt
mapfile -t binaries < <(find "$PORTABLE" -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
"$here/pe.py" "${binaries[@]}" "$installer" >headers.jsonl

failures=0
fail() { echo "$*"; failures=$((failures + 1)); }
while read -r line; do
    file=$(jq -r .file <<<"$line")
    name=$(basename "$file")
    [ "$(jq .machine <<<"$line")" = $((0x8664)) ] || fail "$name is not an x86-64 file"
    case "$name" in
    *.exe) [ "$(jq .subsystem <<<"$line")" = 2 ] || fail "$name is no GUI program" ;;
    esac
    while read -r import; do
        grep -qxF "$import" shipped.txt || grep -qxF "$import" windows.txt ||
            [[ $import =~ ^(api|ext)-ms- ]] ||
            fail "$name imports $import, which is neither shipped nor Windows' own"
    done < <(jq -r '.imports[]' <<<"$line" | lower)
done <headers.jsonl
echo "${#binaries[@]} files of the zip and the installer: 64-bit; programs GUI; imports:" \
    "$(jq -r '.imports[]' headers.jsonl | lower | sort -u | grep -cxFf shipped.txt) DLLs shipped," \
    "$(jq -r '.imports[]' headers.jsonl | lower | sort -u | grep -vcxFf shipped.txt) Windows' own"

earlier=$failures
for file in "$PORTABLE/plimbs-clock.exe" "$installer"; do
    found=$(jq -r "select(.file == \"$file\") | .version" headers.jsonl)
    [ "$found" = "$version" ] || fail "$(basename "$file") carries version $found, not $version"
done
jq -r "select(.file == \"$PORTABLE/plimbs-clock.exe\") | .manifest" headers.jsonl >manifest.xml
manifest() {  # XPath by local names: its value in the game's manifest
    xmllint --xpath "string($1)" manifest.xml 2>/dev/null
}
[ "$(manifest '//*[local-name()="assemblyIdentity"]/@version')" = "$version" ] ||
    fail "the manifest names version $(manifest '//*[local-name()="assemblyIdentity"]/@version')"
[ "$(manifest '//*[local-name()="dpiAwareness"]')" = PerMonitorV2 ] ||
    fail "the manifest declares DPI awareness '$(manifest '//*[local-name()="dpiAwareness"]')'"
windows_10='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
[ "$(manifest "//*[local-name()=\"supportedOS\"][@Id=\"$windows_10\"]/@Id")" = "$windows_10" ] ||
    fail "the manifest names no Windows 10 and 11 among its systems"
[ "$failures" -ne "$earlier" ] ||
    echo "the game and the installer carry version $version; the game's manifest: that version," \
        "per-monitor DPI awareness, Windows 10 and 11"

certificate=$(dirname "$zip")/signing-certificate.pem
if [ -f "$certificate" ]; then
    signed=0
    for file in "$PORTABLE"/*.exe "$PORTABLE"/Qt6*.dll "$PORTABLE"/*/*.dll "$installer"; do
        sbverify --cert "$certificate" "$file" >/dev/null 2>&1 ||
            fail "$(basename "$file")'s signature does not verify against $certificate"
        signed=$((signed + 1))
    done
    # No signature claims a time before the certificate was valid.
    valid_from=$(openssl x509 -in "$certificate" -noout -startdate -dateopt iso_8601)
    valid_from=$(date -u -d "${valid_from#notBefore=}" +%s)
    jq -e "select(.signed and .signed_at < $valid_from)" headers.jsonl >/dev/null &&
        fail "signatures claim times before $(date -u -d "@$valid_from"), when the certificate became valid"
    # A file changed after signing no longer verifies.
    cp "$(find "$PORTABLE" -maxdepth 1 -name '*.exe')" tampered.exe
    printf 'x' | dd of=tampered.exe bs=1 seek=1024 conv=notrunc status=none
    ! sbverify --cert "$certificate" tampered.exe >/dev/null 2>&1 ||
        fail "a changed program still verifies"
    echo "$signed files' signatures verify against $(basename "$certificate"); a changed one's does not"
else
    jq -e 'select(.signed)' headers.jsonl >/dev/null &&
        fail "signatures in a build that left no certificate beside it"
    echo "an unsigned build (no $(basename "$certificate")): no file carries a signature"
fi
[ "$failures" -eq 0 ]
