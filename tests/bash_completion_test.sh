#!/usr/bin/env bash
# Completes command lines of the three programs with the bash completion
# that the Debian package installs, loaded by bash-completion as a shell
# loads it, or in a shell without bash-completion, in a directory of
# images, other files and a subdirectory, and checks what each offers and
# that it says nothing on standard error.
#
#   bash bash_completion_test.sh BASH_COMPLETION|none COMPLETIONS WORK
#
# BASH_COMPLETION is bash-completion's main script, or none for a shell
# that has not loaded it; COMPLETIONS the directory that holds the
# completion under each program's name.
set -uo pipefail
bash_completion=$1 completions=$2 work=$3

rm -rf "$work" && mkdir -p "$work/sub" || exit 1
cd "$work" || exit 1
touch game.p6 game.dsk game.d88 GAME.D88 patch.bin notes.txt

if [[ $bash_completion != none ]]; then
  # shellcheck source=/dev/null
  source "$bash_completion" || exit 1
elif declare -F _init_completion _filedir >/dev/null; then
  echo "bash-completion is loaded in a shell that should not have it"
  exit 1
fi

failures=0
said=$(mktemp) || exit 1
trap 'rm -f "$said"' EXIT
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
  "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>"$said"
  if [[ -s $said ]]; then
    echo "\"$line\": says $(cat "$said")"
    failures=$((failures + 1))
  fi
  local offered
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  offered=${offered% }
  if [[ $offered != "$expected" ]]; then
    echo "\"$line\": offers \"$offered\", want \"$expected\""
    failures=$((failures + 1))
  fi
}

check 'zolvane-images -' '--help --version -h'
check 'zolvane-images --v' '--version'
check 'zolvane-images --help -' ''
check 'zolvane-images ' '--help --version -h'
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
# A shortened option is the option it names; --output=FILE completes FILE.
check 'zolvane-verify --scr -' '--attributes --codes --table'
check 'zolvane-verify --scr --co -' ''
check 'zolvane-verify --scr --ta ' ''
check 'zolvane-verify --s ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt patch.bin sub'
check 'zolvane-verify --wh ' ''
check 'zolvane-verify --wh=45 -' '--json'
check 'zolvane-verify --where=' ''
check 'zolvane-verify --ma -' '--json'
check 'zolvane-verify --he ' ''
check 'zolvane-patch --vers ' ''
check 'zolvane-patch show --js ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt patch.bin sub'
check 'zolvane-patch make --he ' ''
check 'zolvane-patch make --att ' 'notes.txt sub'
check 'zolvane-patch make --out ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt patch.bin sub'
check 'zolvane-patch make --output=' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt patch.bin sub'
check 'zolvane-patch make --output=n' 'notes.txt'
check 'zolvane-patch make --o=g' 'game.d88 game.dsk game.p6'
check 'zolvane-patch make --output=new.bin ' 'GAME.D88 game.d88 game.dsk game.p6 notes.txt sub'
check 'zolvane-patch make --u' '--undo'

if ((failures > 0)); then
  echo "$failures completions differ"
  exit 1
fi
