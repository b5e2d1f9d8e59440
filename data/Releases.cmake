# Every release, oldest first: "date|version|what it brought". The About box's version history and
# the AppStream metainfo are both generated from this list; the newest entry must be the project's
# version. Summaries are plain text without '|' or ';'.
set(PLIMBS_RELEASES
    "2024-03-02|1.0|First playable puzzle with one face and a console view"
    "2024-09-14|2.0|Both faces, the pegs and the full wheel coupling"
    "2025-01-25|2.1|Shift-click and right-click turn a wheel anticlockwise"
    "2025-06-07|2.2|The clock scales with its window"
    "2025-11-22|2.3|Scrambling plays random moves from the current position"
    "2026-12-17|3.0|Rewritten on Qt 6 Widgets with a menu, an About box and tests"
)

# Splits one entry of the list into the named variables.
function(plimbs_release_fields release date_var version_var summary_var)
    string(REPLACE "|" ";" fields "${release}")
    list(GET fields 0 date)
    list(GET fields 1 version)
    list(GET fields 2 summary)
    set(${date_var} "${date}" PARENT_SCOPE)
    set(${version_var} "${version}" PARENT_SCOPE)
    set(${summary_var} "${summary}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Dates.cmake)

list(GET PLIMBS_RELEASES -1 newest)
plimbs_release_fields("${newest}" newest_date newest_version newest_summary)
plimbs_day_start("${newest_date}" newest_epoch newest_stamp)
if(NOT newest_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "newest release ${newest_version} is not the project version ${PROJECT_VERSION}")
endif()
