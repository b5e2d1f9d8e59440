# Signs one Windows program or DLL in place with Authenticode:
#   cmake -DPE=FILE -P cmake/Sign.cmake
# The certificate chain and the private key (PEM) are in the files that PLIMBS_CODE_SIGNING_CERT and
# PLIMBS_CODE_SIGNING_KEY name, the key's passphrase, if any, in the file that
# PLIMBS_CODE_SIGNING_KEY_PASSWORD names. The signing time depends on SOURCE_DATE_EPOCH and the
# certificate alone, so the same source and key give the same bytes.
foreach(name PLIMBS_CODE_SIGNING_CERT PLIMBS_CODE_SIGNING_KEY)
    if(NOT DEFINED ENV{${name}} OR NOT EXISTS "$ENV{${name}}")
        message(FATAL_ERROR "${name} names no file; cannot sign ${PE}")
    endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/Addresses.cmake)
set(arguments -certs "$ENV{PLIMBS_CODE_SIGNING_CERT}" -key "$ENV{PLIMBS_CODE_SIGNING_KEY}"
    -h sha256 -n "Plimb's Clock" -i "${PLIMBS_HOMEPAGE}")
if(DEFINED ENV{PLIMBS_CODE_SIGNING_KEY_PASSWORD})
    list(APPEND arguments -readpass "$ENV{PLIMBS_CODE_SIGNING_KEY_PASSWORD}")
endif()
# The signing time is SOURCE_DATE_EPOCH, or where that comes before the certificate was valid, its
# first valid second: a signature claiming a time before then would be made by a certificate that
# did not yet exist.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND openssl x509 -in "$ENV{PLIMBS_CODE_SIGNING_CERT}" -noout -startdate
            -dateopt iso_8601
        OUTPUT_VARIABLE valid_from OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "^notBefore=" "" valid_from "${valid_from}")
    execute_process(COMMAND date -u -d "${valid_from}" +%s
        OUTPUT_VARIABLE valid_from OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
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
