#!/usr/bin/env bash
# Every flag of the program's --help is described in its manual page.
#   ManPageFlagsTest.sh PROGRAM MANPAGE
set -euo pipefail
. "$(dirname "$0")/checks.sh"
check_man_page_flags "$1" "$2"
echo "every flag of --help is in $2"
