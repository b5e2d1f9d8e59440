#!/usr/bin/env bash
# Signing with a key on a PKCS#11 token, as certificate authorities issue code-signing keys, with
# SoftHSM 2 as the token: the key is made on the token and never leaves it. packaging/windows/Sign.cmake signs
# the Windows build's program with it, the PIN read from a file, and the signature verifies against
# the token's certificate; signed twice, the program comes out the same to the byte; from a source
# older than the certificate, it is signed at the certificate's first valid second; with a wrong
# PIN, signing fails and leaves the program as it was; with a time-stamping authority's address,
# the signature carries an RFC 3161 time stamp that verifies against that authority, and not
# against another.
#   signing_test.sh ZIP SIGN_SCRIPT PE_READER WORK_DIRECTORY
set -euo pipefail
here=$(realpath "$(dirname "$0")")
source "$here/../../support/needs.sh"
source "$here/../../../script/lib/game.sh"
source "$here/wine.sh"

zip=$1
sign_script=$2
pe=$3
needs_windows_build "$zip"
needs_installed softhsm2 opensc libengine-pkcs11-openssl osslsigncode sbsigntool openssl jq \
    python3-cryptography python3-pefile python3-asn1crypto
unpack_windows_build "$zip" "$4"

# The token: SoftHSM keeps it in a folder of this test's.
export SOFTHSM2_CONF=$PWD/softhsm2.conf
mkdir tokens
printf 'directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n' \
    "$PWD/tokens" >"$SOFTHSM2_CONF"
module=/usr/lib/softhsm/libsofthsm2.so
label="Plimb's Clock signing"
uri="pkcs11:token=Plimb%27s%20Clock%20signing;object=code-signing"
(umask 077 && openssl rand -hex 8 >pin && openssl rand -hex 8 >wrong-pin)
softhsm2-util --init-token --free --label "$label" --so-pin "$(openssl rand -hex 8)" \
    --pin "$(cat pin)" >/dev/null
token() {  # pkcs11-tool arguments...
    pkcs11-tool --module "$module" --token-label "$label" --login --pin "$(cat pin)" "$@" \
        >/dev/null 2>&1
}
token --keypairgen --key-type rsa:3072 --id 01 --label code-signing
# Its certificate, made with the key on the token, and kept there beside it, as a CA's would be.
openssl req -x509 -engine pkcs11 -keyform engine -key "$uri;type=private" -passin file:pin \
    -sha256 -days 2 -subj "/CN=Plimb's Clock token signing" \
    -addext extendedKeyUsage=codeSigning -outform der -out issued.der 2>/dev/null
token --write-object issued.der --type cert --id 01 --label code-signing
token --read-object --type cert --id 01 --output-file certificate.der
openssl x509 -inform der -in certificate.der -out certificate.pem
echo "a token with a key made on it and its certificate: $(openssl x509 -in certificate.pem \
    -noout -subject -nameopt sep_multiline | tail -n 1 | sed 's/^ *//')"

program=$(find "$PORTABLE" -maxdepth 1 -name '*.exe')
if [ "$("$pe" "$program" | jq .signed)" = true ]; then
    osslsigncode remove-signature -in "$program" -out unsigned.exe >/dev/null
else
    cp "$program" unsigned.exe
fi
# The build's time, as script/windows gives it: after the certificate became valid.
epoch=$(date +%s)
sign() {  # file pin_file [VARIABLE=value...]
    local file=$1 pin_file=$2
    shift 2
    env PLIMBS_CODE_SIGNING_CERT="$PWD/certificate.pem" \
        PLIMBS_CODE_SIGNING_KEY="$uri;type=private" PLIMBS_CODE_SIGNING_PKCS11_MODULE="$module" \
        PLIMBS_CODE_SIGNING_KEY_PASSWORD="$pin_file" SOURCE_DATE_EPOCH=$epoch "$@" \
        cmake -DPE="$file" -P "$sign_script"
}
for copy in first second early wrong stamped; do
    cp unsigned.exe $copy.exe
done

sign first.exe "$PWD/pin"
sbverify --cert certificate.pem first.exe >/dev/null 2>&1 ||
    { echo "signed through the token, the program does not verify against its certificate"; exit 1; }
[ "$("$pe" first.exe | jq .time_stamp)" = null ] ||
    { echo "signed without an authority, the program carries a time stamp"; exit 1; }
[ "$("$pe" first.exe | jq .signed_at)" = "$epoch" ] ||
    { echo "signed at $("$pe" first.exe | jq .signed_at), not at SOURCE_DATE_EPOCH $epoch"; exit 1; }
sleep 1  # a second later, so that nothing of the clock's can make the two alike
sign second.exe "$PWD/pin"
cmp -s first.exe second.exe ||
    { echo "signed twice through the token with the same time, the program differs"; exit 1; }
echo "signed through the token: verifies against the token's certificate; the same bytes twice"

# From a source older than the certificate: the signing time is the certificate's first valid
# second, since no signature can be older than the certificate that makes it.
valid_from=$(python3 - certificate.pem <<'EOF'
import datetime, sys
from cryptography import x509
certificate = x509.load_pem_x509_certificate(open(sys.argv[1], "rb").read())
start = getattr(certificate, "not_valid_before_utc", None)
print(int((start or certificate.not_valid_before.replace(tzinfo=datetime.timezone.utc)).timestamp()))
EOF
)
sign early.exe "$PWD/pin" SOURCE_DATE_EPOCH=$((valid_from - 86400))
[ "$("$pe" early.exe | jq .signed_at)" = "$valid_from" ] ||
    { echo "from a source older than the certificate, signed at $("$pe" early.exe | jq .signed_at)," \
        "not at its first valid second $valid_from"; exit 1; }
echo "from a source a day older than the certificate: signed at the certificate's first valid second"

if sign wrong.exe "$PWD/wrong-pin" 2>wrong.log; then
    echo "signed with a wrong PIN"
    exit 1
fi
cmp -s unsigned.exe wrong.exe || { echo "a failed signing changed the program"; exit 1; }
! grep -qf pin wrong.log || { echo "the failure printed the PIN"; exit 1; }
echo "with a wrong PIN: signing fails and leaves the program as it was"

python3 "$here/../../support/time_stamp_authority.py" authority &
at_exit "kill $! 2>/dev/null || true"
for _ in $(seq 100); do
    [ -f authority/port ] && break
    sleep 0.1
done
[ -f authority/port ] || { echo "the time-stamping authority did not start"; exit 1; }
sign stamped.exe "$PWD/pin" PLIMBS_CODE_SIGNING_TIMESTAMP_URL="http://127.0.0.1:$(cat authority/port)"
sbverify --cert certificate.pem stamped.exe >/dev/null 2>&1 ||
    { echo "signed with a time stamp, the program does not verify against the token's"; exit 1; }
"$pe" stamped.exe | jq -r '.time_stamp // empty' | base64 -d >time-stamp.der
[ -s time-stamp.der ] ||
    { echo "signed with an authority's address, the program carries no time stamp"; exit 1; }
# osslsigncode's verify succeeds on the signature alone when the time stamp fails: the token is
# checked on its own, as the signed data that it is.
stamp_verifies() {  # certificate_authority
    openssl cms -verify -inform der -in time-stamp.der -CAfile "$1" -purpose timestampsign \
        -out /dev/null >/dev/null 2>&1
}
stamp_verifies authority/ca.pem || { echo "the time stamp does not verify against its authority"; exit 1; }
! stamp_verifies certificate.pem || { echo "the time stamp verifies against another authority"; exit 1; }
echo "with a time-stamping authority: a time stamp that verifies against it, and not another"
