# The game's home page, sourced by script/publish: one HTML file and its icon, made from what the
# release says of itself (the game package's metainfo and icon), the README's install commands and
# the keys that sign the repository, so that no fact is kept twice. It needs nothing from outside
# the site: no script, no web font, no counter.

# Text made safe for HTML.
html_text() {
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'
}

# The README's block of install commands.
install_commands() {  # README
    awk '/^## Install/ {section = 1} section && /^```sh$/ {block = 1; next}
        block && /^```$/ {exit} block {print}' "$1"
}

# Text on one line, its runs of white space made one space.
one_line() {
    tr '\n' ' ' | sed -E 's/ +/ /g; s/^ //; s/ $//'
}

# A fingerprint in groups of four, as gpg prints it.
grouped() {
    sed -E 's/(.{4})/\1 /g; s/ $//'
}

# A file's size in megabytes, to one decimal.
megabytes() {  # file
    awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", bytes / 1000000 }'
}

# The newest version's zip among the Windows files in WINDOWS_DIR, if any.
newest_windows_zip() {  # windows_dir
    find "$1" -maxdepth 1 -name 'plimbs-clock-*-win64.zip' -printf '%f\n' | sort -V | tail -n 1
}

has_windows() {  # windows_dir
    [ -n "$(newest_windows_zip "$1")" ]
}

# The section on the Windows downloads, which lie at windows/: the newest version's installer and
# zip among the files in WINDOWS_DIR, if any.
windows_section() {  # windows_dir
    local newest setup zip
    newest=$(newest_windows_zip "$1")
    [ -n "$newest" ] || return 0
    zip=$1/$newest
    setup=${zip%.zip}-setup.exe
    cat <<WINDOWS
<h2 id="windows">Windows 10 and 11</h2>
<ul>
<li><a href="windows/$(basename "$setup")">$(basename "$setup")</a> ($(megabytes "$setup")): the
installer, for all accounts of the computer; the game is then in the Start menu, and leaves through
Settings, Apps.</li>
<li><a href="windows/$(basename "$zip")">$(basename "$zip")</a> ($(megabytes "$zip")): the same,
as a folder to unpack anywhere and start from, plimbs-clock.exe; delete the folder to remove it.</li>
</ul>
<p>SmartScreen may stop the installer with &ldquo;Windows protected your PC&rdquo;: choose
<b>More info</b> and check the publisher that Windows shows. Only if it is The Plimb&rsquo;s Clock
developers, choose <b>Run anyway</b>; any other, or &ldquo;Unknown publisher&rdquo;, is not ours.</p>
<p>The files&rsquo; SHA-256 checksums are in <a href="windows/SHA256SUMS">SHA256SUMS</a>, signed
with the key below. In PowerShell, in the folder of the download,</p>
<pre><code>Get-FileHash $(basename "$setup")</code></pre>
<p>prints the installer&rsquo;s checksum (<code>certutil -hashfile FILE SHA256</code> does the same
in a command prompt): it must be the one that SHA256SUMS gives for the file. With gpg, from Gpg4win
on Windows, <code>gpgv --keyring ./$KEYRING SHA256SUMS</code> checks the signature.</p>
WINDOWS
}

# Writes index.html and favicon.png into DIR: the page at the site's root, whose apt repository
# lies at apt/, with its screenshots under apt/screenshots/, whose Windows downloads, the files in
# WINDOWS_DIR, lie at windows/, and, when PLAYABLE is not empty, whose game's page lies at play/.
write_home_page() {  # dir game_deb keyring readme windows_dir [playable]
    local dir=$1 game=$2 keyring=$3 readme=$4 windows=$5 playable=${6:-} metainfo count i fingerprint
    metainfo=$(mktemp)
    dpkg-deb --fsys-tarfile "$game" | tar -xO ./usr/share/metainfo/org.example.PlimbsClock.metainfo.xml >"$metainfo"
    dpkg-deb --fsys-tarfile "$game" |
        tar -xO ./usr/share/icons/hicolor/64x64/apps/org.example.PlimbsClock.png >"$dir/favicon.png"
    value() {  # XPath: its text, made safe for HTML
        xmllint --xpath "string($1)" "$metainfo" | html_text
    }
    local name summary
    name=$(value /component/name)
    summary=$(value /component/summary)
    {
        cat <<HEAD
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>$name: $summary</title>
<link rel="icon" type="image/png" href="favicon.png">
<style>
:root { --text: #1b1b1f; --muted: #45454f; --page: #fafaff; --box: #e8e8f8; --link: #2b2bb0; --accent: #5a5ad6; }
@media (prefers-color-scheme: dark) {
  :root { --text: #ececf4; --muted: #c4c4d2; --page: #16161e; --box: #262636; --link: #a9a9ff; --accent: #8080ff; }
}
* { box-sizing: border-box; }
body { margin: 0; background: var(--page); color: var(--text); font: 1.05rem/1.55 system-ui, sans-serif; }
header { background: var(--accent); color: #ffffff; padding: 1.5rem 1rem; }
header > * { max-width: 58rem; margin: 0 auto; }
header h1 { font-size: 2rem; }
header p { margin-top: 0.25rem; color: #ffffff; }
header nav a { color: #ffffff; font-weight: bold; margin-right: 1.5rem; }
@media (prefers-color-scheme: dark) { header { background: #3c3c8c; } }
main { max-width: 60rem; margin: 0 auto; padding: 1rem; }
h2 { border-bottom: 2px solid var(--accent); padding-bottom: 0.2rem; }
a { color: var(--link); }
figure { margin: 0; }
.shots { display: flex; flex-wrap: wrap; gap: 1rem; }
.shots figure { flex: 1 1 16rem; max-width: 25rem; }
.shots img { width: 100%; height: auto; border: 1px solid var(--muted); }
figcaption { color: var(--muted); font-size: 0.95rem; }
pre { background: var(--box); padding: 0.75rem; white-space: pre; overflow-x: auto; font-size: 0.9rem; }
code { font-family: ui-monospace, monospace; }
.fingerprint { background: var(--box); padding: 0.2rem 0.4rem; overflow-wrap: anywhere; }
dt { font-weight: bold; }
dd { margin: 0 0 0.6rem 0; }
footer { max-width: 60rem; margin: 0 auto; padding: 1rem; color: var(--muted); }
</style>
</head>
<body>
<header>
<h1>$name</h1>
<p>$summary</p>
<nav>$(if [ -n "$playable" ]; then echo '<a href="play/">Play in your browser</a> '; fi)<a href="#install">Install on Debian</a>$(if has_windows "$windows"; then echo ' <a href="#windows">Windows</a>'; fi)</nav>
</header>
<main>
HEAD
        count=$(xmllint --xpath 'count(/component/description/p)' "$metainfo")
        for ((i = 1; i <= count; i++)); do
            echo "<p>$(value "(/component/description/p)[$i]" | one_line)</p>"
        done
        echo '<div class="shots">'
        count=$(xmllint --xpath 'count(/component/screenshots/screenshot)' "$metainfo")
        for ((i = 1; i <= count; i++)); do
            local shot="(/component/screenshots/screenshot)[$i]"
            # The metainfo names the repository's address; the page names the same file within
            # the site, so that it loads wherever the site is served.
            echo "<figure><img src=\"apt/screenshots/$(basename "$(value "$shot/image")")\"" \
                "width=\"$(value "$shot/image/@width")\" height=\"$(value "$shot/image/@height")\"" \
                "alt=\"$(value "$shot/caption")\"><figcaption>$(value "$shot/caption")</figcaption></figure>"
        done
        echo '</div>'
        if [ -n "$playable" ]; then
            cat <<'PLAY'
<h2 id="play">Play in your browser</h2>
<p><a href="play/">Play it here</a>, in any current browser on a computer, a tablet or a phone:
nothing to install, and nothing is kept. On a touch screen, tap a dial to turn its wheel clockwise
and hold it for half a second to turn it the other way.</p>
PLAY
        fi
        cat <<INSTALL
<h2 id="install">Install on Debian 12 or 13</h2>
<p>As root (<code>su -</code>, or <code>sudo -i</code> where sudo is installed), paste these
commands. They fetch the repository's keys and the apt source for your release with apt's own
downloader, then install the game with its keyring package, which keeps those keys current. On
another release they say so and change nothing.</p>
<pre><code id="install-commands">$(install_commands "$readme" | html_text)</code></pre>
<p>Updates come with the system's. When you upgrade Debian to its next release, the keyring
package moves the game's apt source along; the next <code>apt update</code> and
<code>apt full-upgrade</code> bring the game's build for that release.</p>
$(windows_section "$windows")
<h2 id="key">The developers' key</h2>
<p>The repository$(if has_windows "$windows"; then echo " and the Windows checksums are"; else echo " is"; fi) signed with this key, which is also
<a href="apt/$KEYRING">here to download</a>:</p>
INSTALL
        for fingerprint in $(fingerprints "$keyring"); do
            echo "<p><code class=\"fingerprint\">$(grouped <<<"$fingerprint")</code></p>"
        done
        cat <<'KEYS'
<p>With gpg installed, <code>gpg --show-keys /usr/share/keyrings/plimbs-clock-archive-keyring.pgp</code>
prints the fingerprint of the key you fetched: it must be the one above.</p>
KEYS
        echo '<h2 id="releases">Releases</h2>'
        echo '<dl>'
        count=$(xmllint --xpath 'count(/component/releases/release)' "$metainfo")
        for ((i = 1; i <= count; i++)); do
            local release="(/component/releases/release)[$i]"
            echo "<dt>$(value "$release/@version") <span>($(value "$release/@date"))</span></dt>"
            echo "<dd>$(value "$release/description/p" | one_line)</dd>"
        done
        echo '</dl>'
        cat <<FOOT
</main>
<footer>
<p>$name is free software under the $(value /component/project_license) licence.</p>
</footer>
</body>
</html>
FOOT
    } >"$dir/index.html"
    rm -f "$metainfo"
}
