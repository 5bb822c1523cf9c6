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

exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
pids+=($!)
read -r display <&3
export DISPLAY=":$display"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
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
