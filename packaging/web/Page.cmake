# Makes the page and its list of files in the installed web build, PLIMBS_SITE, whose program and
# service worker are installed already; included by the install step of Program.cmake.

# The page names the size of the WebAssembly it loads, which its progress bar counts towards: the
# bytes a server may send compressed arrive as these.
file(SIZE "${PLIMBS_SITE}/${PLIMBS_PROGRAM}.wasm" PLIMBS_WASM_SIZE)

# The build is named after the bytes of the files the page loads: a build that changes any of them
# is a new one, which the page names (so that it asks for the service worker of its own build) and
# the worker finds in build.json, with each file's SHA-256 sum, which it keeps the build only by.
set(files play.js ${PLIMBS_PROGRAM}.js ${PLIMBS_PROGRAM}.wasm qtloader.js favicon.png icon.png
    manifest.webmanifest)
set(sums "")
foreach(file IN LISTS files)
    file(SHA256 "${PLIMBS_SITE}/${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
endforeach()
string(SHA256 PLIMBS_WEB_BUILD "${PLIMBS_VERSION}\n${sums}")
string(SUBSTRING "${PLIMBS_WEB_BUILD}" 0 16 PLIMBS_WEB_BUILD)
configure_file("${PLIMBS_WEB_SOURCES}/index.html.in" "${PLIMBS_SITE}/index.html" @ONLY)
file(SHA256 "${PLIMBS_SITE}/index.html" sum)
set(listed "    \"index.html\": \"${sum}\"")
foreach(file IN LISTS files)
    file(SHA256 "${PLIMBS_SITE}/${file}" sum)
    string(APPEND listed ",\n    \"${file}\": \"${sum}\"")
endforeach()
file(WRITE "${PLIMBS_SITE}/build.json" "{\n  \"build\": \"${PLIMBS_WEB_BUILD}\",\n  \"version\": \"${PLIMBS_VERSION}\",\n  \"files\": {\n${listed}\n  }\n}\n")
