#!/bin/sh
# Stands in for the desktop's URL opener (the setting url_opener, PB_URL_OPENER) in tests and tours, so that
# no browser starts: appends the address it is handed, one line per call, to the file named by
# POCKABELL_URL_RECORD (nothing when that is unset; not a PB_ name, since the app hands its opener none of
# those). Anything but exactly one argument is refused with status 2, which the app logs.
if [ "$#" -ne 1 ]; then
  echo "record-url: expected one address, got $# arguments" >&2
  exit 2
fi
if [ -n "${POCKABELL_URL_RECORD:-}" ]; then
  printf '%s\n' "$1" >>"$POCKABELL_URL_RECORD"
fi
