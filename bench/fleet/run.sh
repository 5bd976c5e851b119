#!/usr/bin/env bash
# Many installers against one server that goes away for a while: N silent installers
# (each with its own HOME and XDG_RUNTIME_DIR) install the demo package from nginx on
# loopback with a per-connection rate; two seconds in, nginx is stopped for T seconds and
# started again. The same fleet runs twice: with the silent mode's default retry budget
# and with -retryfor=0 (the downloaders' own retries only). For each it reports the
# installers that succeeded, the time until the last one ended, and the requests nginx
# saw after its return: in all, and in its busiest second (from its access log).
#
#   bench/fleet/run.sh [N] [T] [RATE]      defaults: 30 installers, 8 s, limit_rate 4m
# Needs build/tessaly-setup and build/__Package_Tessaly.exe (override with
# TESSALY_SETUP=path, FLEET_PACKAGE=path). Loopback only.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
setup=${TESSALY_SETUP:-$root/build/tessaly-setup}
package=${FLEET_PACKAGE:-$root/build/__Package_Tessaly.exe}
fleet=${1:-30}
outage=${2:-8}
rate=${3:-4m}
[[ -x "$setup" ]] || { echo "build tessaly-setup first: $setup" >&2; exit 2; }
[[ -f "$package" ]] || { echo "build demo-package first: $package" >&2; exit 2; }
command -v nginx >/dev/null || [[ -x /usr/sbin/nginx ]] || { echo "nginx is not installed" >&2; exit 2; }
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d)
nginx_pid=""
installers=()
stop_nginx() {
  if [[ -n "$nginx_pid" ]]; then kill "$nginx_pid" 2>/dev/null || true; wait "$nginx_pid" 2>/dev/null || true; fi
  nginx_pid=""
}
cleanup() {
  for pid in "${installers[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_nginx
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
digest=$(md5sum "$package" | cut -d' ' -f1)
mkdir -p "$work/www/files/$digest" "$work/tmp"
cp "$package" "$work/www/files/$digest/__Package_Tessaly.exe"
chmod 711 "$work"
chmod -R a+rX "$work/www"
cat > "$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 1024; }
http {
  log_format fleet '\$msec \$status \$request';
  access_log $work/access.log fleet;
  sendfile on;
  default_type application/octet-stream;
  client_body_temp_path $work/tmp/body;
  proxy_temp_path $work/tmp/proxy;
  fastcgi_temp_path $work/tmp/fastcgi;
  uwsgi_temp_path $work/tmp/uwsgi;
  scgi_temp_path $work/tmp/scgi;
  server {
    listen 127.0.0.1:$port;
    root $work/www;
    absolute_redirect off;
    limit_rate $rate;
    location = /software/406 { return 302 /files/$digest/__Package_Tessaly.exe; }
  }
}
CONF

start_nginx() {
  "$nginx_bin" -p "$work" -c "$work/nginx.conf" &
  nginx_pid=$!
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.025
  done
  echo "nginx did not start" >&2; cat "$work/error.log" >&2; exit 1
}

now() { date +%s.%N; }

# One fleet: prints "survivors total_seconds busiest_second requests_after_return".
run_fleet() { # label, extra installer options...
  local label=$1; shift
  local dir="$work/$label"
  mkdir -p "$dir"
  : > "$work/access.log"
  start_nginx
  local start; start=$(now)
  installers=()
  for i in $(seq "$fleet"); do
    mkdir -p "$dir/$i/home" "$dir/$i/run"
    chmod 700 "$dir/$i/run"
    HOME="$dir/$i/home" XDG_RUNTIME_DIR="$dir/$i/run" LANG=C.UTF-8 \
      "$setup" -silent -downloadurl="http://127.0.0.1:$port/software/406" -installdir="$dir/$i/app" "$@" \
      >"$dir/$i/out" 2>"$dir/$i/err" &
    installers+=($!)
  done
  sleep 2
  stop_nginx
  sleep "$outage"
  local back; back=$(now)
  start_nginx
  local survivors=0 pid
  for pid in "${installers[@]}"; do
    if wait "$pid"; then survivors=$((survivors + 1)); fi
  done
  installers=()
  local total; total=$(echo "$(now) - $start" | bc -l)
  stop_nginx
  local busiest after
  read -r busiest after < <(awk -v back="$back" '$1 >= back { n[int($1)]++; all++ }
      END { m = 0; for (s in n) if (n[s] > m) m = n[s]; print m + 0, all + 0 }' "$work/access.log")
  cp "$work/access.log" "$dir/access.log"
  echo "$survivors $total $busiest $after"
}

echo "fleet of $fleet silent installers, $(du -m "$package" | cut -f1) MiB package, limit_rate $rate per connection,"
echo "nginx stopped 2 s in for $outage s"
read -r s1 t1 b1 a1 < <(run_fleet retry)
read -r s0 t0 b0 a0 < <(run_fleet noretry -retryfor=0)
printf '%-22s %10s %10s %22s %16s\n' "" "installed" "time (s)" "busiest second after" "requests after"
printf '%-22s %7s/%-2s %10.1f %22s %16s\n' "default (-retryfor=300)" "$s1" "$fleet" "$t1" "$b1" "$a1"
printf '%-22s %7s/%-2s %10.1f %22s %16s\n' "-retryfor=0" "$s0" "$fleet" "$t0" "$b0" "$a0"
echo "targets: $fleet/$fleet installed with the default; no second after the return with more than a third"
echo "of the fleet's requests after it (default: $b1 of $a1)"
