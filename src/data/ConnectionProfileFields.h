#pragma once

#include <formats/XmlTableFile.h>

#include <vector>

// The columns of a connection profile in the profiles file, in their order: server, port,
// database, operator code. The login window and "jyr profile-add" keep the same file.
std::vector<toolkit::StoredField> connectionProfileFields();
