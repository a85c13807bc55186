#!/usr/bin/env bash
# cmake --install into a scratch prefix, then the installed program.
# Argument: the build folder.
source "$(dirname "$0")/common.sh"
build=$1
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
[ -x "$prefix/bin/keyforn" ] && [ -x "$prefix/bin/keyforn-records" ] || fail "programs not installed"
check_desktop_files "$prefix/share"
check_program "$prefix/bin" "$prefix/share/keyforn/ReadMe.txt"
echo "install test passed"
