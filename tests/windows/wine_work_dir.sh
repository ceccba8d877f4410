# Sourced by the Windows test runners: makes a work folder ($work) and, unless
# $WINEPREFIX is set, a throw-away Wine prefix inside it; on exit the prefix's
# wineserver is ended and the folder removed. Wine runs quietly, without Mono
# or Gecko installers and without a host sound driver.
#   source wine_work_dir.sh NAME
work="$(mktemp -d "/tmp/glyph-$1.XXXXXX")"
own_prefix=0
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$work/prefix"
  own_prefix=1
fi
cleanup() {
  if [ "$own_prefix" = 1 ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv,winepulse.drv="
