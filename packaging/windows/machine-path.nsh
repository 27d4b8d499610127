; The machine's PATH (the Path value of the system environment, REG_EXPAND_SZ on every Windows):
; the program's folder appended as one entry, and that entry taken out again. NSIS strings hold
; NSIS_MAX_STRLEN - 1 characters: a value that long or longer may not be what was read, so it is
; never written back; a notice says what to do by hand instead.
;
; The installer and the uninstaller each insert MachinePathCommon with their prefix ("" or "un.");
; then the installer calls AddInstallFolderToPath and the uninstaller un.RemovePathEntry with the
; entry the installer recorded (PATH_ENTRY_VALUE in the uninstall key).
; Their notices are detail lines, a message box (a silent run answers it itself), and lines in the
; log named by /LOG=FILE, which AppendToLog reads from $LogFile.

!include "LogicLib.nsh"
!include "WinCore.nsh"
!include "WinMessages.nsh"

!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define /math PATH_LIMIT ${NSIS_MAX_STRLEN} - 1
!define PATH_TYPE_SZ 1
!define PATH_TYPE_EXPAND_SZ 2
!define KEY_QUERY_VALUE 0x0001
; The value in the uninstall key that holds the entry the installer appended, when it appended one.
!define PATH_ENTRY_VALUE "AddedToPath"
; Where a user edits the PATH by hand.
!define PATH_BY_HAND "System Properties > Environment Variables > System variables > Path"

Var LogFile    ; the file /LOG= named, or empty
Var PathValue  ; the PATH as read, and as it is to be written
Var PathType   ; its registry type: PATH_TYPE_SZ or PATH_TYPE_EXPAND_SZ
Var PathState  ; "whole" when PathValue is all of it, "long" when NSIS cannot hold it, "unreadable"

