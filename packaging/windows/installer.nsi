; The Windows installer: the VST3 bundle into the shared VST3 folder, the Standalone program and
; the render tool into Program Files with Start-menu entries (the program, and a command prompt
; where the render tool works), on request the program's folder on the machine's PATH
; (machine-path.nsh), and an uninstaller registered in Add/Remove Programs that takes away exactly
; those. scripts/package-windows.sh stages the files and runs makensis with:
;   VERSION            the project's version (from the build tree)
;   STAGE              the staged folder (a path of the build machine): "Ostrel Zorozir.exe",
;                      ostrel-render.exe, LICENSE.txt, CHANGELOG.txt, VST3/Ostrel Zorozir.vst3/...
;   BUNDLE_FILES       an include file of its own making that defines InstallBundleFiles and
;                      RemoveBundleFiles (the bundle's files and folders, listed one by one)
;   ESTIMATED_SIZE_KB  what the installed files take, for Add/Remove Programs
;   OUTFILE            the installer to write
; Its command line, besides NSIS's own /S and /D=FOLDER:
;   /PATH=yes|no       whether to add the program's folder to the PATH (the components page's
;                      choice; no unless asked)
;   /LOG=FILE          also write the installer's and uninstaller's own notices (what they did
;                      to the PATH) into FILE, for silent runs, which show none
Unicode true
; A 64-bit installer for a 64-bit program: 32-bit Windows refuses to start it at all.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"

!define PRODUCT "Ostrel Zorozir"
!define PUBLISHER "Ostrel Audio"
!define PROGRAM "${PRODUCT}.exe"
!define RENDER_TOOL "ostrel-render.exe"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define VST3_FOLDER "$COMMONFILES64\VST3"
!define BUNDLE "${VST3_FOLDER}\${PRODUCT}.vst3"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define PROMPT_SHORTCUT "$SMPROGRAMS\${PRODUCT} command prompt.lnk"
; What changed in this release and the ones before (CHANGELOG.md with Windows line endings).
!define CHANGELOG "CHANGELOG.txt"

!include "${BUNDLE_FILES}"
!include "${__FILEDIR__}/machine-path.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GNU General Public License, version 3 or later"

BrandingText "${PUBLISHER}"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
; The GPL asks no acceptance to run the program (its section 9): the page informs, Next goes on.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Running ${PRODUCT} needs no acceptance of this licence: it sets the terms for copying, changing and passing on the program."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\${CHANGELOG}"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show what changed in ${PRODUCT} ${VERSION}"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Every folder and registry path below is the machine's 64-bit one, for every user.
!macro MachineWide
  SetShellVarContext all
  SetRegView 64
!macroend

; The value of the command-line option NAME (as "/NAME="), or empty, into VAR.
!macro CommandLineOption NAME VAR
  ${GetParameters} ${VAR}
  ClearErrors
  ${GetOptions} ${VAR} "/${NAME}=" ${VAR}
  ${IfThen} ${Errors} ${|} StrCpy ${VAR} "" ${|}
!macroend

Section "${PRODUCT}" SectionProduct
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}/${PROGRAM}"
  File "${STAGE}/${RENDER_TOOL}"
  File "${STAGE}/LICENSE.txt"
  File "${STAGE}/${CHANGELOG}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The VST3 folder is removed with the bundle only if this installer made it.
  ${IfNot} ${FileExists} "${VST3_FOLDER}\*.*"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedVst3Folder" 1
  ${EndIf}
  !insertmacro InstallBundleFiles "${STAGE}/VST3/${PRODUCT}.vst3" "${BUNDLE}"

  ; The working folder of a shortcut's program is the one SetOutPath names last.
  SetOutPath "$INSTDIR"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM}"
  ; A prompt in the user's own folder with the render tool on its PATH, whatever the machine's PATH.
  CreateShortcut "${PROMPT_SHORTCUT}" "$SYSDIR\cmd.exe" \
    '/k cd /d "%USERPROFILE%" & set "PATH=$INSTDIR;%PATH%" & ostrel-render --version & \
      echo Type ostrel-render --help for its options.' \
    "$SYSDIR\cmd.exe" 0 SW_SHOWNORMAL "" "Run ostrel-render from a command prompt"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Add ostrel-render to the PATH" SectionPath
  Call AddInstallFolderToPath
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProduct} "The VST3 plug-in, the program and the render tool \
    (ostrel-render), with Start-menu entries for the program and for a command prompt where the \
    render tool works."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionPath} "Add the program's folder to the PATH of every user, \
    so that ostrel-render runs from any command prompt. The rest of the PATH stays as it is."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  !insertmacro MachineWide
  !insertmacro CommandLineOption "LOG" $LogFile
  !insertmacro CommandLineOption "PATH" $0
  ${If} $0 == "yes"
    !insertmacro SelectSection ${SectionPath}
  ${ElseIf} $0 != "no"
  ${AndIf} $0 != ""
    MessageBox MB_ICONSTOP|MB_OK "/PATH= takes yes or no, not '$0'." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MachineWide
  !insertmacro CommandLineOption "LOG" $LogFile
FunctionEnd

; Files one by one, then folders only when empty: the VST3 folder holds other makers' plug-ins, and
; the program's folder may hold files its user put there.
Section "Uninstall"
  ClearErrors
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "${PATH_ENTRY_VALUE}"
  ${IfNot} ${Errors}
    Push $0
    Call un.RemovePathEntry
  ${EndIf}

  Delete "${SHORTCUT}"
  Delete "${PROMPT_SHORTCUT}"
  !insertmacro RemoveBundleFiles "${BUNDLE}"
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "CreatedVst3Folder"
  ${If} $0 == 1
    RMDir "${VST3_FOLDER}"
  ${EndIf}

  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\${RENDER_TOOL}"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\${CHANGELOG}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
