#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  make cmake python3
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64
  # Clang and lld compile and link setup.exe, against mingw-w64's headers and
  # runtime and GCC's C++ library (tools/toolchain-clang-mingw.cmake); llvm
  # brings the archiver of objects made for link-time optimisation.
  clang lld llvm
  wine wine64
  xvfb xdotool x11-utils imagemagick
  fonts-wqy-microhei
  googletest
  osslsigncode openssl
  nsis
  # The deploy folder's checks: its YAML files and the playbook's syntax.
  python3-yaml ansible
  # The Windows Installer package: wixl builds it, msitools reads it back.
  wixl msitools
  locales
  # The 32-bit loader and libc: what tells whether this kernel runs 32-bit
  # programs, and what the 32-bit half of Wine runs on.
  libc6-i386
)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The 32-bit half of Wine, for the 32-bit product under WoW64: a private tree
# beside the machine's Wine, and where the kernel refuses 32-bit programs (or
# WINE32_MODE=emulated asks) the emulator that runs them. It ends by saying
# how 32-bit programs run here.
$SUDO env WINE32_MODE="${WINE32_MODE:-auto}" python3 "$(dirname "$0")/wine32.py"

