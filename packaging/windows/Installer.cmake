# For Windows: a portable zip, a folder that runs where it is unpacked, and an installer. The
# installer is per machine, as CPack's NSIS script is written: one copy in Program Files for every
# account, with its entry under Apps; the game keeps nothing per user that would call for more.
set(CPACK_GENERATOR ZIP NSIS64)
set(CPACK_PACKAGE_NAME ${PLIMBS_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "${PLIMBS_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PLIMBS_SYNOPSIS}")
set(CPACK_STRIP_FILES ON)
# The installer's commands hold backslashes, which CPack should pass on as they are.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_FILE_NAME ${PLIMBS_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${PLIMBS_TITLE}")
# A constant key, so that a later version installed over an earlier one keeps one Apps entry.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${PLIMBS_TITLE}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_PACKAGE_NAME "${PLIMBS_TITLE}")
set(CPACK_NSIS_DISPLAY_NAME "${PLIMBS_TITLE}")
set(CPACK_PACKAGE_EXECUTABLES ${PLIMBS_PACKAGE_NAME} "${PLIMBS_TITLE}")
# The Start menu shortcut names the program where it is installed, at the folder's top, as in the
# zip; CPack's default is a bin folder.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME ${PLIMBS_PACKAGE_NAME}.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/app/${PLIMBS_PACKAGE_NAME}.ico)
set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
set(CPACK_NSIS_URL_INFO_ABOUT "${PLIMBS_HOMEPAGE}")
set(CPACK_NSIS_HELP_LINK "${PLIMBS_HOMEPAGE}")
set(CPACK_NSIS_CONTACT "${PLIMBS_MAINTAINER}")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The installer in the game's look, from the pictures that script/images renders; the version at
# the foot of every page where NSIS puts its own name; the game started from the last page.
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${CMAKE_CURRENT_LIST_DIR}/installer-side.bmp)
set(CPACK_NSIS_MUI_HEADERIMAGE ${CMAKE_CURRENT_LIST_DIR}/installer-header.bmp)
set(CPACK_NSIS_WELCOME_TITLE "Welcome to ${PLIMBS_TITLE} ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN ${PLIMBS_PACKAGE_NAME}.exe)
# A 64-bit installer for a 64-bit game, which also needs no 32-bit Windows layer to run. It keeps
# no file's time, so the same source gives the same bytes. Apps shows the size it leaves, in KiB,
# and where it lies; CPack writes NoModify and NoRepair as strings, where Windows reads numbers.
# A file that cannot be written ends the install, rather than being skipped.
set(CPACK_NSIS_DEFINES
    "Target amd64-unicode\nSetDateSave off\nAllowSkipFiles off\n!include FileFunc.nsh\n!include WordFunc.nsh")
# The first page says what is installed, without NSIS's stock words on system files; the header's
# picture goes to the right, where the page's white is. CPack's own branding variable adds a /TRIM
# option, which makensis takes on Windows only.
string(CONFIGURE [[
BrandingText "@PLIMBS_TITLE@ @PROJECT_VERSION@"
!define MUI_WELCOMEPAGE_TEXT "This installs @PLIMBS_TITLE@ @PROJECT_VERSION@, a @PLIMBS_SYNOPSIS@, for every account on this computer.$\r$\n$\r$\nClick Next to continue."
!define MUI_HEADERIMAGE_RIGHT]] pages @ONLY)
string(APPEND CPACK_NSIS_DEFINES "\n${pages}")
# The installer's and the uninstaller's version resources, which Explorer's Details tab shows.
string(CONFIGURE [[
VIProductVersion @PLIMBS_WINDOWS_VERSION@
VIFileVersion @PLIMBS_WINDOWS_VERSION@
VIAddVersionKey ProductName "@PLIMBS_TITLE@"
VIAddVersionKey ProductVersion @PROJECT_VERSION@
VIAddVersionKey FileVersion @PROJECT_VERSION@
VIAddVersionKey FileDescription "@PLIMBS_TITLE@ @PROJECT_VERSION@ Setup"
VIAddVersionKey CompanyName "@PLIMBS_VENDOR@"
VIAddVersionKey LegalCopyright "Copyright (c) @PLIMBS_COPYRIGHT@"]] version_keys @ONLY)
string(APPEND CPACK_NSIS_DEFINES "\n${version_keys}")
string(CONFIGURE [[
!define APPS_ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"]]
    apps_entry @ONLY)
string(APPEND CPACK_NSIS_DEFINES "\n${apps_entry}")
string(CONFIGURE [[
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${APPS_ENTRY}" "EstimatedSize" "$0"
  WriteRegStr SHCTX "${APPS_ENTRY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${APPS_ENTRY}" "NoModify" 1
  WriteRegDWORD SHCTX "${APPS_ENTRY}" "NoRepair" 1]]
    CPACK_NSIS_EXTRA_INSTALL_COMMANDS @ONLY)
# CPack's uninstaller removes the game's key under the vendor's but leaves the vendor's, which the
# installer made too.
string(CONFIGURE [[
  DeleteRegKey SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@"]]
    CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS @ONLY)

# CPack's own NSIS script, copied here and found first, with these changes:
# - the question before an upgrade names both versions and offers no install beside the old one,
#   which would leave that one without its Apps entry;
# - the old version is removed as the install begins, not before the folder is chosen, and wholly
#   (run in place, its uninstaller cannot remove itself or its folder);
# - the folder page, and the install for a silent one's /D, put the game into a folder of its own
#   inside a folder that holds other files; nothing is installed over a running game
#   (installer-checks.nsh, beside this file);
# - the uninstaller runs only for the folder the game was installed into.
set(nsis_templates ${PROJECT_BINARY_DIR}/cpack-templates)
set(CPACK_MODULE_PATH ${nsis_templates})
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in template)
function(plimbs_nsis_change old new)
    string(FIND "${template}" "${old}" first)
    string(FIND "${template}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "CMake's NSIS script no longer holds once what packaging/windows/Installer.cmake "
            "changes (${old}): see ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in")
    endif()
    string(REPLACE "${old}" "${new}" changed "${template}")
    set(template "${changed}" PARENT_SCOPE)
endfunction()
plimbs_nsis_change([[
  MessageBox MB_YESNOCANCEL|MB_ICONEXCLAMATION \
  "@CPACK_NSIS_PACKAGE_NAME@ is already installed. $\n$\nDo you want to uninstall the old version before installing the new one?" \
  /SD IDYES IDYES uninst IDNO inst]] [[
  ReadRegStr $1 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "DisplayVersion"
  MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION \
  "@CPACK_NSIS_PACKAGE_NAME@ $1 is installed.$\n$\nClick OK to uninstall version $1 and install version @CPACK_PACKAGE_VERSION@." \
  /SD IDOK IDOK uninst]])
plimbs_nsis_change([[
  ExecWait '"$0" /S _?=$3' ;Do not copy the uninstaller to a temp file

  IfErrors uninst_failed inst
uninst_failed:
  MessageBox MB_OK|MB_ICONSTOP "Uninstall failed."
  Abort
]] [[
  StrCpy $PREVIOUS_INSTDIR $3
  StrCpy $PREVIOUS_UNINSTALLER $0
  Goto inst
]])
plimbs_nsis_change([[
  !insertmacro MUI_PAGE_DIRECTORY]] [[
  !define MUI_PAGE_CUSTOMFUNCTION_LEAVE PlimbsFolderPageLeave
  !insertmacro MUI_PAGE_DIRECTORY]])
plimbs_nsis_change([[
Function .onInit
  StrCmp "@CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL@" "ON" 0 inst]] [[
Function .onInit
  !insertmacro PLIMBS_ONE_AT_A_TIME
  !insertmacro PLIMBS_QUOTED_FOLDER
  StrCmp "@CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL@" "ON" 0 inst]])
plimbs_nsis_change([[
  noLM:
    ;Get installation folder from registry if available

  done:

FunctionEnd]] [[
  noLM:

  done:
  !insertmacro PLIMBS_OWN_FOLDER_ONLY
FunctionEnd]])
file(WRITE ${nsis_templates}/NSIS.template.in "${template}")
string(CONFIGURE [[
!define PLIMBS_TITLE "@PLIMBS_TITLE@"
!define PLIMBS_FOLDER "@CPACK_PACKAGE_INSTALL_DIRECTORY@"
!define PLIMBS_PROGRAM @PLIMBS_PACKAGE_NAME@.exe
!include "@CMAKE_CURRENT_LIST_DIR@/installer-checks.nsh"]] checks @ONLY)
string(APPEND CPACK_NSIS_DEFINES "\n${checks}")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "  Call PlimbsBeginInstall")

# Authenticode: with PLIMBS_SIGN the program and Qt's DLLs are signed in the staged folder before
# either package is made, and makensis has the uninstaller and the installer signed as it writes
# them. The certificate and key come from the files the environment names at packing time.
option(PLIMBS_SIGN "Sign the Windows programs and DLLs (see packaging/windows/Sign.cmake)" OFF)
if(PLIMBS_SIGN)
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/SignStaged.cmake)
    set(sign "\"${CMAKE_COMMAND}\" -DPE=%1 -P \"${CMAKE_CURRENT_LIST_DIR}/Sign.cmake\"")
    string(APPEND CPACK_NSIS_DEFINES "\n!uninstfinalize '${sign}'\n!finalize '${sign}'")
endif()

include(CPack)
