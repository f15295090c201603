#!/usr/bin/env bash
# What scripts/run builds covers every library and program of the program folder: a fresh checkout's
# first run has nothing else built, and the screen loads these by name (a transfer to branch 2 needs
# the splitting and receiving stand-ins).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
alvos="$(sed -n 's/^cmake --build "\$build" -j3 --target //p' "$root/scripts/run")"
[ -n "$alvos" ] || { echo "FALHA: scripts/run não diz o que constrói"; exit 1; }
construidos="$(for a in $alvos; do ninja -C "$build" -t query "$a"; done | sed -n 's/^ *\(program\/[^ ]*\)$/\1/p' | sort -u)"
falhas=0
for f in "$build"/program/*; do
  [ -f "$f" ] && [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  nome="program/$(basename "$f")"
  if ! grep -qxF "$nome" <<<"$construidos"; then echo "FALHA: scripts/run não constrói $nome"; falhas=1; fi
done
exit $falhas
