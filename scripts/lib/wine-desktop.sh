# shellcheck shell=bash
# Sourced by host-demo.sh and screenshot.sh, which run inside with-wine.sh.
# Their pictures show Wine's own title bars: a bare X server has no window
# manager to draw them, but on a Wine virtual desktop Wine draws them itself.

# use_wine_desktop NAME SIZE: every program this prefix starts from now on
# shows on one virtual desktop of SIZE (WIDTHxHEIGHT), at the top left of
# the screen.
use_wine_desktop() {
  local name=$1 size=$2
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$name" /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$name" /d "$size" /f >/dev/null 2>&1
}

# capture_wine_desktop SIZE OUTPUT.png: a picture of the virtual desktop,
# trimmed of the empty desktop around its windows.
capture_wine_desktop() {
  local size=$1 output=$2 shot status=0
  shot=$(mktemp --suffix=.png)
  import -window root -crop "$size+0+0" +repage "$shot" && convert "$shot" -trim +repage "$output" || status=$?
  rm -f "$shot"
  return "$status"
}
