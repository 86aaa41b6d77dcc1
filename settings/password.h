// The system password is never kept as it is typed: the settings and "Vorlux.Cfg" hold a
// salted hash of it (Argon2id from libsodium), in the same field of the configuration
// record where the password's characters stood, so the file keeps its layout:
//   byte 0      kPasswordHashMarker (a typed password never starts with it)
//   byte 1      the scheme (kPasswordHashScheme: Argon2id, libsodium's interactive limits)
//   bytes 2-17  the salt
//   bytes 18-33 the hash
// 34 bytes, exactly what the record has room for after its six number bytes.
//
// A configuration file of the older form holds the scrambled password itself. It still
// opens: such a stored password is compared as it stands, and WriteConfig turns it into a
// hash the next time it writes the file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vorlux {

constexpr char kPasswordHashMarker = '\0';
constexpr char kPasswordHashScheme = '\x01';
constexpr std::size_t kPasswordSaltBytes = 16;
constexpr std::size_t kPasswordHashBytes = 16;
constexpr std::size_t kStoredPasswordHashLength = 2 + kPasswordSaltBytes + kPasswordHashBytes;

// True for a stored password of the hashed form above.
bool IsPasswordHash(std::string_view stored);

// A stored password that begins like a hash but is not a whole one of a known scheme
// (a damaged file): it is not taken, the password in force stays.
bool IsDamagedPasswordHash(std::string_view stored);

// The stored form of a password (bytes in the dialogs' code page), with a fresh random salt.
// False when the hash cannot be computed (the system lacks the memory it needs); `stored`
// is then unchanged.
bool HashPassword(std::string_view password, std::string& stored);

// Whether the typed password (bytes in the dialogs' code page) is the stored one: checked
// against the hash, or, for a stored password of the older form, compared character for
// character. NoMemory: the hash could not be computed (it needs about 64 MiB), so nothing
// is known about the password.
enum class TPasswordCheck { Matches, Differs, NoMemory };
TPasswordCheck CheckStoredPassword(std::string_view stored, std::string_view typed);
// True only for Matches.
bool StoredPasswordMatches(std::string_view stored, std::string_view typed);

}  // namespace vorlux
