-- Sets the password of the service role "jyr" from the environment variable
-- JYR_SERVICE_PASSWORD, so that it never appears on a command line:
--     JYR_SERVICE_PASSWORD=... psql -v ON_ERROR_STOP=1 -d <database> -f sql/set_service_password.sql
-- Run as a superuser (or a role with CREATEROLE). Statement logging is switched off for the
-- transaction so that the server log does not keep the password either.

\set ON_ERROR_STOP 1
\set QUIET 1
\getenv jyr_service_password JYR_SERVICE_PASSWORD

\if :{?jyr_service_password}
\else
\set jyr_service_password ''
\endif

select length(:'jyr_service_password') = 0 as jyr_service_password_missing \gset
\if :jyr_service_password_missing
do $$ begin raise exception 'JYR_SERVICE_PASSWORD is not set or empty'; end $$;
\endif

begin;
set local log_statement = 'none';
set local log_min_duration_statement = -1;
alter role jyr with login password :'jyr_service_password';
commit;
\unset jyr_service_password
\echo 'password of role jyr set'
