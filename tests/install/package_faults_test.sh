#!/usr/bin/env bash
# script/package when what it makes goes wrong, with stand-ins for sbuild and mmdebstrap that fail
# as full disks and kills make them fail, and its clean roots kept in a private cache on a small
# tmpfs: it says a package is built only once it reads it whole, says a full disk is full, keeps a
# clean root only whole, makes it once for two runs, and cleans up after a killed run but never
# under a live one.
#   package_faults_test.sh SOURCE_ROOT PACKAGE_DIRECTORY WORK_DIRECTORY
set -euo pipefail
root=$(realpath "$1")
packages=$2
work=$3
source "$root/tests/support/needs.sh"
source "$root/tests/support/step.sh"
needs_private_mounts
needs_user_namespaces
needs_installed package
needs_packages "$packages"
if [ -z "${PLIMBS_FAULTS_NAMESPACE:-}" ]; then
    exec env PLIMBS_FAULTS_NAMESPACE=1 unshare --mount --propagation private -- "$0" "$@"
fi
rm -rf "$work"
mkdir -p "$work/stubs"
cd "$work"
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
real_tarball=${XDG_CACHE_HOME:-$HOME/.cache}/plimbs-clock/build-$release.tar

# Stand-ins, chosen by STUB_SBUILD and STUB_MMDEBSTRAP: each does what its real tool did when the
# disk filled or a kill came, and no more.
cat >stubs/sbuild <<'EOF'
#!/bin/sh
for word; do case $word in --build-dir=*) out=${word#--build-dir=} ;; esac; done
case $STUB_SBUILD in
fill) # writes its package until the disk is full, and ends well, as sbuild did
    dd if=/dev/zero of="$out/plimbs-clock_3.0+deb12_amd64.deb" bs=64k 2>/dev/null
    exit 0 ;;
