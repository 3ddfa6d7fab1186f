#!/usr/bin/env bash
# The checks of the unpacked Windows package, one group per CTest test (cmake/Windows.cmake
# sets the environment: PACKAGE, HOST_BUILD, CROSS_BUILD, SOURCE, VERSION, DEPS, WORK).
# Usage: bash tests/windows/checks.sh GROUP
#   package         the files, each program's resources and imports, no path of this machine
#   prefix          makes the private Wine prefix the groups below share
#   demo            the whole demo's frame and sound hashes and its WAV, against Linux
#   startup         the start-up failures' messages and statuses, against Linux
#   names           names with spaces and letters beyond ASCII
#   reserved_names  orvik-lib.exe refuses entry names that Windows treats specially
#   capture         the capture's ffmpeg child process (a stand-in)
#   console         the console's code page given back at the end; --help's choices file
#   window          under Xvfb: the configuration window, Enter, Escape, the remembered
#                   choices, and the window at 200 % scaling (in a Wine prefix of its own)
# One line per check; the status is 1 when one failed.
set -uo pipefail
group=${1:?usage: checks.sh GROUP}
host=$HOST_BUILD
package=$PACKAGE
work=$WORK/$group
wine=/usr/lib/wine/wine64
rm -rf "$work"
mkdir -p "$work"

# A private prefix, without Mono and Gecko, which nothing here uses. (Wine's sound drivers
# stay: without any, its audio layer crashes. With no sound card they say so on stderr.)
export WINEPREFIX=$CROSS_BUILD/wine-prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8  # Wine reads the file system's names in the locale's encoding
unset DISPLAY

failed=0
check() {
  local name=$1
  shift
  if "$@"; then
    echo "ok - $name"
  else
    echo "FAIL - $name"
    failed=1
    return 1
  fi
}
same() { [ "$1" = "$2" ]; }
has() { grep -qF -- "$2" "$1"; }
# Runs a Windows program in a folder: its output without carriage returns in FOLDER/NAME.out
# and .err, its status in .status.
in_wine() {
  local folder=$1 name=$2
  shift 2
  (cd "$folder" && "$wine" "$@" <>/dev/null >"$name.out.raw" 2>"$name.err.raw")
  echo $? >"$folder/$name.status"
  tr -d '\r' <"$folder/$name.out.raw" >"$folder/$name.out"
  tr -d '\r' <"$folder/$name.err.raw" >"$folder/$name.err"
}
in_linux() {
  local folder=$1 name=$2
  shift 2
  (cd "$folder" && "$@" <>/dev/null >"$name.out" 2>"$name.err")
  echo $? >"$folder/$name.status"
}
# Polls COMMAND until it prints something, for up to 60 s; prints its first line.
wait_for() {
  local found
  for _ in $(seq 300); do
    found=$("$@" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}
make_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >"$work/wineboot.log" 2>&1
  "${wine%/*}/wineserver" -w
}