!macro MachinePathCommon UN
  ; A line for the details, and for the log. Takes the line from the stack.
  Function ${UN}Detail
    Exch $0
    DetailPrint "$0"
    Push $0
    Call ${UN}AppendToLog
    Pop $0
  FunctionEnd

  ; A detail line that also asks to be read: a message box, which a silent run answers with OK.
  Function ${UN}Notice
    Exch $0
    Push $0
    Call ${UN}Detail
    MessageBox MB_ICONINFORMATION|MB_OK "$0" /SD IDOK
    Pop $0
  FunctionEnd

  ; Appends the line on the stack to $LogFile (UTF-16, as Notepad reads it), when there is one.
  Function ${UN}AppendToLog
    Exch $0
    Push $1
    ${If} $LogFile != ""
      ClearErrors
      FileOpen $1 "$LogFile" a
      ${IfNot} ${Errors}
        FileSeek $1 0 END
        FileWriteUTF16LE /BOM $1 "$0$\r$\n"
        FileClose $1
      ${EndIf}
    ${EndIf}
    Pop $1
    Pop $0
  FunctionEnd

  ; Reads the PATH into PathValue, PathType and PathState. ReadRegStr says neither the value's type
  ; nor whether it stopped short (at a null inside, or at NSIS's length), so the registry is asked
  ; for both: the value is whole when its size is that of the string read, with or without the
  ; terminating null the registry does not insist on.
  Function ${UN}ReadMachinePath
    Push $0
    Push $1
    Push $2
    Push $3
    StrCpy $PathValue ""
    StrCpy $PathType 0
    StrCpy $PathState "unreadable"
    System::Call 'advapi32::RegOpenKeyExW(p ${HKEY_LOCAL_MACHINE}, w "${ENVIRONMENT_KEY}", i 0, \
      i ${KEY_QUERY_VALUE}, *p .r1) i .r0'
    ${If} $0 = 0
      System::Call 'advapi32::RegQueryValueExW(p r1, w "Path", p 0, *i .r2, p 0, *i 0 r3) i .r0'
      System::Call 'advapi32::RegCloseKey(p r1)'
      ${If} $0 = 0
        ${If} $2 = ${PATH_TYPE_SZ}
        ${OrIf} $2 = ${PATH_TYPE_EXPAND_SZ}
          StrCpy $PathType $2
          StrCpy $PathState "long"
          ClearErrors
          ReadRegStr $PathValue HKLM "${ENVIRONMENT_KEY}" "Path"
          ${IfNot} ${Errors}
            StrLen $0 $PathValue
            IntOp $1 $0 * 2
            IntOp $2 $1 + 2
            ${If} $0 < ${PATH_LIMIT}
              ; Shorter than its size says: a null inside it.
              StrCpy $PathState "unreadable"
              ${If} $3 = $1
              ${OrIf} $3 = $2
                StrCpy $PathState "whole"
              ${EndIf}
            ${EndIf}
          ${EndIf}
        ${EndIf}
      ${EndIf}
    ${EndIf}
    Pop $3
    Pop $2
    Pop $1
    Pop $0
  FunctionEnd

  ; Writes PathValue with the type it had, and tells the running programs (Explorer among them,
  ; which starts the next command prompts) that the environment changed. Leaves "written" or
  ; "failed" on the stack.
  Function ${UN}WriteMachinePath
    ClearErrors
    ${If} $PathType = ${PATH_TYPE_EXPAND_SZ}
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$PathValue"
    ${Else}
      WriteRegStr HKLM "${ENVIRONMENT_KEY}" "Path" "$PathValue"
    ${EndIf}
    ${If} ${Errors}
      Push "failed"
    ${Else}
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
      Push "written"
    ${EndIf}
  FunctionEnd
!macroend

!insertmacro MachinePathCommon ""
!insertmacro MachinePathCommon "un."

; Takes an entry of the PATH and a folder from the stack (the folder on top) and leaves 1 on it
; when the entry names the folder as Windows reads an entry: in any case, with its variables
; expanded, without quotes or a trailing backslash; otherwise 0.
Function IsSameFolder
  Exch $1
  Exch
  Exch $0
  Push $2
  StrCpy $2 $0 1
  ${IfThen} $2 == '"' ${|} StrCpy $0 $0 "" 1 ${|}
  StrCpy $2 $0 1 -1
  ${IfThen} $2 == '"' ${|} StrCpy $0 $0 -1 ${|}
  ExpandEnvStrings $0 $0
  ${Do}
    StrCpy $2 $0 1 -1
    ${IfThen} $2 != "\" ${|} ${ExitDo} ${|}
    StrCpy $0 $0 -1
  ${Loop}
  ${If} $0 == $1
  ${AndIf} $0 != ""
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $2
  Exch
  Pop $1
  Exch $0
FunctionEnd

; $0 is 1 when an entry of PathValue already names $INSTDIR, otherwise 0.
Function PathHoldsInstallFolder
  Push $1
  Push $2
  Push $3
  Push $4
  StrLen $3 $PathValue
  StrCpy $1 0   ; where the current entry starts
  StrCpy $2 0   ; the character looked at
  StrCpy $0 0
  ${Do}
    StrCpy $4 $PathValue 1 $2
    ${If} $4 == ";"
    ${OrIf} $2 >= $3
      IntOp $4 $2 - $1
      StrCpy $4 $PathValue $4 $1
      Push $4
      Push $INSTDIR
      Call IsSameFolder
      Pop $0
      ${IfThen} $0 = 1 ${|} ${ExitDo} ${|}
      ${IfThen} $2 >= $3 ${|} ${ExitDo} ${|}
      IntOp $1 $2 + 1
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; Appends ";$INSTDIR" to the PATH unless an entry already names the folder, and records the entry
; in the uninstall key, so that the uninstaller takes out what was added and nothing else.
Function AddInstallFolderToPath
  Push $0
  Push $1
  Call ReadMachinePath
  ${If} $PathState == "long"
    Push "The machine's PATH has ${PATH_LIMIT} characters or more, more than this installer can \
      change safely, and was left as it is. To run ostrel-render from any command prompt, add \
      this folder to it by hand (${PATH_BY_HAND}): $INSTDIR"
    Call Notice
  ${ElseIf} $PathState != "whole"
    Push "The machine's PATH could not be read as text and was left as it is. To run ostrel-render \
      from any command prompt, add this folder to it by hand (${PATH_BY_HAND}): $INSTDIR"
    Call Notice
  ${Else}
    Call PathHoldsInstallFolder
    ${If} $0 = 1
      Push "The machine's PATH already holds $INSTDIR: left as it is."
      Call Detail
    ${Else}
      ; StrCpy stops at NSIS's length: a PATH the uninstaller could not read back whole stays unwritten.
      StrCpy $1 "$PathValue;$INSTDIR"
      StrLen $0 $1
      ${If} $0 >= ${PATH_LIMIT}
        Push "The machine's PATH with $INSTDIR would be longer than this installer can write \
          (${PATH_LIMIT} characters) and was left as it is. To run ostrel-render from any command \
          prompt, add the folder to it by hand (${PATH_BY_HAND})."
        Call Notice
      ${Else}
        StrCpy $PathValue $1
        Call WriteMachinePath
        Pop $0
        ${If} $0 == "failed"
          Push "The machine's PATH could not be written and was left as it is. To run ostrel-render \
            from any command prompt, add this folder to it by hand (${PATH_BY_HAND}): $INSTDIR"
          Call Notice
        ${Else}
          WriteRegStr HKLM "${UNINSTALL_KEY}" "${PATH_ENTRY_VALUE}" "$INSTDIR"
          Push "Added $INSTDIR to the machine's PATH: command prompts opened from now on find ostrel-render."
          Call Detail
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Takes the entry on the stack, with the ";" before it, out of the PATH: the last one that is a
; whole entry (as the installer appended it, any text after it has been added since). Everything
; else stays as it was, byte for byte.
Function un.RemovePathEntry
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Call un.ReadMachinePath
  ${If} $PathState == "long"
    Push "The machine's PATH has ${PATH_LIMIT} characters or more, more than this uninstaller can \
      change safely, and was left as it is. Take this entry out of it by hand (${PATH_BY_HAND}): $0"
    Call un.Notice
  ${ElseIf} $PathState != "whole"
    Push "The machine's PATH could not be read as text and was left as it is. Take this entry out of \
      it by hand, if it is there (${PATH_BY_HAND}): $0"
    Call un.Notice
  ${Else}
    StrCpy $1 ";$0"
    StrLen $2 $1
    StrLen $3 $PathValue
    IntOp $3 $3 - $2   ; where the last possible match starts
    ${Do}
      ${IfThen} $3 < 0 ${|} ${ExitDo} ${|}
      StrCpy $4 $PathValue $2 $3
      ${If} $4 == $1
        IntOp $4 $3 + $2
        StrCpy $5 $PathValue 1 $4
        ${If} $5 == ""
        ${OrIf} $5 == ";"
          ${ExitDo}
        ${EndIf}
      ${EndIf}
      IntOp $3 $3 - 1
    ${Loop}
    ${If} $3 < 0
      Push "The machine's PATH no longer holds $0: nothing to take out."
      Call un.Detail
    ${Else}
      StrCpy $4 $PathValue $3
      IntOp $5 $3 + $2
      StrCpy $5 $PathValue "" $5
      StrCpy $PathValue "$4$5"
      Call un.WriteMachinePath
      Pop $1
      ${If} $1 == "failed"
        Push "The machine's PATH could not be written and was left as it is. Take this entry out of \
          it by hand (${PATH_BY_HAND}): $0"
        Call un.Notice
      ${Else}
        Push "Took $0 out of the machine's PATH."
        Call un.Detail
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
