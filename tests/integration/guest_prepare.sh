#!/usr/bin/env bash
# Builds, once per build folder, what the test guest boots: Debian's own kernel
# (taken from the linux-image package behind linux-image-amd64, unpacked into
# the build folder, never installed) and an initramfs of busybox, the modules
# the guest needs and the given static test programs.
# Usage: guest_prepare.sh CACHE_DIR PROGRAM...   (prints nothing on success)
# Exit 77 with a message when this machine lacks a tool it needs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

cache=$1
shift
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

need_tool apt-get dpkg-deb depmod modprobe cpio gzip
[ -x /bin/busybox ] && file_is_static /bin/busybox || skip "busybox-static is not installed"

# The real package behind the metapackage, e.g. linux-image-6.1.0-59-amd64.
if [ ! -s "$cache/kernel-package" ]; then
    kernel_package() { apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/ {print $2; exit}'; }
    package=$(kernel_package)
    # A machine whose package lists were never fetched knows no kernel package yet.
    [ -n "$package" ] || { apt-get update -qq >/dev/null 2>&1 || true; package=$(kernel_package); }
    [ -n "$package" ] || skip "apt-cache does not know linux-image-amd64 (no package lists)"
    echo "$package" >"$cache/kernel-package"
fi
package=$(cat "$cache/kernel-package")

unpacked="$cache/kernel"
if [ ! -f "$unpacked/.done" ]; then
    rm -rf "$unpacked" "$cache"/download
    mkdir -p "$cache/download"
    # apt's sandbox user cannot write into a root-owned build folder; the
    # download is still checked against the signed package lists.
    download() { (cd "$cache/download" && apt-get download -q "$package" >/dev/null 2>"$cache/download.log"); }
    # Old package lists may name a version the archive no longer has.
    download || { apt-get update -qq >/dev/null 2>&1 || true; download; } ||
        skip "cannot download $package (see $cache/download.log)"
    dpkg-deb -x "$cache"/download/*.deb "$unpacked"
    rm -rf "$cache/download"
    touch "$unpacked/.done"
fi
release=$(basename "$(ls -d "$unpacked"/lib/modules/*/)")
vmlinuz="$unpacked/boot/vmlinuz-$release"
[ -f "$vmlinuz" ] || fail "no kernel image in $package"

# The initramfs is rebuilt whenever a test program, the init script or this script changed.
stamp=$( (cat "$0" "$here/guest_init.sh"; for p in "$@"; do sha256sum <"$p"; done) | sha256sum | cut -c1-16)
if [ -f "$cache/initramfs-$stamp.gz" ]; then
    ln -sf "$vmlinuz" "$cache/vmlinuz"
    ln -sf "initramfs-$stamp.gz" "$cache/initramfs.gz"
    exit 0
fi

for program in "$@"; do
    file_is_static "$program" || fail "$program is not statically linked"
done

root="$cache/initramfs-root"
rm -rf "$root"
mkdir -p "$root"/{bin,sbin,dev,proc,sys,tmp,mnt,run,lib/modules/"$release"}
cp /bin/busybox "$root/bin/busybox"
for applet in $(/bin/busybox --list); do
    [ "$applet" = busybox ] || ln -sf busybox "$root/bin/$applet"
done
ln -sf ../bin/busybox "$root/sbin/modprobe"

# The drivers and file systems the guest uses, and whatever they load in turn:
# cifs asks the crypto layer for its algorithms when it mounts.
modules=(virtio_pci virtio_blk virtio_net fat vfat exfat nls_cp437 nls_iso8859-1 nls_utf8 nls_ascii
    cifs ccm gcm cmac ecb des_generic md4 sha512_generic ctr ghash-generic aead)
depmod -b "$unpacked" "$release"
for module in "${modules[@]}"; do
    modprobe -d "$unpacked" -S "$release" --show-depends "$module" 2>/dev/null || true
done | awk '$1 == "insmod" {print $2}' | sort -u | while read -r ko; do
    relative=${ko#"$unpacked"/lib/modules/"$release"/}
    mkdir -p "$root/lib/modules/$release/$(dirname "$relative")"
    cp "$ko" "$root/lib/modules/$release/$relative"
done
cp "$unpacked/lib/modules/$release"/modules.{order,builtin,builtin.modinfo} "$root/lib/modules/$release/"
depmod -b "$root" "$release"
printf '%s\n' "${modules[@]}" >"$root/modules"

cp "$here/guest_init.sh" "$root/init"
chmod 755 "$root/init"
for program in "$@"; do
    cp "$program" "$root/bin/"
done

rm -f "$cache"/initramfs-*.gz
(cd "$root" && find . -print0 | cpio --null -o -H newc --quiet) | gzip -1 >"$cache/initramfs-$stamp.gz"
rm -rf "$root"
ln -sf "$vmlinuz" "$cache/vmlinuz"
ln -sf "initramfs-$stamp.gz" "$cache/initramfs.gz"
