// Directories of the door's own user, for files that user alone may read: where a
// program keeps its state, the system's temporary directory, and making a directory
// there that nobody else can read or write into.
#pragma once

#include <string>

// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state of $HOME (or of the
// user's home in the password database when $HOME is unset); empty when there is none.
std::string userStateDirectory();
// $TMPDIR when it is an absolute path, else /tmp.
std::string systemTemporaryDirectory();
// The door's user as a number, for a name in a directory all users share.
std::string userNumberText();

// Creates the directory and any missing parents (mode 0700), and says whether it is now
// a directory of this user (not a symbolic link) that no other user may read or enter;
// one of this user's with wider rights is narrowed to 0700, one of another user's is
// refused.
bool makePrivateDirectory(const std::string& path);
