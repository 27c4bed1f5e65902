#!/bin/sh
# Installs, with apt-get, whatever VORN needs that is missing. The mode says for what:
#   run   building and running VORN (what tools/run-vorn.sh needs)
#   test  that, and the tests, benchmarks and fuzzing with their peer tools (the default)
# With --list the packages of the mode are printed, one a line, and nothing is installed.
set -e
list=no
mode=test
for argument in "$@"; do
  case "$argument" in
    --list) list=yes ;;
    run|test) mode="$argument" ;;
    *) echo "usage: install-deps.sh [--list] [run|test]" >&2; exit 2 ;;
  esac
done
packages="build-essential cmake pkg-config zlib1g-dev libsdl2-dev freedoom"
if [ "$mode" = test ]; then
  packages="$packages libgtest-dev libgmock-dev libbenchmark-dev
  deutex zdbsp xvfb xauth xdotool strace binutils dpkg-dev groff-base clang libclang-rt-14-dev python3-omg dsda-doom
  chocolate-doom x11-apps x11-utils"
fi
if [ "$list" = yes ]; then
  for package in $packages; do echo "$package"; done
  exit 0
fi
missing=""
for package in $packages; do
  dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q $missing
fi
