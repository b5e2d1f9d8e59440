; What keeps the installer and the uninstaller to the game's own files: the game goes into a folder
; that is empty or was its own, it is never installed over a running copy, and the uninstaller
; removes nothing outside the folder it was installed into. Needs PLIMBS_TITLE, PLIMBS_PROGRAM,
; PLIMBS_FOLDER and APPS_ENTRY defined, and FileFunc.nsh.

; The installation that this install replaces, if any: its folder and its uninstaller.
Var PREVIOUS_INSTDIR
Var PREVIOUS_UNINSTALLER

; Sets $R0 to the folder to install into for the folder in $INSTDIR, or to "" if there is none:
; the folder itself when it is empty, missing or the replaced installation's; else a folder named
; for the game inside it, if that one is empty or missing.
Function PlimbsSettleFolder
  StrCpy $R0 $INSTDIR
  StrCmp $R0 $PREVIOUS_INSTDIR settled
  ${DirState} $R0 $R1
  IntCmp $R1 1 0 settled settled
  StrCpy $R0 "$R0\${PLIMBS_FOLDER}"
  ${DirState} $R0 $R1
  IntCmp $R1 1 0 settled settled
  StrCpy $R0 ""
settled:
FunctionEnd

; The folder page's check: a folder that holds other files becomes the game's folder inside it.
Function PlimbsFolderPageLeave
  Call PlimbsSettleFolder
  StrCmp $R0 "" 0 +3
    MessageBox MB_OK|MB_ICONEXCLAMATION "$INSTDIR and its folder $INSTDIR\${PLIMBS_FOLDER} hold other files.$\n$\nChoose an empty folder for ${PLIMBS_TITLE}."
    Abort
  StrCpy $INSTDIR $R0
FunctionEnd

; Waits until the game in the folder in $R1 is closed: Windows keeps a running program's file, and
; the DLLs it loaded, from being written. The player may retry; a silent install ends with status 2.
Function PlimbsGameClosed
  IfFileExists "$R1\${PLIMBS_PROGRAM}" 0 closed
retry:
  ClearErrors
  FileOpen $R2 "$R1\${PLIMBS_PROGRAM}" a
  IfErrors 0 writable
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PLIMBS_TITLE} is running. Close it, then click Retry." /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
writable:
  FileClose $R2
closed:
FunctionEnd

; As the install begins, before it writes anything: the folder settled (for a silent install's /D
; as for the folder page), the game closed, and the replaced installation removed. A silent install
; with no folder to install into, or whose old version cannot be removed, ends with status 2.
Function PlimbsBeginInstall
  Call PlimbsSettleFolder
  StrCmp $R0 "" 0 settled
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR and its folder $INSTDIR\${PLIMBS_FOLDER} hold other files: ${PLIMBS_TITLE} was not installed." /SD IDOK
    SetErrorLevel 2
    Quit
settled:
  StrCpy $INSTDIR $R0
  StrCpy $R1 $INSTDIR
  Call PlimbsGameClosed
  StrCmp $PREVIOUS_UNINSTALLER "" removed
  StrCpy $R1 $PREVIOUS_INSTDIR
  Call PlimbsGameClosed
  ClearErrors
  ExecWait '"$PREVIOUS_UNINSTALLER" /S _?=$PREVIOUS_INSTDIR' $R2
  IfErrors failed
  StrCmp $R2 0 uninstalled
failed:
    MessageBox MB_OK|MB_ICONSTOP "${PLIMBS_TITLE} as installed in $PREVIOUS_INSTDIR could not be uninstalled: nothing was installed." /SD IDOK
    SetErrorLevel 2
    Quit
uninstalled:
  ; Run in place, the old uninstaller could not remove itself, nor so its folder.
  Delete $PREVIOUS_UNINSTALLER
  RMDir $PREVIOUS_INSTDIR
removed:
  SetOutPath $INSTDIR
FunctionEnd

; The uninstaller removes files by name from the folder it runs for, so it runs only for the
; folder the game was installed into; a copy anywhere else removes nothing.
!macro PLIMBS_OWN_FOLDER_ONLY
  ReadRegStr $R0 SHCTX "${APPS_ENTRY}" "InstallLocation"
  StrCmp $R0 "" not_own
  StrCmp $R0 $INSTDIR own
not_own:
    MessageBox MB_OK|MB_ICONSTOP "This uninstaller is not that of ${PLIMBS_TITLE} as installed on this computer. Nothing was removed." /SD IDOK
    SetErrorLevel 2
    Quit
own:
!macroend