# ---- The files of the package, each program's resources and imports.
package() {
  local program resources
  for program in veyrun orvik-lib orvik-ase; do
    resources=$work/$program.rc
    x86_64-w64-mingw32-windres -i "$package/$program.exe" -O rc -o "$resources"
    check "$program.exe declares UTF-8, per-monitor DPI awareness and long paths" \
      same "$(grep -cE '>(UTF-8</activeCodePage|true/pm</dpiAware|PerMonitorV2,PerMonitor</dpiAwareness|true</longPathAware)>' \
        "$resources")" 4
    check "$program.exe carries its version $VERSION, product and description" \
      same "$(grep -cE "VALUE \"(ProductName\", \"veyrun|ProductVersion\", \"$VERSION|FileVersion\", \"$VERSION|OriginalFilename\", \"$program.exe|FileDescription\", \"[a-z]+ )" \
        "$resources")" 5
    check "$program.exe imports only the system's DLLs" \
      same "$(x86_64-w64-mingw32-objdump -p "$package/$program.exe" | sed -n 's/.*DLL Name: //p' |
        grep -viE '^(advapi32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll$')" ""
    # Nothing of where it was built: the tree, the build folders, the libraries' cache.
    check "$program.exe records no path of this machine" \
      same "$(strings -n 8 "$package/$program.exe" | grep -cF -e "$SOURCE" -e "$CROSS_BUILD" \
        -e "$DEPS" -e "$host")" 0
  done
  local sizes
  sizes=$(identify -format '%w ' "$CROSS_BUILD/veyrun.ico" | xargs -n1 | sort -n | xargs)
  check "the icon has the sizes Windows shows (16 24 32 48 64 256), all in veyrun.exe" \
    same "$sizes $(grep -c '^[0-9]* 3 /\* RT_ICON \*/' "$work/veyrun.rc")" "16 24 32 48 64 256 6"

  # The zip: entries sorted, owners and extra times left out, fixed permissions, and one
  # time for all, the one the programs' headers carry (the commit's).
  local listing stamp
  listing=$(zipinfo -T "$package.zip" | sed '1,2d;$d')
  stamp=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$package/veyrun.exe" | sed -n 's/^Time\/Date\s*//p' |
    xargs -I{} env TZ=UTC date -d {} +%Y%m%d.%H%M)
  check "the zip's entries are sorted, with fixed permissions and the programs' time ($stamp)" \
    same "$(awk '{ print $NF }' <<<"$listing" | LC_ALL=C sort -c && echo sorted)
$(awk '{ print $1, substr($7, 1, 13) }' <<<"$listing" | LC_ALL=C sort -u)" "sorted
-rw-r--r-- $stamp
drwxr-xr-x $stamp"
  check "the zip holds no owners or extra times (no extra fields)" \
    same "$(zipinfo -v "$package.zip" | grep 'length of extra field' | grep -vc ' 0 bytes')" 0
  check "LICENSE.txt is the project's licence" \
    same "$(tr -d '\r' <"$package/LICENSE.txt")" "$(cat "$SOURCE/LICENSE")"
  local licence
  for licence in zlib libpng SDL2 libopenmpt Dear-ImGui MinGW-w64-runtime GCC-runtime DejaVu-fonts; do
    check "licences/$licence.txt is there" [ -s "$package/licences/$licence.txt" ]
  done
  check "SDL2's licence holds HIDAPI's" has "$package/licences/SDL2.txt" "HIDAPI can be used under one of three licenses"
  check "Dear ImGui's licence holds that of its stb parts" has "$package/licences/Dear-ImGui.txt" "stb"
  check "README.txt names the defaults the program has: fit and sharp-bilinear" \
    has "$package/README.txt" "The scaling is fit and the filter sharp-bilinear at first"
  check "README.txt lists the keys the program's F1 list has" \
    same "$(grep -cE '^  (F1, H, \?|Page Up, Page Down|F12) ' "$package/README.txt")" 3
  check "README.txt has Windows' line ends" same "$(grep -c $'[^\r]$' "$package/README.txt")" 0
}

# ---- The whole demo: frames, sound and the WAV as on Linux. Started from another folder,
# the program finds its data beside itself.
demo() {
  in_linux "$work" linux "$host/veyrun" --data "$host" --hashes linux.txt --wav linux.wav --quiet
  local start=$SECONDS frames screens sounds
  in_wine "$work" windows "$package/veyrun.exe" --hashes windows.txt --wav windows.wav --quiet
  check "the whole demo captures under Wine (status 0, $((SECONDS - start)) s)" \
    same "$(cat "$work/windows.status") $(cat "$work/linux.status")" "0 0"
  frames=$(wc -l <"$work/linux.txt")
  read -r screens sounds < <(paste -d' ' "$work/linux.txt" "$work/windows.txt" |
    awk '{ s += ($1 == $4 && $2 == $5); m += ($1 == $4 && $3 == $6) } END { print s + 0, m + 0 }')
  echo "  $screens of $frames frames and $sounds of $frames sound hashes identical"
  check "every frame is the Linux build's" same "$screens $(wc -l <"$work/windows.txt")" "$frames $frames"
  check "every frame's sound is the Linux build's" same "$sounds" "$frames"
  check "the hashes file is byte for byte the Linux one" cmp -s "$work/linux.txt" "$work/windows.txt"
  if ! check "the WAV is byte for byte the Linux one" cmp -s "$work/linux.wav" "$work/windows.wav"; then
    # How far apart the two sounds are: peak and RMS of the sample differences.
    paste <(od -An -v -j44 -t d2 -w2 "$work/linux.wav") <(od -An -v -j44 -t d2 -w2 "$work/windows.wav") |
      awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > p) p = d; s += d * d; n++ }
        END { printf "  WAV difference: peak %d, RMS %.3f over %d samples\n", p, sqrt(s / n), n }'
  fi
}

