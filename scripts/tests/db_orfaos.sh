#!/usr/bin/env bash
# scripts/db start frees the memory folders of checkouts that are gone, and ends a server left on one
# only by the pid its own pid file names: a process that merely mentions the folder survives.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# Only a server whose data lives in memory has such folders.
[ -z "${MRQ415_DB_ON_DISK:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] || { echo "data on disk: nothing to check"; exit 0; }

tag="$(head -c 4 /dev/urandom | od -An -tx1 | tr -d ' \n')"
orfa="/dev/shm/mrq415-teste$tag-a"    # gone checkout, its "server" named in its pid file
alheia="/dev/shm/mrq415-teste$tag-b"  # gone checkout, no pid file; a process of someone else names it
mkdir -p "$orfa/data" "$alheia/data"
echo /nonexistent/checkout > "$orfa/owner"
echo /nonexistent/checkout > "$alheia/owner"

# Stand-ins for servers: processes whose command line carries the folder's --datadir.
python3 -c 'import time; time.sleep(120)' --datadir="$orfa/data" --x & servidor=$!
python3 -c 'import time; time.sleep(120)' --datadir="$alheia/data" --x & alheio=$!
echo "$servidor" > "$orfa/mariadbd.pid"
trap 'kill $servidor $alheio 2>/dev/null || true; rm -rf "$orfa" "$alheia"' EXIT

"$root/scripts/db" start

falhas=0
if kill -0 "$servidor" 2>/dev/null; then echo "FALHA: o servidor da pasta órfã continua rodando"; falhas=1; fi
if [ -d "$orfa" ]; then echo "FALHA: a pasta órfã não foi liberada"; falhas=1; fi
if ! kill -0 "$alheio" 2>/dev/null; then echo "FALHA: um processo que só menciona a pasta foi encerrado"; falhas=1; fi
exit $falhas
