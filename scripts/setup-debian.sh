#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the programs needs.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n \
  qt6-webengine-dev \
  libsqlite3-dev sqlite3 \
  libxlsxwriter-dev libquazip1-qt6-dev zlib1g-dev \
  libcups2-dev \
  libreoffice-calc-nogui cups-daemon cups-client \
  fonts-noto-cjk xvfb xauth poppler-utils