# ---- Start-up failures: the same messages and statuses as on Linux.
startup() {
  local name options args
  mkdir -p "$work/only-library" "$work/only-module" "$work/broken-module"
  cp "$package/vey.dat" "$work/only-library/"
  cp "$package/vey.xm" "$work/only-module/"
  cp "$package/vey.dat" "$work/broken-module/"
  echo "not a module" >"$work/broken-module/vey.xm"
  while IFS='|' read -r name options; do
    read -ra args <<<"$options"
    in_linux "$work" linux "$host/veyrun" "${args[@]}"
    in_wine "$work" windows "$package/veyrun.exe" "${args[@]}"
    # Folders named in a message are Z:\x\y under Wine for /x/y.
    check "start-up, $name: the Linux messages and status ($(cat "$work/linux.status"))" \
      same "$(cat "$work/windows.out" "$work/windows.err" "$work/windows.status" | sed 's|Z:\\|/|g; s|\\|/|g')" \
      "$(cat "$work/linux.out" "$work/linux.err" "$work/linux.status")"
  done <<'EOF'
missing module|--headless --data only-library
missing library|--headless --data only-module
broken module|--headless --data broken-module
missing data folder|--headless --data nowhere
unknown option|--bogus
bad song position|--position 300
bad mode|--mode 100x100x8
EOF
}

# ---- Names with spaces and letters beyond ASCII, for the program's folder, its data, its
# outputs and the tools' files.
names() {
  local odd="$work/Démo ünï 音楽"
  mkdir -p "$work/données 1" "$work/sortie é"
  cp -r "$package" "$odd"
  cp "$package/vey.xm" "$package/vey.dat" "$work/données 1/"
  in_linux "$work" linux "$host/veyrun" --data "données 1" --position 16 --hashes linux.txt --quiet
  in_wine "$work" windows "$odd/veyrun.exe" --data "données 1" --position 16 \
    --hashes "empreintes é ü.txt" --quiet
  check "a program folder, data folder and output named in UTF-8 with spaces" \
    cmp -s "$work/linux.txt" "$work/empreintes é ü.txt"
  echo "fichier" >"$work/fé ü 音.txt"
  in_wine "$work" create "$odd/orvik-lib.exe" create "bibliothèque ü.dat"
  in_wine "$work" add "$odd/orvik-lib.exe" add "bibliothèque ü.dat" "fé ü 音.txt"
  in_wine "$work" list "$odd/orvik-lib.exe" list "bibliothèque ü.dat"
  in_wine "$work" extract "$odd/orvik-lib.exe" extract "bibliothèque ü.dat" "fé ü 音.txt" --to "sortie é"
  in_linux "$work" linux-list "$host/tools/orvik-lib" list "bibliothèque ü.dat"
  check "orvik-lib.exe makes, lists and extracts a library of such names" \
    same "$(cat "$work"/{create,add,list,extract}.status | xargs) $(cmp -s "$work/fé ü 音.txt" \
      "$work/sortie é/fé ü 音.txt" && echo same)" "0 0 0 0 same"
  check "orvik-lib.exe lists it as the Linux tool does" cmp -s "$work/list.out" "$work/linux-list.out"
}

