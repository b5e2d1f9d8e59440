# Dates, worked out in CMake for the build and for cmake -P scripts alike, so that neither needs a
# date program, whose options differ between systems.

# The start of a day (YYYY-MM-DD), UTC, in seconds since 1970 and as Debian's changelog writes it
# ("Sat, 02 Mar 2024 00:00:00 +0000").
function(plimbs_day_start date epoch_var stamp_var)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "date ${date} is not YYYY-MM-DD")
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
