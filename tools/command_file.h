// The command file as the quorix program takes it: read whole before the run
// (a regular file only, at most 1 MB), applied record by record through run
// control's own reader, and every statement that reader does not take told
// on standard error with its file and line.
#pragma once

#include <string>
#include <vector>

#include "tools/exit_status.h"

namespace quorix::tools {

// The records of a command file, each cut at the record width.
refusal read_command_file(const std::string& path, std::vector<std::string>& records);

// The first statement of the records that run control's reader would take
// only in part, or not at all: a value that is not a number as a whole
// ("91,187", "10.0GeV"), one longer than the reader's 10 characters, or
// (unless unknown_names_allowed) a name that is no setting.  One line naming
// the file, the line and the statement, status 1.
refusal check_command_records(const std::string& path, const std::vector<std::string>& records,
                              bool unknown_names_allowed);
std::string statement_problem(const std::string& record, bool unknown_names_allowed);

// The statements of one record that run control's reader passes over: one
// line each, "NAME=value: why", in the order they stand.  A record holding a
// "/" is a comment and has none.
std::vector<std::string> untaken_statements(const std::string& record);

// Every record without a "/" in its non-blank part goes to run control's
// reader, which prints what it sets on unit 6; what it does not take goes to
// standard error as "quorix: FILE:LINE: ...".
void apply_command_records(const std::string& path, const std::vector<std::string>& records);

}  // namespace quorix::tools
