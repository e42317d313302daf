#!/usr/bin/env bash
# The manual page renders without a single warning of man or groff.
# Usage: manual_page_test.sh PAGE
set -euo pipefail
page=$1
warnings=$( { MANWIDTH=80 man --warnings -l "$page" >/dev/null; } 2>&1 )
[ -z "$warnings" ] || { echo "man --warnings:" >&2; echo "$warnings" >&2; exit 1; }
warnings=$( { groff -w w -man -Tutf8 "$page" >/dev/null; } 2>&1 )
[ -z "$warnings" ] || { echo "groff -w w:" >&2; echo "$warnings" >&2; exit 1; }
# Every section the page promises is there.
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in SYNOPSIS MODES OPTIONS "WHAT IS WRITTEN WHEN" "SAVED BOOT SECTOR" "JSON LISTING" PREVIEW "EXIT STATUS"; do
  grep -q "^$section" <<<"$text" || { echo "no section $section" >&2; exit 1; }
done
echo "manual page ok"