# ---- A library made on Linux with entries named as Windows devices, streams and names
# Windows would trim: orvik-lib.exe refuses each, says which and why, and writes nothing.
reserved_names() {
  local name names=("CON" "nul.txt" "Com1.dat" "LPT9" "x.txt:stream" "name." "name ")
  mkdir -p "$work/files" "$work/out"
  in_linux "$work" create "$host/tools/orvik-lib" create special.dat
  for name in "${names[@]}"; do
    echo "$name" >"$work/files/$name"
    in_linux "$work" add "$host/tools/orvik-lib" add special.dat "files/$name"
  done
  for name in "${names[@]}"; do
    in_wine "$work" extract "$package/orvik-lib.exe" extract special.dat "$name" --to out
    check "orvik-lib.exe extract \"$name\": refused, naming it and why" \
      same "$(cat "$work/extract.status") $(grep -c "\"$name\" is not a plain file name (.*Windows" "$work/extract.err")" "1 1"
  done
  check "nothing was written for them" same "$(find "$work/out" | wc -l)" 1
}

# ---- The capture's child process: no ffmpeg.exe, then a stand-in beside the program.
capture() {
  in_wine "$work" none "$package/veyrun.exe" --capture "vidéo 1.mp4" --quiet
  check "--capture without ffmpeg.exe says where it looked (status 1)" \
    same "$(cat "$work/none.status") $(has "$work/none.err" "no ffmpeg.exe on the PATH or beside veyrun.exe" && echo said)" "1 said"
  local stand_in=$work/program picture bytes leftovers
  cp -r "$package" "$stand_in"
  cp "$CROSS_BUILD/fake-ffmpeg.exe" "$stand_in/ffmpeg.exe"
  export FAKE_FFMPEG_LOG=$work/ffmpeg.log  # Wine reads a Unix path on its Z: drive
  in_wine "$work" fed "$stand_in/veyrun.exe" --capture "vidéo 1.mp4" --capture-scale 1 \
    --position 16 --quiet
  picture=$((320 * 240 * 3))
  read -r bytes < <(sed -n 's/^read //p' "$work/ffmpeg.log" | head -n 1)
  check "--capture feeds whole pictures to ffmpeg.exe and puts the video in place (status 0)" \
    same "$(cat "$work/fed.status") $((bytes > 0 && bytes % picture == 0)) $(cat "$work/vidéo 1.mp4" 2>/dev/null)" \
    "0 1 video"
  check "ffmpeg.exe gets the names whole, spaces and all" has "$work/ffmpeg.log" "\\.vidéo 1.mp4."
  rm -f "$work/ffmpeg.log" "$work/vidéo 1.mp4"
  FAKE_FFMPEG_FAIL=1 in_wine "$work" failing "$stand_in/veyrun.exe" --capture "vidéo 1.mp4" \
    --capture-scale 1 --position 16 --quiet
  leftovers=$(find "$work" -maxdepth 1 -name '*vidéo*' | wc -l)
  check "--capture with a failing ffmpeg.exe ends with status 1 and leaves nothing" \
    same "$(cat "$work/failing.status") $leftovers" "1 0"
}

# ---- The console: a prompt's code page (850 here) is the same after the program ran, which
# prints in UTF-8 meanwhile; --help names the choices file where Windows keeps it. Wine
# gives a program a console only on a terminal: script(1) lends one.
console() {
  cp "$CROSS_BUILD/console-code-page.exe" "$work/"
  (cd "$package" && script -qec "$wine $work/console-code-page.exe $work/after.txt 'veyrun.exe --help'" \
    /dev/null </dev/null >/dev/null 2>&1)
  check "the console's code page is given back when the program ends" \
    same "$(tr -d '\r' <"$work/after.txt" 2>/dev/null)" 850
  in_wine "$work" help "$package/veyrun.exe" --help
  check "--help names %APPDATA%\\veyrun\\veyrun.conf" has "$work/help.out" '%APPDATA%\veyrun\veyrun.conf'
}

