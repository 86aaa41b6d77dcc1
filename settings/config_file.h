// The configuration file "Vorlux.Cfg": one scrambled line holding the four settings of
// settings.h. Plain record, one byte per position:
//   1-2  RegActivation, high byte first
//   3-4  StackActivation, high byte first
//   5-6  MemSize, high byte first
//   7..  SystemPassword as it is kept: its salted hash of 34 bytes (settings/password.h),
//        or, in files of the older form, the password's characters (no length field; the
//        line end ends the record)
// cut to 40 positions.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlux {

inline constexpr char kConfigFileName[] = "Vorlux.Cfg";
constexpr std::size_t kMaxConfigPositions = 40;

// Reading an opened configuration file or writing it failed; what() is the German message
// for the application's standard error handling. It names the file, never a setting.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TConfigReadResult {
  NoFile,    // file missing or not openable: settings kept, silently
  Taken,     // record taken (the memory size only when in range)
  TooShort,  // record of fewer than six positions: no setting changed
};

// Adds (Scramble) or subtracts (Unscramble) the offset of each position modulo 256. Only
// the first kMaxConfigPositions positions of the record are kept.
std::string ScrambleConfig(std::string_view record);
std::string UnscrambleConfig(std::string_view record);

// The line as it stands in the file (without its CR LF) and back. A scrambled byte may be
// any value 0..255, so the bytes that would break the line (CR 13, LF 10) are written as
// an escape byte DLE (16) followed by the byte plus 64; so are DLE itself and SUB (26,
// end of file for text-mode readers). The line thus never holds a CR or LF and every
// record reads back unchanged:
//   13 -> 16 'M'    10 -> 16 'J'    16 -> 16 'P'    26 -> 16 'Z'
// DecodeConfigLine reads the first line of bytes (up to the first CR or LF) and stops
// after kMaxConfigPositions positions; the rest of the line is skipped. A DLE that is not
// followed by one of M, J, P, Z stands for itself.
std::string EncodeConfigLine(std::string_view scrambled);
std::string DecodeConfigLine(std::string_view bytes);

// The exact bytes WriteConfig writes: the encoded scrambled record and CR LF.
std::string ConfigFileContent();
// Takes the settings from the bytes of a configuration file (what ReadConfig does once it
// has read the first line).
TConfigReadResult ReadConfigContent(std::string_view fileBytes);

// Where ReadConfig and WriteConfig find the file unless told otherwise: kConfigFileName in
// the folder set (the desktop program sets the folder it was started in), or in the
// current working directory while none is set.
void SetConfigFolder(const std::string& folder);
std::string ConfigFilePath();

// Reads the file (a relative name is resolved in the current working directory). A file
// that cannot be opened keeps all settings; an error while reading an opened file throws
// ConfigError and keeps all settings, since the record is read completely first.
TConfigReadResult ReadConfig(const std::string& path = ConfigFilePath());

// Replaces the file with the current settings, through a temporary file and a rename, so
// a failed write leaves the old file intact. A password still in the older form is turned
// into its hash first (in memory too). Throws ConfigError on failure; the settings in
// memory stay as they are.
void WriteConfig(const std::string& path = ConfigFilePath());

}  // namespace vorlux
