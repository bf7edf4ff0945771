#!/usr/bin/env bash
# tools/check-layers on small trees of two or three libraries: clean ones
# pass, and each kind of fault fails with a line that names it.
set -uo pipefail
CHECK=${1:?usage: check-layers-test.sh CHECK_LAYERS [SOURCE_TREE]}
SOURCE=${2:-}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# tree NAME: a platform library, a host library using it, a format library
# using both; the files written after it plant the fault.
tree() {
    local root=$WORK/$1
    mkdir -p "$root/platform/core" "$root/host/table" "$root/format"
    printf 'qr_add_library(qr_platform_core\n    SOURCES\n        A.cpp)\n' >"$root/platform/core/CMakeLists.txt"
    printf 'qr_add_library(qr_host_table\n    SOURCES\n        B.cpp\n    DEPS\n        qr_platform_core)\n' >"$root/host/table/CMakeLists.txt"
    printf 'qr_add_library(qr_system_format\n    SOURCES\n        C.cpp\n    DEPS\n        qr_host_table\n    PRIVATE_DEPS\n        qr_platform_core)\n' >"$root/format/CMakeLists.txt"
    printf '#pragma once\n' >"$root/platform/core/A.h"
    printf '#include "platform/core/A.h"\n' >"$root/platform/core/A.cpp"
    printf '#pragma once\n#include "platform/core/A.h"\n' >"$root/host/table/B.h"
    printf '#include "host/table/B.h"\n' >"$root/host/table/B.cpp"
    printf '#pragma once\n#include "host/table/B.h"\n' >"$root/format/C.h"
    printf '#include "format/C.h"\n#include "platform/core/A.h"\n' >"$root/format/C.cpp"
    echo "$root"
}

# expect NAME CODE TEXT ROOT: the check's exit code and a line holding TEXT.
expect() {
    local name=$1 code=$2 text=$3 root=$4 output status
    output=$("$CHECK" "$root" 2>&1)
    status=$?
    if [ "$status" != "$code" ] || ! grep -qF -- "$text" <<<"$output"; then
        echo "FAIL $name: exit $status (wanted $code), output:"
        sed 's/^/    /' <<<"$output"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

root=$(tree clean)
expect "a clean tree passes" 0 "3 libraries, layers clean" "$root"

root=$(tree upward)
printf '#include "host/table/B.h"\n' >>"$root/platform/core/A.cpp"
expect "an include that runs up a layer" 1 \
    "platform/core/A.cpp: includes host/table/B.h: qr_platform_core may not use qr_host_table, a higher layer" "$root"

root=$(tree across)
mkdir -p "$root/host/graph"
printf 'qr_add_library(qr_host_graph\n    SOURCES\n        G.cpp)\n' >"$root/host/graph/CMakeLists.txt"
printf '#pragma once\n' >"$root/host/graph/G.h"
printf '#include "host/graph/G.h"\n' >"$root/host/graph/G.cpp"
printf '#include "host/graph/G.h"\n' >>"$root/host/table/B.cpp"
expect "an include of a library the list lacks" 1 \
    "host/table/B.cpp: includes host/graph/G.h: qr_host_graph is not in the uses of qr_host_table" "$root"

root=$(tree private-header)
printf '#include "platform/core/A.h"\n' >>"$root/format/C.h"
expect "a header using a private dependency" 1 \
    "format/C.h: includes platform/core/A.h: a header's use of qr_platform_core belongs in DEPS" "$root"

root=$(tree unused)
printf '#include "format/C.h"\n' >"$root/format/C.cpp"
expect "a listed library never included" 1 \
    "format: qr_system_format lists qr_platform_core but includes none of it" "$root"

root=$(tree listed-up)
sed -i 's/        A.cpp)/        A.cpp\n    DEPS\n        qr_host_table)/' "$root/platform/core/CMakeLists.txt"
expect "a library listing a higher layer" 1 \
    "platform/core: qr_platform_core lists qr_host_table, a higher layer" "$root"

root=$(tree orphan)
mkdir -p "$root/host/loose"
printf '#pragma once\n' >"$root/host/loose/L.h"
printf '#include "host/loose/L.h"\n' >>"$root/host/table/B.cpp"
expect "an include of a file in no library" 1 \
    "host/table/B.cpp: includes host/loose/L.h, which belongs to no library" "$root"

root=$(tree cycle)
mkdir -p "$root/host/graph"
printf 'qr_add_library(qr_host_graph\n    SOURCES\n        G.cpp\n    DEPS\n        qr_host_table)\n' >"$root/host/graph/CMakeLists.txt"
printf '#pragma once\n' >"$root/host/graph/G.h"
printf '#include "host/graph/G.h"\n#include "host/table/B.h"\n' >"$root/host/graph/G.cpp"
sed -i 's/        qr_platform_core)/        qr_platform_core\n        qr_host_graph)/' "$root/host/table/CMakeLists.txt"
printf '#include "host/graph/G.h"\n' >>"$root/host/table/B.cpp"
expect "libraries that list each other" 1 "cycle: qr_host_graph -> qr_host_table -> qr_host_graph" "$root"

cases=8
if [ -n "$SOURCE" ]; then
    expect "the project's tree passes" 0 "layers clean" "$SOURCE"
    root=$WORK/project
    mkdir -p "$root"
    (cd "$SOURCE" && cp -r --parents platform host format resources outputs sections print cli "$root")
    printf '#include "print/CReportDriver.h"\n' >>"$root/sections/CReportSection.cpp"
    expect "the project's tree with a section including the driver" 1 \
        "sections/CReportSection.cpp: includes print/CReportDriver.h: qr_system_sections may not use qr_system_print, a higher layer" "$root"
    cases=10
fi

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" = 0 ]
