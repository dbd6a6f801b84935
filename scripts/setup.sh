#!/usr/bin/env bash
# Installs every Debian package that building, running and testing discmenu needs, and nothing
# when they are all there already.
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ ninja-build pkg-config git
  # window library, HTML viewer, media
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-webengine-dev qt6-multimedia-dev
  libqt6multimediawidgets6 gstreamer1.0-plugins-good gstreamer1.0-libav
  # the HTML engine at run time: its renderer process, and software OpenGL under Xvfb
  libqt6webenginecore6-bin libgl1-mesa-dri
  # making the test video of the media tests, and clips made at test time (gst-launch-1.0)
  gstreamer1.0-tools
  # archives, JPEG, settings store, X11
  libarchive-dev libjpeg62-turbo-dev libsqlite3-dev libxcb1-dev
  # bsdtar: the archive listing benchmark's reference
  libarchive-tools
  # djpeg: the JPEG loader benchmark's reference
  libjpeg-turbo-progs
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the layout check: every C++ file as the project's .clang-format lays it out
  clang-format
  xvfb xdotool imagemagick openbox x11-utils python3 fonts-dejavu-core
  # setxkbmap: the end-to-end tests type Cyrillic through a Russian keyboard layout
  x11-xkb-utils
  # the accessibility test reads the menu as a screen reader does: a session bus, the AT-SPI
  # bus and registry, and gdbus to query them
  dbus-daemon at-spi2-core libglib2.0-bin
  # the desktop entry offered for mounted media: its index of types (update-desktop-database),
  # read by gio, which the test asks as a file manager does
  desktop-file-utils
  # telling the desktop of installed fonts (fc-cache)
  fontconfig
  # the Debian package: dpkg-shlibdeps, and file, with which CPack finds the programs in it
  dpkg-dev file
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
