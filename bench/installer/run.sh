#!/usr/bin/env bash
# The window installer's benchmarks, each against a peer measured in the same run, on a
# private Xvfb display without a window manager (root in one colour) and with scratch HOME
# and XDG_* folders, so that nothing of this user's is read or written:
#   first-frame  process start to the first painted frame of the main window, 20 starts,
#                against zenity --info on the same display (bench_installer_first_frame)
#   progress     the window thread's CPU share and the delay from a progress event to the
#                presented bar during a full-speed download and a progress flood, against
#                the same sources without a window (bench_installer_progress)
#   memory       peak memory (VmHWM) of tessaly-setup with its window and with -silent during
#                a full-speed download of 64 MiB and of 1 GiB from the demo server, against
#                curl -o of the same file; the installer is ended once it starts the file
#                as the package (random bytes behind a script that waits three seconds)
#
#   languages    peak memory of tessaly-setup with its window in English, German, Russian,
#                Chinese and Japanese (the locale decides), during a 64 MiB download, against
#                -silent: fonts are loaded as a language needs them
#
#   bench/installer/run.sh [first-frame|progress|memory|languages|all]     default: all
# BENCH_DISPLAY=N uses Xvfb display :N (default: the first free one).
# Needs in build/ (BUILD=dir to override): tessaly-setup, demo-server, skin-preview and
# bench/installer/*; also Xvfb, xdotool, zenity and curl (scripts/bootstrap installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build}
what=${1:-all}
setup="$build/tessaly-setup"
for program in "$setup" "$build/demo-server" "$build/skin-preview" "$build/bench/installer/bench_installer_first_frame" \
  "$build/bench/installer/bench_installer_progress"; do
  [[ -x "$program" ]] || { echo "build it first: $program" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# BENCH_DISPLAY=N asks for display :N; otherwise Xvfb picks a free one (and writes it to fd 3).
if [[ -n "${BENCH_DISPLAY:-}" ]]; then
  echo "$BENCH_DISPLAY" >"$work/display"
  Xvfb ":$BENCH_DISPLAY" -screen 0 1024x700x24 -br -nolisten tcp 2>"$work/xvfb.log" &
  sleep 0.5
  # A display in use already makes Xvfb end at once; never measure on someone else's.
  kill -0 $! 2>/dev/null || { echo "Xvfb :$BENCH_DISPLAY did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
else
  Xvfb -displayfd 3 -screen 0 1024x700x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
fi
pids+=($!)
for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# A fresh home for one program: the installer must find no earlier installation.
fresh_home() {
  local home
  home=$(mktemp -d "$work/home.XXXX")
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/run"
  chmod 700 "$home/run"
  echo "$home"
}
# Sets `in_home` to the env command that runs a program in a home (a command, not a function,
# so that $! of a program started in the background is the program's own id).
home_env() { # home
  in_home=(env HOME="$1" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" XDG_CACHE_HOME="$1/cache"
    XDG_RUNTIME_DIR="$1/run")
}

# Starts the demo server at full speed on a free port for a file and sets `url` to its
# download address (not in a subshell: the server is ended by this shell).
serve() { # file, log
  "$build/demo-server" --package "$1" --port 0 --rate 0 >"$2" 2>&1 &
  pids+=($!)
  for _ in $(seq 400); do [[ -s "$2" ]] && break; sleep 0.05; done
  url=$(sed -n '1s/^demo-server: \(http[^ ]*\) .*/\1/p' "$2")
  [[ -n "$url" ]] || { echo "the demo server did not start:" >&2; cat "$2" >&2; exit 1; }
}

make_file() { # MiB, path
  head -c "$1M" /dev/urandom >"$2"
}

# A file of random bytes that starts as a script waiting a little: started as the package,
# it keeps the installer still (nothing else loaded, no failure box yet) while the peak is read.
make_package() { # MiB, path
  printf '#!/bin/sh\nsleep 3\nexit 1\n' >"$2"
  head -c "$1M" /dev/urandom >>"$2"
}

first_frame() {
  echo "== first painted frame (display $DISPLAY, no window manager)"
  home_env "$(fresh_home)"
  "${in_home[@]}" "$build/bench/installer/bench_installer_first_frame" "$setup" 20
}

progress() {
  local file="$work/progress.bin" url
  make_file 1024 "$file"
  serve "$file" "$work/progress-server.log"
  echo "== the main window during a download (1 GiB at full speed)"
  home_env "$(fresh_home)"
  "${in_home[@]}" "$build/bench/installer/bench_installer_progress" "$url" 3 2>/dev/null
  rm -f "$file"
}

# Peak resident memory of a running process in KiB (empty once it is gone).
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }

# The processes started by `pid`, and theirs.
descendants() { # pid
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    descendants "$child"
  done
}

# Ends a process and what it started, by their ids.
end_tree() { # pid
  local pid
  for pid in $(descendants "$1") "$1"; do kill "$pid" 2>/dev/null || true; done
  wait "$1" 2>/dev/null || true
}

# Samples the peak memory of `pid` until it ends, `complete` (a command) succeeds or two
# minutes pass; then ends it and what it started and prints the peak in KiB (0 on timeout).
watch_peak() { # pid, complete...
  local pid=$1 peak=0 value started=$SECONDS
  shift
  while kill -0 "$pid" 2>/dev/null; do
    value=$(peak_kib "$pid")
    [[ -n "$value" ]] && peak=$value
    if "$@"; then
      value=$(peak_kib "$pid")
      [[ -n "$value" ]] && peak=$value
      break
    fi
    if ((SECONDS - started > 120)); then
      echo "gave up on $pid after two minutes" >&2
      peak=0
      break
    fi
    sleep 0.02
  done
  end_tree "$pid"
  echo "$peak"
}

never() { return 1; }
# The download is complete once the installer has started the package.
installing() { # pid
  pgrep -P "$1" -f __Package_Tessaly.exe >/dev/null
}

# Presses install until the package has started: again every second, since a press before the
# skin is ready is lost, and one after the first is refused by the window.
last_press=-1
pressed_and_installing() { # pid, window, x, y
  installing "$1" && return 0
  if ((SECONDS != last_press)); then
    last_press=$SECONDS
    xdotool mousemove --window "$2" "$3" "$4" click 1 2>/dev/null || true
  fi
  return 1
}

curl_peak() { # url
  curl -sfL -o "$work/curl.bin" "$1" &
  watch_peak $! never
  rm -f "$work/curl.bin"
}

silent_peak() { # url
  local home pid
  home=$(fresh_home)
  home_env "$home"
  "${in_home[@]}" "$setup" -silent "-downloadurl=$1" >/dev/null 2>&1 &
  pid=$!
  watch_peak "$pid" installing "$pid"
  rm -rf "$home"
}

# The button the person presses, from the skin's own layout (window coordinates).
install_button_centre() {
  "$build/skin-preview" --archive "$build/skin.7z" MainWnd.xml "$work/layout.png" --layout |
    awk '$1 == "defaultInstallBtn" { split($2, r, ","); print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2) }'
}

# The largest mapped window of a process (it may map others, such as its shadow), waiting up
# to 20 s for one.
main_window() { # pid
  local id best="" area best_area=0 WIDTH HEIGHT
  for _ in $(seq 200); do
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
      area=$((${WIDTH:-0} * ${HEIGHT:-0}))
      if ((area > best_area)); then best=$id best_area=$area; fi
    done
    [[ -n "$best" ]] && break
    sleep 0.1
  done
  echo "$best"
}

window_peak() { # url, extra environment...
  local url=$1 home pid window x y
  shift
  home=$(fresh_home)
  home_env "$home"
  "${in_home[@]}" "$@" "$setup" "-downloadurl=$url" >/dev/null 2>&1 &
  pid=$!
  window=$(main_window "$pid")
  if [[ -z "$window" ]]; then
    echo "the installer showed no window in 20 s" >&2
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo 0
    return
  fi
  read -r x y < <(install_button_centre)
  watch_peak "$pid" pressed_and_installing "$pid" "$window" "$x" "$y"
  rm -rf "$home"
}

mib() { echo "scale=1; $1 / 1024" | bc -l; }
ratio() { if [[ "$2" -gt 0 ]]; then echo "scale=2; $1 / $2" | bc -l; else echo "-"; fi; }

memory() {
  local sizes=(64 1024) size file
  local -A curl_kib silent_kib window_kib unprobed_kib
  for size in "${sizes[@]}"; do
    file="$work/memory-$size.bin"
    make_package "$size" "$file"
    serve "$file" "$work/memory-$size-server.log"
    curl_kib[$size]=$(curl_peak "$url")
    silent_kib[$size]=$(silent_peak "$url")
    window_kib[$size]=$(window_peak "$url")
    unprobed_kib[$size]=$(window_peak "$url" SDL_FRAMEBUFFER_ACCELERATION=0)
    rm -f "$file"
  done
  echo "== peak memory (VmHWM) during a full-speed download from the demo server"
  printf '  %-34s %10s %10s   %s\n' "" "64 MiB" "1 GiB" "1 GiB / 64 MiB"
  printf '  %-34s %6s MiB %6s MiB   %s\n' "curl -o" "$(mib "${curl_kib[64]}")" "$(mib "${curl_kib[1024]}")" \
    "$(ratio "${curl_kib[1024]}" "${curl_kib[64]}")"
  printf '  %-34s %6s MiB %6s MiB   %s\n' "tessaly-setup -silent" "$(mib "${silent_kib[64]}")" \
    "$(mib "${silent_kib[1024]}")" "$(ratio "${silent_kib[1024]}" "${silent_kib[64]}")"
  printf '  %-34s %6s MiB %6s MiB   %s\n' "tessaly-setup (window)" "$(mib "${window_kib[64]}")" \
    "$(mib "${window_kib[1024]}")" "$(ratio "${window_kib[1024]}" "${window_kib[64]}")"
  printf '  %-34s %6s MiB %6s MiB   %s\n' "  SDL_FRAMEBUFFER_ACCELERATION=0" "$(mib "${unprobed_kib[64]}")" \
    "$(mib "${unprobed_kib[1024]}")" "$(ratio "${unprobed_kib[1024]}" "${unprobed_kib[64]}")"
  echo "  window / curl at 1 GiB:    $(ratio "${window_kib[1024]}" "${curl_kib[1024]}")"
  echo "  window / -silent at 1 GiB: $(ratio "${window_kib[1024]}" "${silent_kib[1024]}")   (target: window under 40 MB)"
  echo "  with SDL's OpenGL probe switched off, window / -silent at 1 GiB: $(ratio "${unprobed_kib[1024]}" "${silent_kib[1024]}")"
}

languages() {
  local file="$work/languages.bin" locale silent
  make_package 64 "$file"
  serve "$file" "$work/languages-server.log"
  silent=$(silent_peak "$url")
  echo "== peak memory (VmHWM) of the window by its language, 64 MiB download"
  printf '  %-34s %6s MiB\n' "tessaly-setup -silent" "$(mib "$silent")"
  for locale in en_US.UTF-8 de_DE.UTF-8 ru_RU.UTF-8 zh_CN.UTF-8 ja_JP.UTF-8; do
    local kib
    kib=$(window_peak "$url" LC_ALL= LC_MESSAGES= LANG="$locale")
    printf '  %-34s %6s MiB   window / -silent: %s\n' "window, LANG=$locale" "$(mib "$kib")" "$(ratio "$kib" "$silent")"
  done
  rm -f "$file"
}

case "$what" in
first-frame) first_frame ;;
languages) languages ;;
progress) progress ;;
memory) memory ;;
all) first_frame; progress; memory ;;
*) echo "usage: $0 [first-frame|progress|memory|languages|all]" >&2; exit 2 ;;
esac
