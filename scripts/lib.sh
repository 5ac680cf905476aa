# Shared by the commands: installs what is missing and prepares Wine and a display.
# shellcheck shell=bash

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Runs a command as root: at once where this is root already, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" </dev/null
}

# clang's runtime for the fuzzer and its sanitizers is only a recommendation of clang's, so it is
# named here: libclang-rt-dev follows whichever clang is Debian's default.
fuzz_packages=(clang libclang-rt-dev)
# What building and starting the native program needs (its tests are configured with it), and
# what building and starting Velquist.exe under Wine needs; and on a machine without a display,
# what the run that shows itself needs.
native_packages=(cmake ninja-build python3 g++ libgtest-dev libgmock-dev qt6-base-dev qt6-wayland
  libwayland-dev fonts-wqy-microhei)
wine_packages=(cmake ninja-build python3 locales googletest g++-mingw-w64-x86-64-posix wine wine64 fonts-wine
  fonts-wqy-microhei)
demo_packages=(xvfb xauth imagemagick xdotool)
# Everything the tests of every configuration need.
build_packages=(cmake ninja-build python3 locales g++ googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 fonts-wine xvfb xauth
  fonts-wqy-microhei fonts-noto-cjk qt6-base-dev qt6-wayland libwayland-dev xwayland xdotool xclip
  python3-pyatspi at-spi2-core dbus weston acl attr openbox wmctrl x11-utils python3-xlib dbus-x11 desktop-file-utils libglib2.0-bin python3-pil "${fuzz_packages[@]}")

# Wine runs 32-bit Windows programs with its 32-bit half, from Debian's i386 architecture.
need_wine32() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture for wine32"
    as_root dpkg --add-architecture i386
  fi
  need_packages wine32:i386
}

started_xvfb=
# The middle of each named control of the program's window $1 (main or dialog), in twips from
# its client area, one "x y" a line, as its layout table gives it; with --size, the client
# area's size. Built natively the first time.
place_of() {
  if [ -z "${place_tool_built:-}" ]; then
    local out
    # Quiet where it builds, and the whole build's words where it does not.
    if ! out=$(cmake --preset native 2>&1 && cmake --build --preset native --target layout_place 2>&1)
    then
      printf '%s\n' "$out" >&2
      echo "place_of: tests/layout_place, which gives the controls' places, did not build" >&2
      return 1
    fi
    place_tool_built=1
  fi
  "$root/build/native/layout_place" "$@"
}

# A click on the control $2 of the program's window $1 (main or dialog) under Wine at 96 dpi, the
# window centred on the prefix's 1024 x 768 desktop: its client area lies below the middle by
# half of Wine's caption.
wine_click() {
  local w h x y
  read -r w h <<<"$(place_of "$1" --size)"
  read -r x y <<<"$(place_of "$1" "$2")"
  xdotool mousemove $(((1024 - w / 15) / 2 + x / 15)) $(((768 - h / 15) / 2 + 9 + y / 15)) click 1
}

# Ends the Wine server and the virtual display that this shell started, where it started them.
end_helpers() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  if [ -n "$started_xvfb" ]; then
    kill "$started_xvfb" 2>/dev/null || true
    wait "$started_xvfb" 2>/dev/null || true
    # The display is gone: a later ensure_display starts another.
    started_xvfb=
    unset DISPLAY
  fi
}

# A virtual display when there is none, ended by end_helpers: the tests' own, started the one
# way (tests/own_display).
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local folder xvfb
  folder=$(mktemp -d)
  . "$root/tests/own_display"
  VQ_WINDOW_MANAGER='' own_display "$folder"
  started_xvfb=$xvfb
  rm -rf "$folder"
  echo "Using virtual display $DISPLAY"
}

# A Wine prefix of the project's own, with the Chinese face mapped to an installed CJK font and
# that font linked to the system's font, so that message boxes show Chinese names as on Windows.
# Windows live in a virtual desktop: they get title bars as on Windows, and showing one does not
# wait on a window manager that a virtual display lacks.
ensure_wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  # A prefix made before wine32 was installed has no 32-bit system, and an update does not add
  # one: the prefix is the project's own, so it is made again.
  if [ -x /usr/lib/wine/wine ] && [ -f "$WINEPREFIX/system.reg" ] &&
    [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null
    local reg="$WINEPREFIX/fonts.reg"
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
      '"微软雅黑"="WenQuanYi Micro Hei"' '"Microsoft YaHei"="WenQuanYi Micro Hei"' '' \
      '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]' \
      '"Tahoma"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,00,00,00,00' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1024x768"' '' |
      { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$reg"
    wine regedit /S "$reg" >/dev/null 2>&1 </dev/null
    wineserver -w
  fi
  # Wine's own fonts (Marlett for the title-bar buttons, Tahoma), where this Wine does not look
  # for them itself.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
    cp /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  fi
}
