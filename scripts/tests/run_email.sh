#!/usr/bin/env bash
# scripts/run with the homologation services keeps the mails of earlier runs in build/run/email: a
# run without a display (one key, the screen closed) leaves a mail already there where it was.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
caixa="$build/run/email/new"
mkdir -p "$caixa" "$build/run/email/cur" "$build/run/email/tmp"
anterior="$caixa/anterior-$$.eml"
printf 'Subject: de uma rodada anterior\n\nguardado\n' > "$anterior"
trap 'rm -f "$anterior"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY MRQ415_BUILD="$build" "$root/scripts/run" --homologacao --keys Esc
if [ ! -f "$anterior" ]; then echo "FALHA: scripts/run apagou os e-mails de uma rodada anterior"; exit 1; fi
