// Reading and writing text files: UTF-8 when valid, else Windows-1252; lines written end
// with CR LF; a file is replaced through a temporary file and a rename, so a failed write
// never destroys the old file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlux {

enum class TextEncoding { Utf8, Windows1252 };

// Largest file the programs read as text (a source, a machine-code file).
constexpr size_t kMaxTextFileBytes = 16u * 1024u * 1024u;

// Reads the whole file. On failure returns false and a German message in error
// ("Die Datei 'X' konnte nicht geöffnet werden.", "... ist zu groß ...").
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

// Bytes to UTF-8 text, reporting which encoding they were in.
std::string DecodeText(std::string_view bytes, TextEncoding& encoding);
// UTF-8 text to bytes of the given encoding.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// Writes bytes to path via a temporary file in the same folder and a rename.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error);

// Joins lines, each followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace vorlux
