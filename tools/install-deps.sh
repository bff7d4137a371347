#!/usr/bin/env bash
# Installs the Debian 12 packages the game and its tests need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-dev pkg-config
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libpng-dev libjpeg-dev
  zlib1g-dev libstb-dev libbox2d-dev libtinyxml-dev liblua5.3-dev
  libboost-dev libcurl4-openssl-dev libvorbis-dev libogg-dev libharfbuzz-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-freefont-ttf fonts-wqy-zenhei fonts-noto-color-emoji libsdl2-tests xvfb xauth x11-apps
  python3 ca-certificates
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