cut) # leaves a package cut short, and ends well
    head -c 16384 "$STUB_PACKAGES"/plimbs-clock_*.deb >"$out/plimbs-clock_3.0+deb12_amd64.deb"
    cp "$STUB_PACKAGES"/*.buildinfo "$STUB_PACKAGES"/*.changes "$out/"
    exit 0 ;;
hang) # unpacks its root where script/package's sbuild settings put it, and waits for its kill
    template=$(perl -MSbuild::Conf -e 'print Sbuild::Conf::new()->get("UNSHARE_TMPDIR_TEMPLATE")')
    unpacked=${template%XXXXXXXXXX}unpacked
    mkdir "$unpacked" && echo "a root" >"$unpacked/file"
    sleep 600 ;;
whole) # the packages that the package test built
    cp "$STUB_PACKAGES"/*.deb "$STUB_PACKAGES"/*.buildinfo "$STUB_PACKAGES"/*.changes "$out/"
    exit 0 ;;
esac
exit 1
EOF
cat >stubs/mmdebstrap <<'EOF'
#!/bin/sh
for word; do case $word in *.partial) target=$word ;; esac; done
case $STUB_MMDEBSTRAP in
fill) # writes the root until the disk is full, and fails
    sleep "${STUB_DELAY:-0}"
    dd if=/dev/zero of="$target" bs=64k 2>/dev/null
    exit 1 ;;
small) # a small root, whole
    tar -cf "$target" -C "$STUB_PACKAGES" . ;;
esac
EOF
chmod +x stubs/*
export PATH=$PWD/stubs:$PATH STUB_PACKAGES=$(realpath "$packages")

# A tmpfs of SIZE at FOLDER, which the namespace drops at the end.
small_disk() {  # folder size
    mkdir -p "$1"
    mount -t tmpfs -o "size=$2" tmpfs "$1"
}
# script/package with a cache of its own; its status, and what it printed, in NAME.out.
package() {  # name cache output_folder
    local status=0
    PLIMBS_CHROOTS=$(realpath -m "$2") "$root/script/package" "$(realpath -m "$3")" >"$1.out" 2>&1 ||
        status=$?
    echo $status
}
said() {  # name words
    grep -qF -- "$2" "$1.out" || { echo "$1: it did not say \"$2\":"; cat "$1.out"; exit 1; }
}
failed() {  # name status
    [ "$2" -ne 0 ] || { echo "$1 ended with status 0:"; cat "$1.out"; exit 1; }
    ! grep -q '\.deb (' "$1.out" || { echo "$1 said a package was built:"; cat "$1.out"; exit 1; }
}
mkdir warm
cp "$real_tarball" warm/ 2>/dev/null || STUB_MMDEBSTRAP=small package making warm none >/dev/null
(cd warm && sha256sum "build-$release.tar" >"build-$release.tar.sha256")

# A root made whole is recorded so, and taken as it is the next time.
small_disk cache 64m
status=$(STUB_MMDEBSTRAP=small STUB_SBUILD=whole package whole cache whole)
[ "$status" -eq 0 ] || { cat whole.out; exit 1; }
said whole "making a clean build root"
[ -f "cache/build-$release.tar.sha256" ] || { echo "no checksum of the root made"; exit 1; }
status=$(STUB_MMDEBSTRAP=fill STUB_SBUILD=whole package again cache again)
[ "$status" -eq 0 ] && ! grep -q "making a clean build root" again.out ||
    { echo "a whole root was made again:"; cat again.out; exit 1; }
step "a root made whole is recorded, and taken as it is by the next run"

# Output on a full disk: the tool ends well, the package is none.
small_disk full 64m
status=$(STUB_SBUILD=fill package full warm full/out)
failed full "$status"
said full "the file system of $work/full/out is full"
step "with the output's disk full: status $status, saying so, no package said to be built"

# A package cut short, though the tool ended well.
status=$(STUB_SBUILD=cut package cut warm cut)
failed cut "$status"
said cut "plimbs-clock_3.0+deb12_amd64.deb is not whole"
step "a package cut short: status $status, named as not whole"

# A cached root cut short, and no room to make it again.
small_disk cut-cache 16m
head -c 4m "warm/build-$release.tar" >"cut-cache/build-$release.tar"
cp "warm/build-$release.tar.sha256" cut-cache/
status=$(STUB_MMDEBSTRAP=fill package cut-root cut-cache cut-root)
failed cut-root "$status"
said cut-root "build-$release.tar is not whole"
said cut-root "the file system of $work/cut-cache is full"
[ ! -e "cut-cache/build-$release.tar" ] && [ ! -e "cut-cache/build-$release.tar.partial" ] ||
    { echo "the cut root's cache holds $(ls cut-cache | xargs)"; exit 1; }
step "a cached root cut short: named, removed, made again, and the full disk said"

# Two first runs at once: one makes the root, the other waits for it.
small_disk two-cache 16m
STUB_DELAY=2 STUB_MMDEBSTRAP=fill package first two-cache first >first.status &
sleep 0.5
STUB_MMDEBSTRAP=fill package second two-cache second >second.status
wait
for run in first second; do
    failed $run "$(cat $run.status)"
    said $run "is full"
    ! grep -q "cannot stat" $run.out || { echo "$run met the other's file:"; cat $run.out; exit 1; }
done
said second "waiting for another run making the clean build root"
step "two first runs at once: the second waited for the first's root; neither met the other's files"

# A run killed outright leaves its temporary files; the next run removes them.
before=$(ls -d "${TMPDIR:-/tmp}"/plimbs-clock-run.* 2>/dev/null || true)
STUB_SBUILD=hang PLIMBS_CHROOTS=$PWD/warm setsid "$root/script/package" "$PWD/killed" >killed.out 2>&1 &
killed=$!
for _ in $(seq 100); do
    left=$(comm -13 <(echo "$before") <(ls -d "${TMPDIR:-/tmp}"/plimbs-clock-run.* 2>/dev/null || true))
    [ -n "$left" ] && [ -e "$left/tmp.sbuild.unpacked/file" ] && break
    sleep 0.1
done
[ -e "$left/tmp.sbuild.unpacked/file" ] || { echo "the killed run made no temporary root"; cat killed.out; exit 1; }
kill -KILL -- -"$killed"
wait "$killed" 2>/dev/null || true
[ -e "$left/tmp.sbuild.unpacked/file" ] || { echo "the kill took the temporary files with it"; exit 1; }
status=$(STUB_SBUILD=whole package after warm after)
[ "$status" -eq 0 ] || { cat after.out; exit 1; }
[ ! -e "$left" ] || { echo "the next run left the killed run's $left"; exit 1; }
step "a killed run's temporary root ($left) removed by the next run"

# Runs starting one after another, each slow between making its temporary folder and locking it
# (its chmod): none sweeps another's live folder as if a kill had left it.
mkdir starts slow
printf '#!/bin/sh\nsleep 0.3\nexec /bin/chmod "$@"\n' >slow/chmod
/bin/chmod +x slow/chmod
starts=8
for _ in $(seq $starts); do
    PATH=$PWD/slow:$PATH TMPDIR=$PWD/starts bash -c 'source "$1/script/lib/release-root.sh" &&
        private_tmpdir && sleep 2 && [ -d "$TMPDIR" ]' starting "$root" &
    sleep 0.1
done
lost=0
for _ in $(seq $starts); do wait -n || lost=$((lost + 1)); done
[ "$lost" -eq 0 ] || { echo "$lost of $starts runs lost their temporary folder to another"; exit 1; }
step "$starts runs started 0.1 s apart, each slow to lock its folder: each kept its own"
