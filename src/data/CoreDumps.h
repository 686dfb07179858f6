#pragma once

// Whether the process may write a core dump. The program holds the service account's password
// for its whole run (a lost connection is opened again with it) and an operator's while the
// login checks it; a core dump would keep both in clear. So, as the agents that hold keys do,
// the process makes itself undumpable (which also keeps other processes of the user from
// reading its memory through a debugger) and sets its core size limit to 0, unless the
// settings ask for dumps. Both hold for the threads and survive until the program ends.
namespace core_dumps {

// No core dump, no debugger of the same user; the limit in force is remembered.
void forbid();
// Dumpable again, with the core size limit that was in force before forbid().
void allow();
// Whether the process is dumpable now.
bool allowed();

} // namespace core_dumps
