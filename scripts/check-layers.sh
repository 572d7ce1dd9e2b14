#!/usr/bin/env bash
# Checks the include direction of the layers: every include goes to the same layer or a lower one.
#
# Platform layers, bottom-up (source/platform/<layer>):
#   wold < moss < scar < beck < cairn < fell < brae
# (fell, the array readers and writers, needs only wold and moss; brae's buffer readers and
# writers are built on it.) No platform layer includes a library header ("tarn/...").
#
# Library subsystems, bottom-up (source/tarn/<subsystem> and include/tarn/<subsystem>):
#   frame < streams < scaling < input, output, kernel, shared, transfer < registry, client
# frame holds the status codes and instance creation that every subsystem uses; scaling uses the
# stream data types; input, output, kernel, shared and transfer (the transfer controllers and
# their strategy primitives, over the stream contracts) are peers that never include one another;
# registry (the entry point, load stages and the table that registers every class) reaches all of
# them, and so does client (the facade a client program starts from); registry and client are peers.
# "tarn/export.h" belongs to frame and the umbrella "tarn/tarn.h" to registry.
# The library never includes a simulator header ("sim/...").
#
# Prints each violation as file:line and exits non-zero when there is any.
set -uo pipefail
cd "$(dirname "$0")/.."

platform=(wold moss scar beck cairn fell brae)
library=(frame streams scaling input output kernel shared transfer registry client)
declare -A rank=([frame]=0 [streams]=1 [scaling]=2 [input]=3 [output]=3 [kernel]=3 [shared]=3 [transfer]=3 [registry]=4 [client]=4)
declare -A level
for i in "${!platform[@]}"; do level[${platform[$i]}]=$i; done

violations=0
report() {
    echo "$1: $2"
    violations=$((violations + 1))
}

# file:line:target for every quoted include under the given folders.
includes() {
    grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$@" 2>/dev/null |
        sed -E 's/^([^:]+:[0-9]+):[^"]*"([^"]+)"/\1 \2/'
}

for layer in "${platform[@]}"; do
    while read -r where target; do
        top=${target%%/*}
        if [[ $top == tarn ]]; then
            report "$where" "platform layer $layer includes library header $target"
        elif [[ $top == sim ]]; then
            report "$where" "platform layer $layer includes simulator header $target"
        elif [[ -n ${level[$top]+set} && ${level[$top]} -gt ${level[$layer]} ]]; then
            report "$where" "platform layer $layer includes higher layer $top ($target)"
        fi
    done < <(includes "source/platform/$layer")
done

for subsystem in "${library[@]}"; do
    while read -r where target; do
        path=${target#tarn/}
        top=${path%%/*}
        case $target in
        sim/*) report "$where" "library subsystem $subsystem includes simulator header $target"; continue ;;
        tarn/export.h) top=frame ;;
        tarn/tarn.h) top=registry ;;
        esac
        [[ -z ${rank[$top]+set} || $top == "$subsystem" ]] && continue
        if [[ ${rank[$top]} -ge ${rank[$subsystem]} ]]; then
            report "$where" "library subsystem $subsystem includes $top ($target), which is not below it"
        fi
    done < <(includes "source/tarn/$subsystem" "include/tarn/$subsystem")
done

# Files at the top of the library folders belong to no subsystem; they must not include the simulator.
while read -r where target; do
    [[ $target == sim/* ]] && report "$where" "library includes simulator header $target"
done < <(includes include/tarn/*.h source/tarn/*.h source/tarn/*.cpp)

if [[ $violations -ne 0 ]]; then
    echo "check-layers: $violations violation(s)"
    exit 1
fi
echo "check-layers: every include goes to the same or a lower layer"
