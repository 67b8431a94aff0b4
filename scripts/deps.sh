#!/bin/bash
# Installs the Debian packages that building and testing Quil2 needs, when
# they are missing. Shared by ./run and ./test. Usage: scripts/deps.sh [run|test]
set -euo pipefail

# libjack-jackd2-dev comes before libfluidsynth-dev: otherwise the latter
# pulls in libjack-dev, which jackd2 (of the tests) would remove again, and
# libfluidsynth-dev with it.
want=(cmake ninja-build g++ pkg-config
      qt6-base-dev libasound2-dev libjack-jackd2-dev libfluidsynth-dev
      fluid-soundfont-gm fluid-soundfont-gs timgm6mb-soundfont unifont)
if [ "${1:-run}" = test ]; then
  want+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev abcmidi sox xvfb libxcb1-dev openbox xdotool
        desktop-file-utils shared-mime-info groff-base jackd2 pulseaudio pulseaudio-utils)
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo="sudo"; else
    echo "These packages are missing and sudo is not available: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# The JACK headers first and on their own (see above).
for p in "${missing[@]}"; do
  if [ "$p" = libjack-jackd2-dev ]; then
    $sudo apt-get install -y -qq --no-install-recommends libjack-jackd2-dev
  fi
done
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
