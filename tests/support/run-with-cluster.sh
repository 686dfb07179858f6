#!/usr/bin/env bash
# Runs a test script against the throwaway server of the test run.
set -euo pipefail
# shellcheck disable=SC1090
. "$JYR_TEST_CLUSTER_ENV"
export PGHOST=$PGSOCKETDIR PGPORT PGUSER=$PGSUPERUSER PGDATABASE=postgres JYR_SERVICE_PASSWORD
exec bash "$@"
