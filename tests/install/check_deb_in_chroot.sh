#!/usr/bin/env bash
# Installs a Vorlux package into a fresh Debian 12 system and runs an installed example there.
#   check_deb_in_chroot.sh PACKAGE.deb FOLDER [DISPLAY]
# FOLDER keeps a pristine base system (base.tar, made once with debootstrap, which needs the
# package debootstrap and a Debian mirror); each check unpacks it anew into FOLDER/root, so
# every check starts from a fresh system. With DISPLAY (an X server of the host with a
# window manager, e.g. Xvfb :5 and openbox) the desktop program is started in the chroot as
# a user in his home folder, photographed, and closed with Alt+F4 (with xdotool).
# Needs root. Not part of the test suite: it downloads the package's dependencies.
set -euo pipefail

deb=$(realpath "$1")
folder=$(realpath -m "$2")
display=${3:-}
mirror=http://deb.debian.org/debian
root=$folder/root

[ "$(id -u)" = 0 ] || { echo "check_deb_in_chroot.sh: needs root" >&2; exit 1; }
mkdir -p "$folder"
if [ ! -f "$folder/base.tar" ]; then
  command -v debootstrap > /dev/null || apt-get install -y -q debootstrap
  rm -rf "$folder/bootstrap"
  debootstrap --variant=minbase bookworm "$folder/bootstrap" "$mirror"
  tar -C "$folder/bootstrap" -cf "$folder/base.tar" .
  rm -rf "$folder/bootstrap"
fi

mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" || true; done
}
trap cleanup EXIT
bind() {  # bind HOST-PATH CHROOT-PATH
  mkdir -p "$root$2"
  mount --bind "$1" "$root$2"
  mounts+=("$root$2")
}

rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$folder/base.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cat > "$root/etc/apt/sources.list" << EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://security.debian.org/debian-security bookworm-security main
EOF
mount -t proc proc "$root/proc"
mounts+=("$root/proc")
bind /dev/pts /dev/pts
cp "$deb" "$root/tmp/"
in_chroot() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

echo "== apt-get install ./${deb##*/}"
in_chroot apt-get update -q
in_chroot sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./${deb##*/}"

echo "== vorlux-cli run of an installed example, as a user in his home folder"
in_chroot sh -c 'id schueler > /dev/null 2>&1 || useradd -m schueler'
result=$(in_chroot su schueler -c \
  'cd && printf "5\n7\n0\n" | vorlux-cli run /usr/share/vorlux/examples/summe.ass')
echo "summe.ass with 5, 7, 0: $result"
[ "$result" = 12 ] || { echo "FAIL: expected 12" >&2; exit 1; }
in_chroot su schueler -c 'cd && cp /usr/share/vorlux/examples/unterprogramm.ass . &&
  vorlux-cli asm unterprogramm.ass && echo 12 | vorlux-cli run unterprogramm.cod'

if [ -x "$root/usr/bin/vorlux" ]; then
  echo "== the desktop program"
  missing=$(in_chroot ldd /usr/bin/vorlux | grep 'not found' || true)
  [ -z "$missing" ] || { echo "FAIL: libraries missing: $missing" >&2; exit 1; }
  ls "$root"/usr/lib/*/qt6/plugins/platforms/libqxcb.so > /dev/null
  ls "$root"/usr/share/qt6/translations/qtbase_de.qm > /dev/null
  ls "$root"/usr/share/applications/de.vorlux.Vorlux.desktop > /dev/null
  if [ -n "$display" ]; then
    bind /tmp/.X11-unix /tmp/.X11-unix
    in_chroot su schueler -c "cd && DISPLAY=$display timeout 30 vorlux" &
    started=$!
    sleep 7
    if command -v import > /dev/null; then
      import -display "$display" -window root "$folder/vorlux-in-chroot.png"
      echo "screenshot: $folder/vorlux-in-chroot.png"
    fi
    status=0
    if command -v xdotool > /dev/null; then
      # Closed as a user closes it (Alt+F4 through the window manager): it ends by itself
      # and writes its history into the working directory, the home folder.
      window=$(DISPLAY=$display xdotool search --name '^Vorlux' | head -1)
      DISPLAY=$display xdotool windowactivate --sync "$window" key alt+F4
      wait "$started" || status=$?
      [ "$status" = 0 ] || { echo "FAIL: vorlux ended with $status" >&2; exit 1; }
      [ -f "$root/home/schueler/history.lst" ] ||
        { echo "FAIL: no history.lst in the home folder" >&2; exit 1; }
      echo "vorlux ran on $display and ended when closed; its home folder now holds:"
    else
      wait "$started" || status=$?
      # 124: still running after thirty seconds, as it should be.
      [ "$status" = 124 ] || { echo "FAIL: vorlux ended with $status" >&2; exit 1; }
      echo "vorlux ran for thirty seconds on $display; its home folder now holds:"
    fi
    ls -A "$root/home/schueler"
  fi
else
  echo "note: the package holds no desktop program (bin/vorlux)"
fi
echo "== the package installs and runs in a fresh Debian 12"
