#!/usr/bin/env bash
# The app's CPU in the studio view and in overlay mode: once with the simulated phone
# streaming 1280x720 at 30 fps, once without a phone. Xvfb with openbox, loopback only;
# every process started here is stopped by pid.
#   bench/overlay_cpu/run.sh [seconds per phase, default 10]
# VORKA_SCREENSHOTS=DIR also saves screenshots of both modes with the camera.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${VORKA_BUILD_DIR:-$root/build}/bin"
seconds="${1:-10}"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
# shellcheck source=../session_helpers.sh
source "$root/bench/session_helpers.sh"

start_display 1920x1080
port=$(free_port)
"$bin/vorka-server" --port "$port" --dev-auto-join >/dev/null 2>&1 &
pids+=($!)
sleep 1
export VORKA_SERVER_HOST=127.0.0.1 VORKA_SERVER_PORT="$port" VORKA_STUN_HOST=127.0.0.1
url="ws://127.0.0.1:$port/ws"

echo "== no phone"
"$bin/vorka-overlay-cpu-bench" --server "$url" --seconds "$seconds"

echo "== simulated phone, H.264 1280x720 at 30 fps"
"$bin/vorka-phone-sim" --server "$url" --code auto --codec h264 --size 1280x720 --fps 30 >/dev/null 2>&1 &
pids+=($!)
"$bin/vorka-overlay-cpu-bench" --server "$url" --seconds "$seconds" --stream ${VORKA_SCREENSHOTS:+--screenshots "$VORKA_SCREENSHOTS"}
