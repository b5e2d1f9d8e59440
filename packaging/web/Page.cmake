# Makes the page and its service worker in the installed web build, PLIMBS_SITE, whose program is
# installed already; included by the install step of Program.cmake.

# The page names the size of the WebAssembly it loads, which its progress bar counts towards: the
# bytes a server may send compressed arrive as these.
file(SIZE "${PLIMBS_SITE}/${PLIMBS_PROGRAM}.wasm" PLIMBS_WASM_SIZE)
configure_file("${PLIMBS_WEB_SOURCES}/index.html.in" "${PLIMBS_SITE}/index.html" @ONLY)

# The service worker keeps what the page loads under a name made of these files' bytes: a build
# that changes any of them is a new version to a browser that kept an older one.
set(files index.html play.js ${PLIMBS_PROGRAM}.js ${PLIMBS_PROGRAM}.wasm qtloader.js favicon.png
    icon.png manifest.webmanifest)
set(sums "")
set(PLIMBS_WEB_FILES "")
foreach(file IN LISTS files)
    file(SHA256 "${PLIMBS_SITE}/${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
    list(APPEND PLIMBS_WEB_FILES "'${file}'")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING "${version}" 0 16 version)
set(PLIMBS_WEB_CACHE "${PLIMBS_PROGRAM}-${PLIMBS_VERSION}-${version}")
list(JOIN PLIMBS_WEB_FILES ", " PLIMBS_WEB_FILES)
configure_file("${PLIMBS_WEB_SOURCES}/service-worker.js.in" "${PLIMBS_SITE}/service-worker.js"
    @ONLY)
