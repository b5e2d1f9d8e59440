# Signs one Windows program or DLL in place with Authenticode:
#   cmake -DPE=FILE -P packaging/windows/Sign.cmake
# The certificate chain (PEM) is in the file that PLIMBS_CODE_SIGNING_CERT names. The private key is
# in the file that PLIMBS_CODE_SIGNING_KEY names (PEM), or, where that is a PKCS#11 URI
# ("pkcs11:token=...;object=...;type=private"), on a token (a hardware key, as certificate
# authorities issue code-signing keys), reached through the module that
# PLIMBS_CODE_SIGNING_PKCS11_MODULE names. The key's passphrase or the token's PIN, if any, is in
# the file that PLIMBS_CODE_SIGNING_KEY_PASSWORD names. With PLIMBS_CODE_SIGNING_TIMESTAMP_URL, an
# RFC 3161 time-stamping authority countersigns, so the signature outlives the certificate.
# Without one the signing time depends on SOURCE_DATE_EPOCH and the certificate alone, so the
# same source and key give the same bytes.
set(certificate "$ENV{PLIMBS_CODE_SIGNING_CERT}")
# A URI's attributes are separated by semicolons, which CMake would take for a list's.
string(REPLACE ";" "\\;" key "$ENV{PLIMBS_CODE_SIGNING_KEY}")
set(module "$ENV{PLIMBS_CODE_SIGNING_PKCS11_MODULE}")
if(NOT EXISTS "${certificate}")
    message(FATAL_ERROR "PLIMBS_CODE_SIGNING_CERT names no file; cannot sign ${PE}")
endif()
if(key MATCHES "^pkcs11:")
    if(NOT EXISTS "${module}")
        message(FATAL_ERROR "PLIMBS_CODE_SIGNING_KEY names a key on a token, and "
            "PLIMBS_CODE_SIGNING_PKCS11_MODULE names no module to reach it; cannot sign ${PE}")
    endif()
    set(arguments -pkcs11module "${module}")
elseif(NOT EXISTS "${key}")
    message(FATAL_ERROR "PLIMBS_CODE_SIGNING_KEY names no file or PKCS#11 URI; cannot sign ${PE}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Addresses.cmake)
list(APPEND arguments -certs "${certificate}" -key "${key}"
    -h sha256 -n "Plimb's Clock" -i "${PLIMBS_HOMEPAGE}")
if(DEFINED ENV{PLIMBS_CODE_SIGNING_KEY_PASSWORD})
    list(APPEND arguments -readpass "$ENV{PLIMBS_CODE_SIGNING_KEY_PASSWORD}")
endif()
if(NOT "$ENV{PLIMBS_CODE_SIGNING_TIMESTAMP_URL}" STREQUAL "")
    # The authority's time is the signing time: a signature claiming another would contradict it.
    list(APPEND arguments -ts "$ENV{PLIMBS_CODE_SIGNING_TIMESTAMP_URL}")
elseif(DEFINED ENV{SOURCE_DATE_EPOCH})
    # SOURCE_DATE_EPOCH, or where that comes before the certificate was valid, its first valid
    # second: a signature claiming a time before then would be made by a certificate that did not
    # yet exist.
    execute_process(COMMAND openssl x509 -in "${certificate}" -noout -startdate
            -dateopt iso_8601
        OUTPUT_VARIABLE valid_from OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT valid_from MATCHES "^notBefore=([0-9-]+) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9])Z$")
        message(FATAL_ERROR "openssl gave the certificate's start as '${valid_from}'")
    endif()
    set(hours ${CMAKE_MATCH_2})
    set(minutes ${CMAKE_MATCH_3})
    set(seconds ${CMAKE_MATCH_4})
    include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Dates.cmake)
    plimbs_day_start("${CMAKE_MATCH_1}" day_start stamp)
    math(EXPR valid_from "${day_start} + 1${hours} % 100 * 3600 + 1${minutes} % 100 * 60 + 1${seconds} % 100")
    set(time $ENV{SOURCE_DATE_EPOCH})
    if(valid_from GREATER time)
        set(time ${valid_from})
    endif()
    list(APPEND arguments -time ${time})
endif()
file(REMOVE "${PE}.signed")
execute_process(COMMAND osslsigncode sign ${arguments} -in "${PE}" -out "${PE}.signed"
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
if(failed)
    file(REMOVE "${PE}.signed")
    message(FATAL_ERROR "could not sign ${PE}: ${errors}")
endif()
file(RENAME "${PE}.signed" "${PE}")
