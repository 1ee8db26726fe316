#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the app need.
# Only missing packages are installed; safe to run again and again.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libcurl4-openssl-dev libssl-dev openssl libsqlite3-dev
  libcpp-httplib-dev libcairo2-dev libpango1.0-dev libjpeg-dev libpng-dev fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libsimdjson-dev
  nlohmann-json3-dev rapidjson-dev libmimalloc-dev
  libsdl2-dev xvfb xauth xdotool
  libqrencode-dev
  libwebkit2gtk-4.1-dev bubblewrap xdg-dbus-proxy
  clang libclang-rt-dev lld
  libsecret-1-dev gnome-keyring dbus libsecret-tools
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