# ---- Under Xvfb, in a Wine prefix of its own (a Wine session takes its display from its
# first program): the configuration window, Enter starts the demo full screen, Escape aborts
# it with the message box, the program ends with status 0 and remembers the choices; then at
# 200 % scaling the configuration window comes up twice the size.
window_sized() {
  local size=$1 id
  for id in $(xdotool search --onlyvisible --class 'veyrun\.exe' 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $size\$" && echo "$id"
  done
}
screenshot() {
  [ -n "$1" ] && ffmpeg -loglevel error -y -f x11grab -window_id "$1" -i "$DISPLAY" -frames:v 1 "$2"
}
window() {
  export WINEPREFIX=$CROSS_BUILD/wine-prefix-x11
  local number config demo box choices
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  trap '"${wine%/*}/wineserver" -k 2>/dev/null; kill $xvfb 2>/dev/null' EXIT
  number=$(wait_for sed -n 1p "$work/display")
  export DISPLAY=":$number"
  make_prefix
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  # The viewer's choices are remembered in %APPDATA%\veyrun\veyrun.conf.
  choices=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming' -type d | head -n 1)/veyrun/veyrun.conf
  rm -f "$choices"
  (cd "$package" && "$wine" ./veyrun.exe >"$work/stdout.txt" 2>"$work/stderr.txt"
    echo $? >"$work/status") &
  config=$(wait_for window_sized 600x314)
  sleep 1  # drawn
  check "the configuration window appears, 600 x 314 (screenshot config.png)" \
    screenshot "$config" "$work/config.png"
  [ -n "$config" ] && xdotool key --window "$config" Return 2>/dev/null
  demo=$(wait_for window_sized 1600x1200)
  sleep 2
  check "Enter starts the demo full screen (screenshot demo.png)" screenshot "$demo" "$work/demo.png"
  [ -n "$demo" ] && xdotool key --window "$demo" Escape 2>/dev/null
  box=$(wait_for xdotool search --onlyvisible --name "User interruption")
  check "Escape aborts it with the message box" same "$([ -n "$box" ] && echo box)" box
  [ -n "$box" ] && xdotool key --window "$box" Return 2>/dev/null
  wait_for cat "$work/status" >/dev/null
  check "the program ends with status 0 and the abort message on standard error" \
    same "$(cat "$work/status" 2>/dev/null) $(tr -d '\r' <"$work/stderr.txt" |
      grep -c 'User interruption: Demonstration aborted, darn it...')" "0 1"
  check "the choices are remembered in %APPDATA%\\veyrun\\veyrun.conf" [ -s "$choices" ]

  # 200 %: Windows' 192 dots per inch, read by a new session.
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
  "${wine%/*}/wineserver" -k -w 2>/dev/null
  (cd "$package" && "$wine" ./veyrun.exe --no-config >/dev/null 2>&1) &
  local scaled=$!
  config=$(wait_for window_sized 1200x628)
  sleep 1
  check "at 200 % the configuration window is 1200 x 628 (screenshot config-200.png)" \
    screenshot "$config" "$work/config-200.png"
  [ -n "$config" ] && xdotool key --window "$config" Return 2>/dev/null
  demo=$(wait_for window_sized 1600x1200)
  sleep 2
  screenshot "$demo" "$work/demo-200.png"
  check "and the demo's picture fills the screen's width (screenshot demo-200.png)" \
    same "$(convert "$work/demo-200.png" -fuzz 5% -trim -format %w info: 2>/dev/null)" 1600
  "${wine%/*}/wineserver" -k -w 2>/dev/null
  wait "$scaled"
}

prefix() { make_prefix; check "the Wine prefix is ready" [ -f "$WINEPREFIX/system.reg" ]; }

case "$group" in
  package | prefix | demo | startup | names | reserved_names | capture | console | window) "$group" ;;
  *) echo "checks.sh: no group $group" >&2; exit 2 ;;
esac
exit "$failed"
