// The folders of this user that the programs keep their own files in, apart from the
// pupil's working folder.
#pragma once
#include <string>

namespace vorlux {

// The user's state folder for Vorlux: $XDG_STATE_HOME/vorlux, or ~/.local/state/vorlux
// when XDG_STATE_HOME is unset or not an absolute path. Created (mode 700, parents as
// needed) when missing. The folder must be a real folder of this user: a link, another
// user's folder or one that others may write is refused. Returns "" with a German reason
// in error when there is no such folder.
std::string UserStateDir(std::string& error);

// Makes path a private folder of this user as UserStateDir does with its own (created
// with mode 700 when missing; a link or a folder of another user refused). False with a
// German reason in error.
bool EnsurePrivateDir(const std::string& path, std::string& error);

}  // namespace vorlux
