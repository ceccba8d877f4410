#!/usr/bin/env bash
# Puts the music beside a built web page: copies the Ogg into the site under
# the name the player asks for and names it in the page, which fetches the
# music only when it is named there (a site without it makes no request).
#   scripts/add-web-music.sh SITE_DIR OGG_FILE
set -euo pipefail
site="${1:?usage: add-web-music.sh SITE_DIR OGG_FILE}"
music="${2:?usage: add-web-music.sh SITE_DIR OGG_FILE}"
name="Qorvu - Lintavel.ogg"
[ -f "$site/index.html" ] || { echo "add-web-music: no page at $site/index.html" >&2; exit 1; }
[ -f "$music" ] || { echo "add-web-music: no file at $music" >&2; exit 1; }
cp "$music" "$site/$name"
if ! grep -q '<meta name="glyph-music"' "$site/index.html"; then
  sed -i "s|^<title>|<meta name=\"glyph-music\" content=\"$name\">\n<title>|" "$site/index.html"
fi
grep -q "<meta name=\"glyph-music\" content=\"$name\">" "$site/index.html" ||
  { echo "add-web-music: the page in $site has no <title> line to name the music before" >&2; exit 1; }
