#pragma once

// The tool's exit codes: 0 on success, 1 when the operation failed, 2 on a usage error; verify
// has its own (below).
namespace ExitCode {

constexpr int Success = 0;
constexpr int Failed = 1;
constexpr int UsageError = 2;

// verify's exit codes, as cmp and diff have them: 0 the radio holds the plan, 1 it differs,
// 2 the radio could not be read or the plan file could not be used.
constexpr int Differs = 1;
constexpr int Trouble = 2;

} // namespace ExitCode
