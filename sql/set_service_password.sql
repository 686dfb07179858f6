-- Sets the password of the service role "jyr" from the environment variable
-- JYR_SERVICE_PASSWORD, so that it never appears on a command line:
--     JYR_SERVICE_PASSWORD=... psql -v ON_ERROR_STOP=1 -d <database> -f sql/set_service_password.sql
-- Run as a superuser (or a role with CREATEROLE). Statement logging is switched off for the
-- transaction so that the server log does not keep the password either. Another role than
-- jyr can be named with -v service_role=<name>.

\set ON_ERROR_STOP 1
\set QUIET 1
\getenv jyr_service_password JYR_SERVICE_PASSWORD
\if :{?service_role}
\else
\set service_role jyr
\endif

\if :{?jyr_service_password}
\else
\set jyr_service_password ''
\endif

-- Nothing that carries the password may reach the server log: neither the statements, nor
-- their text when one of them fails.
begin;
set local log_statement = 'none';
set local log_min_duration_statement = -1;
set local log_min_error_statement = 'panic';
select length(:'jyr_service_password') = 0 as jyr_service_password_missing \gset
\if :jyr_service_password_missing
do $$ begin raise exception 'JYR_SERVICE_PASSWORD is not set or empty'; end $$;
\endif
alter role :"service_role" with login password :'jyr_service_password';
commit;
\unset jyr_service_password
\echo 'password of role' :"service_role" 'set'
