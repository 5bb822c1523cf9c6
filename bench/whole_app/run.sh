#!/usr/bin/env bash
# The whole app against a browser tab as host, in one run on this machine.
#
#   bench/whole_app/run.sh [--seconds N] [--codecs "vp8 h264"] [--phone sim|chromium]
#
# For each codec: Xvfb 1920x1200 with openbox, vorka-server (development auto-join), the app
# (window 1360x820) and the phone: vorka-phone-sim at 1280x720 30 fps, or with --phone chromium
# the real phone page in headless Chromium (vorka-browser-phone) whose fake camera plays a
# 1280x720 30 fps picture made by ffmpeg. The app's CPU (% of one core,
# /proc/PID/stat over N-second windows) with no phone, live, minimised and in overlay mode;
# its PSS; offer -> answer and offer -> first frame from the app's timing log. Then the same
# phone against reference_host.html in headless Chromium: CPU and PSS of Chromium's whole
# process tree. Prints one table; every app figure is also given as a ratio to the tab. A
# With the simulated phone, glass to glass at the screen: the phone's capture stamp read back
# from the X server's pixels where the app shows the camera (vorka-screen-stamp). A
# second table gives the app's CPU and flushes per second, the frames it shows and the phone's
# CPU with its window in front, beside a small window that has the input, under a second
# window over the whole screen (xmessage) and minimised: unseen, the phone pauses its video.
# Loopback only; every process started here is stopped by pid (Chromium by process group).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${VORKA_BUILD_DIR:-$root/build}/bin"
here="$root/bench/whole_app"
seconds=10
codecs="vp8 h264"
phone=sim
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --codecs) codecs="$2"; shift 2 ;;
    --phone) phone="$2"; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--codecs \"vp8 h264\"] [--phone sim|chromium]" >&2; exit 64 ;;
  esac
done
for tool in Xvfb openbox xdotool xmessage chromium; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
case "$phone" in
  sim) phone_program=vorka-phone-sim ;;
  chromium) phone_program=vorka-browser-phone
    command -v ffmpeg >/dev/null || { echo "$0: ffmpeg is missing (scripts/setup installs it)" >&2; exit 1; } ;;
  *) echo "$0: --phone is sim or chromium" >&2; exit 64 ;;
esac
for program in vorka vorka-server $phone_program vorka-proc-meter vorka-overlay-button vorka-screen-stamp; do
  [ -x "$bin/$program" ] || { echo "$0: $bin/$program is missing (scripts/build)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/vorka-whole-app.XXXXXX)"
pids=()
groups=()
cleanup() {
  for g in "${groups[@]}"; do kill -- "-$g" 2>/dev/null || true; done
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${VORKA_KEEP_LOGS:-}" ] && echo "logs kept in $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../session_helpers.sh
source "$root/bench/session_helpers.sh"

# Waits until the file has a line matching the pattern; fails after $2 seconds.
wait_for_line() {
  local file="$1" limit="$2" pattern="$3"
  for _ in $(seq $((limit * 10))); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "$0: timed out waiting for '$pattern' in $file" >&2
  return 1
}

# Stops one process started here and forgets it.
stop_pid() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  local kept=()
  for p in "${pids[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
  pids=("${kept[@]}")
}

# Frames per second between two monotonic times, from "frames N T" lines in a log.
frame_rate() {
  local log="$1" from="$2" to="$3"
  awk -v from="$from" -v to="$to" '
    { for (i = 1; i <= NF; i++) if ($i == "frames") { n = $(i + 1); t = $(i + 2); break } }
    n != "" && t >= from && t <= to { if (first == "") { first = n; t0 = t } last = n; t1 = t }
    { n = "" }
    END { if (first != "" && t1 > t0) printf "%.1f", (last - first) * 1000 / (t1 - t0); else printf "-" }' "$log"
}

# "cpu=.. pss_mb=.. start_ms=.. end_ms=.." -> the named value.
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a != "-") printf "%.2fx", a / b; else printf "-" }'; }

# One display for the whole run.
start_display 1920x1200

