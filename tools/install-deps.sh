#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test VOREL.
set -euo pipefail

packages=(
    juce-modules-source cmake g++ ninja-build pkg-config ccache patch
    libgtest-dev libbenchmark-dev
    xvfb xauth x11-apps xdotool imagemagick fonts-dejavu-core
    sox espeak-ng python3
)

# Installed without what they only recommend: a real DAW for the reload test.
lean_packages=(ardour)

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

missing=()
for p in "${packages[@]}" "${lean_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ] || [ "${CI:-}" = "true" ]; then
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y "${packages[@]}"
    $sudo apt-get install -y --no-install-recommends "${lean_packages[@]}"
fi
