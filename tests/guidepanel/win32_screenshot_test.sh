#!/usr/bin/env bash
# The Win32 panel as a person sees it: the example host under Wine on a virtual display shows
# the panel on its Interview page, the screen is taken (ImageMagick's import) into PICTURE, and
# the picture must show the panel drawn: its silver face, its blue and white panels, and
# many colours besides (the controls, the texts and the picture), not a blank screen. The host's
# log must still be the expected one.
# Usage: win32_screenshot_test.sh HOST_EXE SAMPLE_DIR EXPECTED_LOG PICTURE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
host=$1
sample=$2
expected=$3
picture=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/take.sh" <<'TAKE'
#!/usr/bin/env bash
# On the display: the host started, the screen taken once the panel is on show, then its end.
set -euo pipefail
host=$1 log=$2 shown=$3 picture=$4
wine "$host" "Z:${log//\//\\}" "Z:${shown//\//\\}" </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 600); do # up to a minute for Wine to start and draw
  [ -e "$shown" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
status=0
if [ -e "$shown" ]; then
  import -window root "$picture" || status=$?
  rm -f "$shown"
else
  echo "win32_screenshot: the host never showed its panel" >&2
  status=1
fi
wait "$pid" || status=$?
exit $status
TAKE
cd "$sample" # where IntrvA.r lies, as the host's current directory
bash "$here/run_on_display.sh" --command bash "$work/take.sh" "$host" "$work/log" "$work/shown" \
  "$picture"
diff --strip-trailing-cr "$expected" "$work/log"

colours=$(identify -format '%k' "$picture")
# The pixels of one colour: the panel's silver face (192,192,192) below the question area, and
# the dark blue (0,64,128) of the button bar around the list and the buttons.
pixels() {
  convert "$picture" -fill black +opaque "$1" -fill white -opaque "$1" -colorspace gray \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
silver=$(pixels 'rgb(192,192,192)')
bar=$(pixels 'rgb(0,64,128)')
echo "win32_screenshot: $picture has $colours colours, $silver silver and $bar dark blue pixels"
if [ "$colours" -lt 16 ] || [ "$silver" -lt 50000 ] || [ "$bar" -lt 2000 ]; then
  echo "win32_screenshot: the screen does not show the panel drawn" >&2
  exit 1
fi
