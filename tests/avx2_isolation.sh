#!/usr/bin/env bash
# The AVX2 renderer runs only where the processor has AVX2, but the linker
# may take any copy of an inline function or template instance that several
# objects define. So the objects compiled for AVX2 must define no code under
# a name another object could share: every global or weak function they
# define belongs to the avx2 namespace.
set -u
status=0
for obj in "$@"; do
    shared=$(nm -C --defined-only "$obj" | awk '$2 ~ /^[TWiu]$/' | grep -v ' qx::fs::avx2::')
    if [ -n "$shared" ]; then
        echo "$obj defines code others may share:"
        echo "$shared"
        status=1
    fi
done
exit $status
