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

# The start of a release's day, UTC, in seconds since 1970 and as Debian's changelog writes it
# ("Sat, 02 Mar 2024 00:00:00 +0000"). Worked out here, so configuring needs no date program.
function(plimbs_release_time date epoch_var stamp_var)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "release date ${date} is not YYYY-MM-DD")
    endif()
    math(EXPR year "${CMAKE_MATCH_1}")
    math(EXPR month "1${CMAKE_MATCH_2} - 100")
    math(EXPR day "1${CMAKE_MATCH_3} - 100")
    # Days since 1970-01-01 in the Gregorian calendar, counting years from March so that the leap
    # day comes last.
    set(march_year ${year})
    if(month LESS_EQUAL 2)
        math(EXPR march_year "${year} - 1")
    endif()
    math(EXPR era "${march_year} / 400")
    math(EXPR year_of_era "${march_year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
         "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    math(EXPR epoch "${days} * 86400")
    # 1970-01-01 was a Thursday.
    math(EXPR weekday "(${days} + 4) % 7")
    list(GET PLIMBS_WEEKDAYS ${weekday} weekday_name)
    math(EXPR month_index "${month} - 1")
    list(GET PLIMBS_MONTHS ${month_index} month_name)
    set(${epoch_var} ${epoch} PARENT_SCOPE)
    set(${stamp_var} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${year} 00:00:00 +0000"
        PARENT_SCOPE)
endfunction()
set(PLIMBS_WEEKDAYS Sun Mon Tue Wed Thu Fri Sat)
set(PLIMBS_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

list(GET PLIMBS_RELEASES -1 newest)
plimbs_release_fields("${newest}" newest_date newest_version newest_summary)
plimbs_release_time("${newest_date}" newest_epoch newest_stamp)
if(NOT newest_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "newest release ${newest_version} is not the project version ${PROJECT_VERSION}")
endif()
