#!/usr/bin/env bash
# Fetches the two real Access files the record-source tests read, from Debian packages:
#   testodbc.mdb (Jet 3) in the Free Pascal database units' examples,
#   Monitor.mdb  (Jet 4) in mrtg-contrib.
# Usage: record_source_fixtures.sh FOLDER   (leaves FOLDER/mdb/testodbc.mdb and FOLDER/mdb/Monitor.mdb)
# Also makes FOLDER/sqlite/seed.sqlite, a small SQLite file for the fuzz replay, beside the damaged
# files of sqlite_corpus/.
set -euo pipefail
folder=${1:?usage: $0 FOLDER}
mkdir -p "$folder/mdb" "$folder/sqlite" "$folder/debs"
folder=$(cd "$folder" && pwd)

make_sqlite_seed() {
  # Damaged files that once failed, kept beside the seed so every replay runs them.
  cp "$(dirname "$0")"/sqlite_corpus/* "$folder/sqlite/"
  local seed="$folder/sqlite/seed.sqlite"
  [ -s "$seed" ] && return 0
  command -v sqlite3 > /dev/null || { echo "sqlite3 is not installed (scripts/packages/record_source.txt)"; return 0; }
  rm -f "$seed"
  sqlite3 "$seed" "PRAGMA page_size=512;
    CREATE TABLE goods(id INTEGER PRIMARY KEY, name VARCHAR(10), price REAL, note TEXT);
    INSERT INTO goods VALUES (1, 'apple', 1.5, 'it''s red'), (2, 'pear', 2, NULL);
    CREATE TABLE plain(a, b); INSERT INTO plain VALUES ('x', x'00ff');"
}

fetch_mdb() {
  [ -s "$folder/mdb/testodbc.mdb" ] && [ -s "$folder/mdb/Monitor.mdb" ] && return 0
  # fp-units-db depends on the versioned package (fp-units-db-3.2.2, ...) that holds the examples.
  local fp_units
  fp_units=$(apt-cache depends fp-units-db 2>/dev/null | awk '/Depends: fp-units-db-/ { print $2; exit }')
  if [ -z "$fp_units" ]; then
    apt-get -q -o DPkg::Lock::Timeout=600 update > /dev/null || true
    fp_units=$(apt-cache depends fp-units-db 2>/dev/null | awk '/Depends: fp-units-db-/ { print $2; exit }')
  fi
  [ -n "$fp_units" ] || { echo "cannot find the package behind fp-units-db"; return 1; }
  cd "$folder/debs"
  if ! apt-get download -q "$fp_units" mrtg-contrib 2>&1; then
    apt-get -q -o DPkg::Lock::Timeout=600 update > /dev/null || true
    apt-get download -q "$fp_units" mrtg-contrib 2>&1 || { echo "apt-get download failed"; return 1; }
  fi
  rm -rf unpacked && mkdir unpacked
  for deb in "$fp_units"_*.deb mrtg-contrib_*.deb; do
    dpkg-deb -x "$deb" unpacked
  done
  local odbc monitor
  odbc=$(find unpacked -name 'testodbc.mdb*' | head -1)
  monitor=$(find unpacked -name 'Monitor.mdb' | head -1)
  [ -n "$odbc" ] && [ -n "$monitor" ] || { echo "testodbc.mdb or Monitor.mdb not found in the packages"; return 1; }
  case "$odbc" in
    *.gz) gzip -dc "$odbc" > "$folder/mdb/testodbc.mdb" ;;
    *) cp "$odbc" "$folder/mdb/testodbc.mdb" ;;
  esac
  cp "$monitor" "$folder/mdb/Monitor.mdb"
  rm -rf unpacked ./*.deb
}

make_sqlite_seed
if ! fetch_mdb; then
  rm -f "$folder/mdb/testodbc.mdb" "$folder/mdb/Monitor.mdb"
  echo "FAILED: could not fetch the Access test files (fp-units-db, mrtg-contrib) with apt-get download" >&2
  exit 1
fi
echo "Access test files ready in $folder/mdb"
