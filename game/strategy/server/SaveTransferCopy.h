#pragma once
// The copy of a saved game that a host sends its clients: the same file with
// every password it holds emptied (the players' "pswd" and the slots' "Pwd"),
// since passwords reach no machine but the host, not even as hashes. Both
// forms of a saved game are handled: the text form line by line, and the
// compressed form field by field, its alignment kept.
#include <string>

// Writes the copy of source at target (replacing an older copy only once the
// new one is complete). False, with a log line, when the source cannot be
// read, is not a saved game or the copy cannot be written.
bool CopySaveWithoutPasswords(const std::string& source, const std::string& target);

// Whether the saved game at path still holds a password (a hash, a marker
// or, in a text file, any text) under a password label. False also when the
// file cannot be read; outReadable tells which.
bool SaveHoldsPasswords(const std::string& path, bool& outReadable);
