#!/bin/sh
# Launcher of the precompiled header's compile: runs the compile given, then writes beside the
# header the checksum that ccache hashes for the files using it (pch_external_checksum) instead of
# reading the whole header for each of them.
out=
prev=
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
case $out in *.gch) rm -f "$out.sum" ;; esac
"$@" || exit $?
case $out in *.gch) md5sum <"$out" >"$out.sum" ;; esac
