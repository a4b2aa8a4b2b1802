// Keeping the passwords of a connection string out of messages: libpq's
// words for a string it cannot use may quote the string back, whole or in
// part, and a message is read by whoever stands at the screen.
#pragma once

#include <string>
#include <string_view>

namespace storage {

// text with "***" in place of every password in it: each value of a
// "password" keyword ("password=...", "sslpassword = '...'", a URI's
// "?password=..."), the password of a URI's user part
// ("postgresql://user:PASSWORD@host"), and each password written in
// conninfo wherever text repeats it as a word of its own.
std::string HidePasswords(std::string text, std::string_view conninfo);

}  // namespace storage
