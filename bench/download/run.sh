#!/usr/bin/env bash
# Download throughput of our two downloaders against real peers, in one run, from nginx
# on loopback serving one file in the download server's layout (/dl/pkg.bin redirects to
# /files/<md5>/pkg.bin):
#   curl | tee | md5sum  vs the single-stream downloader (both write and digest the file;
#                        the pipeline overlaps the two, as our hash thread does), and
#                        bare curl for reference; also the single stream computing the
#                        signature's prehash beside the MD5 digest
#   aria2c -x2 -s2       vs the multi-part downloader
# once unthrottled and once with nginx's per-connection limit_rate; then the merge and
# verification of a multi-part download against cat + md5sum.
#
#   bench/download/run.sh [SIZE_MIB] [RATE]     defaults: 512 MiB, limit_rate 40m
# Needs build/bench/download/bench_download (override with BENCH_DOWNLOAD=path).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
driver=${BENCH_DOWNLOAD:-$root/build/bench/download/bench_download}
size=${1:-512}
rate=${2:-40m}
[[ -x "$driver" ]] || { echo "build bench_download first: $driver" >&2; exit 2; }

work=$(mktemp -d)
nginx_pid=""
cleanup() {
  if [[ -n "$nginx_pid" ]]; then kill "$nginx_pid" 2>/dev/null || true; wait "$nginx_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

echo "making a ${size} MiB file ..."
head -c "${size}M" /dev/urandom > "$work/pkg.bin"
digest=$(md5sum "$work/pkg.bin" | cut -d' ' -f1)
mkdir -p "$work/www/files/$digest" "$work/out" "$work/tmp"
mv "$work/pkg.bin" "$work/www/files/$digest/pkg.bin"
# nginx workers of a root master run as nobody.
chmod 711 "$work"
chmod -R a+rX "$work/www"

fast=$(free_port)
slow=$(free_port)
server_block() { # port, extra directives
  cat <<CONF
  server {
    listen 127.0.0.1:$1;
    root $work/www;
    $2
    location = /dl/pkg.bin { return 302 /files/$digest/pkg.bin; }
  }
CONF
}
cat > "$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 64; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  default_type application/octet-stream;
  client_body_temp_path $work/tmp/body;
  proxy_temp_path $work/tmp/proxy;
  fastcgi_temp_path $work/tmp/fastcgi;
  uwsgi_temp_path $work/tmp/uwsgi;
  scgi_temp_path $work/tmp/scgi;
$(server_block "$fast" "")
$(server_block "$slow" "limit_rate $rate;")
}
CONF
nginx -p "$work" -c "$work/nginx.conf" &
nginx_pid=$!
for port in "$fast" "$slow"; do
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" 2>/dev/null && break
    sleep 0.05
  done
done

# Seconds taken by a command (its output is discarded).
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# Runs our driver; prints its seconds and its peak memory.
ours() {
  "$driver" "$1" "$2" "$3" 2>/dev/null | sed -n 's/^seconds=\([0-9.]*\) rss_mib=\([0-9.]*\).*/\1 \2/p'
}

check() { # file
  [[ "$(md5sum "$1" | cut -d' ' -f1)" == "$digest" ]] || echo "  !! $1 has the wrong digest"
  rm -f "$1"
}

mibs() { echo "scale=1; $size / $1" | bc -l; }
ratio() { echo "scale=2; $2 / $1" | bc -l; } # throughput ratio of the first time to the second

round() { # label, port
  local url="http://127.0.0.1:$2/dl/pkg.bin" out="$work/out"
  local t_curl t_pipe t_aria t_single t_signed t_multi rss_single rss_signed rss_multi
  t_curl=$(seconds curl -sfL -o "$out/curl.bin" "$url"); check "$out/curl.bin"
  t_pipe=$(seconds bash -c "curl -sfL '$url' | tee '$out/pipe.bin' | md5sum"); check "$out/pipe.bin"
  t_aria=$(seconds aria2c -q -x2 -s2 --file-allocation=none --allow-overwrite=true --auto-file-renaming=false \
           -d "$out" -o aria.bin "$url"); check "$out/aria.bin"
  read -r t_single rss_single < <(ours single "$url" "$out/single.bin"); check "$out/single.bin"
  read -r t_signed rss_signed < <(ours single-prehash "$url" "$out/signed.bin"); check "$out/signed.bin"
  read -r t_multi rss_multi < <(ours multi "$url" "$out/multi.bin"); check "$out/multi.bin"
  echo "== $1: ${size} MiB"
  printf '  %-28s %8.2f s %8s MiB/s\n' "curl" "$t_curl" "$(mibs "$t_curl")"
  printf '  %-28s %8.2f s %8s MiB/s\n' "curl | tee | md5sum" "$t_pipe" "$(mibs "$t_pipe")"
  printf '  %-28s %8.2f s %8s MiB/s\n' "aria2c -x2 -s2" "$t_aria" "$(mibs "$t_aria")"
  printf '  %-28s %8.2f s %8s MiB/s   peak RSS %s MiB\n' "CCurlDownloader" "$t_single" "$(mibs "$t_single")" "$rss_single"
  printf '  %-28s %8.2f s %8s MiB/s   peak RSS %s MiB\n' "CCurlDownloader + prehash" "$t_signed" "$(mibs "$t_signed")" "$rss_signed"
  printf '  %-28s %8.2f s %8s MiB/s   peak RSS %s MiB\n' "CMTCurlDownloader" "$t_multi" "$(mibs "$t_multi")" "$rss_multi"
  echo "  single-stream / curl|tee|md5sum: $(ratio "$t_single" "$t_pipe")   (target >= 0.95)"
  echo "  single-stream / bare curl:   $(ratio "$t_single" "$t_curl")"
  echo "  with prehash / curl|tee|md5sum: $(ratio "$t_signed" "$t_pipe")"
  echo "  multi-part / aria2c -x2:     $(ratio "$t_multi" "$t_aria")   (target >= 0.95 when throttled)"
  echo "  multi-part / single-stream:  $(ratio "$t_multi" "$t_single")"
}

round "unthrottled" "$fast"
round "limit_rate $rate per connection" "$slow"

echo "== merge + verification of ${size} MiB"
merge_dir="$work/merge"
mkdir -p "$merge_dir"
line=$("$driver" merge "$size" "$merge_dir")
t_merge=$(sed -n 's/^seconds=\([0-9.]*\).*/\1/p' <<<"$line")
t_reread=$(sed -n 's/.*reread_seconds=\([0-9.]*\).*/\1/p' <<<"$line")
rm -f "$merge_dir"/*
head -c "$((size / 2))M" /dev/zero > "$merge_dir/a"
cp "$merge_dir/a" "$merge_dir/b"
start=$(date +%s.%N)
cat "$merge_dir/a" "$merge_dir/b" > "$merge_dir/c"
md5sum "$merge_dir/c" >/dev/null
t_peer=$(echo "$(date +%s.%N) - $start" | bc -l)
printf '  as the downloader does it (digest while writing)  %8.2f s\n' "$t_merge"
printf '  append, then FileMd5Hex of the result              %8.2f s\n' "$t_reread"
printf '  cat + md5sum                                       %8.2f s\n' "$t_peer"
echo "  ours / peer time:         $(echo "scale=2; $t_merge / $t_peer" | bc -l)   (target <= 1.2)"
echo "  rereading / peer time:    $(echo "scale=2; $t_reread / $t_peer" | bc -l)"
