# Shell helpers the end-to-end benches source. The caller keeps the pids of what it starts
# in the array `pids` and stops them by pid when it ends.

# A virtual display of the given size (e.g. 1920x1080) with openbox as window manager;
# exports DISPLAY.
start_display() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 "$1x24" -nolisten tcp 2>/dev/null)
  pids+=($!)
  local display
  read -r display <&3
  export DISPLAY=":$display"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
}

# A TCP port on loopback that is free now.
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
