; The VORKA installer for Windows, made by scripts/package-windows with makensis:
;   makensis -DVERSION=0.1.0 -DSTAGE=<folder to install> -DOUTFILE=<setup.exe> vorka.nsi
; STAGE holds what goes into the install folder: bin\ (the programs, ffmpeg.exe, the DLLs and
; Qt's plugins), lib\gstreamer-1.0\ (the GStreamer plugins), libexec\gstreamer-1.0\ and
; licenses\ (VORKA's licence, the bundled libraries' licences and the source offer).
;
; Per-user: installs into %LOCALAPPDATA%\Programs\VORKA without administrator rights, with
; Start-menu and desktop shortcuts and an entry in "Apps and features". The uninstaller
; removes all of it, and the app's settings and logs, and nothing else.

; A 64-bit installer: VORKA is a 64-bit program, and Wine without its 32-bit part runs it.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined (makensis -DVERSION=...)"
!endif
!ifndef STAGE
  !error "STAGE is not defined (makensis -DSTAGE=...)"
!endif
!ifndef OUTFILE
  !define OUTFILE "vorka-setup-${VERSION}.exe"
!endif

!define APP_NAME "VORKA"
!define PUBLISHER "The VORKA developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VORKA"
; QSettings' native store and the data folder of the app and its server (organisation VORKA).
!define SETTINGS_KEY "Software\VORKA"

!include "MUI2.nsh"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\VORKA"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${APP_NAME} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "vorka.ico"
!define MUI_UNICON "vorka.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\vorka.exe"

!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_TOP "VORKA is free software under the GNU General Public License, version 3 or later. The libraries it carries keep their own licences; their texts and where to get their sources are in the licenses folder of the installation."
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licenses\COPYING.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Turkish"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "VORKA" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  File "/oname=$INSTDIR\vorka.ico" "vorka.ico"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR\bin"
  CreateShortcut "$SMPROGRAMS\VORKA.lnk" "$INSTDIR\bin\vorka.exe" "" "$INSTDIR\vorka.ico" 0
  CreateShortcut "$DESKTOP\VORKA.lnk" "$INSTDIR\bin\vorka.exe" "" "$INSTDIR\vorka.ico" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vorka.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\VORKA.lnk"
  Delete "$DESKTOP\VORKA.lnk"
  ; Only what the installer put there: a folder the user picked may hold other files.
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\lib"
  RMDir /r "$INSTDIR\libexec"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\vorka.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Settings and logs of the app and its server; recordings live where the user chose.
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  RMDir /r "$LOCALAPPDATA\VORKA"
  RMDir /r "$APPDATA\VORKA"
SectionEnd
