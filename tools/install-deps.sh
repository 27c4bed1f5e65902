#!/bin/sh
# Installs, with apt-get, whatever VORN needs to build, run and test that is missing.
set -e
packages="build-essential cmake pkg-config zlib1g-dev libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev
  freedoom deutex zdbsp xvfb xauth strace binutils dpkg-dev groff-base clang libclang-rt-14-dev python3-omg dsda-doom
  chocolate-doom x11-apps x11-utils"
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
