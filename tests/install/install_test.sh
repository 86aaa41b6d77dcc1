#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a school's computer gets:
#   install_test.sh BUILD-DIR SOURCE-DIR VERSION with-desktop|without-desktop
# (without-desktop: the desktop program is not part of this build, only vorlux-cli is checked).
set -euo pipefail

build=$1 source=$2 version=$3 desktop=$4
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
work=$root/work
mkdir -p "$work"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need_file() { [ -f "$prefix/$1" ] || fail "not installed: $1"; }
need_program() { [ -x "$prefix/bin/$1" ] || fail "not installed as a program: bin/$1"; }
need_tool() {
  command -v "$1" > /dev/null || { echo "FAIL: $1 is missing (package $2)" >&2; exit 1; }
}

if ! cmake --install "$build" --prefix "$prefix" > "$root/install.log" 2>&1; then
  cat "$root/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

# --- vorlux-cli, its manual page and the example programs --------------------------------
cli=$prefix/bin/vorlux-cli
need_program vorlux-cli
need_file share/man/man1/vorlux-cli.1.gz
need_file share/man/de/man1/vorlux-cli.1.gz
need_file share/doc/vorlux/copyright
need_file share/doc/vorlux/changelog.Debian.gz
for example in "$source"/examples/* "$source"/aufgaben/*; do
  rel=${example#"$source"/}
  installed=$prefix/share/vorlux/$rel
  if [ ! -f "$installed" ]; then
    fail "example not installed: share/vorlux/$rel"
  elif ! cmp -s "$example" "$installed"; then
    fail "installed example differs from its source: $rel"
  fi
done

# The installed programs must not reach back into the build folder.
for program in "$prefix"/bin/*; do
  if readelf -d "$program" 2> /dev/null | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "${program##*/} keeps a library path into the build folder"
  fi
done

# Run from a folder of its own, so no Vorlux.Cfg of the build tree is read.
help=$(cd "$work" && "$cli" --help) || fail "vorlux-cli --help exits with $?"
cli_version=$(cd "$work" && "$cli" --version) || fail "vorlux-cli --version exits with $?"
[ "$cli_version" = "vorlux-cli $version" ] || fail "vorlux-cli --version printed '$cli_version'"
grep -q '^Aufruf:' <<< "$help" || fail "vorlux-cli --help shows no usage"

sum=$(cd "$work" && printf '5\n7\n0\n' | "$cli" run "$prefix/share/vorlux/examples/summe.ass" 2> "$root/run.err") ||
  fail "vorlux-cli run of the installed summe.ass exits with $? ($(cat "$root/run.err"))"
[ "$sum" = 12 ] || fail "vorlux-cli run of the installed summe.ass printed '$sum', not 12"
grep -q 'Status: Programm beendet' "$root/run.err" || fail "the run did not end with 'Programm beendet'"

# The installed sum exercise and the installed sum example fit each other.
check=$(cd "$work" && "$cli" check "$prefix/share/vorlux/aufgaben/summe.aufgabe" \
  "$prefix/share/vorlux/examples/summe.ass" 2>&1) ||
  fail "vorlux-cli check of the installed summe.ass exits with $? ($check)"
[ "$check" = "$prefix/share/vorlux/examples/summe.ass: 4 von 4 Fällen bestanden" ] ||
  fail "vorlux-cli check of the installed summe.ass printed '$check'"

# The manual page follows --help: every option and every exit code it names is described.
page=$prefix/share/man/man1/vorlux-cli.1.gz
page_source=$(gzip -dc "$page")
page_text=$(sed 's/\\-/-/g' <<< "$page_source")
while read -r option; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<< "$page_text" ||
    fail "the manual page does not describe the option $option of --help"
done < <(grep -oE '^ +--?[a-z][a-z-]*' <<< "$help" | tr -d ' ' | sort -u)
while read -r code; do
  grep -qx "\.B $code" <<< "$page_source" || fail "the manual page does not list the exit code $code of --help"
done < <(sed -n '/^Rückgabewerte:/,/^$/p' <<< "$help" | grep -oE '^ +[0-9]+' | tr -d ' ')
grep -q "^\.TH VORLUX-CLI 1 .*\"Vorlux $version\"" <<< "$page_source" ||
  fail "the manual page's heading does not name Vorlux $version"
# English pages in the default section, the German ones under de.
for manpage in "$prefix"/share/man/man1/*.1.gz; do
  gzip -dc "$manpage" | grep -qx '\.SH NAME' || fail "${manpage##*/} in man1 is not the English page"
  german=$prefix/share/man/de/man1/${manpage##*/}
  [ -f "$german" ] || fail "${manpage##*/} has no German page"
  [ ! -f "$german" ] || gzip -dc "$german" | grep -qx '\.SH BEZEICHNUNG' ||
    fail "${manpage##*/} in de/man1 is not the German page"
done
need_tool man man-db
for manpage in "$prefix"/share/man/man1/*.1.gz "$prefix"/share/man/de/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "the manual page ${manpage##*/} renders with warnings: $warnings"
done

