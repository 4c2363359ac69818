#!/bin/bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent; run as root. Never export ISC_PASSWORD before this: the Firebird
# package's postinst skips the SYSDBA preseed when it equals the environment's.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config curl bc fonts-dejavu-core git iproute2 eatmydata
  clang-16 libclang-rt-16-dev llvm-16
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-httpserver-dev qt6-websockets-dev qt6-charts-dev
  qt6-translations-l10n
  libqt6sql6-ibase libqt6sql6-odbc libqt6sql6-sqlite
  firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  unixodbc unixodbc-dev odbcinst tdsodbc
  libzip-dev zipcmp zipmerge ziptool libcurl4-openssl-dev libssl-dev zlib1g-dev libsqlite3-dev libjpeg-dev libsystemd-dev
  openssl python3 python3-xlrd python3-olefile libreoffice-calc-nogui libxlsxwriter-dev poppler-utils
  nodejs chromium patch
)

# The web application's browser libraries, pinned by web/assets' lock.
install_web_assets() {
  local assets
  assets="$(cd "$(dirname "$0")/../web/assets" && pwd)"
  if [ ! -d "$assets/node_modules" ] || [ "$assets/package-lock.json" -nt "$assets/node_modules" ]; then
    (cd "$assets" && npm ci --ignore-scripts --no-audit --no-fund)
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some node builds and as a package of its own with Debian's.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  install_web_assets
  exit 0
fi

debconf-set-selections <<'SEL'
firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey
tdsodbc freetds/addtoodbc boolean true
SEL
apt-get update -q
apt-get install -y -q --no-install-recommends \
  -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
install_web_assets
