#!/usr/bin/env bash
# Completes command lines of the three programs with the bash completion
# that the Debian package installs, loaded by bash-completion as a shell
# loads it, in a directory of images, other files and a subdirectory, and
# checks what each offers.
#
#   bash bash_completion_test.sh BASH_COMPLETION COMPLETIONS WORK
#
# BASH_COMPLETION is bash-completion's main script, COMPLETIONS the
# directory that holds the completion under each program's name.
set -uo pipefail
bash_completion=$1 completions=$2 work=$3

rm -rf "$work" && mkdir -p "$work/sub" || exit 1
cd "$work" || exit 1
touch game.p6 game.dsk game.d88 GAME.D88 patch.bin notes.txt

# shellcheck source=/dev/null
source "$bash_completion" || exit 1

failures=0
# The line typed, the cursor at its end, and the words offered, sorted.
check() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  local program=${COMP_WORDS[0]}
  # shellcheck source=/dev/null
  source "$completions/$program" || { echo "no completion of $program"; failures=$((failures + 1)); return; }
  local function
  function=$(complete -p "$program" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local offered
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  offered=${offered% }
  if [[ $offered != "$expected" ]]; then
    echo "\"$line\": offers \"$offered\", want \"$expected\""
    failures=$((failures + 1))
  fi
}

check 'zolvane-images -' '--help --version'
check 'zolvane-images --v' '--version'
check 'zolvane-verify -' '--help --json --map --screen --version --where -h'
check 'zolvane-verify ' 'sub'
check 'zolvane-verify --json ' 'sub'
check 'zolvane-verify --json -' '--map --where'
check 'zolvane-verify --screen -' '--attributes --codes --table'
check 'zolvane-verify --screen --codes -' ''
check 'zolvane-verify --screen --table -' ''
check 'zolvane-verify --screen --table ' ''
check 'zolvane-verify --map ' 'sub'
check 'zolvane-verify --map -' '--json'
check 'zolvane-verify --map --json -' ''
check 'zolvane-verify --where ' ''
check 'zolvane-verify --where 45 -' '--json'
check 'zolvane-verify --where 45 ' ''
check 'zolvane-verify --screen ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt patch.bin sub'
check 'zolvane-verify --help ' ''
check 'zolvane-patch ' '--help --version -h make show'
check 'zolvane-patch m' 'make'
check 'zolvane-patch --version ' ''
check 'zolvane-patch -h ' ''
check 'zolvane-patch show -' '--json'
check 'zolvane-patch show --json ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt patch.bin sub'
check 'zolvane-patch make -' '--attributes --codes --fresh --output --undo -o'
check 'zolvane-patch make ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt sub'
check 'zolvane-patch make --fresh game.' 'game.d88 game.dsk game.p6'
check 'zolvane-patch make --codes ' 'notes.txt sub'
check 'zolvane-patch make --attributes -' '--fresh --output --undo -o'
check 'zolvane-patch make --fresh --codes -o x.bin ' 'notes.txt sub'
check 'zolvane-patch make -o ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt patch.bin sub'
check 'zolvane-patch make --output ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt patch.bin sub'
check 'zolvane-patch make -o new.bin -' '--attributes --codes --fresh --output --undo -o'
check 'zolvane-patch make --u' '--undo'

if ((failures > 0)); then
  echo "$failures completions differ"
  exit 1
fi