# --- the desktop program ----------------------------------------------------------------
if [ "$desktop" = with-desktop ]; then
  need_tool desktop-file-validate desktop-file-utils
  need_tool appstreamcli appstream
  id=de.vorlux.Vorlux
  entry=$prefix/share/applications/$id.desktop
  metainfo=$prefix/share/metainfo/$id.metainfo.xml
  need_program vorlux
  need_file share/man/man1/vorlux.1.gz
  need_file share/man/de/man1/vorlux.1.gz
  gzip -dc "$prefix/share/man/man1/vorlux.1.gz" | grep -q "^\.TH VORLUX 1 .*\"Vorlux $version\"" ||
    fail "the manual page of vorlux does not name Vorlux $version"
  need_file "share/applications/$id.desktop"
  need_file "share/metainfo/$id.metainfo.xml"
  need_file share/icons/hicolor/scalable/apps/vorlux.svg
  need_file share/icons/hicolor/48x48/apps/vorlux.png
  need_file share/mime/packages/$id.xml
  for type in source code exercise; do
    need_file share/icons/hicolor/scalable/mimetypes/text-x-vorlux-$type.svg
  done

  # Help and version come without a display (and without starting the window system).
  for option in --version --help; do
    out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vorlux" $option) ||
      fail "vorlux $option without a display exits with $?"
    [ "$option" = --help ] || [ "$out" = "vorlux $version" ] || fail "vorlux --version printed '$out'"
  done

  # The files that open Vorlux, as the desktop's MIME database names them; a subtitle file
  # of the same extension stays a subtitle.
  if command -v update-mime-database > /dev/null && command -v gio > /dev/null; then
    mkdir -p "$root/mime/share/mime/packages"
    # The system's types (without an installed Vorlux package's own) and this build's.
    for types in /usr/share/mime/packages/*.xml; do
      [ "${types##*/}" = "$id.xml" ] || cp "$types" "$root/mime/share/mime/packages/"
    done
    cp "$prefix/share/mime/packages/$id.xml" "$root/mime/share/mime/packages/"
    update-mime-database "$root/mime/share/mime" > /dev/null 2>&1 || fail "update-mime-database rejects $id.xml"
    printf ' START 0\r\n EOJ\r\n END\r\n' > "$work/summe.ass"
    printf '[Script Info]\r\nTitle: Film\r\n' > "$work/film.ass"
    printf '0\r\n10\r\n' > "$work/summe.cod"
    printf 'titel = "Summe"\n' > "$work/summe.aufgabe"
    for pair in summe.ass:text/x-vorlux-source film.ass:text/x-ssa summe.cod:text/x-vorlux-code \
                summe.aufgabe:text/x-vorlux-exercise; do
      type=$(XDG_DATA_HOME=$root/none XDG_DATA_DIRS=$root/mime/share gio info -a standard::content-type \
             "$work/${pair%%:*}" | sed -n 's/^ *standard::content-type: //p')
      [ "$type" = "${pair#*:}" ] || fail "${pair%%:*} is taken for '$type', not ${pair#*:}"
    done
  else
    echo "note: update-mime-database or gio is missing, the MIME types were not tried"
  fi

  if [ -f "$entry" ]; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $id.desktop"
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
      fail "Icon=$icon has no scalable icon"
    [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon=$icon has no 48 px icon"
    grep -qx 'Categories=Education;.*' "$entry" || fail "the desktop entry is not in Education"
    grep -qx 'Exec=vorlux %F' "$entry" || fail "the desktop entry does not pass the files (%F)"
    for type in source code exercise; do
      grep -q "^MimeType=.*text/x-vorlux-$type;" "$entry" || fail "the desktop entry does not open text/x-vorlux-$type"
    done
  fi
  png=$prefix/share/icons/hicolor/48x48/apps/vorlux.png
  if [ -f "$png" ]; then
    size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ')
    [ "$size" = " 0 0 0 48 0 0 0 48" ] || fail "the 48 px icon is not 48 x 48 pixels (IHDR:$size)"
  fi
  if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejects the metainfo"
    grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
      fail "the metainfo does not launch $id.desktop"
    for element in project_license 'url type="homepage"' screenshot 'mediatype>text/x-vorlux-source'; do
      grep -q "<$element" "$metainfo" || fail "the metainfo has no <$element>"
    done
    newest=$(grep -m1 -oE '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
    [ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', not $version"
    # The metainfo, the desktop entry and the icons as one installed tree.
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree rejects the tree"
  fi
else
  echo "note: the desktop program is not part of this build; its files were not checked"
fi

if [ "$failures" -gt 0 ]; then
  echo "install_tree: $failures check(s) failed" >&2
  exit 1
fi
echo "install_tree: the installation in $prefix is complete"
