#include "settings/password.h"

#include <sodium.h>

namespace vorlux {

namespace {

// libsodium's interactive limits: a check takes a fraction of a second and 64 MiB, which a
// classroom machine has; guessing a password from a copied file costs the same per guess.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
constexpr int kAlgorithm = crypto_pwhash_ALG_ARGON2ID13;

static_assert(kPasswordSaltBytes == crypto_pwhash_SALTBYTES);
static_assert(kPasswordHashBytes >= crypto_pwhash_BYTES_MIN);

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool Derive(std::string_view password, const unsigned char* salt, unsigned char* out) {
  return crypto_pwhash(out, kPasswordHashBytes, password.data(), password.size(), salt, kOpsLimit,
                       kMemLimit, kAlgorithm) == 0;
}

const unsigned char* Bytes(std::string_view s, std::size_t offset) {
  return reinterpret_cast<const unsigned char*>(s.data()) + offset;
}

}  // namespace

bool IsPasswordHash(std::string_view stored) {
  return stored.size() == kStoredPasswordHashLength && stored[0] == kPasswordHashMarker &&
         stored[1] == kPasswordHashScheme;
}

bool IsDamagedPasswordHash(std::string_view stored) {
  return !stored.empty() && stored[0] == kPasswordHashMarker && !IsPasswordHash(stored);
}

bool HashPassword(std::string_view password, std::string& stored) {
  if (!SodiumReady()) return false;
  unsigned char salt[kPasswordSaltBytes];
  unsigned char hash[kPasswordHashBytes];
  randombytes_buf(salt, sizeof salt);
  if (!Derive(password, salt, hash)) return false;
  std::string out;
  out += kPasswordHashMarker;
  out += kPasswordHashScheme;
  out.append(reinterpret_cast<const char*>(salt), sizeof salt);
  out.append(reinterpret_cast<const char*>(hash), sizeof hash);
  sodium_memzero(hash, sizeof hash);
  stored = std::move(out);
  return true;
}

TPasswordCheck CheckStoredPassword(std::string_view stored, std::string_view typed) {
  if (!IsPasswordHash(stored)) {
    // The older form: the password itself. (A damaged hash never gets here as the stored
    // password; the reader keeps the one in force instead.)
    return !IsDamagedPasswordHash(stored) && stored == typed ? TPasswordCheck::Matches
                                                             : TPasswordCheck::Differs;
  }
  if (!SodiumReady()) return TPasswordCheck::NoMemory;
  unsigned char hash[kPasswordHashBytes];
  if (!Derive(typed, Bytes(stored, 2), hash)) return TPasswordCheck::NoMemory;
  const bool same = sodium_memcmp(hash, Bytes(stored, 2 + kPasswordSaltBytes), sizeof hash) == 0;
  sodium_memzero(hash, sizeof hash);
  return same ? TPasswordCheck::Matches : TPasswordCheck::Differs;
}

bool StoredPasswordMatches(std::string_view stored, std::string_view typed) {
  return CheckStoredPassword(stored, typed) == TPasswordCheck::Matches;
}

}  // namespace vorlux
