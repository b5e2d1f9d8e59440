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
; as for the folder page), the game closed, the folder writable, and the replaced installation
; removed. A silent install with no folder to install into, one it cannot write to, or whose old
; version cannot be removed, ends with status 2. Then the uninstaller and the Apps entry come
; before any file of the game: an install killed while it copies leaves an installation that the
; next install completes in place, and that its uninstaller removes wholly.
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
  ClearErrors
  CreateDirectory $INSTDIR
  FileOpen $R2 "$INSTDIR\${PLIMBS_PROGRAM}.written" w
  IfErrors 0 writable
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR cannot be written to: ${PLIMBS_TITLE} was not installed." /SD IDOK
    RMDir $INSTDIR
    SetErrorLevel 2
    Quit
writable:
  FileClose $R2
  Delete "$INSTDIR\${PLIMBS_PROGRAM}.written"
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
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr SHCTX "${APPS_ENTRY}" "DisplayName" "${PLIMBS_TITLE}"
  WriteRegStr SHCTX "${APPS_ENTRY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${APPS_ENTRY}" "InstallLocation" "$INSTDIR"
FunctionEnd

; One installer at a time: a second, started while one runs, would copy into the same folder. It
; ends with status 2, or waits while the player retries.
!macro PLIMBS_ONE_AT_A_TIME
retry_alone:
  System::Call 'kernel32::CreateMutex(p 0, i 0, t "Plimbs Clock installer") p .R1 ?e'
  Pop $R0
  StrCmp $R0 183 0 alone
    System::Call 'kernel32::CloseHandle(p R1)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Another installer of ${PLIMBS_TITLE} is running. Let it finish, then click Retry." /SD IDCANCEL IDRETRY retry_alone
    SetErrorLevel 2
    Quit
alone:
!macroend

; A folder given quoted, /D="C:\Some Folder", as a command prompt would have it: taken without its
; quotes, which Windows allows in no folder's name. The installer itself takes /D only unquoted,
; else its default folder, and leaves /D out of its own command line: Windows' is read.
!macro PLIMBS_QUOTED_FOLDER
  System::Call 'kernel32::GetCommandLine() t .R0'
  ${WordFind} $R0 ' /D="' "E+1}" $R1
  IfErrors folder_given
  StrCpy $R2 $R1 1 -1
  StrCmp $R2 '"' 0 +2
    StrCpy $R1 $R1 -1
  StrCmp $R1 "" folder_given
  StrCpy $INSTDIR $R1
folder_given:
!macroend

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
  ; Nor over the running game, whose program and DLLs Windows keeps: nothing is removed then.
  IfFileExists "$INSTDIR\${PLIMBS_PROGRAM}" 0 closed
retry_closed:
  ClearErrors
  FileOpen $R2 "$INSTDIR\${PLIMBS_PROGRAM}" a
  IfErrors 0 writable
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PLIMBS_TITLE} is running. Close it, then click Retry." /SD IDCANCEL IDRETRY retry_closed
    SetErrorLevel 2
    Quit
writable:
  FileClose $R2
closed:
!macroend