results="$work/results"
: >"$results"
record() { printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" "${6:--}" >>"$results"; }

start_server() {
  port=$(free_port)
  "$bin/vorka-server" --port "$port" --dev-auto-join >"$work/server.log" 2>&1 &
  server_pid=$!
  pids+=("$server_pid")
  wait_for_line "$work/server.log" 10 "listening"
  relay="ws://127.0.0.1:$port/ws"
}

# The browser phone's camera: 1280x720 at 30 fps, three seconds in a loop. Soft moving light,
# fine detail and sensor grain, swaying as in a hand, so that encoding it costs about what a
# camera's picture does (a flat test pattern costs far less).
make_camera() {
  camera="$work/camera.y4m"
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "gradients=s=1400x800:r=30:speed=0.015:c0=0x3a2f4a:c1=0xc89a74:c2=0x6f8c5a:c3=0xe8dcc8:nb_colors=4" \
    -f lavfi -i "mandelbrot=s=1400x800:r=30:start_scale=0.4:end_scale=0.3:inner=mincol" \
    -filter_complex "[1]hue=s=0.25[t];[0][t]blend=all_mode=softlight:all_opacity=0.55,gblur=sigma=0.8,crop=1280:720:x='60+50*sin(t*1.3)':y='40+30*sin(t*0.9)',noise=alls=5:allf=t,format=yuv420p" \
    -frames:v 90 "$camera"
}
[ "$phone" = chromium ] && make_camera

# The browser phone's encoder starts at 640x360 and steps up; the live figures are taken with
# the full 1280x720 picture, as with the simulated phone.
wait_for_full_size() {
  [ "$phone" = chromium ] || return 0
  wait_for_line "$1" 90 "vorka-browser-phone sending 1280x720"
}

start_phone() {
  local codec="$1" log="$2"
  if [ "$phone" = chromium ]; then
    "$bin/vorka-browser-phone" --page "http://127.0.0.1:$port/phone" --codec "$codec" --camera "$camera" >"$log" 2>&1 &
  else
    "$bin/vorka-phone-sim" --server "$relay" --code auto --codec "$codec" --size 1280x720 --fps 30 --timestamp >"$log" 2>&1 &
  fi
  phone_pid=$!
  pids+=("$phone_pid")
}

measure() {
  "$bin/vorka-proc-meter" --pid "$1" ${2:+--tree} --seconds "$seconds"
}

# Flushes of the app's window per second between two monotonic times, from its "flush N T" marks.
flush_rate() {
  awk -v from="$2" -v to="$3" '
    { for (i = 1; i < NF; i++) if ($i == "flush") { t = $(i + 2); if (t >= from && t <= to) n++; break } }
    END { if (to > from) printf "%.1f", n * 1000 / (to - from); else printf "-" }' "$1"
}

# While nobody sees the app it should cost almost nothing, and the phone should stop sending:
# the app's CPU and flushes and the phone's CPU in front, beside a small window that has the
# input (a game), under a second window over the whole app, and minimised.
measure_sight() {
  local codec="$1" window="$2" app="$3" log="$4" case other m meter
  for case in front unfocused covered minimised; do
    other=""
    case "$case" in
      unfocused) xmessage -geometry 240x120+0+0 "beside the app" & other=$! ;;
      covered) xmessage -geometry 1920x1200+0+0 "over the app" & other=$! ;;
      minimised) xdotool windowminimize --sync "$window" ;;
    esac
    [ -n "$other" ] && pids+=("$other")
    sleep 3  # the window manager, the pause reaching the phone, frames in flight
    "$bin/vorka-proc-meter" --pid "$phone_pid" --tree --seconds "$seconds" >"$work/phone-meter" &
    meter=$!
    m=$(measure "$app")
    wait "$meter" || true
    record "$codec" "sight-$case" "$(field cpu "$m")" "$(field cpu "$(cat "$work/phone-meter")")" \
      "$(frame_rate "$log" "$(field start_ms "$m")" "$(field end_ms "$m")")" \
      "$(flush_rate "$log" "$(field start_ms "$m")" "$(field end_ms "$m")")"
    [ -n "$other" ] && stop_pid "$other"
    [ "$case" = minimised ] && { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap --sync "$window"; }
  done
  sleep 2
}

# Glass to glass at the screen, from the simulated phone's capture stamps (the browser phone's
# camera carries none): its capture time to the first look at the screen that shows it.
measure_glass() {
  [ "$phone" = sim ] || return 0
  local codec="$1" log="$2" rect g
  rect=$(sed -n 's/.*camera-rect \([-0-9,]*\).*/\1/p' "$log" | tail -1)
  [ -n "$rect" ] || return 0
  g=$("$bin/vorka-screen-stamp" --rect "$rect" --seconds "$seconds") || g=""
  record "$codec" glass "$(field median_ms "$g")" "$(field p95_ms "$g")" "$(field samples "$g")"
}

