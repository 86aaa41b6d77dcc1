// The settings a teacher controls: which general registers and stacks of the model
// computer are activated, the memory size and the system password. They are
// application-wide variables holding their built-in defaults until the configuration
// file is read (config_file.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlux {

constexpr uint16_t kDefaultRegActivation = 3;    // Akku and "Register 1"
constexpr uint16_t kDefaultStackActivation = 0;  // no stack
constexpr uint16_t kDefaultMemSize = 1024;
constexpr uint16_t kMinMemSize = 256;
constexpr uint16_t kMaxMemSize = 4096;
constexpr std::size_t kMaxPasswordLength = 40;

// Bit r set = general register r activated (bit 0 = least significant).
extern uint16_t RegActivation;
// Bit j set = stack j activated.
extern uint16_t StackActivation;
// Usable memory in bytes, kMinMemSize..kMaxMemSize.
extern uint16_t MemSize;
// The password as it is kept (settings/password.h): its salted hash, or, read from a
// configuration file of the older form, its characters (Windows-1252) until the next write
// turns them into a hash. Checked with PasswordMatches (opt_dialogs.h), never compared.
extern std::string SystemPassword;
// The configuration file held a damaged password hash: SystemPassword stayed the one in
// force before (at start the initial one), which the password dialogs say when they open.
extern bool StoredPasswordDamaged;

// The stored form of the password a fresh installation starts with, set when the system is
// built (VORLUX_INITIAL_PASSWORD): a salted hash made by the build, so the program never
// holds the password itself.
const std::string& InitialSystemPassword();

// A memory size as the settings take it: inside kMinMemSize..kMaxMemSize and even (an odd
// size goes to the even one just below).
int EvenMemSize(int position);

// Puts all four settings back to their built-in defaults (and forgets a damaged hash).
void ResetSettings();

}  // namespace vorlux
