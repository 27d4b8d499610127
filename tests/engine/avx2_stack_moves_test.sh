#!/usr/bin/env bash
# The Windows build's AVX2 code never moves 32 bytes to or from the stack with an aligned
# instruction: Windows keeps its stack aligned to 16 bytes only, and GCC's spills assume 32
# (cmake/Windows.cmake). Fails too if the library holds no AVX2 code, which would prove nothing.
#   avx2_stack_moves_test.sh OBJDUMP LIBRARY...
set -euo pipefail
objdump="$1"
shift

disassembly="$("$objdump" -d --no-show-raw-insn "$@")"
ymm_instructions="$(grep -c '%ymm' <<<"$disassembly" || true)"
if [ "$ymm_instructions" -eq 0 ]; then
  echo "no AVX code in $*: the kernels' AVX2 set is missing" >&2
  exit 1
fi
aligned_stack_moves="$(grep -E $'\tvmov(aps|apd|dqa|dqa32|dqa64) ' <<<"$disassembly" | grep '%ymm' |
  grep -E '\(%(rsp|rbp)' || true)"
if [ -n "$aligned_stack_moves" ]; then
  echo "aligned 32-byte moves on the stack:" >&2
  echo "$aligned_stack_moves" >&2
  exit 1
fi
echo "$ymm_instructions instructions on YMM registers, no aligned 32-byte move on the stack"