run_app() {
  local codec="$1" log="$work/app-$codec.log"
  start_server
  # A fresh profile that has seen the onboarding, in English.
  local config="$work/config-$codec"
  mkdir -p "$config/VORKA"
  printf '[General]\nvorka_desktop_language=en\nvorka_desktop_onboarding_done=true\n' >"$config/VORKA/VORKA Desktop.conf"
  XDG_CONFIG_HOME="$config" VORKA_SERVER_HOST=127.0.0.1 VORKA_SERVER_PORT="$port" VORKA_STUN_HOST=127.0.0.1 \
    QT_LOGGING_RULES="vorka.timing.debug=true" "$bin/vorka" >"$log" 2>&1 &
  local app=$!
  pids+=("$app")
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -1)
  sleep 5  # splash, entrance animations, the session code
  local m
  m=$(measure "$app")
  record "$codec" idle "$(field cpu "$m")" "$(field pss_mb "$m")" "-"

  start_phone "$codec" "$work/phone-app-$codec.log"
  wait_for_line "$log" 30 "first-frame"
  wait_for_full_size "$work/phone-app-$codec.log"
  sleep 3
  m=$(measure "$app")
  record "$codec" live "$(field cpu "$m")" "$(field pss_mb "$m")" \
    "$(frame_rate "$log" "$(field start_ms "$m")" "$(field end_ms "$m")")"
  measure_glass "$codec" "$log"
  local offer answer first
  offer=$(sed -n 's/.*offer-received \([0-9.]*\).*/\1/p' "$log" | head -1)
  answer=$(sed -n 's/.*answer-sent \([0-9.]*\).*/\1/p' "$log" | head -1)
  first=$(sed -n 's/.*first-frame \([0-9.]*\).*/\1/p' "$log" | head -1)
  record "$codec" offer-answer "$(awk -v a="$offer" -v b="$answer" 'BEGIN { printf "%.0f", b - a }')" - -
  record "$codec" offer-first-frame "$(awk -v a="$offer" -v b="$first" 'BEGIN { printf "%.0f", b - a }')" - -
  cp "$log" "$work/first-call-$codec.log"
  measure_sight "$codec" "$window" "$app" "$log"

  xdotool windowminimize --sync "$window"
  sleep 2
  m=$(measure "$app")
  record "$codec" minimised "$(field cpu "$m")" "$(field pss_mb "$m")" \
    "$(frame_rate "$log" "$(field start_ms "$m")" "$(field end_ms "$m")")"

  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap --sync "$window"
  sleep 2
  # The overlay card's open button, where the app's own layout puts it: below the sidebar's
  # fold in this window, so the sidebar's scroll handle is dragged to the bottom first.
  local probe handle button
  probe=$("$bin/vorka-overlay-button" --size "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" \
    2>/dev/null) || probe=""
  handle=${probe%% *}
  button=${probe##* }
  if [ -n "$probe" ]; then
    if [ "$handle" != "-" ]; then
      xdotool mousemove --window "$window" ${handle/,/ } sleep 0.2 mousedown 1 sleep 0.2 \
        mousemove --window "$window" "${handle%,*}" $((${handle#*,} + 900)) sleep 0.2 mouseup 1
      sleep 0.5
    fi
    xdotool mousemove --window "$window" ${button/,/ } sleep 0.2 click 1
    sleep 3  # the overlay's entrance and its HUD sliding out
    echo "window in overlay mode: $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" >&2
    m=$(measure "$app")
    record "$codec" overlay "$(field cpu "$m")" "$(field pss_mb "$m")" \
      "$(frame_rate "$log" "$(field start_ms "$m")" "$(field end_ms "$m")")"
  fi
  stop_pid "$phone_pid"
  stop_pid "$app"
  stop_pid "$server_pid"
}

run_tab() {
  local codec="$1" log="$work/tab-$codec.log"
  start_server
  local profile="$work/chromium-$codec"
  mkdir -p "$profile"
  # Its own process group, so the whole tree goes at the end.
  setsid chromium --headless=new --no-sandbox --autoplay-policy=no-user-gesture-required \
    --user-data-dir="$profile" --no-first-run --no-default-browser-check --disable-extensions \
    --window-size=1360,820 --enable-logging=stderr --v=0 \
    --allow-loopback-in-peer-connection --disable-features=WebRtcHideLocalIpsWithMdns \
    "file://$here/reference_host.html?relay=$relay" >"$log" 2>&1 &
  local tab=$!
  groups+=("$tab")
  wait_for_line "$log" 30 "vorka-ref hosted"
  sleep 3
  local m
  m=$(measure "$tab" tree)
  record "$codec" tab-idle "$(field cpu "$m")" "$(field pss_mb "$m")" "-"

  start_phone "$codec" "$work/phone-tab-$codec.log"
  wait_for_line "$log" 30 "vorka-ref first-frame"
  wait_for_full_size "$work/phone-tab-$codec.log"
  sleep 3
  # The page reports frames on its own clock: the rate over the reports made in the window.
  local before after
  before=$(grep -c "vorka-ref frames" "$log" || true)
  m=$(measure "$tab" tree)
  after=$(grep -c "vorka-ref frames" "$log" || true)
  record "$codec" tab-live "$(field cpu "$m")" "$(field pss_mb "$m")" \
    "$(grep "vorka-ref frames" "$log" | sed -n "$((before + 1)),${after}p" | tr -d '",' | frame_rate /dev/stdin 0 1e300)"
  record "$codec" tab-offer-answer "$(sed -n 's/.*vorka-ref answer-sent \([0-9.]*\).*/\1/p' "$log" | head -1 | xargs printf '%.0f')" - -
  record "$codec" tab-offer-first-frame "$(sed -n 's/.*vorka-ref first-frame \([0-9.]*\).*/\1/p' "$log" | head -1 | xargs printf '%.0f')" - -
  stop_pid "$phone_pid"
  kill -- "-$tab" 2>/dev/null || true
  wait "$tab" 2>/dev/null || true
  groups=()
  stop_pid "$server_pid"
}

for codec in $codecs; do
  echo "== $codec: the app" >&2
  run_app "$codec"
  echo "== $codec: the browser tab" >&2
  run_tab "$codec"
done

# The table: each app figure beside the tab's of the same codec in the same run, and their
# ratio. The minimised and overlay rows compare with the tab showing the stream.
value() { awk -F'\t' -v c="$1" -v k="$2" -v col="$3" '$1 == c && $2 == k { print $col }' "$results"; }
row() {
  local label="$1" kind="$2" column="$3" reference="$4" unit="$5"
  local line="| $label |"
  for codec in $codecs; do
    local app tab
    app=$(value "$codec" "$kind" "$column")
    tab=$(value "$codec" "$reference" "$column")
    line+=" ${app:--}$unit | ${tab:--}$unit | $(ratio "${app:--}" "${tab:-0}") |"
  done
  echo "$line"
}
echo
phone_name="vorka-phone-sim 1280x720 @30 fps"
[ "$phone" = chromium ] && phone_name="phone page in Chromium $(chromium --version 2>/dev/null | awk '{ print $2 }'), fake camera 1280x720 @30 fps"
echo "$phone_name; ${seconds} s windows; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
header="| |"
rule="|---|"
for codec in $codecs; do
  header+=" app, $codec | tab, $codec | app / tab |"
  rule+="---|---|---|"
done
echo "$header"
echo "$rule"
row "CPU, no phone (% of one core)" idle 3 tab-idle " %"
row "CPU, live" live 3 tab-live " %"
row "CPU, minimised" minimised 3 tab-live " %"
row "CPU, overlay mode" overlay 3 tab-live " %"
row "PSS, live" live 4 tab-live " MB"
row "frames shown per second, live" live 5 tab-live ""
row "offer to answer" offer-answer 3 tab-offer-answer " ms"
row "offer to first frame" offer-first-frame 3 tab-offer-first-frame " ms"
if [ "$phone" = sim ]; then
  line="| glass to glass at the screen, median / p95 (stamps read) |"
  for codec in $codecs; do
    line+=" $(value "$codec" glass 3) / $(value "$codec" glass 4) ms ($(value "$codec" glass 5)) | | |"
  done
  echo "$line"
fi

# Where the app's first frame went: each step of the first call, in ms after the offer arrived.
for codec in $codecs; do
  [ -f "$work/first-call-$codec.log" ] || continue
  printf 'app, %s, ms after the offer:' "$codec"
  awk '$(NF - 1) ~ /^(offer-received|answer-sent|peer-connected|video-pad|first-packet|first-picture|first-decoded|first-frame)$/ {
         if (seen[$(NF - 1)]++) next
         if (t0 == "") t0 = $NF
         printf " %s %.0f,", $(NF - 1), $NF - t0 }' "$work/first-call-$codec.log" | sed 's/,$//'
  echo
done

echo
header="| app, window |"
rule="|---|"
for codec in $codecs; do
  header+=" CPU, $codec | flushes/s | frames/s | phone CPU |"
  rule+="---|---|---|---|"
done
echo "$header"
echo "$rule"
for case in front unfocused covered minimised; do
  line="| $case |"
  for codec in $codecs; do
    line+=" $(value "$codec" "sight-$case" 3) % | $(value "$codec" "sight-$case" 6) | $(value "$codec" "sight-$case" 5) | $(value "$codec" "sight-$case" 4) % |"
  done
  echo "$line"
done
